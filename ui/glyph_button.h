#pragma once

#include <QPushButton>

namespace tarnwell::ui {

// A push button that draws its icon as a glyph at a fixed distance from its left edge, with
// the caption just right of it, both centred vertically. The distances and the glyph's size
// are those of a 96 dpi screen and grow with the screen's scale; the glyph is drawn from its
// picture at the screen's resolution, never scaled from a smaller one.
class GlyphButton : public QPushButton {
    Q_OBJECT

  public:
    static constexpr int kGlyphMargin = 16;
    static constexpr int kGlyphSize = 16;
    static constexpr int kGlyphSpacing = 4;

    explicit GlyphButton(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarnwell::ui
