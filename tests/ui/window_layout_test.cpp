// The window as it is built: its properties, its controls and its pictures.
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QScreen>
#include <functional>

#include "ui/keyboard_navigation.h"
#include "ui/window_placement.h"
#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

using WindowLayout = WindowTest;

TEST_F(WindowLayout, HasTheExactCaptionAndAFixedClientArea) {
    EXPECT_EQ(form.windowTitle(), TARNWELL_TEST_WINDOW_CAPTION);
    EXPECT_EQ(form.size(), QSize(350, 207));
    EXPECT_EQ(form.minimumSize(), QSize(350, 207));
    EXPECT_EQ(form.maximumSize(), QSize(350, 207));

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    // Asking for a bigger window changes nothing.
    form.resize(600, 400);
    EXPECT_EQ(form.size(), QSize(350, 207));
}

TEST_F(WindowLayout, ApplicationTitleIsNotAppendedToTheCaption) {
    EXPECT_EQ(App().title(), "Quenlow Converter");
    EXPECT_EQ(App().applicationName(), "tarnwell-converter");
    EXPECT_EQ(App().applicationVersion(), TARNWELL_TEST_VERSION);
    EXPECT_EQ(App().organizationName(), "Vellicor");
    EXPECT_EQ(App().desktopFileName(), "tarnwell-converter");
    // Qt appends a set display name to every window title; none is set, so the name falls
    // back to the application name and the caption stays as it is.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), App().applicationName());
    EXPECT_EQ(form.windowHandle()->title(), TARNWELL_TEST_WINDOW_CAPTION);
}

TEST_F(WindowLayout, UsesTahomaElevenPixelsOnButtonFace) {
    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(ui.prefixEdit->font().pixelSize(), 11);
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    EXPECT_TRUE(form.autoFillBackground());
}

struct ExpectedControl {
    const char* name;
    const char* parent;
    QRect geometry;
    const char* caption;
};

// Creation order, parents, positions, sizes and captions of every control.
TEST_F(WindowLayout, ControlsStandWhereTheLayoutPutsThem) {
    const std::vector<ExpectedControl> expected = {
        {"inputGroup", "MainWindow", {8, 16, 337, 49}, "File to convert:"},
        {"inputPathEdit", "inputGroup", {3, 18, 222, 21}, ""},
        {"browseButton", "inputGroup", {231, 16, 99, 25}, "Browse"},
        {"optionsGroup", "MainWindow", {8, 72, 225, 129}, "Convert to:"},
        {"prefixCheckBox", "optionsGroup", {11, 79, 201, 17}, "Add prefix before each byte:"},
        {"prefixEdit", "optionsGroup", {30, 96, 139, 21}, "&H"},
        {"hexRadio", "optionsGroup", {11, 16, 201, 17}, "Hex"},
        {"decRadio", "optionsGroup", {11, 32, 201, 17}, "Dec"},
        {"cArrayRadio", "optionsGroup", {11, 48, 201, 17}, "C Byte Array"},
        {"aboutButton", "MainWindow", {239, 122, 99, 25}, "About"},
        {"convertButton", "MainWindow", {239, 78, 99, 38}, "Convert"},
    };
    std::vector<std::string> created;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty() && !control->objectName().startsWith("qt_")) {
            created.push_back(control->objectName().toStdString());
        }
    }
    std::vector<std::string> expectedNames;
    for (const ExpectedControl& want : expected) {
        expectedNames.push_back(want.name);
    }
    EXPECT_EQ(created, expectedNames);

    for (const ExpectedControl& want : expected) {
        SCOPED_TRACE(want.name);
        auto* control = form.findChild<QWidget*>(want.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), want.parent);
        EXPECT_EQ(control->geometry(), want.geometry);
        QString caption;
        if (auto* group = qobject_cast<QGroupBox*>(control)) {
            caption = group->title();
        } else {
            caption = control->property("text").toString();
        }
        // A caption reads as before: only its mnemonic's letter is underlined.
        if (qobject_cast<QLineEdit*>(control) == nullptr) {
            caption.remove('&');
        }
        EXPECT_EQ(caption, want.caption);
    }
}

TEST_F(WindowLayout, TabOrderFollowsTheLayout) {
    std::vector<std::string> order;
    for (QWidget* control : tabOrder(&form)) {
        order.push_back(control->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"inputPathEdit", "browseButton", "prefixCheckBox",
                                               "prefixEdit", "hexRadio", "decRadio", "cArrayRadio",
                                               "aboutButton", "convertButton"}));
}

struct PlacementCase {
    QRect desktop;
    QSize window;
    QPoint topLeft;
};

TEST(WindowPlacement, CentresOnTheDesktopButKeepsTheCornerOnIt) {
    const std::vector<PlacementCase> cases = {
        {{0, 0, 1024, 768}, {350, 207}, {337, 280}},
        // Two monitors side by side, the left one at negative coordinates.
        {{-1920, 0, 3840, 1080}, {350, 207}, {-175, 436}},
        // Odd sizes round towards the top left.
        {{0, 0, 1025, 769}, {350, 207}, {337, 281}},
        // A desktop smaller than the window: the corner stays on the desktop.
        {{0, 0, 300, 200}, {350, 207}, {0, 0}},
        {{100, 50, 200, 400}, {350, 207}, {100, 146}},
    };
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(centredTopLeft(c.desktop, c.window), c.topLeft)
            << "desktop " << c.desktop.x() << "," << c.desktop.y() << " " << c.desktop.width()
            << "x" << c.desktop.height();
    }
}

TEST_F(WindowLayout, IsCentredOnceWhenFirstShown) {
    const QPoint centred = centredTopLeft(form.screen()->virtualGeometry(), form.frameSize());
    EXPECT_EQ(form.pos(), centred);

    // Shown again after the user moved it, it stays where it was put.
    form.hide();
    form.move(centred + QPoint(40, 30));
    form.show();
    EXPECT_EQ(form.pos(), centred + QPoint(40, 30));
}

// Shares of the visible pixels of an image that fall in a colour class.
struct ColourShares {
    double yellow = 0, blue = 0, green = 0, grey = 0, white = 0;
};

ColourShares Measure(const QImage& image) {
    ColourShares shares;
    int visible = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200) {
                continue;
            }
            ++visible;
            const int hue = c.hsvHue();
            const double saturation = c.hsvSaturationF();
            const double value = c.valueF();
            if (saturation < 0.12 && value > 0.92) {
                shares.white += 1;
            } else if (saturation < 0.15) {
                shares.grey += 1;
            } else if (hue >= 30 && hue <= 60) {
                shares.yellow += 1;
            } else if (hue >= 195 && hue <= 235) {
                shares.blue += 1;
            } else if (hue >= 90 && hue <= 150) {
                shares.green += 1;
            }
        }
    }
    for (double* share :
         {&shares.yellow, &shares.blue, &shares.green, &shares.grey, &shares.white}) {
        *share /= visible;
    }
    return shares;
}

struct GlyphCase {
    const char* button;
    std::function<bool(const ColourShares&)> looksRight;
};

TEST_F(WindowLayout, ButtonsCarryTheirGlyphsDrawnAtEachScale) {
    const std::vector<GlyphCase> cases = {
        {"browseButton", [](const ColourShares& c) { return c.yellow > 0.6; }},
        // The pictures rsvg-convert draws where Qt has no SVG module (Windows) give the i's
        // round dot a little less pure white than Qt's own renderer: 9 % of the 16 px glyph.
        {"aboutButton", [](const ColourShares& c) { return c.blue > 0.6 && c.white > 0.08; }},
        {"convertButton", [](const ColourShares& c) { return c.grey > 0.4 && c.green > 0.1; }},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.button);
        const QIcon icon = form.findChild<QPushButton*>(c.button)->icon();
        const QImage single = icon.pixmap(QSize(16, 16), 1.0).toImage();
        EXPECT_EQ(single.size(), QSize(16, 16));
        EXPECT_TRUE(single.hasAlphaChannel());
        EXPECT_TRUE(c.looksRight(Measure(single)));

        // At twice the scale the picture is drawn again with twice the pixels, not blown up.
        const QImage doubled = icon.pixmap(QSize(16, 16), 2.0).toImage();
        EXPECT_EQ(doubled.size(), QSize(32, 32));
        EXPECT_TRUE(c.looksRight(Measure(doubled)));
        const QImage blownUp = single.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(doubled.format());
        EXPECT_NE(doubled, blownUp);
    }
}

// The sizes the icon theme gets; the window must carry each of them, drawn, not scaled.
TEST_F(WindowLayout, CarriesTheProgramIconInEverySize) {
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(sizes.contains(QSize(side, side)));
        const QString path = QString(":/icons/%1x%1/apps/tarnwell-converter.png").arg(side);
        const QImage icon(path, "PNG");
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(side, side));
        EXPECT_TRUE(icon.hasAlphaChannel());
        // The corners are transparent round the tile; the middle is drawn.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(side / 2, side / 2)), 255);
    }
    EXPECT_EQ(sizes.size(), 7);
}

}  // namespace
}  // namespace tarnwell::ui
