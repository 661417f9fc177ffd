// The project's SQL on a real connection: LIKE patterns that match a prefix
// literally, statements run with bound values, their failures and the test
// hook, and the statements kept prepared for reads that repeat.
#include "TestDatabases.h"

#include "base/errors/ErrorBoundary.h"
#include "base/sql/KeptQuery.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/RegisterHold.h"
#include "base/sql/TransactionSavepoint.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"
#include "platform/db/TransactionGuard.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

class ProjectSqlTest : public ::testing::TestWithParam<TestDatabases::Kind> {
protected:
    TestDatabases dbs;
    ProgramState state;

    // Every case starts on a connection holding the Parcels table.
    void SetUp() override
    {
        if (GetParam() == TestDatabases::Kind::Postgres && !TestDatabases::HavePostgres())
            GTEST_SKIP() << "MARROWBY_TEST_PG not set";
        ASSERT_TRUE(open());
    }

    bool open()
    {
        state.adoConnection = dbs.OpenConnection(GetParam());
        if (state.adoConnection.isEmpty())
            return false;
        state.sqlDialect = std::make_unique<SqlDialect>();
        QString error;
        state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        if (!q.exec("CREATE TABLE \"Parcels\" (\"PIN\" VARCHAR(20))"))
            return false;
        for (const char *pin : {"12_4", "1234", "12%4", "12\\4", "12'4", "99"}) {
            q.prepare("INSERT INTO \"Parcels\" VALUES (?)");
            q.addBindValue(QString(pin));
            if (!q.exec())
                return false;
        }
        return true;
    }

