// Two clerks' commands on one task meet at every statement of each other's
// transaction, on SQLite and PostgreSQL: Mark As Completed beside a map's
// "linked" reply and beside Mark As Pending, each way round, and met at
// every statement of Retire. Both end as if one came after the other, or
// the loser is a clerk's command, which is told (on PostgreSQL; SQLite lets
// one transaction write at a time, and the other waits for it); a map's
// reply is always recorded.

#include "MeetingClerk.h"
#include "NullServices.h"
#include "ParcelCommandsFixture.h"
#include "SampleStateFixture.h"

#include "maplink/LinkStatusRecords.h"
#include "maplink/ReplyRecording.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/ErrorNumbers.h"
#include "taskstore/TaskCompletion.h"
#include "todotasks/TaskViewerStatus.h"

#include <QSqlQuery>

#include <functional>
#include <string>
#include <tuple>

namespace {

// What one command did: the tasks it marked completed, and what it was told.
struct Done {
    QList<long> completed;
    QString told;
    bool changedAtTheSameMoment = false;
};

// The task viewer's completion: the tasks left without an open transaction.
class Completion : public NullTaskCommitServices {
public:
    explicit Completion(ProgramState &state) : m_completion(state) {}
    bool MarkCompletedTasks(QList<long> &completedTasks) override
    {
        return m_completion.MarkCompletedTasks(completedTasks);
    }

private:
    TaskCompletion m_completion;
};

void markCompleted(ProgramState &state, qlonglong transId, Done &done)
{
    try {
        Completion completion(state);
        done.completed = TaskViewerStatus(state).MarkCompleted(transId, &completion);
    } catch (const DatabaseError &e) {
        done.told = e.what();
        done.changedAtTheSameMoment = e.Number() == ErrorNumber::ChangedAtTheSameMoment;
    }
}

void markPending(ProgramState &state, qlonglong transId, qlonglong taskId, Done &done)
{
    try {
        TaskViewerStatus(state).MarkPending(transId, taskId);
    } catch (const DatabaseError &e) {
        done.told = e.what();
        done.changedAtTheSameMoment = e.Number() == ErrorNumber::ChangedAtTheSameMoment;
    }
}

// A "linked" reply's records, as the reply dispatcher runs them: the link
// status, the link transactions closed, the tasks they complete.
void linkedReply(ProgramState &state, const QString &parcel, Done &done)
{
    LinkStatusRecords records(state);
    LinkStatusRecords::LinkedParcels parcels;
    TaskCompletion completion(state);
    const ReplyRecording::Step complete{
        "frmStart.CheckForCompletedTasks", {.kind = ErrorText::Kind::Function}, [&] {
            done.completed.clear();
            completion.MarkCompletedTasks(done.completed);
        }};
    if (!ReplyRecording(state, parcel)
             .Run({records.LinkedStatusStep(parcel, parcels), records.RecordedLinkTransactionStep(parcels),
                   complete}))
        done.told = "not recorded";
}

enum class Meeting { CompletedMeetsReply, ReplyMeetsCompleted, CompletedMeetsPending, PendingMeetsCompleted };

class CommandsMeeting : public SampleStateFixture,
                        public ::testing::WithParamInterface<std::tuple<SampleBackend, Meeting>> {
protected:
    SampleBackend Backend() const override { return std::get<0>(GetParam()); }

    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }
    QStringList column(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList values;
        while (q.next())
            values << (q.value(0).isNull() ? QString("<null>") : q.value(0).toString());
        return values;
    }
    // A task of the sample whose open transactions are at least two links.
    void pickTask()
    {
        const QString trans = table("Transactions");
        task = column("SELECT MIN(t.\"TaskID\") FROM " + trans +
                      " t WHERE t.\"Role\"='L' AND t.\"TimeClose\" IS NULL AND NOT EXISTS (SELECT 1 FROM " +
                      trans +
                      " o WHERE o.\"TaskID\"=t.\"TaskID\" AND o.\"TimeClose\" IS NULL AND o.\"Role\"<>'L')")
                   .value(0);
        ASSERT_FALSE(task.isEmpty());
        const QString links = " WHERE \"TaskID\"=" + task + " AND \"Role\"='L' ORDER BY \"ID\"";
        const QStringList ids = column("SELECT \"ID\" FROM " + trans + links);
        ASSERT_GE(ids.size(), 2);
        first = ids[0];
        second = ids[1];
        secondParcel = column("SELECT \"MasterID\" FROM " + trans + " WHERE \"ID\"=" + second).value(0);
    }
    // The task with only the first transaction open, and the second too
    // when it is to be linked (else closed, to be reopened).
    void reset(bool secondOpen)
    {
        const QString trans = table("Transactions");
        column("UPDATE " + trans + " SET \"TimeClose\"='2024-01-01 00:00:00' WHERE \"TaskID\"=" + task);
        column("UPDATE " + trans + " SET \"TimeClose\"=NULL WHERE \"ID\"=" + first +
               (secondOpen ? " OR \"ID\"=" + second : QString()));
        column("UPDATE " + table("PARCELS") + " SET \"STATUS\"=NULL WHERE \"ID\"=" + secondParcel);
        column("UPDATE " + table("Tasks") + " SET \"Status\"='O' WHERE \"ID\"=" + task);
    }
    // The first and second transactions open or closed, the task's status.
    QString outcome()
    {
        const QString trans = table("Transactions");
        const auto state = [&](const QString &id) {
            return column("SELECT \"TimeClose\" FROM " + trans + " WHERE \"ID\"=" + id).value(0) == "<null>"
                       ? QString("open")
                       : QString("closed");
        };
        return state(first) + " " + state(second) + " " +
               column("SELECT \"Status\" FROM " + table("Tasks") + " WHERE \"ID\"=" + task).value(0);
    }

