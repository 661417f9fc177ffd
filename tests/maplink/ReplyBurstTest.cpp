// A listener that sends map selections in a burst: each is handled in its
// turn and to its end, however the handler turns the event loop, and each is
// answered; a flood beyond the register is refused with one message.

#include "MapLinkFixture.h"

#include <QCoreApplication>

using ReplyBurst = MapLinkFixture;

namespace {

constexpr int kBurst = 20000;

QByteArray selectionLine(int n)
{
    return "idselected," + QByteArray::number(n) + "\r\n";
}

} // namespace

TEST_F(ReplyBurst, SelectionsInOneWriteOrATrickleAreEachHandledOnceInOrderAndAnswered)
{
    // A register large enough that the burst is no flood.
    exec(QString("WITH RECURSIVE n(i) AS (SELECT 100001 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                 "INSERT INTO Parcels (ID, PIN) SELECT i, 'P-' || i FROM n")
             .arg(100000 + kBurst));
    connectToListener();
    // The handler turns the event loop, as opening folders once did.
    int nestedSelections = 0;
    window.onSelected = [&] {
        nestedSelections = qMax(nestedSelections, link->ReplyNesting());
        QCoreApplication::processEvents();
    };
    for (const bool trickle : {false, true}) {
        SCOPED_TRACE(trickle ? "a trickle" : "one write");
        window.calls.clear();
        harness->ClearLog();
        QByteArray burst;
        for (int n = 1; n <= kBurst; ++n) {
            if (!trickle) {
                burst += selectionLine(n);
                continue;
            }
            harness->SendRaw(selectionLine(n));
            if (n % 10 == 0)
                QCoreApplication::processEvents();
        }
        if (!trickle)
            harness->SendRaw(burst);
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return window.calls.size() >= kBurst; }, HangGuardMs))
            << window.calls.size();
        ASSERT_TRUE(harness.WaitForLog(kBurst, HangGuardMs)) << harness.Heard().size();
        ListenerHarness::WaitFor([] { return false; }, 50);
        ASSERT_EQ(window.calls.size(), kBurst);
        for (int n = 1; n <= kBurst; ++n)
            ASSERT_EQ(window.calls[n - 1], QString("ParcelsSelectedFromMap(%1,false)").arg(n));
        EXPECT_EQ(harness.Heard().size(), kBurst);
        EXPECT_EQ(harness.Heard().count("SELECT"), kBurst);
    }
    EXPECT_EQ(nestedSelections, 1);
    EXPECT_LE(link->DeepestReplyNesting(), 2);
    EXPECT_EQ(link->ReplyNesting(), 0);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// While a handler waits, the status it waits for is heard out of turn; the
// replies that came before it wait.
TEST_F(ReplyBurst, AHandlerWaitingHearsItsStatusWhileLaterSelectionsWait)
{
    connectToListener();
    long heard = -1;
    QStringList before;
    window.onLinkParcelRecord = [&] {
        if (heard != -1)
            return;
        harness->SendRaw(selectionLine(5) + selectionLine(10) + "editable\r\n");
        before = window.calls;
        link->SendToMRLWait("VERIFYEDITSTATE", 10, QString());
        heard = replyStatus();
        before = window.calls.mid(before.size());
    };
    ASSERT_TRUE(receive("linked,5\r\n", [&] { return window.calls.size() >= 7; }));
    EXPECT_EQ(heard, 5);
    EXPECT_TRUE(before.isEmpty()) << before.join(" ").toStdString();
    EXPECT_EQ(window.calls.mid(5),
              (QStringList{"ParcelsSelectedFromMap(5,false)", "ParcelsSelectedFromMap(10,false)"}));
    EXPECT_LE(link->DeepestReplyNesting(), 2);
}

TEST_F(ReplyBurst, AFloodBeyondTheRegistersParcelsIsRefusedWithOneMessage)
{
    connectToListener();
    QByteArray flood;
    for (int n = 1; n <= kBurst; ++n)
        flood += selectionLine(5);
    harness->SendRaw(flood + "editable\r\n");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return replyStatus() == 5 && !prompter.texts().isEmpty(); }));
    // A pause that only gives a fault the chance to tell the clerk again.
    ListenerHarness::WaitFor([] { return false; }, 100);
    ASSERT_EQ(prompter.texts().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.texts()[0].contains("selections at once, more than the 4 parcels of the register"))
        << prompter.texts()[0].toStdString();
    EXPECT_TRUE(prompter.shown()[0].modeless);
    EXPECT_LT(window.calls.size(), 10);
    EXPECT_EQ(link->WaitingSelections(), 0);

    // The next selection is a clerk's again.
    window.calls.clear();
    harness->PushSelection({"10"}, false);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return window.calls.size() == 1; }));
    EXPECT_EQ(window.calls[0], "ParcelsSelectedFromMap(10,false)");
    EXPECT_EQ(prompter.texts().size(), 1);
}