    QStringList pins(const QString &where)
    {
        ProjectSql sql(state);
        QSqlQuery q(sql.Database());
        sql.Execute(q,
                    sql.Convert("SELECT [PIN] FROM [Parcels] WHERE [PIN] LIKE " + where + " ORDER BY [PIN]"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace

TEST_P(ProjectSqlTest, LikePatternsMatchThePrefixAsEachCallerNeedsIt)
{
    ProjectSql sql(state);
    // LikeStart: "_" is itself, "%" stays a wildcard, an apostrophe is safe.
    EXPECT_EQ(pins("'" + sql.LikeStart("12_") + "'"), QStringList({"12_4"}));
    EXPECT_EQ(pins("'" + sql.LikeStart("12'") + "'"), QStringList({"12'4"}));
    EXPECT_EQ(pins("'" + sql.LikeStart("12%") + "'").size(), 5);
    // LikePrefix: every character is itself.
    EXPECT_EQ(pins(sql.LikePrefix("12%")), QStringList({"12%4"}));
    EXPECT_EQ(pins(sql.LikePrefix("12\\")), QStringList({"12\\4"}));
    EXPECT_EQ(pins(sql.LikePrefix("12_")), QStringList({"12_4"}));
    EXPECT_EQ(pins(sql.LikePrefix("12'")), QStringList({"12'4"}));
}

TEST_P(ProjectSqlTest, ExecuteBindsValuesAndThrowsWithTheStatement)
{
    ProjectSql sql(state);
    const QString select = sql.Convert("SELECT COUNT(*) FROM " + sql.Quoted("Parcels") + " WHERE [PIN] = ?");
    {
        QSqlQuery q(sql.Database());
        sql.Execute(q, select, {QString("12'4")});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    const QString wrong = sql.Convert("SELECT [PIN] FROM [NoSuchTable]");
    QSqlQuery q(sql.Database());
    try {
        sql.Execute(q, wrong);
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.LastQuery(), wrong);
    }
}

TEST_P(ProjectSqlTest, TheTypedCallsBindFailAndPassThroughTheTestHook)
{
    ProjectSql sql(state);
    const QString count = sql.Convert("SELECT COUNT(*) FROM [Parcels] WHERE [PIN] = ?");
    // Change gives the rows it changed; Select reads with the values bound.
    EXPECT_EQ(sql.Change(sql.Convert("UPDATE [Parcels] SET [PIN] = ? WHERE [PIN] = ?"),
                         {QString("77"), QString("99")}),
              1);
    QSqlQuery read = sql.Select(count, {QString("77")});
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toInt(), 1);
    // One statement prepared, run for each row.
    QSqlQuery each(sql.Database());
    sql.Prepare(each, count);
    for (const auto &[pin, expected] : {std::pair{"1234", 1}, std::pair{"none", 0}, std::pair{"12'4", 1}}) {
        sql.Rerun(each, {QString(pin)});
        ASSERT_TRUE(each.next());
        EXPECT_EQ(each.value(0).toInt(), expected) << pin;
        each.finish();
    }
    // A failure carries the statement, with the number the caller asked for.
    const QString wrong = sql.Convert("SELECT [PIN] FROM [NoSuchTable]");
    try {
        sql.FailingAs(-2147217865).Select(wrong);
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.Number(), -2147217865);
        EXPECT_EQ(e.LastQuery(), wrong);
    }
    // The hook sees every statement before it runs; what it throws fails it.
    QStringList seen;
    ProjectSql::SetStatementHook([&seen](const QString &statement) {
        seen << statement;
        if (statement.startsWith("DELETE"))
            throw DatabaseError(-1, "refused", statement);
    });
    EXPECT_THROW(sql.Change(sql.Convert("DELETE FROM [Parcels]")), DatabaseError);
    sql.Rerun(each, {QString("1234")});
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_EQ(seen, QStringList({sql.Convert("DELETE FROM [Parcels]"), count}));
    QSqlQuery all = sql.Select(sql.Convert("SELECT COUNT(*) FROM [Parcels]"));
    ASSERT_TRUE(all.next());
    EXPECT_EQ(all.value(0).toInt(), 6) << "the refused DELETE never ran";
}

TEST_P(ProjectSqlTest, AConnectionLostMidSessionIsReportedWithADescription)
{
    ProjectSql sql(state);
    QSqlDatabase db = sql.Database();
    if (GetParam() == TestDatabases::Kind::Postgres) {
        // The server ends the session, as a server restarted would: the
        // connection is opened again and the read read on it.
        QSqlQuery end(db);
        EXPECT_FALSE(end.exec("SELECT pg_terminate_backend(pg_backend_pid())"));
        QSqlQuery all = sql.Select(sql.Convert("SELECT COUNT(*) FROM [Parcels]"));
        ASSERT_TRUE(QueryRows::Next(all));
        EXPECT_EQ(all.value(0).toInt(), 6);
        return;
    }
    // A SQLite file's connection closed by the program stays closed.
    db.close();
    // Qt refuses a statement on a connection no longer open without a word.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            sql.Select(sql.Convert("SELECT COUNT(*) FROM [Parcels]"));
            FAIL() << "no error";
        } catch (const DatabaseError &e) {
            EXPECT_FALSE(e.Description().trimmed().isEmpty());
            const QString text = ErrorBoundary::Text(state, e, ErrorText::Kind::Sub, "frmStart.Proc");
            EXPECT_TRUE(text.contains("\r\nDescription: " + e.Description() + "\r\n")) << text.toStdString();
            if (attempt == 1) {
                EXPECT_EQ(e.Description(), "The database connection is not open.");
            }
        }
    }
    EXPECT_THROW(TransactionGuard(state.adoConnection, state.databaseType), DatabaseError);
}

TEST_P(ProjectSqlTest, ABoundDateIsStoredAsItsLiteralWouldBe)
{
    ProjectSql sql(state);
    QSqlQuery create(sql.Database());
    ASSERT_TRUE(create.exec("CREATE TABLE \"Times\" (\"T\" TIMESTAMP)"));
    sql.Change(sql.Convert("INSERT INTO [Times] VALUES (" +
                           state.sqlDialect->DateLiteral(state.databaseType, "2024-05-06 07:08:09", true) +
                           ")"));
    // Milliseconds are dropped, as the literal holds whole seconds.
    sql.Change(sql.Convert("INSERT INTO [Times] VALUES (?)"),
               {sql.DateValue(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 500)))});
    QSqlQuery times = sql.Select(sql.Convert("SELECT [T] FROM [Times]"));
    ASSERT_TRUE(times.next());
    const QVariant literal = times.value(0);
    ASSERT_TRUE(times.next());
    EXPECT_EQ(times.value(0), literal);
}

TEST_P(ProjectSqlTest, OneQuotingFormRowsAndIdLists)
{
    const ProjectSql sql(state);
    // Names through Quoted convert as the base dialect's brackets do, on this
    // database and on kind 4, whose names are upper case.
    for (const long kind : {state.databaseType, long(DatabaseType::Oracle)}) {
        const ProjectSql of = sql.OfKind(kind);
        EXPECT_EQ(of.Convert("SELECT " + of.Quoted("T") + "." + of.Quoted("Pin") + " AS " + of.Quoted("Key") +
                             " FROM " + of.Quoted("T")),
                  of.Convert("SELECT [T].[Pin] AS [Key] FROM [T]"))
            << kind;
    }
    // A query's field names and rows, at most limit of them, then the rest.
    QSqlQuery read =
        sql.Select(sql.Convert("SELECT [PIN] FROM [Parcels] WHERE [PIN] IN (?,?,?) ORDER BY [PIN]"),
                   {QString("1234"), QString("99"), QString("12'4")});
    const ProjectSql::Rows first = ProjectSql::ReadRows(read, 1);
    EXPECT_EQ(first.fields, QStringList{"PIN"});
    ASSERT_EQ(first.values.size(), 1);
    EXPECT_EQ(first.values[0].value(0).toString(), "12'4");
    const ProjectSql::Rows rest = ProjectSql::ReadRows(read);
    ASSERT_EQ(rest.values.size(), 2);
    EXPECT_EQ(rest.values[1].value(0).toString(), "99");
    // Id lists hold whole numbers only: a text that is none never reaches the statement.
    EXPECT_EQ(ProjectSql::IdList(QList<qint64>{3, 5, 8}), "3,5,8");
    EXPECT_EQ(ProjectSql::IdList(QStringList{" 3", "5"}), "3,5");
    EXPECT_EQ(ProjectSql::IdList(QList<long>{}), "");
    try {
        ProjectSql::IdList(QStringList{"5", "5) OR (1=1"});
        FAIL() << "no error";
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.Number(), ErrorNumber::TypeMismatch);
    }
}

