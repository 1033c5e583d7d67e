// A window shaped like the converter's, for a screenshot under Wine. It reports on its
// standard output and in --ready FILE once it is on screen and drawn, and ends when
// --quit FILE appears (or after two minutes, so that a lost test cannot hang).
//
//   smoke_window [--ready FILE] [--quit FILE] [--expect-platform NAME] [--expect-style NAME]
//
// Exit status 0 when the platform plugin and style are the expected ones and the window
// drew text; 1 otherwise.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>

namespace {

QString option(const QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// Text drawn in black on a plain background gives many colours once anti-aliased; a
// window whose fonts failed to load gives a handful.
int distinctColours(const QImage &image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString readyFile = option(args, QStringLiteral("--ready"));
    const QString quitFile = option(args, QStringLiteral("--quit"));
    const QString expectPlatform = option(args, QStringLiteral("--expect-platform"));
    const QString expectStyle = option(args, QStringLiteral("--expect-style"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarnwell Converter smoke test"));
    auto *layout = new QVBoxLayout(&window);
    auto *fileRow = new QHBoxLayout;
    auto *fileLabel = new QLabel(QStringLiteral("&File:"));
    auto *fileEdit = new QLineEdit(QStringLiteral("C:\\Users\\ann\\logo.png"));
    fileLabel->setBuddy(fileEdit);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(fileEdit, 1);
    fileRow->addWidget(new QPushButton(QStringLiteral("&Browse...")));
    layout->addLayout(fileRow);
    auto *formats = new QGroupBox(QStringLiteral("Format"));
    auto *formatRow = new QHBoxLayout(formats);
    auto *group = new QButtonGroup(&window);
    for (const char *name : {"&Hex", "&Dec", "C Byte A&rray"}) {
        auto *button = new QRadioButton(QString::fromLatin1(name));
        group->addButton(button);
        formatRow->addWidget(button);
    }
    group->buttons().constFirst()->setChecked(true);
    layout->addWidget(formats);
    auto *prefixRow = new QHBoxLayout;
    prefixRow->addWidget(new QCheckBox(QStringLiteral("Add &prefix")));
    prefixRow->addWidget(new QLineEdit(QStringLiteral("&H")));
    layout->addLayout(prefixRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("&Convert")));
    buttons->addWidget(new QPushButton(QStringLiteral("&About")));
    layout->addLayout(buttons);
    window.resize(460, 200);
    window.move(40, 40);
    window.show();

    int status = 0;
    bool reported = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!reported) {
            if (!window.windowHandle() || !window.windowHandle()->isExposed())
                return;
            const int colours = distinctColours(window.grab().toImage());
            const QString platform = QGuiApplication::platformName();
            const QString style = app.style()->name();
            if (!expectPlatform.isEmpty() && platform != expectPlatform)
                status = 1;
            if (!expectStyle.isEmpty() && style.compare(expectStyle, Qt::CaseInsensitive) != 0)
                status = 1;
            if (colours < 16)
                status = 1;
            const QString report = QStringLiteral("platform=%1 style=%2 colours=%3 status=%4\n")
                                           .arg(platform, style)
                                           .arg(colours)
                                           .arg(status);
            std::fputs(report.toUtf8().constData(), stdout);
            std::fflush(stdout);
            if (!readyFile.isEmpty()) {
                QFile ready(readyFile + QStringLiteral(".part"));
                if (ready.open(QIODevice::WriteOnly))
                    ready.write(report.toUtf8());
                ready.close();
                // Renamed into place, so a reader never sees half a report.
                QFile::remove(readyFile);
                ready.rename(readyFile);
            }
            reported = true;
            if (quitFile.isEmpty())
                app.exit(status);
            return;
        }
        if (QFile::exists(quitFile))
            app.exit(status);
        else if (clock.elapsed() > 120000)
            app.exit(2);
    });
    poll.start(50);
    return app.exec();
}
