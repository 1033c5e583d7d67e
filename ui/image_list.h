#pragma once

#include <QImage>
#include <QString>
#include <initializer_list>
#include <vector>

namespace tarnwell {

// Square images of one size, 32 bits per pixel, drawn from SVG pictures.
class ImageList {
  public:
    ImageList(int size, std::initializer_list<QString> svgFiles);

    int Size() const { return size_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // A null image for an index out of range.
    QImage Image(int index) const;

  private:
    int size_;
    std::vector<QImage> images_;
};

}  // namespace tarnwell