TEST_P(ProjectSqlTest, WhileTheHolderWaitsAWritingStatementOfAnyoneElseIsRefusedAndChangesNothing)
{
    ProjectSql sql(state);
    RegisterHold &hold = *state.registerHold;
    QList<bool> changes;
    QObject::connect(&hold, &RegisterHold::HoldChanged, [&changes](bool held) { changes << held; });
    const QString update = sql.Convert("UPDATE [Parcels] SET [PIN] = ? WHERE [PIN] = ?");
    const QString count = sql.Convert("SELECT COUNT(*) FROM [Parcels] WHERE [PIN] = ?");
    auto pinCount = [&](const QString &pin) {
        QSqlQuery q = sql.Select(count, {pin});
        return q.next() ? q.value(0).toInt() : -1;
    };
    // Each way a statement runs, tried by someone else while the holder waits.
    auto refused = [&](const std::function<void()> &statement, const char *how) {
        try {
            statement();
            ADD_FAILURE() << how << ": not refused";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Number(), ErrorNumber::RegisterInUse) << how;
            EXPECT_TRUE(e.Description().contains("\"Create Task\"")) << how << qPrintable(e.Description());
            EXPECT_FALSE(e.LastQuery().isEmpty()) << how;
        }
    };
    QSqlQuery prepared(sql.Database());
    sql.Prepare(prepared, update);
    {
        RegisterHold::Scope holder(hold, "Create Task");
        TransactionGuard guard(state.adoConnection, state.databaseType);
        EXPECT_EQ(sql.Change(update, {QString("77"), QString("99")}), 1) << "the holder writes";
        {
            RegisterHold::Away waiting(hold);
            refused([&] { sql.Change(update, {QString("55"), QString("1234")}); }, "Change");
            refused([&] { sql.Rerun(prepared, {QString("55"), QString("1234")}); }, "Rerun");
            refused(
                [&] {
                    QSqlQuery q(sql.Database());
                    sql.Execute(q, sql.Convert("DELETE FROM [Parcels]"));
                },
                "Execute");
            // Nobody else starts a command of their own either.
            EXPECT_THROW(RegisterHold::Scope other(hold, "Save"), ProgramError);
            // Reading goes on.
            EXPECT_EQ(pinCount("1234"), 1);
        }
        // A dialog's event loop over the holder is not the holder either.
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, [&] {
            refused([&] { sql.Change(update, {QString("55"), QString("1234")}); }, "under a dialog");
            dialog.quit();
        });
        dialog.exec();
        guard.Commit();
    }
    EXPECT_EQ(changes, QList<bool>({true, false}));
    EXPECT_FALSE(hold.IsHeld());
    EXPECT_EQ(pinCount("77"), 1);
    EXPECT_EQ(pinCount("1234"), 1) << "nothing refused was written";
    EXPECT_EQ(pinCount("55"), 0);
    EXPECT_EQ(sql.Change(update, {QString("55"), QString("1234")}), 1) << "free again";
    // A command's transaction without a hold: a dialog's event loop over it
    // cannot write into it either.
    {
        TransactionGuard guard(state.adoConnection, state.databaseType);
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, [&] {
            try {
                sql.Change(update, {QString("44"), QString("55")});
                ADD_FAILURE() << "not refused";
            } catch (const DatabaseError &e) {
                EXPECT_EQ(e.Number(), ErrorNumber::RegisterInUse);
            }
            dialog.quit();
        });
        dialog.exec();
        EXPECT_EQ(sql.Change(update, {QString("33"), QString("55")}), 1) << "the command's own";
        guard.Commit();
    }
    EXPECT_EQ(pinCount("44"), 0);
    EXPECT_EQ(pinCount("33"), 1);
}

TEST_P(ProjectSqlTest, AStatementRefusedUnderASavepointLeavesTheTransactionsOwnWork)
{
    ProjectSql sql(state);
    const QString update = sql.Convert("UPDATE [Parcels] SET [PIN] = ? WHERE [PIN] = ?");
    {
        TransactionGuard guard(state.adoConnection, state.databaseType);
        sql.Change(update, {QString("77"), QString("99")});
        try {
            TransactionSavepoint savepoint(state, "gathering");
            EXPECT_TRUE(savepoint.IsSet());
            sql.Change(update, {QString("55"), QString("1234")});
            sql.Select(sql.Convert("SELECT [PIN] FROM [NoSuchTable]"));
            savepoint.Release();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError &) {
        }
        // The work under the savepoint is gone, the rest commits (PostgreSQL
        // would refuse the commit without the savepoint).
        EXPECT_NO_THROW(guard.Commit());
    }
    QSqlQuery q = sql.Select(
        sql.Convert("SELECT [PIN] FROM [Parcels] WHERE [PIN] IN ('77','99','55','1234') ORDER BY [PIN]"));
    QStringList pins;
    while (q.next())
        pins << q.value(0).toString();
    EXPECT_EQ(pins, QStringList({"1234", "77"}));
    // Outside a transaction it does nothing.
    TransactionSavepoint none(state, "gathering");
    EXPECT_FALSE(none.IsSet());
}

