/*
 * Renders each SVG once, at construction, into a square image; lookups then hand out the stored
 * images by index.
 */
#include "ui/image_list.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tarnwell {

namespace {

QImage Render(const QString& svgFile, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, and the SVG paints only its own shapes.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svgFile);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

ImageList::ImageList(int size, std::initializer_list<QString> svgFiles) : size_(size) {
    for (const QString& file : svgFiles) {
        images_.push_back(Render(file, size));
    }
}

QImage ImageList::Image(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return images_[static_cast<std::size_t>(index)];
}

}  // namespace tarnwell
