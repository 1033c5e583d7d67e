// Requests to end from outside reach the event loop as a Qt signal.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>

#include "ui/termination_signals.h"
#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

TEST(TerminationSignals, EachSignalArrivesThroughTheEventLoopAndDefaultsComeBack) {
    {
        TerminationSignals endRequests;
        QSignalSpy received(&endRequests, &TerminationSignals::received);
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            ASSERT_EQ(raise(signalNumber), 0);
        }
        // Nothing runs inside the handler: the signals wait for the event loop.
        EXPECT_EQ(received.count(), 0);
        ASSERT_TRUE(WaitUntil([&] { return received.count() == 3; }));
        EXPECT_EQ(received[0][0].toInt(), SIGTERM);
        EXPECT_EQ(received[1][0].toInt(), SIGINT);
        EXPECT_EQ(received[2][0].toInt(), SIGHUP);
    }
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signalNumber, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signalNumber;
    }
}

}  // namespace
}  // namespace tarnwell::ui