TEST_P(ProjectSqlTest, AKeptStatementRunsAgainAsAnyStatementWouldWithEveryRunSeen)
{
    ProjectSql sql(state);
    const QString count = sql.Convert("SELECT COUNT(*) FROM [Parcels] WHERE [PIN] = ?");
    auto kept = [&](const QString &pin) {
        KeptQuery q = sql.Kept(count, {pin});
        return q->next() ? q->value(0).toInt() : -1;
    };
    QStringList hooked;
    QList<QVariantList> recorded;
    ProjectSql::SetStatementHook([&hooked](const QString &statement) {
        hooked << statement;
        if (statement.contains("COUNT") && hooked.size() == 4)
            throw DatabaseError(-1, "refused", statement);
    });
    ProjectSql::SetStatementRecorder(
        [&recorded](const QString &, const QVariantList &values) { recorded << values; });
    EXPECT_EQ(kept("1234"), 1);
    EXPECT_EQ(sql.KeptCount(), 1);
    // Rows written after the statement was kept are read by its next run.
    sql.Change(sql.Convert("INSERT INTO [Parcels] ([PIN]) VALUES (?)"), {QString("1234")});
    EXPECT_EQ(kept("1234"), 2);
    // What the hook throws fails that run; the next one runs.
    EXPECT_THROW(kept("99"), DatabaseError);
    EXPECT_EQ(kept("99"), 1);
    ProjectSql::SetStatementHook(nullptr);
    ProjectSql::SetStatementRecorder(nullptr);
    EXPECT_EQ(hooked.size(), 5);
    EXPECT_EQ(hooked.count(count), 4) << "each run of the kept statement";
    EXPECT_EQ(recorded.size(), 5);
    EXPECT_EQ(recorded.last(), QVariantList({QString("99")}));
    EXPECT_EQ(sql.KeptCount(), 1);

    // Read twice at once, the statement is prepared for the second reader
    // alone, and neither disturbs the other (PostgreSQL's driver reads the
    // rows of one forward-only statement at a time on a connection).
    const QString all = sql.Convert("SELECT [PIN] FROM [Parcels] WHERE [PIN] <> ? ORDER BY [PIN]");
    QStringList outer, inner;
    if (GetParam() == TestDatabases::Kind::Sqlite) {
        KeptQuery first = sql.Kept(all, {QString("none")});
        while (first->next()) {
            outer << first->value(0).toString();
            if (outer.size() == 2) {
                KeptQuery second = sql.Kept(all, {QString("1234")});
                while (second->next())
                    inner << second->value(0).toString();
            }
        }
        EXPECT_EQ(outer.size(), 7);
        EXPECT_EQ(inner.size(), 5);
        EXPECT_EQ(sql.KeptCount(), 2);
    }

    // A kept read left half-read holds no lock: another connection writes.
    if (GetParam() == TestDatabases::Kind::Sqlite) {
        {
            KeptQuery half = sql.Kept(all, {QString("none")});
            ASSERT_TRUE(half->next());
        }
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "kept-other-writer");
        other.setDatabaseName(sql.Database().databaseName());
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(other.open());
        {
            QSqlQuery write(other);
            EXPECT_TRUE(write.exec("INSERT INTO \"Parcels\" VALUES ('5')"))
                << qPrintable(write.lastError().text());
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("kept-other-writer");
        EXPECT_EQ(kept("5"), 1);
    }

    // While the holder waits, a kept write is refused at each run.
    const QString update = sql.Convert("UPDATE [Parcels] SET [PIN] = ? WHERE [PIN] = ?");
    {
        RegisterHold::Scope holder(*state.registerHold, "Create Task");
        RegisterHold::Away waiting(*state.registerHold);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                sql.Kept(update, {QString("55"), QString("99")});
                ADD_FAILURE() << "not refused";
            } catch (const DatabaseError &e) {
                EXPECT_EQ(e.Number(), ErrorNumber::RegisterInUse);
                EXPECT_EQ(e.LastQuery(), update);
            }
        }
    }
    EXPECT_EQ(kept("99"), 1) << "nothing refused was written";
}

