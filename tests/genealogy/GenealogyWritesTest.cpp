// What the genealogy page writes: members added with their close time and
// link rows, members edited, a task deleted together or not at all, and a
// task's opening time and user; on SQLite and PostgreSQL.

#include "SampleStateFixture.h"
#include "SkippedUnchangedUpdates.h"
#include "SqlRows.h"

#include "genealogy/GenealogyWrites.h"
#include "platform/db/DatabaseError.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// Runs its tests once per database kind on a filled sample. The helpers read and write the tables
// directly, beside GenealogyWrites, so a test judges what was stored and not what the class under
// test reports.
class GenealogyWritesTest : public SampleBackendFixture {
protected:
    // A dot in the sample's name parts schema from table, so a name like s.Tasks becomes
    // s"."Tasks, and t() closes it to "s"."Tasks". A name without a dot comes out as it is.
    QString table(const QString &name) const { return sample->Table(name).replace(".", "\".\""); }
    QString t(const QString &name) const { return '"' + table(name) + '"'; }
    // A failed assertion leaves this helper but not the test that called it; the failure is
    // recorded and the test runs on.
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    // Gives one string per row, its columns joined by "|" and a Null written as <Null>, which is
    // the form the expected values below are written in.
    QStringList rows(const QString &sql) const { return SqlRows(sample->Database(), sql); }
    // The three tables a task lives in, row by row.
    QStringList dump() const
    {
        // The order by ID matters: two dumps are compared as lists, and without it a database
        // could give unchanged rows in another order.
        return rows("SELECT * FROM " + t("Tasks") + " ORDER BY \"ID\"") +
               rows("SELECT * FROM " + t("Transactions") + " ORDER BY \"ID\"") +
               rows("SELECT * FROM " + t("Attachments") + " ORDER BY \"ID\"");
    }
    // "role|type|open" of the task's rows of the parcel, by id.
    QStringList rowsOf(long task, qint64 parcel) const
    {
        // Tells only whether TimeClose is set, since the time itself comes from the run and can't
        // be foretold. A member's row and its link row share task and parcel, so both come back,
        // the one with the lower ID first.
        return rows("SELECT \"Role\", \"TypeID\", CASE WHEN \"TimeClose\" IS NULL THEN 'open' ELSE 'closed' "
                    "END FROM " +
                    t("Transactions") + " WHERE \"TaskID\"=" + QString::number(task) +
                    " AND \"MasterID\"=" + QString::number(parcel) + " ORDER BY \"ID\"");
    }
    // Makes the next delete on the table fail inside the database, so that a write in several
    // steps can be broken off at a chosen one. Call dropFailure for the same table before the next
    // injection or a delete that should succeed.
    void injectFailure(const QString &tableName)
    {
        if (sample->Kind() == SampleBackend::PostgreSQL) {
            const QString schema = '"' + sample->Schema() + '"';
            // PostgreSQL triggers call a function. It is replaced if it exists, because the
            // function outlives dropFailure and the next table's injection defines it again.
            exec("CREATE OR REPLACE FUNCTION " + schema +
                 ".inject_failure() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'injected "
                 "failure'; END$$");
            // Fires once per statement, even if no row matches. The SQLite trigger below fires per
            // row, so there the delete must find at least one row to fail.
            exec("CREATE TRIGGER inject_failure BEFORE DELETE ON " + t(tableName) +
                 " FOR EACH STATEMENT EXECUTE PROCEDURE " + schema + ".inject_failure()");
        } else {
            // ABORT undoes the failing statement alone and leaves the transaction open in SQLite,
            // so taking back the deletes before it is left to the code under test.
            exec("CREATE TRIGGER inject_failure BEFORE DELETE ON " + t(tableName) +
                 " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
        }
    }
    void dropFailure(const QString &tableName)
    {
        // A trigger's name belongs to its table in PostgreSQL, which therefore wants the ON part;
        // SQLite finds the trigger by name alone and takes no table.
        exec(sample->Kind() == SampleBackend::PostgreSQL ? "DROP TRIGGER inject_failure ON " + t(tableName)
                                                         : QString("DROP TRIGGER inject_failure"));
    }
    qint64 id(const QString &pin) const { return sample->ParcelId(pin); }
};

} // namespace

// Each case has a task of its own, so rowsOf sees the rows of that case alone. A retirement of an
// active parcel and an unretirement of a retired one stay open; the same types on a parcel already
// in that state are closed at once, as adding and modifying are.
TEST_P(GenealogyWritesTest, AddedMembersAreClosedButPendingRetirementsAndGetLinkRowsWhenUnlinked)
{
    GenealogyWrites writes(state);
    // 0104001005000 active without link status; 0104001003000 retired;
    // 0207004003000 linked.
    const qint64 plain = id("0104001005000"), retired = id("0104001003000"), linked = id("0207004003000");
    // With STATUS Null the parcel counts as unlinked, so adding it must bring an open link row;
    // the parcel set to 'L' below must get none.
    exec("UPDATE " + t("PARCELS") +
         " SET \"STATUS\" = NULL, \"ACTIVE\" = 'Y' WHERE \"ID\" = " + QString::number(plain));
    exec("UPDATE " + t("PARCELS") +
         " SET \"STATUS\" = 'L', \"ACTIVE\" = 'Y' WHERE \"ID\" = " + QString::number(linked));
    // The cases with this parcel rest on its being inactive in the sample, so that is checked
    // before they run.
    ASSERT_EQ(rows("SELECT \"ACTIVE\" FROM " + t("PARCELS") + " WHERE \"ID\"=" + QString::number(retired)),
              QStringList{"N"});
    const QString add = QString::number(state.addTransTypeID), link = QString::number(state.linkTransTypeID),
                  retire = QString::number(state.retireTransTypeID),
                  unretire = QString::number(state.unretireTransTypeID);
    // Role goes in as a number and is stored as a letter: 2 gives C, 1 gives P. The last case's 9
    // gives an empty text, not a Null, which would read <Null> here.
    struct Case {
        long task;
        long type;
        qint64 parcel;
        long role;
        QStringList expected;
    } cases[] = {
        {2, state.addTransTypeID, plain, 2, {"C|" + add + "|closed", "L|" + link + "|open"}},
        {3, state.addTransTypeID, linked, 2, {"C|" + add + "|closed"}},
        {4, state.addTransTypeID, retired, 2, {"C|" + add + "|closed"}},
        {5, state.retireTransTypeID, plain, 1, {"P|" + retire + "|open"}},
        {6, state.retireTransTypeID, retired, 1, {"P|" + retire + "|closed"}},
        {8, state.unretireTransTypeID, retired, 1, {"P|" + unretire + "|open"}},
        {9, state.unretireTransTypeID, plain, 1, {"P|" + unretire + "|closed"}},
        {10, state.modifyTransTypeID, plain, 9, {"|" + QString::number(state.modifyTransTypeID) + "|closed"}},
    };
    for (const Case &c : cases) {
        // No parcel has the id 999999. It goes along in each call to show that an unknown id
        // neither stops the write nor keeps the parcel beside it from getting its rows.
        writes.AddTransaction(c.task, c.type, {c.parcel, 999999}, c.role);
        EXPECT_EQ(rowsOf(c.task, c.parcel), c.expected) << "task " << c.task;
    }
    // The member's row and its link row both carry the user and the PIN. The link row is open and
    // still has a UserCloseID, so TimeClose, not the user, tells open from closed.
    EXPECT_EQ(rows("SELECT \"UserCloseID\", \"PIN\" FROM " + t("Transactions") +
                   " WHERE \"TaskID\"=2 AND \"MasterID\"=" + QString::number(plain)),
              (QStringList{"2|0104001005000", "2|0104001005000"}));
}

// The first text holds the transaction type followed by the ticked ids; the two lists are the
// members shown and those among them shown disabled. A shown member missing from the ticks is
// deleted unless it is disabled.
TEST_P(GenealogyWritesTest, EditingMembersDeletesOnlyTheUntickedChangeableOnes)
{
    GenealogyWrites writes(state);
    // The boundary adjustment: parents 0207004003000 ("P") and 0207004004000
    // ("B", shown disabled); the parent is unticked, a new parcel ticked.
    const QString p = QString::number(id("0207004003000")), b = QString::number(id("0207004004000"));
    const qint64 added = id("0104001005000");
    // Unlinked and active, so that ticking this parcel writes two rows, the member and its link
    // row, which the count of 2 below rests on.
    exec("UPDATE " + t("PARCELS") +
         " SET \"STATUS\" = NULL, \"ACTIVE\" = 'Y' WHERE \"ID\" = " + QString::number(added));
    // Neither old parent is among the ticks. The first goes, while the second stays because it is
    // also in the disabled list.
    writes.EditTaskMembers(21, QString::number(state.addTransTypeID) + "," + QString::number(added), 2,
                           {p, b}, {b});
    EXPECT_TRUE(rowsOf(21, p.toLongLong()).isEmpty());
    EXPECT_EQ(rowsOf(21, b.toLongLong()).size(), 1);
    EXPECT_EQ(rowsOf(21, added).size(), 2);
    // Ids reach the statements only as whole numbers.
    const QStringList before = dump();
    // The part after the comma is no whole number, so the call must throw before it writes; the
    // dump taken just before shows that no row changed.
    EXPECT_THROW(writes.EditTaskMembers(21, QString::number(state.addTransTypeID) + ",1 OR 1=1", 2, {}, {}),
                 ProgramError);
    EXPECT_EQ(dump(), before);
}

// Each table is made to fail in turn, so the test holds whatever order the deletes run in: the
// failure at the last one comes when the other two are already done and must be taken back.
TEST_P(GenealogyWritesTest, DeletingATaskRemovesItsThreeKindsOfRowsTogetherOrNone)
{
    GenealogyWrites writes(state);
    for (const QString &failing : QStringList{"Tasks", "Transactions", "Attachments"}) {
        const QStringList before = dump();
        injectFailure(failing);
        EXPECT_THROW(writes.DeleteTask(1), DatabaseError) << failing.toStdString();
        EXPECT_EQ(dump(), before) << failing.toStdString();
        // Left in place, this trigger would also stop the next round and the delete after the
        // loop.
        dropFailure(failing);
    }
    // The same call now goes through, which shows that the triggers caused the failures above.
    writes.DeleteTask(1);
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + t("Tasks") + " WHERE \"ID\"=1").isEmpty());
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + t("Transactions") + " WHERE \"TaskID\"=1").isEmpty());
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + t("Attachments") + " WHERE \"TaskID\"=1").isEmpty());
    // The parcels the task made stay.
    EXPECT_GT(id("0104001013000"), 0);
    // Task 13 begins with the same digit as the deleted task 1 and must keep its rows.
    EXPECT_FALSE(rows("SELECT \"ID\" FROM " + t("Transactions") + " WHERE \"TaskID\"=13").isEmpty());
}

TEST_P(GenealogyWritesTest, RemovingAMemberTakesItsLinkRowToo)
{
    GenealogyWrites writes(state);
    const qint64 child = id("0104001013000");
    // Picks the member's own row by its role C; the link row of the same parcel has another role
    // and is not handed to RemoveMember by its id.
    const QStringList own = rows("SELECT \"ID\" FROM " + t("Transactions") +
                                 " WHERE \"TaskID\"=1 AND \"Role\"='C' AND "
                                 "\"MasterID\"=" +
                                 QString::number(child));
    // Stops here if the row is missing, since own[0] below needs it.
    ASSERT_EQ(own.size(), 1);
    writes.RemoveMember(1, own[0].toLongLong(), child);
    EXPECT_TRUE(rowsOf(1, child).isEmpty());
    // The other three rows of the task stay, so the removal is held to the one parcel.
    EXPECT_EQ(rows("SELECT \"ID\" FROM " + t("Transactions") + " WHERE \"TaskID\"=1").size(), 3);
}

TEST_P(GenealogyWritesTest, AttachmentsOfAParcelOrATaskKeepTheirTextsIntact)
{
    GenealogyWrites writes(state);
    QVariantMap record{{"AttachName", "O'Brien's deed"},
                       {"AttachTypeID", 1},
                       {"AttachDate", "03/04/2025"},
                       {"AttachPath", "/srv/o'brien.pdf"}};
    // The flag says whose id follows: false for a parcel, stored in MasterID, true for a task,
    // stored in TaskID. The other column stays Null.
    writes.AddAttachment(false, 3, record);
    writes.AddAttachment(true, 2, record);
    // The pattern has % where the name has its apostrophe, so this query needs no escaping and
    // would also find a name whose quote was doubled or lost.
    EXPECT_EQ(rows("SELECT \"Name\", \"Image\", \"TaskID\", \"MasterID\" FROM " + t("Attachments") +
                   " WHERE \"Name\" LIKE 'O%Brien%' ORDER BY \"ID\""),
              (QStringList{"O'Brien's deed|/srv/o'brien.pdf|<Null>|3",
                           "O'Brien's deed|/srv/o'brien.pdf|2|<Null>"}));
    // The type must be a number; a word is refused with a ProgramError.
    record["AttachTypeID"] = "Deed";
    EXPECT_THROW(writes.AddAttachment(true, 2, record), ProgramError);
}

// A hold on a register whose tables skip updates that change nothing: the
// row is there, so the write goes on; a row that is gone is still told.
TEST_P(GenealogyWritesTest, HoldsStandWhereUpdatesChangingNothingAreSkipped)
{
    // On such a table an update that sets a row to its own values touches no row, so a count of
    // zero does not prove that the row is gone. An empty text means the skipping was set up.
    for (const char *name : {"Tasks", "PARCELS", "Attachments"})
        ASSERT_EQ(SkipUpdatesChangingNothing(*sample, name), QString());
    GenealogyWrites writes(state);
    const QVariantMap record{{"AttachName", "Survey"},
                             {"AttachTypeID", 1},
                             {"AttachDate", "03/04/2025"},
                             {"AttachPath", "/srv/survey.pdf"}};
    const qint64 parcel = id("0104001005000"), child = id("0104001013000");
    const QString own =
        rows("SELECT \"ID\" FROM " + t("Transactions") +
             " WHERE \"TaskID\"=1 AND \"Role\"='C' AND \"MasterID\"=" + QString::number(child))
            .value(0);
    // value(0) gives an empty text when there is no row, and toLongLong would turn that into 0.
    ASSERT_FALSE(own.isEmpty());
    writes.AddAttachment(true, 4, record);
    writes.AddAttachment(false, parcel, record);
    writes.RemoveMember(1, own.toLongLong(), child);
    EXPECT_EQ(rows("SELECT \"TaskID\", \"MasterID\" FROM " + t("Attachments") +
                   " WHERE \"Name\" = 'Survey' ORDER BY \"ID\""),
              (QStringList{"4|<Null>", "<Null>|" + QString::number(parcel)}));
    EXPECT_TRUE(rowsOf(1, child).isEmpty()) << "the member is removed";
    // Saved again as they stand: nothing changes, and nothing is refused.
    const qint64 survey = rows("SELECT MIN(\"ID\") FROM " + t("Attachments") + " WHERE \"Name\" = 'Survey'")
                              .value(0)
                              .toLongLong();
    const QDateTime opened(QDate(2022, 12, 31), QTime(23, 5, 9));
    // The first round may still change the task's time and user; the second writes the same values
    // again, so there nothing can change.
    for (int twice = 0; twice < 2; ++twice) {
        writes.UpdateAttachment(survey, record);
        writes.UpdateTaskSummary(4, opened, 3);
    }

    const QStringList before = dump();
    // The other side of the rule: with unchanged updates skipped, an owner that really is missing
    // must still be told from one that merely did not change.
    for (const bool ownerIsTask : {true, false}) {
        try {
            writes.AddAttachment(ownerIsTask, 999999, record);
            ADD_FAILURE() << "an attachment of a row that is not there was saved";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Number(), 3021);
            EXPECT_TRUE(e.Description().startsWith(ownerIsTask ? "The task 999999 is no longer"
                                                               : "The parcel 999999 is no longer"))
                << e.Description().toStdString();
        }
    }
    // The dump includes the attachments, so a row inserted before the owner was found missing
    // would show here.
    EXPECT_EQ(dump(), before);
}

TEST_P(GenealogyWritesTest, ATasksSummaryChangesOnlyItsOpeningTimeAndUser)
{
    GenealogyWrites writes(state);
    // Reads the row anew at each call, so the same lambda serves before and after the update.
    const auto task = [this] {
        return rows("SELECT \"Type\", \"Status\", \"UserOpen\" FROM " + t("Tasks") + " WHERE \"ID\"=4");
    };
    ASSERT_EQ(task(), QStringList{"8|C|2"});
    writes.UpdateTaskSummary(4, QDateTime(QDate(2022, 12, 31), QTime(23, 5, 9)), 3);
    EXPECT_EQ(task(), QStringList{"8|C|3"});
    const QStringList when = rows("SELECT \"TimeOpen\" FROM " + t("Tasks") + " WHERE \"ID\"=4");
    ASSERT_EQ(when.size(), 1);
    // Looks for the date and the time apart, because the databases may put different text between
    // and after them.
    EXPECT_TRUE(when[0].startsWith("2022-12-31") && when[0].contains("23:05:09")) << when[0].toStdString();
}

// Another clerk deletes the task (or the attachment) after this page read it
// and before its save: the save, a member edit or a task's new attachment
// changes nothing and says so.
TEST_P(GenealogyWritesTest, ASaveOfARowDeletedMeanwhileIsReported)
{
    const QString other = "genealogy-other-clerk";
    {
        // A connection of its own lets the deletes take effect outside the save's transaction, as
        // another clerk's would. The block ends the local handle, which Qt wants gone before
        // removeDatabase at the end.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(sample->ConnectionName(), other);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    bool done = false;
    // Arms both hooks with the given deletes; whichever is called first during the save runs them.
    // The statements and run are copied into the lambdas because the hooks are called after this
    // one has returned.
    const auto deleteMeanwhile = [&](const QStringList &statements) {
        done = false;
        const auto run = [&, statements] {
            if (done)
                return;
            // Set before the deletes run, so that they are tried once per case even if one fails
            // or the save has several statements that match.
            done = true;
            QSqlQuery q(QSqlDatabase::database(other));
            for (const QString &statement : statements)
                ASSERT_TRUE(q.exec(statement))
                    << statement.toStdString() << q.lastError().text().toStdString();
        };
        // Just before the save's hold: an update, or on PostgreSQL a locking
        // read; on SQLite the begin of its transaction, which takes the one
        // writer's lock (no other clerk writes after it).
        ProjectSql::SetStatementHook([run](const QString &sql) {
            if (sql.startsWith("UPDATE") || sql.contains(" FOR NO KEY UPDATE"))
                run();
        });
        TransactionGuard::SetBeginHook([run](bool takesWriteLock) {
            if (takesWriteLock)
                run();
        });
    };
    GenealogyWrites writes(state);
    struct Case {
        const char *name;
        QStringList deletes;
        std::function<void()> save;
        QString message;
    };
    QVariantMap attachment{{"AttachName", "Deed"},
                           {"AttachTypeID", "2"},
                           {"AttachDate", "01/02/2023"},
                           {"AttachPath", "/srv/deed.pdf"}};
    // The ids the cases need are read before the first one runs. The cases share one sample that
    // is not reset between them, so task 4 and its rows are gone from the first case on.
    const QString attachments = rows("SELECT MIN(\"ID\") FROM " + t("Attachments")).value(0);
    const QStringList deleteTask4{"DELETE FROM " + t("Attachments") + " WHERE \"TaskID\"=4",
                                  "DELETE FROM " + t("Transactions") + " WHERE \"TaskID\"=4",
                                  "DELETE FROM " + t("Tasks") + " WHERE \"ID\"=4"};
    const QString task4Gone = "The task 4 is no longer in the " + sample->Table("Tasks") +
                              " table; it has been deleted in the meantime. Nothing was saved.";
    const QStringList member =
        rows("SELECT \"ID\", \"MasterID\" FROM " + t("Transactions") + " WHERE \"TaskID\"=4 ORDER BY \"ID\"")
            .value(0)
            .split('|');
    // The row reads "ID|MasterID" and splits in two. A missing row gives an empty text, which
    // splits into one part and is caught here before the cases use member[1].
    ASSERT_EQ(member.size(), 2);
    const QString newMember = QString::number(id("0104001005000"));
    const Case cases[] = {
        {"the task summary",
         {"DELETE FROM " + t("Attachments") + " WHERE \"TaskID\"=4",
          "DELETE FROM " + t("Transactions") + " WHERE \"TaskID\"=4",
          "DELETE FROM " + t("Tasks") + " WHERE \"ID\"=4"},
         [&] { writes.UpdateTaskSummary(4, QDateTime(QDate(2022, 12, 31), QTime(23, 5, 9)), 3); },
         "The task 4 is no longer in the " + sample->Table("Tasks") +
             " table; it has been deleted in the meantime. Nothing was saved."},
        {"an attachment",
         {"DELETE FROM " + t("Attachments") + " WHERE \"ID\"=" + attachments},
         [&] { writes.UpdateAttachment(attachments.toLongLong(), attachment); },
         "The attachment " + attachments + " is no longer in the " + sample->Table("Attachments") +
             " table; it has been deleted in the meantime. Nothing was saved."},
        {"the task's members edited", deleteTask4,
         [&] { writes.EditTaskMembers(4, "1," + newMember, 2, {member[1]}, {}); }, task4Gone},
        {"a member removed from the task", deleteTask4,
         [&] { writes.RemoveMember(4, member[0].toLongLong(), member[1].toLongLong()); }, task4Gone},
        {"an attachment added to the task", deleteTask4, [&] { writes.AddAttachment(true, 4, attachment); },
         task4Gone},
        {"an attachment added to the parcel",
         {"DELETE FROM " + t("Attachments") + " WHERE \"MasterID\"=" + newMember,
          "DELETE FROM " + t("PARCELS") + " WHERE \"ID\"=" + newMember},
         [&] { writes.AddAttachment(false, newMember.toLongLong(), attachment); },
         "The parcel " + newMember + " is no longer in the " + sample->Table("PARCELS") +
             " table; it has been deleted in the meantime. Nothing was saved."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The hooks must be armed before the save and cleared after it, so that one case's deletes
        // don't run in the next.
        deleteMeanwhile(c.deletes);
        try {
            c.save();
            // Without this a save that throws nothing would pass, as the checks on the error stand
            // in the catch.
            ADD_FAILURE() << "the save reported success";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Number(), 3021);
            EXPECT_EQ(e.Description(), c.message);
            EXPECT_FALSE(e.LastQuery().isEmpty());
        }
        // Shows that the save got as far as a hook; a refusal for another reason before that point
        // would leave the flag false.
        EXPECT_TRUE(done);
        // The hooks hold references to this test's locals and outlast it unless cleared.
        ProjectSql::SetStatementHook({});
        TransactionGuard::SetBeginHook({});
    }
    // A save must not write the deleted task again, nor leave rows or attachments that point to
    // it.
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + t("Tasks") + " WHERE \"ID\"=4").isEmpty())
        << "nothing came back";
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + t("Transactions") + " WHERE \"TaskID\"=4").isEmpty());
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + t("Attachments") + " WHERE \"TaskID\"=4").isEmpty());
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + t("Attachments") + " WHERE \"MasterID\"=" + newMember).isEmpty())
        << "no attachment of the parcel gone";
    QSqlDatabase::removeDatabase(other);
}

