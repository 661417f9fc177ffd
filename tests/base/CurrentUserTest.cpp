// The current user's row in "Users": found, or added on first use.
#include "EnvValue.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"

#include "base/state/CurrentUser.h"
#include "base/state/modGlobals.h"
#include "base/state/ProgramState.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// Each test runs once on SQLite and once on PostgreSQL. gtest builds a new fixture object for
// every run, so no run sees the dbs, state or prompter of another.
class CurrentUserTest : public ::testing::TestWithParam<TestDatabases::Kind>, protected BareProgramState {
protected:
    TestDatabases dbs;

    // Opens a project of the tested kind and creates an empty "Users" table in it. Both forms of
    // the ID column number rows from 1, which is why the tests can expect the IDs 1 and 2. False
    // means that the project did not open or the table was not made.
    bool open()
    {
        if (OpenProject(dbs, GetParam()).isEmpty())
            return false;
        const QString id = GetParam() == TestDatabases::Kind::Postgres
                               ? "\"ID\" SERIAL PRIMARY KEY"
                               : "\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT";
        // PostgreSQL folds unquoted names to lower case, so the quotes are needed to keep
        // "UserName" the same in every statement.
        return exec("CREATE TABLE \"Users\" (" + id + ", \"UserName\" VARCHAR(50), \"Machine\" VARCHAR(50))");
    }

    bool exec(const QString &sql)
    {
        // The false stops Qt from opening a closed connection, so the helper uses it only as the
        // project left it.
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        return q.exec(sql);
    }

    // An ID without a row gives an empty list, which differs from a list holding one empty name.
    QStringList namesOf(long id)
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        q.prepare("SELECT \"UserName\" FROM \"Users\" WHERE \"ID\" = ?");
        q.addBindValue(qlonglong(id));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Gives -1 when the query yields no row, to keep a failed count apart from a count of 0.
    int rowsNamed(const QString &name)
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        q.prepare("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = ?");
        q.addBindValue(name);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }

    static QString accountName()
    {
        // getpwuid returns a pointer to storage that a later call may overwrite, so the name is
        // copied at once; it is null for a user ID without an entry.
        const passwd *entry = getpwuid(getuid());
        return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
    }

    QStringList rows()
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        q.exec("SELECT \"ID\", \"UserName\", \"Machine\" FROM \"Users\" ORDER BY \"ID\"");
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        return out;
    }
};

} // namespace

TEST_P(CurrentUserTest, ANewUserIsAddedOnceAndFoundAfterwards)
{
    if (GetParam() == TestDatabases::Kind::Postgres)
        SKIP_WITHOUT_TEST_PG();
    ASSERT_TRUE(open());
    ASSERT_TRUE(exec("INSERT INTO \"Users\" (\"UserName\", \"Machine\") VALUES ('someone', 'X')"));
    EnvValue user("USERNAME", "O'Neil");
    EnvValue domain("USERDOMAIN", "COUNTY");

    // The row added by hand took ID 1, so the new user gets 2. The apostrophe in the name would
    // end a quoted SQL literal early if it were put in as it is.
    const long id = CurrentUser::GetUserID(state);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(rows(), QStringList({"1|someone|X", "2|O'Neil|COUNTY"}));
    // The same ID and an unchanged row count show that the second call found the row.
    EXPECT_EQ(CurrentUser::GetUserID(state), 2);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// The logon name as the environment and the account database give it.
TEST_P(CurrentUserTest, TheUserIsFoundByTheLogonName)
{
    if (GetParam() == TestDatabases::Kind::Postgres)
        SKIP_WITHOUT_TEST_PG();
    ASSERT_TRUE(open());
    const QString account = accountName();
    ASSERT_FALSE(account.isEmpty());
    const QString fromAccounts = "(account)";
    struct Row {
        const char *what;
        // A null value leaves the variable unset, while "" sets it to nothing; the table tells the
        // two apart.
        QByteArray userName, user, logName;
        QString accountOverride; // null: the process's own account
        QString expected;
    };
    // USERNAME goes before USER, an empty USERNAME counts as missing, and LOGNAME alone is passed
    // over for the account's name. The rows share one "Users" table, so "none set" must find the
    // account row that "only LOGNAME" added.
    const QList<Row> table = {
        {"USERNAME set", "clerk", "other", "third", {}, "clerk"},
        {"only USER", {}, "jsmith", {}, {}, "jsmith"},
        {"empty USERNAME, USER", "", "jsmith2", {}, {}, "jsmith2"},
        {"only LOGNAME", {}, {}, "lname", {}, fromAccounts},
        {"none set", {}, {}, {}, {}, fromAccounts},
        {"apostrophe", {}, "d'Arcy", {}, {}, "d'Arcy"},
        {"nothing found", {}, {}, {}, "", "<UNKNOWN>"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.what);
        EnvValue userName("USERNAME", row.userName), user("USER", row.user), logName("LOGNAME", row.logName);
        prompter.clear();
        const auto lookUp = [&] {
            // QString("") is empty but not null, so "nothing found" takes the second branch and
            // looks up a logon name with no account to fall back on.
            return row.accountOverride.isNull()
                       ? CurrentUser::GetUserID(state)
                       : CurrentUser::GetUserID(
                             state, modGlobals::LogonName(QProcessEnvironment::systemEnvironment(),
                                                          row.accountOverride));
        };
        const long id = lookUp();
        const QString expected = row.expected == fromAccounts ? account : row.expected;
        EXPECT_EQ(namesOf(id), QStringList{expected});
        EXPECT_EQ(lookUp(), id) << "found again, not added";
        EXPECT_EQ(rowsNamed(expected), 1);
        const QString warning =
            "Unable to determine user name.\r\nThe user for tasks will be set to <UNKNOWN>.";
        // Both lookups warn, even the second, which finds the <UNKNOWN> row already there.
        const QStringList warnings = expected == "<UNKNOWN>" ? QStringList{warning, warning} : QStringList();
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), warnings);
    }
}

TEST_P(CurrentUserTest, TheUnknownUserIsFoundOrAddedWithAWarning)
{
    if (GetParam() == TestDatabases::Kind::Postgres)
        SKIP_WITHOUT_TEST_PG();
    ASSERT_TRUE(open());
    EnvValue domain("USERDOMAIN", QByteArray());

    // An empty name is stored as <UNKNOWN>, so the next call, with that name spelled out, finds
    // the same row 1.
    EXPECT_EQ(CurrentUser::GetUserID(state, ""), 1);
    EXPECT_EQ(CurrentUser::GetUserID(state, "<UNKNOWN>"), 1);
    // Without USERDOMAIN (a Linux session) the machine is the host name.
    ASSERT_FALSE(QSysInfo::machineHostName().isEmpty());
    EXPECT_EQ(rows(), QStringList({"1|<UNKNOWN>|" + QSysInfo::machineHostName()}));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.shown()[0].text,
              "Unable to determine user name.\r\nThe user for tasks will be set to <UNKNOWN>.");
}

TEST_P(CurrentUserTest, AFailedStatementIsReportedAndGivesZero)
{
    if (GetParam() == TestDatabases::Kind::Postgres)
        SKIP_WITHOUT_TEST_PG();
    ASSERT_TRUE(open());
    // With the table gone, the first statement of the lookup fails. The result 0 cannot be
    // mistaken for a user, since IDs start at 1.
    ASSERT_TRUE(exec("DROP TABLE \"Users\""));
    EnvValue user("USERNAME", "O'Neil");

    EXPECT_EQ(CurrentUser::GetUserID(state), 0);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(
        "An error occurred in the Function, frmStart.GetUserID, of Marrowby Administrator 4.2."));
    // The reported statement is the SELECT, so the failure came from the search and not from
    // adding a row.
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT ")) << errors[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, CurrentUserTest,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });
