// The current user's row in "Users": found, or added on first use.
#include "ScriptedPrompter.h"
#include "TestDatabases.h"

#include "base/CurrentUser.h"
#include "base/ProgramState.h"
#include "base/TableNames.h"

#include "platform/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Sets an environment value for the life of the object.
class EnvValue {
public:
    EnvValue(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

class CurrentUserTest : public ::testing::TestWithParam<TestDatabases::Kind> {
protected:
    TestDatabases dbs;
    ProgramState state;
    ScriptedPrompter prompter;

    bool open()
    {
        state.prompter = &prompter;
        state.productTitle = "Marrowby Administrator";
        state.productVersion = "4.2";
        state.adoConnection = dbs.OpenConnection(GetParam());
        if (state.adoConnection.isEmpty())
            return false;
        state.currentProject = dbs.ProjectOf(state.adoConnection);
        state.sqlDialect = std::make_unique<SqlDialect>();
        QString error;
        state.databaseType = state.sqlDialect->GetDatabaseType(state.adoConnection, error);
        TableNames::SetDefaultNames(state);
        const QString id = GetParam() == TestDatabases::Kind::Postgres ? "\"ID\" SERIAL PRIMARY KEY"
                                                                        : "\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT";
        return exec("CREATE TABLE \"Users\" (" + id + ", \"UserName\" VARCHAR(50), \"Machine\" VARCHAR(50))");
    }

    bool exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection, false));
        return q.exec(sql);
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

    const long id = CurrentUser::GetUserID(state);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(rows(), QStringList({"1|someone|X", "2|O'Neil|COUNTY"}));
    EXPECT_EQ(CurrentUser::GetUserID(state), 2);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_P(CurrentUserTest, NoUserNameIsTheUnknownUserWithAWarning)
{
    if (GetParam() == TestDatabases::Kind::Postgres)
        SKIP_WITHOUT_TEST_PG();
    ASSERT_TRUE(open());
    EnvValue user("USERNAME", QByteArray());
    EnvValue domain("USERDOMAIN", QByteArray());

    EXPECT_EQ(CurrentUser::GetUserID(state), 1);
    EXPECT_EQ(rows(), QStringList({"1|<UNKNOWN>|"}));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompter.shown()[0].text,
              "Unable to determine user name.\r\nThe user for tasks will be set to <UNKNOWN>.");
}

TEST_P(CurrentUserTest, AFailedStatementIsReportedAndGivesZero)
{
    if (GetParam() == TestDatabases::Kind::Postgres)
        SKIP_WITHOUT_TEST_PG();
    ASSERT_TRUE(open());
    ASSERT_TRUE(exec("DROP TABLE \"Users\""));
    EnvValue user("USERNAME", "O'Neil");

    EXPECT_EQ(CurrentUser::GetUserID(state), 0);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("An error occurred in the Function, frmStart.GetUserID, of Marrowby Administrator 4.2."));
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT ")) << errors[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, CurrentUserTest,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });
