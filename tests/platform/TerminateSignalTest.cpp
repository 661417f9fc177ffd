// SIGTERM reaches the event loop as a request, also one caught before
// anything watched for it; it no longer ends the process.
#include "HangGuard.h"
#include "platform/system/TerminateSignal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

TEST(TerminateSignal, ASignalCaughtBeforeTheWatchIsActedOnInTheEventLoop)
{
    ASSERT_TRUE(TerminateSignal::Install());
    ASSERT_TRUE(TerminateSignal::Install()) << "a second install keeps the first";
    ASSERT_EQ(std::raise(SIGTERM), 0);
    int requests = 0;
    {
        const TerminateSignal watch([&requests] { ++requests; });
        EXPECT_EQ(requests, 0) << "only the event loop acts";
        EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, HangGuardMs));
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 2; }, HangGuardMs));
    }
    QTest::qWait(20);
    EXPECT_EQ(requests, 2);
}
