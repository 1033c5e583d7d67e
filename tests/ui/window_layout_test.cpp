// The window as it is built: its properties, its controls and its pictures.
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QScreen>

#include "ui/keyboard_navigation.h"
#include "ui/window_placement.h"
#include "window_fixture.h"

namespace tarnwell::testing {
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
    EXPECT_EQ(App().Title(), "Quenlow Converter");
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
    EXPECT_EQ(form.txtCustomString->font().pixelSize(), 11);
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
        {"grpInputFile", "TForm1", {8, 16, 337, 49}, "File to convert:"},
        {"txtInputFile", "grpInputFile", {3, 18, 222, 21}, ""},
        {"btnBrowse", "grpInputFile", {231, 16, 99, 25}, "Browse"},
        {"grpOptions", "TForm1", {8, 72, 225, 129}, "Convert to:"},
        {"chkCustomString", "grpOptions", {11, 79, 201, 17}, "Add prefix before each byte:"},
        {"txtCustomString", "grpOptions", {30, 96, 139, 21}, "&H"},
        {"rbHex", "grpOptions", {11, 16, 201, 17}, "Hex"},
        {"rbDec", "grpOptions", {11, 32, 201, 17}, "Dec"},
        {"rbCByteArray", "grpOptions", {11, 48, 201, 17}, "C Byte Array"},
        {"btnInfo1", "TForm1", {239, 122, 99, 25}, "About"},
        {"btnConvert", "TForm1", {239, 78, 99, 38}, "Convert"},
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
        EXPECT_EQ(caption, want.caption);
    }
}

TEST_F(WindowLayout, TabOrderFollowsTheLayout) {
    std::vector<std::string> order;
    for (QWidget* control : TabOrder(&form)) {
        order.push_back(control->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"txtInputFile", "btnBrowse", "chkCustomString",
                                               "txtCustomString", "rbHex", "rbDec", "rbCByteArray",
                                               "btnInfo1", "btnConvert"}));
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
        EXPECT_EQ(CentredTopLeft(c.desktop, c.window), c.topLeft)
            << "desktop " << c.desktop.x() << "," << c.desktop.y() << " " << c.desktop.width()
            << "x" << c.desktop.height();
    }
}

TEST_F(WindowLayout, IsCentredOnceWhenFirstShown) {
    const QPoint centred = CentredTopLeft(form.screen()->virtualGeometry(), form.frameSize());
    EXPECT_EQ(form.pos(), centred);

    // Shown again after the user moved it, it stays where it was put, but FormShow runs again.
    form.hide();
    form.move(centred + QPoint(40, 30));
    form.show();
    EXPECT_EQ(form.pos(), centred + QPoint(40, 30));
    EXPECT_EQ(form.log,
              (std::vector<std::string>{"FormShow>", "chkCustomStringClick", "<FormShow"}));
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

TEST_F(WindowLayout, ImageListsHoldTheGlyphs) {
    ASSERT_EQ(form.il16.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage image = form.il16.Image(i);
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(image.depth(), 32);
        EXPECT_TRUE(image.hasAlphaChannel());
    }
    const ColourShares folder = Measure(form.il16.Image(0));
    EXPECT_GT(folder.yellow, 0.6);
    const ColourShares information = Measure(form.il16.Image(1));
    EXPECT_GT(information.blue, 0.6);
    EXPECT_GT(information.white, 0.1);
    const ColourShares gear = Measure(form.il16.Image(2));
    EXPECT_GT(gear.grey, 0.4);
    EXPECT_GT(gear.green, 0.1);

    ASSERT_EQ(form.il24.Count(), 1);
    EXPECT_EQ(form.il24.Image(0).size(), QSize(24, 24));
    EXPECT_GT(Measure(form.il24.Image(0)).green, 0.1);

    EXPECT_EQ(form.btnBrowse->ImageIndex(), 0);
    EXPECT_EQ(form.btnInfo1->ImageIndex(), 1);
    EXPECT_EQ(form.btnConvert->ImageIndex(), 2);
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
}  // namespace tarnwell::testing
