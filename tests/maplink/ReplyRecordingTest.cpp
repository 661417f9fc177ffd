// The database work of a map reply as one unit, on the sample project on
// SQLite and PostgreSQL: a reply that fails at any one of its statements
// leaves the parcels, transactions and tasks as they were and says so once,
// naming the parcels; without a failure the whole reply is recorded.

#include "NullWindowPorts.h"
#include "QtPrinters.h"
#include "RefusedCompletion.h"
#include "SampleStateFixture.h"
#include "SideBySide.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/modMessaging.h"
#include "base/sql/ProjectSql.h"
#include "maplink/LinkStatusRecords.h"
#include "maplink/MapLink.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TransactionGuard.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/ProgramError.h"
#include "taskstore/TaskCompletion.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <functional>
#include <memory>
#include <tuple>

namespace {

// Completes tasks as the main window does and keeps what it announces.
struct CompletingWindow : NullMapLinkWindow {
    explicit CompletingWindow(ProgramState &state) : state(state) {}
    bool CheckForCompletedTasks(QList<long> &completed) override
    {
        return TaskCompletion(state).MarkCompletedTasks(completed);
    }
    void AnnounceCompletedTasks(const QList<long> &taskIds) override { announced << taskIds; }
    ProgramState &state;
    QList<long> announced;
};

// A reply word and what it names: the open links of one task (linking them
// completes it), or linked parcels by id or by PIN.
struct ReplyCase {
    const char *name;
    const char *word;
    bool links;
    bool pins;
};

const ReplyCase kReplies[] = {
    {"Linked", "linked", true, false},           {"SnakeLinked", "snakelinked", true, false},
    {"CtGeoLinked", "ctgeolinked", true, false}, {"IdUnlinked", "idunlinked", false, false},
    {"PinUnlinked", "pinunlinked", false, true}, {"Located", "located", false, false},
};

class ReplyRecordingSample : public SampleStateFixture {
protected:
    void SetUp() override
    {
        SampleStateFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        link = std::make_unique<MapLink>(state, window, window.news, window);
    }
    void TearDown() override
    {
        ProjectSql::SetStatementHook(nullptr);
        link.reset();
    }

    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }
    QStringList column(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList values;
        while (q.next()) {
            QStringList fields;
            for (int f = 0; f < q.record().count(); ++f)
                fields << (q.value(f).isNull() ? QString("<null>") : q.value(f).toString());
            values << fields.join('|');
        }
        return values;
    }
    // Every value the replies may change.
    QStringList snapshot()
    {
        return column("SELECT \"ID\", \"STATUS\" FROM " + table("PARCELS") + " ORDER BY \"ID\"") +
               column("SELECT \"ID\", \"TimeClose\", \"UserCloseID\" FROM " + table("Transactions") +
                      " ORDER BY \"ID\"") +
               column("SELECT \"ID\", \"Status\" FROM " + table("Tasks") + " ORDER BY \"ID\"");
    }
    // The first task whose open transactions are all open links.
    QString taskOfOpenLinks()
    {
        const QString trans = table("Transactions");
        const QStringList task = column("SELECT MIN(t.\"TaskID\") FROM " + trans +
                                        " t WHERE t.\"Role\"='L' AND t.\"TimeClose\" IS NULL AND NOT EXISTS "
                                        "(SELECT 1 FROM " +
                                        trans +
                                        " o WHERE o.\"TaskID\"=t.\"TaskID\" AND o.\"TimeClose\" IS NULL AND "
                                        "o.\"Role\"<>'L')");
        return task.value(0);
    }
    // The parcels a reply names, with a batch of unknown ones after the
    // first, so that each list is written in more than one statement.
    QString named(const QStringList &parcels, bool pins) const
    {
        QStringList list{parcels.first()};
        for (int i = 0; i < LinkStatusRecords::BatchSize; ++i)
            list << (pins ? "NO-PIN-" + QString::number(i) : QString::number(900000000 + i));
        return (list + parcels.mid(1)).join(',');
    }
    int errorCount() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(); }
    // The parcel number the clerk reads for a parcel of the reply.
    QString numberOf(const QString &parcel, bool pins)
    {
        return pins ? parcel
                    : column("SELECT \"PIN\" FROM " + table("PARCELS") + " WHERE \"ID\"=" + parcel).value(0);
    }
    // Puts back every value the replies may change, as the snapshot of
    // before holds them.
    void restoreBefore()
    {
        const auto value = [](const QString &text) {
            return text == "<null>" ? QString("NULL") : "'" + text + "'";
        };
        // One transaction: a commit per row would take SQLite minutes.
        QSqlDatabase db = sample->Database();
        ASSERT_TRUE(db.transaction());
        for (const QString &row : beforeParcels) {
            const QStringList v = row.split('|');
            column("UPDATE " + table("PARCELS") + " SET \"STATUS\"=" + value(v[1]) + " WHERE \"ID\"=" + v[0]);
        }
        for (const QString &row : beforeTransactions) {
            const QStringList v = row.split('|');
            column("UPDATE " + table("Transactions") + " SET \"TimeClose\"=" + value(v[1]) +
                   ", \"UserCloseID\"=" + value(v[2]) + " WHERE \"ID\"=" + v[0]);
        }
        for (const QString &row : beforeTasks) {
            const QStringList v = row.split('|');
            column("UPDATE " + table("Tasks") + " SET \"Status\"=" + value(v[1]) + " WHERE \"ID\"=" + v[0]);
        }
        ASSERT_TRUE(db.commit());
    }
    void keepBefore()
    {
        beforeParcels = column("SELECT \"ID\", \"STATUS\" FROM " + table("PARCELS") + " ORDER BY \"ID\"");
        beforeTransactions = column("SELECT \"ID\", \"TimeClose\", \"UserCloseID\" FROM " +
                                    table("Transactions") + " ORDER BY \"ID\"");
        beforeTasks = column("SELECT \"ID\", \"Status\" FROM " + table("Tasks") + " ORDER BY \"ID\"");
    }
    QStringList beforeParcels, beforeTransactions, beforeTasks;

    CompletingWindow window{state};
    std::unique_ptr<MapLink> link;
};

class ReplyRecordingFailure : public ReplyRecordingSample,
                              public ::testing::WithParamInterface<std::tuple<SampleBackend, ReplyCase>> {
protected:
    SampleBackend Backend() const override { return std::get<0>(GetParam()); }
};

TEST_P(ReplyRecordingFailure, AFailingStatementLeavesTheRowsAndIsReportedOnceNamingTheParcels)
{
    const ReplyCase &reply = std::get<1>(GetParam());
    QString task;
    QStringList parcels;
    if (reply.links) {
        task = taskOfOpenLinks();
        ASSERT_FALSE(task.isEmpty());
        parcels = column("SELECT \"MasterID\" FROM " + table("Transactions") + " WHERE \"TaskID\"=" + task +
                         " AND \"TimeClose\" IS NULL ORDER BY \"MasterID\"");
    } else {
        parcels = column(QString("SELECT \"%1\" FROM ").arg(reply.pins ? "PIN" : "ID") + table("PARCELS") +
                         " WHERE \"STATUS\"='L' ORDER BY \"ID\"")
                      .mid(0, 2);
    }
    ASSERT_FALSE(parcels.isEmpty());
    const QString line = QString(reply.word) + "," + named(parcels, reply.pins);
    const QStringList before = snapshot();
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        // Each reply is an event of its own.
        QCoreApplication::processEvents();
        prompter.clear();
        window.announced.clear();
        if (QByteArray(reply.word) == "located")
            prompter.planYesNo(true);
        int n = 0;
        ProjectSql::SetStatementHook([&](const QString &sql) {
            if (++n == k)
                throw DatabaseError(-1, "injected fault", sql);
        });
        link->ProcessDataArrival(line);
        ProjectSql::SetStatementHook(nullptr);
        if (n < k) {
            // Nothing failed: the whole reply is recorded.
            EXPECT_EQ(errorCount(), 0) << prompter.texts().join("\n").toStdString();
            EXPECT_NE(snapshot(), before);
            EXPECT_GT(k, 2) << "the reply writes in more than one statement";
            if (reply.links) {
                EXPECT_EQ(column("SELECT \"Status\" FROM " + table("Tasks") + " WHERE \"ID\"=" + task),
                          QStringList{"C"});
                EXPECT_EQ(window.announced, QList<long>{task.toLong()});
            }
            break;
        }
        EXPECT_EQ(snapshot(), before);
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
        // What the map reported of the parcels, by number, after the failure's words.
        EXPECT_TRUE(errors[0].contains("injected fault The map ")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("the parcel(s) " + numberOf(parcels.first(), reply.pins) + ", "))
            << errors[0].toStdString();
        EXPECT_TRUE(window.announced.isEmpty());
        ASSERT_LT(k, 20);
    }
}

