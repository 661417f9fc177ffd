// A SIGTERM's request: the boxes close at once, one after another, as their
// close buttons do; the windows only once the program's event loop runs and
// no command is running, and then the request is spent.
#include "HangGuard.h"
#include "app/TerminateRequest.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Shows a modal box and gives its answer; a box still up after five seconds
// is closed by the test and counts as left standing.
QMessageBox::StandardButton answerOf(QMessageBox::StandardButtons buttons, bool *leftStanding)
{
    QMessageBox box(QMessageBox::Question, "Caption", "Text", buttons);
    QTimer::singleShot(HangGuardMs, &box, [&] {
        *leftStanding = true;
        box.done(QMessageBox::Abort);
    });
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

TEST(TerminateRequest, BoxesCloseAtOnceAndTheWindowsWhenTheLoopRunsAndNoCommand)
{
    QWidget window;
    window.show();
    bool commandRunning = true;
    TerminateRequest request([&commandRunning] { return commandRunning; });

    // The start-up: the box standing, then the one after it.
    bool leftStanding = false;
    QTimer::singleShot(0, &request, [&request] { request.Request(); });
    EXPECT_EQ(answerOf(QMessageBox::Yes | QMessageBox::No, &leftStanding), QMessageBox::No);
    EXPECT_EQ(answerOf(QMessageBox::Ok, &leftStanding), QMessageBox::Ok);
    EXPECT_FALSE(leftStanding);
    QTest::qWait(3 * TerminateRequest::RetryMs);
    EXPECT_TRUE(window.isVisible()) << "the event loop does not run yet";

    // The loop runs, but a command still does.
    request.EventLoopRuns();
    QTest::qWait(3 * TerminateRequest::RetryMs);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(request.Pending());

    commandRunning = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, HangGuardMs));
    EXPECT_FALSE(request.Pending());

    // Spent: a later box waits for its user.
    QTimer::singleShot(3 * TerminateRequest::RetryMs, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    EXPECT_EQ(answerOf(QMessageBox::Yes | QMessageBox::No, &leftStanding), QMessageBox::No);
    EXPECT_FALSE(leftStanding);
}

TEST(TerminateRequest, AtRestTheWindowsCloseAtOnce)
{
    QWidget window;
    window.show();
    TerminateRequest request([] { return false; });
    request.EventLoopRuns();
    request.Request();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(request.Pending());
}
