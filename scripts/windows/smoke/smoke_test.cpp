// QtTest under Wine: input events, shortcuts, text drawing and a worker thread, on
// whichever platform plugin QT_QPA_PLATFORM names (offscreen for the widget tests).
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <mutex>

class SmokeTest : public QObject
{
    Q_OBJECT

private slots:
    void fontsAreFound()
    {
        // The offscreen plugin on Windows reads fonts from a folder (QT_QPA_FONTDIR)
        // instead of asking the system; without any, every text test would pass blank.
        QVERIFY2(!QFontDatabase::families().isEmpty(), "no font families");
    }

    void typingFillsALineEdit()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClicks(&edit, QStringLiteral("logo.png"));
        QCOMPARE(edit.text(), QStringLiteral("logo.png"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("logo.pn"));
    }

    void aMnemonicPressesItsButton()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new QLineEdit;
        auto *convert = new QPushButton(QStringLiteral("&Convert"));
        layout->addWidget(edit);
        layout->addWidget(convert);
        QSignalSpy clicked(convert, &QPushButton::clicked);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(clicked.count(), 1);
        QTest::mouseClick(convert, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
    }

    void textIsDrawn()
    {
        QLabel label(QStringLiteral("Convert"));
        label.setStyleSheet(QStringLiteral("background: white; color: black"));
        label.resize(120, 40);
        const QImage image = label.grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
        QVERIFY2(dark > 20, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    }

    void aWorkerThreadReportsBack()
    {
        // The core's conversions run on a std::thread-backed worker with std::mutex:
        // both the MinGW posix-thread runtime and Qt's queued signals are in play here.
        std::mutex mutex;
        std::atomic<int> sum{0};
        QThread *worker = QThread::create([&] {
            for (int i = 1; i <= 1000; ++i) {
                std::lock_guard<std::mutex> lock(mutex);
                sum += i;
            }
        });
        QSignalSpy finished(worker, &QThread::finished);
        worker->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(worker->wait(30000));
        QCOMPARE(sum.load(), 500500);
        delete worker;
    }
};

QTEST_MAIN(SmokeTest)
#include "smoke_test.moc"