    QString task, first, second, secondParcel;
};

TEST_P(CommandsMeeting, BothEndAsIfOneCameAfterTheOtherOrTheClerkIsTold)
{
    pickTask();
    const Meeting meeting = std::get<1>(GetParam());
    const bool reply = meeting == Meeting::CompletedMeetsReply || meeting == Meeting::ReplyMeetsCompleted;
    const bool completedFirst =
        meeting == Meeting::CompletedMeetsReply || meeting == Meeting::CompletedMeetsPending;
    const qlonglong firstId = first.toLongLong(), secondId = second.toLongLong(), taskId = task.toLongLong();
    // Mark As Completed closes the first transaction; the reply links the
    // second's parcel, or Mark As Pending opens the second again.
    using Command = std::function<void(ProgramState &, Done &)>;
    const Command completed = [&](ProgramState &program, Done &done) {
        markCompleted(program, firstId, done);
    };
    const Command other = [&](ProgramState &program, Done &done) {
        if (reply)
            linkedReply(program, secondParcel, done);
        else
            markPending(program, secondId, taskId, done);
    };
    // Either order ends alike: the reply and the completion close both and
    // complete the task once; the pending one stays open with its task.
    const QString serial = reply ? "closed closed C" : "closed open O";

    // SQLite lets one transaction write at a time: there the other waits,
    // and neither is refused.
    const bool oneWriter = Backend() != SampleBackend::PostgreSQL;
    MeetingClerk clerk(state, oneWriter);
    ASSERT_TRUE(clerk.error.isEmpty()) << clerk.error.toStdString();
    // The statements of the first clerk's command alone, once what a
    // connection reads once (a column's type) is read.
    Done alone;
    for (int warm = 0; warm < 2; ++warm) {
        reset(reply);
        clerk.Arm(0, {});
        (completedFirst ? completed : other)(state, alone);
    }
    const int statements = clerk.Seen();
    ASSERT_GT(statements, 0);
    ASSERT_TRUE(alone.told.isEmpty()) << alone.told.toStdString();

    QStringList failed;
    for (int k = 1; k <= statements; ++k) {
        reset(reply);
        Done mine, theirs;
        clerk.Arm(k, [&](ProgramState &program) { (completedFirst ? other : completed)(program, theirs); });
        (completedFirst ? completed : other)(state, mine);
        EXPECT_TRUE(clerk.Finish()) << "the other command did not start at statement " << k;
        const Done &completion = completedFirst ? mine : theirs;
        const Done &second = completedFirst ? theirs : mine;
        const QString now = outcome();
        QString why;
        if (reply && !second.told.isEmpty())
            why = "the reply was not recorded";
        else if (!second.told.isEmpty() && (oneWriter || !second.changedAtTheSameMoment))
            why = "Mark As Pending: " + second.told;
        else if (!completion.told.isEmpty() && (oneWriter || !completion.changedAtTheSameMoment))
            why = "Mark As Completed: " + completion.told;
        else if (completion.told.isEmpty() && second.told.isEmpty()) {
            if (now != serial)
                why = "both ran, but " + now;
            else if (reply && completion.completed.size() + second.completed.size() != 1)
                why = "the task was marked completed " +
                      QString::number(completion.completed.size() + second.completed.size()) + " times";
        } else if (!completion.told.isEmpty() && now != (reply ? "open closed O" : "open open O"))
            why = "Mark As Completed was refused, but " + now;
        else if (!second.told.isEmpty() && now != "closed closed C")
            why = "Mark As Pending was refused, but " + now;
        if (!why.isEmpty())
            failed << QString("at statement %1: %2 (%3 | %4)").arg(k).arg(why, mine.told, theirs.told);
        prompter.clear();
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << statements << " meetings:\n"
                                  << failed.join("\n").toStdString();
}

class RetireMeeting : public ParcelCommands {};

// Retire of a parcel whose open retire transaction belongs to task 23 meets
// Mark As Completed of the task's other open transaction: whoever closes
// the last open one completes the task.
TEST_P(RetireMeeting, RetireMetByMarkAsCompletedEndsAsIfOneCameAfterTheOther)
{
    const QString pin = "0207002005000", trans = table("Transactions");
    const QString parcelId = QString::number(id(pin));
    const QString retireTrans =
        scalar("SELECT \"ID\" FROM " + trans + " WHERE \"TaskID\"=23 AND \"MasterID\"=" + parcelId +
               " AND \"TimeClose\" IS NULL")
            .toString();
    ASSERT_FALSE(retireTrans.isEmpty());
    exec("INSERT INTO " + trans +
         " (\"TaskID\", \"TypeID\", \"PIN\", \"Role\") VALUES (23, 3, 'OTHER', 'P')");
    const QString other = scalar("SELECT MAX(\"ID\") FROM " + trans).toString();
    const auto reset = [&] {
        exec("UPDATE " + table("PARCELS") + " SET \"ACTIVE\"='Y', \"STATUS\"=NULL WHERE \"ID\"=" + parcelId);
        exec("UPDATE " + trans + " SET \"TimeClose\"=NULL WHERE \"ID\" IN (" + retireTrans + "," + other +
             ")");
        exec("UPDATE " + table("Tasks") + " SET \"Status\"='O' WHERE \"ID\"=23");
        window.selection = {pin};
        prompter.clear();
    };
    const auto closed = [&](const QString &transId) {
        return scalar("SELECT \"TimeClose\" FROM " + trans + " WHERE \"ID\"=" + transId).isNull() ? "open"
                                                                                                  : "closed";
    };
    const auto outcome = [&] {
        return parcel(pin) + " " + closed(retireTrans) + " " + closed(other) + " " + taskStatus(23);
    };

    MeetingClerk clerk(state, GetParam() == SampleBackend::SQLite);
    ASSERT_TRUE(clerk.error.isEmpty()) << clerk.error.toStdString();
    for (int warm = 0; warm < 2; ++warm) {
        reset();
        clerk.Arm(0, {});
        lifeCycle->RetirePins();
        ASSERT_TRUE(errors().isEmpty()) << shownText().toStdString();
    }
    const int statements = clerk.Seen();
    ASSERT_GT(statements, 0);
    const QString retiredAlone = parcel(pin);
    // SQLite lets one transaction write at a time: there the other waits,
    // and neither is refused.
    const bool oneWriter = GetParam() == SampleBackend::SQLite;
    QStringList failed;
    for (int k = 1; k <= statements; ++k) {
        reset();
        Done completion;
        clerk.Arm(k, [&](ProgramState &program) { markCompleted(program, other.toLongLong(), completion); });
        lifeCycle->RetirePins();
        EXPECT_TRUE(clerk.Finish()) << "Mark As Completed did not start at statement " << k;
        const QString now = outcome();
        const QStringList told = errors();
        QString why;
        if (!told.isEmpty() && (oneWriter || !told.join("").contains("at the same moment")))
            why = "Retire: " + told.join(" ");
        else if (!completion.told.isEmpty() && (oneWriter || !completion.changedAtTheSameMoment))
            why = "Mark As Completed: " + completion.told;
        else if (told.isEmpty() && completion.told.isEmpty() && now != retiredAlone + " closed closed C")
            why = "both ran, but " + now;
        else if (!told.isEmpty() && now != "Y/NULL open closed O")
            why = "Retire was refused, but " + now;
        else if (!completion.told.isEmpty() && now != retiredAlone + " closed open O")
            why = "Mark As Completed was refused, but " + now;
        if (!why.isEmpty())
            failed << QString("at statement %1: %2").arg(k).arg(why);
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << statements << " meetings:\n"
                                  << failed.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, RetireMeeting,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL), BackendName);

std::string meetingName(const ::testing::TestParamInfo<std::tuple<SampleBackend, Meeting>> &info)
{
    static const char *const names[] = {"CompletedMeetsReply", "ReplyMeetsCompleted", "CompletedMeetsPending",
                                        "PendingMeetsCompleted"};
    const SampleBackend backend = std::get<0>(info.param);
    return std::string(backend == SampleBackend::SQLite       ? "SQLite_"
                       : backend == SampleBackend::OdbcSqlite ? "OdbcSqlite_"
                                                              : "PostgreSQL_") +
           names[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Backends, CommandsMeeting,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::OdbcSqlite,
                                         SampleBackend::PostgreSQL),
                       ::testing::Values(Meeting::CompletedMeetsReply, Meeting::ReplyMeetsCompleted,
                                         Meeting::CompletedMeetsPending, Meeting::PendingMeetsCompleted)),
    meetingName);

} // namespace