TEST_P(ProjectSqlTest, AKeptStatementThatFailsNamesItselfAndSchemaChangesDropTheKept)
{
    ProjectSql sql(state);
    QSqlQuery raw(sql.Database());
    ASSERT_TRUE(raw.exec("CREATE TABLE \"Gone\" (\"PIN\" VARCHAR(20))"));
    const QString read = sql.Convert("SELECT COUNT(*) FROM [Gone] WHERE [PIN] = ?");
    {
        KeptQuery q = sql.Kept(read, {QString("1")});
        ASSERT_TRUE(q->next());
    }
    ASSERT_EQ(sql.KeptCount(), 1);
    // The table goes behind the program's back: the kept statement fails on
    // its next run, naming itself, and is kept no longer.
    ASSERT_TRUE(raw.exec("DROP TABLE \"Gone\""));
    try {
        sql.Kept(read, {QString("1")});
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.LastQuery(), read);
    }
    EXPECT_EQ(sql.KeptCount(), 0);
    ASSERT_TRUE(raw.exec("CREATE TABLE \"Gone\" (\"PIN\" VARCHAR(20))"));
    {
        KeptQuery q = sql.Kept(read, {QString("1")});
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->value(0).toInt(), 0);
    }
    EXPECT_EQ(sql.KeptCount(), 1);
    // A schema change the program makes drops every kept statement.
    sql.Change(sql.Convert("CREATE TABLE [More] ([PIN] VARCHAR(20))"));
    EXPECT_EQ(sql.KeptCount(), 0);
}

TEST_P(ProjectSqlTest, KeptStatementsBelongToTheConnectionTheyWerePreparedOn)
{
    const QString first = state.adoConnection;
    ProjectSql sql(state);
    const QString count = sql.Convert("SELECT COUNT(*) FROM [Parcels] WHERE [PIN] = ?");
    auto kept = [&](const QString &pin) {
        KeptQuery q = sql.Kept(count, {pin});
        return q->next() ? q->value(0).toInt() : -1;
    };
    EXPECT_EQ(kept("99"), 1);
    // Closed and another opened: the statement is prepared on the new one.
    sql.ForgetKept();
    EXPECT_EQ(sql.KeptCount(), 0);
    dbs.ProjectOf(first)->CloseConnection();
    ASSERT_TRUE(open());
    ASSERT_NE(state.adoConnection, first);
    sql.Change(sql.Convert("INSERT INTO [Parcels] ([PIN]) VALUES (?)"), {QString("99")});
    EXPECT_EQ(kept("99"), 2);
    // Without ForgetKept too: a connection closed under its kept statements.
    const QString second = state.adoConnection;
    dbs.ProjectOf(second)->CloseConnection();
    ASSERT_TRUE(open());
    EXPECT_EQ(kept("99"), 1);
    EXPECT_EQ(sql.KeptCount(), 1);
    // An ODBC statement is not kept past its run: its connection must close
    // with none left open.
    if (GetParam() == TestDatabases::Kind::Sqlite) {
        state.adoConnection = dbs.OpenConnection(TestDatabases::Kind::OdbcSqlite);
        ASSERT_FALSE(state.adoConnection.isEmpty());
        const QString one = sql.Convert("SELECT 1 WHERE 1 = ?");
        KeptQuery q = sql.Kept(one, {1});
        ASSERT_TRUE(q->next());
        EXPECT_EQ(q->value(0).toInt(), 1);
        EXPECT_EQ(sql.KeptCount(), 0);
    }
}