TEST_P(GenealogyWritesTest, DeletingATaskAnotherClerkDeletedAlreadyIsToldAndWritesNothing)
{
    GenealogyWrites writes(state);
    // Here the rows are gone before DeleteTask begins, so no hook is needed. The dump is taken
    // after these deletes and holds the state that must stay.
    exec("DELETE FROM " + t("Attachments") + " WHERE \"TaskID\"=4");
    exec("DELETE FROM " + t("Transactions") + " WHERE \"TaskID\"=4");
    exec("DELETE FROM " + t("Tasks") + " WHERE \"ID\"=4");
    const QStringList before = dump();
    try {
        writes.DeleteTask(4);
        ADD_FAILURE() << "the delete reported success";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.Number(), 3021);
        EXPECT_EQ(e.Description(), "The task 4 is no longer in the " + sample->Table("Tasks") +
                                       " table; it has been deleted in the meantime. Nothing was saved.");
        // The error carries the delete itself as its last statement.
        EXPECT_TRUE(e.LastQuery().startsWith("DELETE")) << e.LastQuery().toStdString();
    }
    EXPECT_EQ(dump(), before);
}

// The lambda's text ends each test's name, as in ".../SQLite", so a failure tells its database;
// GoogleTest wants these texts unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Databases, GenealogyWritesTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });
