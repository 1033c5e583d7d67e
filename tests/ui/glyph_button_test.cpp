// Where a glyph button draws its glyph and caption, in device pixels. Also run at a scale
// factor of 2, where every distance and the glyph itself must double.
#include <gtest/gtest.h>

#include <QImage>

#include "scratch_test.h"
#include "ui/glyph_button.h"

namespace tarnwell::ui {
namespace {

bool IsMarker(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

class GlyphButtonTest : public ScratchTest {
  protected:
    void SetUp() override {
        // A solid red square, as pictures at one and two times the size, as the Windows
        // build's glyphs come (a Qt without its SVG module reads no SVG): every one of its
        // pixels can be found again.
        for (const int side : {16, 32}) {
            QImage square(side, side, QImage::Format_ARGB32);
            square.fill(QColor(255, 0, 0));
            const QString path = Path(QString("marker-%1.png").arg(side));
            ASSERT_TRUE(square.save(path, "PNG"));
            marker.addFile(path);
        }
    }

    // The button as it appears on the screen, one pixel per device pixel.
    QImage Draw(QSize size, const QString& caption) {
        GlyphButton button;
        button.setIcon(marker);
        button.setText(caption);
        button.resize(size);
        return button.grab().toImage();
    }

    QIcon marker;
};

struct MarkerBox {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

MarkerBox FindMarker(const QImage& image) {
    MarkerBox box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsMarker(image.pixelColor(x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// The first column right of the glyph where the caption's ink begins.
int CaptionLeft(const QImage& image) {
    const int glyphRight = static_cast<int>(32 * image.devicePixelRatio());
    for (int x = glyphRight; x < image.width(); ++x) {
        for (int y = 4; y < image.height() - 4; ++y) {
            if (image.pixelColor(x, y).valueF() < 0.35) {
                return x;
            }
        }
    }
    return -1;
}

TEST_F(GlyphButtonTest, GlyphSixteenPixelsInCaptionFourPixelsRightOfIt) {
    for (const QSize size : {QSize(99, 25), QSize(99, 38)}) {
        SCOPED_TRACE(size.height());
        const QImage image = Draw(size, "&Browse");
        // 1 on a 96 dpi screen; every distance grows with it.
        const int scale = static_cast<int>(image.devicePixelRatio());
        const MarkerBox glyph = FindMarker(image);
        EXPECT_EQ(glyph.left, 16 * scale);
        EXPECT_EQ(glyph.right, 32 * scale - 1);
        EXPECT_EQ(glyph.bottom - glyph.top + 1, 16 * scale);
        // Centred vertically, any odd pixel below.
        EXPECT_EQ(glyph.top, (image.height() - 16 * scale) / 2);

        const int captionLeft = CaptionLeft(image);
        // The caption's box starts at 36; the first letter's own side bearing may add a pixel.
        EXPECT_GE(captionLeft, 36 * scale);
        EXPECT_LE(captionLeft, 38 * scale);
    }
}

TEST_F(GlyphButtonTest, CaptionIsCentredVertically) {
    const QImage image = Draw({99, 38}, "Convert");
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 36; x < image.width() - 6; ++x) {
            if (image.pixelColor(x, y).valueF() < 0.35) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, top);
    // Ink of "Convert" sits a little high in its line box; allow for that.
    const int middle = (top + bottom) / 2;
    EXPECT_NEAR(middle, image.height() / 2, 2 * image.devicePixelRatio());
}

}  // namespace
}  // namespace tarnwell::ui