TEST_P(ProjectSqlTest, PlaceholdersAreFilledWithTheConfiguredNamesAndNothingElse)
{
    state.tblParcels = "Parcels";
    state.colPin = "PIN";
    const ProjectSql sql(state);
    // Each kind gets the text it would get joined by hand; braces in string
    // literals, quoted names and brackets, and braces that open no name, stay.
    const QString kept =
        " LIKE '{_}{colPin}%' AND [{colPin}] = \"{tblParcels}\" AND {fn x} = {_} AND {d '1'}";
    for (const long kind : {state.databaseType, long(DatabaseType::PostgreSQL), long(DatabaseType::Odbc)}) {
        const ProjectSql of = sql.OfKind(kind);
        EXPECT_EQ(of.Filled("SELECT {tblParcels}.{colPin} FROM {tblParcels} WHERE {colPin}" + kept),
                  "SELECT " + of.Quoted("Parcels") + "." + of.Quoted("PIN") + " FROM " +
                      of.Quoted("Parcels") + " WHERE " + of.Quoted("PIN") + kept)
            << kind;
    }
    // Comments and quoted names are read as the dialect's tokenizer reads
    // them: an apostrophe in a comment opens no string, a doubled ]] or ""
    // stays inside its name, and a placeholder in a comment stays as it is.
    const struct {
        QString text, filled;
    } read[] = {
        {"-- the parcel's number\nSELECT {colPin}", "-- the parcel's number\nSELECT " + sql.Quoted("PIN")},
        {"/* the parcel's number {colPin} */ SELECT {colPin}",
         "/* the parcel's number {colPin} */ SELECT " + sql.Quoted("PIN")},
        {"SELECT [a]]{colPin}] FROM {tblParcels}", "SELECT [a]]{colPin}] FROM " + sql.Quoted("Parcels")},
        {"SELECT \"a\"\"{colPin}\" FROM {tblParcels}",
         "SELECT \"a\"\"{colPin}\" FROM " + sql.Quoted("Parcels")},
        {"SELECT 'it''s {colPin}', {colPin}", "SELECT 'it''s {colPin}', " + sql.Quoted("PIN")},
    };
    for (const auto &[text, filled] : read)
        EXPECT_EQ(sql.Filled(text), filled) << text.toStdString();
    // Filled and converted, the LIKE escape of a literal included.
    QSqlQuery q = sql.Select(sql.Statement("SELECT {colPin} FROM {tblParcels} WHERE {colPin} LIKE '" +
                                           sql.LikeStart("12_") + "'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "12_4");
    EXPECT_FALSE(q.next());
    // A kept text is filled afresh for other names.
    state.colPin = "Pin2";
    EXPECT_EQ(sql.Filled("{colPin}"), sql.Quoted("Pin2"));
    // A name that is none of the state's, or no names at all, is the program's fault.
    EXPECT_THROW(sql.Filled("SELECT {colNoSuchColumn} FROM {tblParcels}"), std::logic_error);
    EXPECT_THROW(ProjectSql(state.Connection()).Filled("SELECT 1"), std::logic_error);
}

TEST_P(ProjectSqlTest, WhileOpenRefusesASelectOnAClosedConnectionWithItsOwnError)
{
    const ProjectSql sql(state);
    const QString statement = sql.Statement("SELECT [PIN] FROM [Parcels]");
    EXPECT_TRUE(sql.WhileOpen().Select(statement).next());
    // Closing an in-memory database loses it: the SQLite case alone.
    if (GetParam() != TestDatabases::Kind::Sqlite)
        return;
    sql.Database().close();
    try {
        sql.WhileOpen().Select(statement);
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.Number(), ErrorNumber::DatabaseFailure);
        EXPECT_EQ(e.Description(), "The database connection is not open.");
        EXPECT_EQ(e.LastQuery(), statement);
    }
}

// The reads of rows on every kind of database, the ODBC one included.
class RowReads : public ProjectSqlTest {};

// A statement that fails after its first rows fails the read at that row,
// through ProjectSql::ReadRows and through QueryRows::Next alike: the
// driver's error with the statement, never the rows before taken for all of
// them. The failing expressions are the kinds a parcel table configured as a
// view meets.
TEST_P(RowReads, AStatementFailingPartWayFailsTheReadInsteadOfEndingIt)
{
    const bool postgres = GetParam() == TestDatabases::Kind::Postgres;
    const ProjectSql sql(state);
    QSqlQuery setUp(sql.Database());
    ASSERT_TRUE(setUp.exec("CREATE TABLE \"Nums\" (\"N\" INTEGER)"));
    for (int n = 1; n <= 9; ++n)
        ASSERT_TRUE(setUp.exec(QString("INSERT INTO \"Nums\" VALUES (%1)").arg(n)));
    // Each fails on the fifth row of nine.
    const QStringList failing =
        postgres
            ? QStringList{"CASE WHEN [N] = 5 THEN [N] / ([N] - 5) ELSE [N] END",
                          "CAST(CASE WHEN [N] = 5 THEN 'five' ELSE CAST([N] AS VARCHAR(5)) END AS INTEGER)"}
            : QStringList{"CASE WHEN [N] = 5 THEN abs([N] - [N] - 9223372036854775807 - 1) ELSE [N] END"};
    // The ODBC driver over SQLite reads every row as the statement runs:
    // its failure comes from the Select.
    const bool streams = GetParam() != TestDatabases::Kind::OdbcSqlite;
    for (const QString &expression : failing) {
        const QString statement = sql.Convert("SELECT " + expression + " AS [V] FROM [Nums]");
        SCOPED_TRACE(statement.toStdString());
        try {
            QSqlQuery all = sql.Select(statement);
            ProjectSql::ReadRows(all);
            FAIL() << "ReadRows took the failed statement for its rows";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.LastQuery(), statement);
            EXPECT_FALSE(e.Description().trimmed().isEmpty());
            const QString text = ErrorBoundary::Text(state, e, ErrorText::Kind::Sub, "frmStart.Proc");
            EXPECT_TRUE(text.contains("Last Query: " + statement)) << text.toStdString();
        }
        int read = 0;
        const auto readAll = [&] {
            QSqlQuery each = sql.Select(statement);
            while (QueryRows::Next(each))
                ++read;
        };
        EXPECT_THROW(readAll(), DatabaseError);
        EXPECT_EQ(read, streams ? 4 : 0);
        // A limit short of the failing row reads what it asked for.
        if (streams) {
            QSqlQuery first = sql.Select(statement);
            EXPECT_EQ(ProjectSql::ReadRows(first, 3).values.size(), 3);
        }
    }
}

