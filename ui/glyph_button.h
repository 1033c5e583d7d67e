#pragma once

#include <QPushButton>

namespace tarnwell {

class ImageList;

// A push button that draws a glyph from an image list at a fixed distance from its left edge,
// with the caption just right of it, both centred vertically. The distances and the glyph are
// in device pixels, so they stay the same at every screen resolution.
class GlyphButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int imageIndex READ ImageIndex WRITE SetImageIndex)

  public:
    static constexpr int kGlyphMargin = 16;
    static constexpr int kGlyphSpacing = 4;

    explicit GlyphButton(QWidget* parent = nullptr);

    // The list must outlive the button.
    void SetImages(const ImageList* images);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const ImageList* images_ = nullptr;
    int imageIndex_ = -1;
};

}  // namespace tarnwell