// Another clerk's transaction clashes with the reply's at any one of its
// statements (a deadlock, a failed serialization): the reply is recorded all
// the same, once, and nobody is told. A clash at every try is reported once,
// naming the parcels by number, and records nothing.
TEST_P(ReplyRecordingFailure, AReplyThatClashesWithAnotherClerkIsRecordedAgain)
{
    const ReplyCase &reply = std::get<1>(GetParam());
    QString task;
    QStringList parcels;
    if (reply.links) {
        task = taskOfOpenLinks();
        ASSERT_FALSE(task.isEmpty());
        parcels = column("SELECT \"MasterID\" FROM " + table("Transactions") + " WHERE \"TaskID\"=" + task +
                         " AND \"TimeClose\" IS NULL ORDER BY \"MasterID\"");
    } else {
        parcels = column(QString("SELECT \"%1\" FROM ").arg(reply.pins ? "PIN" : "ID") + table("PARCELS") +
                         " WHERE \"STATUS\"='L' ORDER BY \"ID\"")
                      .mid(0, 2);
    }
    ASSERT_FALSE(parcels.isEmpty());
    const QString line = QString(reply.word) + "," + named(parcels, reply.pins);
    const QStringList before = snapshot();
    keepBefore();
    // What was recorded, closing times but as closed.
    const auto recordedNow = [this] {
        QStringList rows = snapshot();
        for (QString &row : rows) {
            QStringList v = row.split('|');
            if (v.size() == 3 && v[1] != "<null>")
                v[1] = "closed";
            row = v.join('|');
        }
        return rows;
    };
    const QString clash = "Another clerk changed the same task or parcel at the same moment.";
    // The reply alone, for what it records.
    if (QByteArray(reply.word) == "located")
        prompter.planYesNo(true);
    link->ProcessDataArrival(line);
    const QStringList recorded = recordedNow();
    ASSERT_TRUE(recorded != before);
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        restoreBefore();
        prompter.clear();
        window.announced.clear();
        if (QByteArray(reply.word) == "located")
            prompter.planYesNo(true);
        int n = 0;
        ProjectSql::SetStatementHook([&](const QString &sql) {
            if (++n == k)
                throw DatabaseError(ErrorNumber::ChangedAtTheSameMoment, clash, sql);
        });
        link->ProcessDataArrival(line);
        ProjectSql::SetStatementHook(nullptr);
        EXPECT_EQ(errorCount(), 0) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(recordedNow() == recorded) << "the reply is recorded as alone";
        if (reply.links) {
            EXPECT_EQ(window.announced, QList<long>{task.toLong()});
        }
        if (n < k)
            break;
        ASSERT_LT(k, 40);
    }
    // Every try clashes.
    restoreBefore();
    prompter.clear();
    window.announced.clear();
    if (QByteArray(reply.word) == "located")
        prompter.planYesNo(true);
    int tries = 0;
    ProjectSql::SetStatementHook([&](const QString &sql) {
        if (ProjectSql::Writes(sql)) {
            ++tries;
            throw DatabaseError(ErrorNumber::ChangedAtTheSameMoment, clash, sql);
        }
    });
    link->ProcessDataArrival(line);
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_EQ(tries, ReplyRecording::Attempts);
    EXPECT_TRUE(snapshot() == before) << "nothing is recorded";
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    // What the map did stands: the clerk reads which parcels the register
    // does not show so, by their numbers.
    EXPECT_TRUE(errors[0].contains("so what the map reported could not be recorded."))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(" the parcel(s) " + numberOf(parcels.first(), reply.pins) + ", "))
        << errors[0].toStdString();
    EXPECT_TRUE(window.announced.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyRecordingFailure,
    ::testing::Combine(::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                       ::testing::ValuesIn(kReplies)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == SampleBackend::SQLite ? "SQLite" : "PostgreSQL") + "_" +
               std::get<1>(info.param).name;
    });

class ReplyRefusedByTheDatabase : public ReplyRecordingSample,
                                  public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }
};

// The database itself refuses the completion (PostgreSQL then refuses the
// rest of the transaction; SQLite only the statement): the link status and
// the closed links go back too, and one box says so.
TEST_P(ReplyRefusedByTheDatabase, ARefusedCompletionTakesBackTheLinkAsWell)
{
    const QString task = taskOfOpenLinks();
    ASSERT_FALSE(task.isEmpty());
    const QStringList parcels =
        column("SELECT \"MasterID\" FROM " + table("Transactions") + " WHERE \"TaskID\"=" + task +
               " AND \"TimeClose\" IS NULL ORDER BY \"MasterID\"");
    ASSERT_FALSE(parcels.isEmpty());
    ASSERT_EQ(RefuseTaskCompletion(*sample), QString());
    const QStringList before = snapshot();
    link->ProcessDataArrival("linked," + parcels.join(','));
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("completion refused")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("frmStart.CheckForCompletedTasks")) << errors[0].toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(window.announced.isEmpty());
}

// A reply handled while a transaction is open on the connection joins it
// under a savepoint: its failure on the database (which PostgreSQL would
// let abort the whole transaction) takes back the reply's work alone.
TEST_P(ReplyRefusedByTheDatabase, InsideAnOpenTransactionAFailingReplyLeavesTheTransactionsOwnWork)
{
    const QString task = taskOfOpenLinks();
    ASSERT_FALSE(task.isEmpty());
    const QStringList parcels =
        column("SELECT \"MasterID\" FROM " + table("Transactions") + " WHERE \"TaskID\"=" + task +
               " AND \"TimeClose\" IS NULL ORDER BY \"MasterID\"");
    ASSERT_FALSE(parcels.isEmpty());
    ASSERT_EQ(RefuseTaskCompletion(*sample), QString());
    const QStringList before = snapshot();
    const QString otherTask =
        column("SELECT MIN(\"ID\") FROM " + table("Tasks") + " WHERE \"ID\"<>" + task + " AND \"Status\"='O'")
            .value(0);
    ASSERT_FALSE(otherTask.isEmpty());
    {
        TransactionGuard outer(state.adoConnection, state.databaseType);
        column("UPDATE " + table("Tasks") + " SET \"Status\"='X' WHERE \"ID\"=" + otherTask);
        link->ProcessDataArrival("linked," + parcels.join(','));
        outer.Commit();
    }
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("frmStart.CheckForCompletedTasks")) << errors[0].toStdString();
    QStringList numbers;
    for (const QString &parcel : parcels)
        numbers << numberOf(parcel, false);
    EXPECT_TRUE(errors[0].contains("The map shows the parcel(s) " + numbers.join(", ") + " linked;"))
        << errors[0].toStdString();
    QStringList expected = before;
    const QString otherRow = otherTask + "|O";
    ASSERT_TRUE(expected.contains(otherRow));
    expected.replace(expected.indexOf(otherRow), otherTask + "|X");
    EXPECT_EQ(snapshot(), expected) << "the outer work stays, the reply's is gone";
    EXPECT_TRUE(window.announced.isEmpty());
}

// The map could not locate parcels the register shows linked, and another
// clerk's work keeps the register busy past the lock wait: as the parcels
// are read for the clerk's question (SQLite reads them under the write
// lock), or as they are unlinked after it. Nothing is recorded, and the
// clerk reads which parcels the map could not locate and what sets them
// right, by their numbers.
TEST_P(ReplyRefusedByTheDatabase, ALocatedReplyMeetingABusyRegisterNamesWhatTheMapCouldNotLocate)
{
    const QStringList parcels =
        column("SELECT \"ID\" FROM " + table("PARCELS") + " WHERE \"STATUS\"='L' ORDER BY \"ID\"").mid(0, 2);
    ASSERT_EQ(parcels.size(), 2);
    const QString told = "so what the map reported could not be recorded. The map could not locate the "
                         "parcel(s) " +
                         numberOf(parcels[0], false) + ", " + numberOf(parcels[1], false) +
                         ", and nothing was recorded for them. Once that work has ended, locate them again "
                         "with the same tool and answer its question.";
    const QStringList before = snapshot();
    const struct {
        const char *where;
        bool atTheRead;
    } cases[] = {{"reading the parcels", true}, {"unlinking them", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        // Each reply arrives in an event of its own, and is told on its own.
        QCoreApplication::processEvents();
        prompter.clear();
        prompter.planYesNo(true);
        bool thrown = false;
        ProjectSql::SetStatementHook([&](const QString &sql) {
            if (!thrown && (c.atTheRead || ProjectSql::Writes(sql))) {
                thrown = true;
                throw DatabaseError::Of(ErrorNumber::RegisterBusy, sql);
            }
        });
        link->ProcessDataArrival("located," + parcels.join(','));
        ProjectSql::SetStatementHook(nullptr);
        EXPECT_TRUE(thrown);
        EXPECT_EQ(snapshot(), before);
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(errors[0].contains(told)) << errors[0].toStdString();
        EXPECT_EQ(prompter.texts().filter("Do you wish to unlink them?").size(), c.atTheRead ? 0 : 1);
    }
}

class ReplyBoxes : public ReplyRecordingSample {
protected:
    SampleBackend Backend() const override { return SampleBackend::SQLite; }
};

// A box reached while a reply is recorded (an information, an error report)
// stands only after the reply's transaction has ended: another clerk's
// program on the same SQLite file writes at once while it stands, instead
// of waiting on the writer's lock for the clerk to read it.
TEST_F(ReplyBoxes, AnotherClerkWritesWhileABoxOfTheReplyStands)
{
    if (IsSkipped())
        return;
    const QString parcel = column("SELECT MIN(\"ID\") FROM " + table("PARCELS")).value(0);
    QStringList held;
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), "second-clerk");
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        prompter.whileShown = [&](const ScriptedPrompter::Shown &shown) {
            QSqlQuery write(other);
            if (!write.exec("UPDATE \"PARCELS\" SET \"LEGAL\"='SECOND CLERK' WHERE \"ID\"=" + parcel))
                held << shown.text + " (" + write.lastError().text() + ")";
        };
        const struct {
            const char *box;
            std::function<void()> show;
        } cases[] = {
            {"information", [&] { modMessaging::ShowInfo(state, "told inside the reply"); }},
            {"error report",
             [&] {
                 ErrorBoundary::Report(state, ProgramError(ErrorNumber::TypeMismatch),
                                       ErrorText::Kind::Function, "frmStart.CheckForCompletedTasks");
             }},
        };
        LinkStatusRecords records(state);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.box);
            prompter.clear();
            const bool recorded = ReplyRecording(state, parcel)
                                      .Run({records.ParcelStatusStep(parcel, false),
                                            {"frmStart.CheckForCompletedTasks", {}, c.show}});
            EXPECT_TRUE(recorded);
            EXPECT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n").toStdString();
        }
        prompter.whileShown = nullptr;
    }
    QSqlDatabase::removeDatabase("second-clerk");
    EXPECT_TRUE(held.isEmpty()) << held.join("\n").toStdString();
    EXPECT_EQ(column("SELECT \"LEGAL\", \"STATUS\" FROM " + table("PARCELS") + " WHERE \"ID\"=" + parcel),
              QStringList{"SECOND CLERK|L"});
}

class RepliesOfTwoMaps : public ReplyRecordingSample, public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }
};

// Two maps' "ctgeolinked" replies link the last two open links of one task
// at the same moment, each recorded by a program of its own on its own
// connection and thread. Each holds the task before it closes its link and
// looks, so whoever looks second sees both closed: the task is completed,
// and announced once, every time.
TEST_P(RepliesOfTwoMaps, LinkingTheLastTwoOpenLinksAtOnceCompletesTheTask)
{
    const QString task = taskOfOpenLinks();
    ASSERT_FALSE(task.isEmpty());
    const QString openLinks = " WHERE \"TaskID\"=" + task + " AND \"Role\"='L' AND \"TimeClose\" IS NULL";
    const QStringList links =
        column("SELECT \"ID\" FROM " + table("Transactions") + openLinks + " ORDER BY \"ID\"");
    const QStringList parcels =
        column("SELECT \"MasterID\" FROM " + table("Transactions") + openLinks + " ORDER BY \"ID\"");
    ASSERT_GE(parcels.size(), 2);
    // The task's links but two are linked already.
    const QString reopen = "UPDATE " + table("Transactions") + " SET \"TimeClose\"=NULL WHERE \"ID\" IN (" +
                           links.mid(0, 2).join(',') + ")";
    column("UPDATE " + table("Transactions") + " SET \"TimeClose\"='2024-01-01 00:00:00' WHERE \"ID\" IN (" +
           links.join(',') + ")");
    constexpr int Runs = 20;
    // Each clerk's map names one parcel; its reply's database work is
    // recordLinks' for "ctgeolinked": the links closed, then the tasks
    // they complete.
    const auto record = [&](ProgramState &program, int clerk, QList<long> &completed) {
        LinkStatusRecords records(program);
        const ReplyRecording::Step completion{"frmStart.CheckForCompletedTasks",
                                              {.kind = ErrorText::Kind::Function},
                                              [&] { TaskCompletion(program).MarkCompletedTasks(completed); }};
        QSet<long> tasks;
        ReplyRecording(program, parcels[clerk])
            .Run({records.LinkTransactionStep(parcels[clerk], tasks), completion});
    };
    QList<long> completed[2][Runs];
    QString errorsOfB;
    QStringList failed;
    SideBySide maps(GetParam() == SampleBackend::SQLite, [&](SideBySide &sides) {
        SecondProgram b(state, "reply-clerk");
        for (int run = 0; sides.NextRound(); ++run)
            record(b.state, 1, completed[1][run]);
        errorsOfB = b.error + b.prompter.texts().join("\n");
    });
    for (int run = 0; run < Runs; ++run) {
        column(reopen);
        column("UPDATE " + table("Tasks") + " SET \"Status\"='O' WHERE \"ID\"=" + task);
        prompter.clear();
        maps.Round([&] { record(state, 0, completed[0][run]); });
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
        const QString outcome =
            column("SELECT COUNT(*) FROM " + table("Transactions") + openLinks).join("") + " open, task " +
            column("SELECT \"Status\" FROM " + table("Tasks") + " WHERE \"ID\"=" + task).join("") +
            ", marked " + QString::number(completed[0][run].size() + completed[1][run].size()) + " times";
        if (outcome != "0 open, task C, marked 1 times")
            failed << QString("run %1: %2").arg(run).arg(outcome);
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << Runs << " runs:\n"
                                  << failed.join("\n").toStdString();
    EXPECT_TRUE(errorsOfB.isEmpty()) << errorsOfB.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ReplyRefusedByTheDatabase,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

INSTANTIATE_TEST_SUITE_P(Backends, RepliesOfTwoMaps,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