// The server ending the session while the rows stream: the rows read so far
// are not all of them.
TEST_P(ProjectSqlTest, ASessionEndedWhileTheRowsStreamFailsTheRead)
{
    if (GetParam() != TestDatabases::Kind::Postgres)
        GTEST_SKIP() << "a session the server ends";
    const ProjectSql sql(state);
    const QString statement = sql.Convert("SELECT g FROM generate_series(1, 2000000) g");
    QSqlQuery pid = sql.Select("SELECT pg_backend_pid()");
    ASSERT_TRUE(QueryRows::Next(pid));
    const qlonglong backend = pid.value(0).toLongLong();
    pid.finish();
    QSqlQuery rows = sql.Select(statement);
    ASSERT_TRUE(QueryRows::Next(rows));
    const QString name = state.adoConnection + "-ender";
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(state.adoConnection, name);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery end(other);
        ASSERT_TRUE(end.exec("SELECT pg_terminate_backend(" + QString::number(backend) + ")"));
    }
    QSqlDatabase::removeDatabase(name);
    qlonglong read = 1;
    try {
        while (QueryRows::Next(rows))
            ++read;
        FAIL() << "the session's end was taken for the end of the rows after " << read;
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.LastQuery(), statement);
        EXPECT_LT(read, 2000000);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProjectSqlTest,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(AllKinds, RowReads,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres,
                                           TestDatabases::Kind::OdbcSqlite),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });
