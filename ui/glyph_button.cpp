#include "ui/glyph_button.h"

#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

#include "ui/image_list.h"

namespace tarnwell {

GlyphButton::GlyphButton(QWidget* parent) : QPushButton(parent) {}

void GlyphButton::SetImages(const ImageList* images) {
    images_ = images;
    update();
}

void GlyphButton::SetImageIndex(int index) {
    imageIndex_ = index;
    update();
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);

    // Frame, background and focus as the style draws them, without the style's label.
    QStyleOptionButton frame;
    initStyleOption(&frame);
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, frame);

    // Positions are worked out in whole device pixels and then drawn in logical units.
    const qreal ratio = devicePixelRatioF();
    const int deviceHeight = static_cast<int>(std::lround(height() * ratio));
    int captionLeft = kGlyphMargin;

    const QImage glyph = images_ != nullptr ? images_->Image(imageIndex_) : QImage();
    if (!glyph.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(glyph);
        pixmap.setDevicePixelRatio(ratio);
        const int glyphTop = (deviceHeight - glyph.height()) / 2;
        painter.drawPixmap(QPointF(kGlyphMargin / ratio, glyphTop / ratio), pixmap);
        captionLeft = kGlyphMargin + glyph.width() + kGlyphSpacing;
    }

    const QRectF captionArea(captionLeft / ratio, 0, width() - captionLeft / ratio, height());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}

}  // namespace tarnwell
