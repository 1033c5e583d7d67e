// The application's top-level error handler.
#include <QTimer>
#include <new>
#include <stdexcept>

#include "core/text/conversion_error.h"
#include "support/full_stop_cases.h"
#include "ui/error_message.h"
#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

TEST(ErrorMessage, FullStopIsAddedAfterCharactersAboveTheFullStop) {
    for (const auto& [message, shown] : test::kClosingFullStopCases) {
        EXPECT_EQ(withFullStop(QString::fromStdString(message)), QString::fromStdString(shown))
            << message;
    }
}

// An object whose event handler fails with whatever the test gives it.
class Failing : public QObject {
  public:
    // Must be set before a User event arrives, since calling an empty std::function throws an
    // exception of its own.
    std::function<void()> fail;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            fail();
        }
        return QObject::event(event);
    }
};

class ErrorHandler : public WindowTest {
  protected:
    // Delivers an event whose handler runs `fail`, as the event loop would deliver it.
    void Deliver(std::function<void()> fail) {
        Failing target;
        target.fail = std::move(fail);
        QEvent event(QEvent::User);
        // sendEvent goes through the application object, whereas calling target.event() directly
        // would let the exception run straight into the test. It returns only when the event is
        // handled, so target and event can live on the stack.
        QApplication::sendEvent(&target, &event);
    }
};

TEST_F(ErrorHandler, ShowsEachKindOfErrorInTheErrorBox) {
    Deliver([] { throw ConversionError("Stream read error"); });
    Deliver([] { throw std::bad_alloc(); });
    Deliver([] { throw std::runtime_error("Anything else"); });
    // An empty message stays empty and does not turn into a lone full stop.
    Deliver([] { throw ConversionError(""); });

    // Stops the test here if a box is missing, as the lines below index all four entries.
    ASSERT_EQ(user.messages.size(), 4u);
    EXPECT_EQ(user.messages[0].request.text, "Stream read error.");
    EXPECT_EQ(user.messages[1].request.text, "Out of memory.");
    EXPECT_EQ(user.messages[2].request.text, "Anything else.");
    EXPECT_EQ(user.messages[3].request.text, "");
    for (const auto& shown : user.messages) {
        EXPECT_EQ(shown.request.caption, "Quenlow Converter");
        EXPECT_EQ(shown.request.icon, QMessageBox::Critical);
        // With OK as the only button, the scripted user answers without a queued answer, so none
        // is set up in this test.
        EXPECT_EQ(shown.request.buttons, QMessageBox::Ok);
        // Owned by the active window.
        EXPECT_EQ(shown.owner, &form);
    }
}

TEST_F(ErrorHandler, ErrorFromATimerLeavesTheEventLoopRunning) {
    QEventLoop loop;
    QTimer::singleShot(0, [] { throw ConversionError("From a timer"); });
    // The throwing timer is due first. Only a loop that survives it gets to this one 10 ms later,
    // and only then does exec return.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].request.text, "From a timer.");
}

}  // namespace
}  // namespace tarnwell::ui
