// Data link definitions opened and tested through unixODBC (a user DSN of
// the test's odbc.ini over the SQLite3 driver) and through data-link files.

#include "platform/db/ProjectConnection.h"
#include "TestDatabases.h"
#include "base/model/clsDatalink.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// gtest builds a new object of this class for each TEST_F, so the data source and its Parcels
// table are made before each test body; a test adds only the files or odbc.ini sections it needs.
class DatalinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto project = dbs.OdbcSqliteProject();
        dsn = project->DataSource();
        // Give the source one table, so that the proof of the open has something to list.
        const QString name = project->Connection();
        // An empty name means the open failed. The fatal assertion also keeps the test body from
        // running on a source that never opened.
        ASSERT_FALSE(name.isEmpty()) << project->LastError().toStdString();
        {
            // The block ends the query and its database handle before CloseConnection() below,
            // since Qt wants no query left on a connection that is being taken down. The false
            // only looks the connection up and does not open it.
            QSqlQuery q(QSqlDatabase::database(name, false));
            ASSERT_TRUE(q.exec("CREATE TABLE Parcels (ID INTEGER)"));
        }
        project->CloseConnection();
    }

    QString writeFile(const QString &fileName, const QString &content)
    {
        const QString path = dbs.Folder() + '/' + fileName;
        QFile f(path);
        // A non-fatal EXPECT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns a QString. The file closes when f goes out of scope, so
        // its content is written before the caller uses the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(content.toUtf8());
        return path;
    }

    // Appends a data source of its own to the test's odbc.ini.
    void addDataSource(const QString &name, const QString &body)
    {
        QFile ini(TestDatabases::OdbcIniFile());
        ASSERT_TRUE(ini.open(QIODevice::Append | QIODevice::Text));
        // Both places are filled by one arg() call, so a %1 inside the body would stay as it is.
        // The blank line sets the section apart from the next one appended.
        ini.write(QString("[%1]\n%2\n\n").arg(name, body).toUtf8());
    }

    static clsDatalink link(const QString &type, const QString &source, const QString &user = QString(),
                            const QString &password = QString())
    {
        clsDatalink d;
        d.setConnectionType(type);
        d.setConnectionString(source);
        d.setUserName(user);
        d.setPassword(password);
        return d;
    }

    TestDatabases dbs;
    QString dsn;
};

TEST_F(DatalinkTest, StartsUntestedAndUnopened)
{
    clsDatalink d;
    EXPECT_FALSE(d.ConnectionValid());
    EXPECT_EQ(d.ConnectionError(), "");
    EXPECT_EQ(d.ConnectionStatus(), "Checking...");
}

TEST_F(DatalinkTest, OpensAndVerifiesAnOdbcDataSource)
{
    clsDatalink d = link("DSN", dsn);
    const QString name = d.GetConnection();
    ASSERT_FALSE(name.isEmpty()) << d.ConnectionError().toStdString();
    EXPECT_TRUE(d.ConnectionValid());
    // With false the lookup does not open a closed connection, so isOpen() tells what
    // GetConnection() itself left behind.
    EXPECT_TRUE(QSqlDatabase::database(name, false).isOpen());
    EXPECT_TRUE(QSqlDatabase::database(name, false).tables().contains("Parcels", Qt::CaseInsensitive));
    // GetConnection() leaves a named connection for the caller to remove. The handles above were
    // temporaries and are gone by now, as Qt wants before a removal.
    ProjectConnection::RemoveConnection(name);

    d.testConnection();
    EXPECT_EQ(d.ConnectionStatus(), "Verified");
    EXPECT_TRUE(d.ConnectionValid());
    EXPECT_EQ(d.ConnectionError(), "");
}

TEST_F(DatalinkTest, FindsADataSourceNamedInAnotherLetterCase)
{
    clsDatalink d = link("DSN", dsn.toUpper(), "   ", "ignored");
    d.testConnection();
    EXPECT_EQ(d.ConnectionStatus(), "Verified") << d.ConnectionError().toStdString();
    EXPECT_EQ(d.ConnectionString(), dsn.toUpper()) << "the name stays as the holder gave it";
}

TEST_F(DatalinkTest, OpensAndVerifiesADataLinkFile)
{
    // The source follows a section head and a remark, so reading has to get past both to the text
    // that starts with odbc:.
    const QString udl =
        writeFile("source.udl", "[oledb]\n; Everything after this line is a source\nodbc:" + dsn + "\n");
    clsDatalink d = link("UDL", udl);
    const QString name = d.GetConnection();
    ASSERT_FALSE(name.isEmpty()) << d.ConnectionError().toStdString();
    EXPECT_TRUE(d.ConnectionValid());
    ProjectConnection::RemoveConnection(name);

    d.testConnection();
    EXPECT_EQ(d.ConnectionStatus(), "Verified");
}

TEST_F(DatalinkTest, MissingSourcesAreNamedInErrorAndStatus)
{
    struct Case {
        const char *type;
        QString source;
        const char *expected;
    };
    const Case cases[] = {
        {"DSN", "NoSuchMarrowbySource", "Missing DSN"},
        {"UDL", dbs.Folder() + "/absent.udl", "Missing UDL"},
    };
    for (const Case &c : cases) {
        clsDatalink d = link(c.type, c.source);
        d.testConnection();
        EXPECT_EQ(d.ConnectionStatus(), c.expected);
        EXPECT_EQ(d.ConnectionError(), c.expected);
        EXPECT_FALSE(d.ConnectionValid());

        EXPECT_TRUE(d.GetConnection().isEmpty());
        EXPECT_FALSE(d.ConnectionValid());
        EXPECT_FALSE(d.ConnectionError().isEmpty());
    }
}

TEST_F(DatalinkTest, ATypeInLowerCaseIsNeitherKind)
{
    // The type is matched by letter case, unlike the data source name, which another test finds in
    // upper case.
    clsDatalink d = link("dsn", dsn);
    EXPECT_TRUE(d.GetConnection().isEmpty());
    EXPECT_FALSE(d.ConnectionValid());
    EXPECT_FALSE(d.ConnectionError().isEmpty());

    // Runs after the failed GetConnection(), so the empty error expected below shows that
    // testConnection() clears the old one, even when the type matches neither kind and the status
    // stays as it started.
    d.testConnection();
    EXPECT_EQ(d.ConnectionStatus(), "Checking...");
    EXPECT_FALSE(d.ConnectionValid());
    EXPECT_EQ(d.ConnectionError(), "");
}

TEST_F(DatalinkTest, AFailedOpenIsAnErrorThatDoesNotShowThePassword)
{
    // The section exists, so the source is not missing, but its driver cannot be loaded: hence
    // "Error" and not "Missing DSN".
    addDataSource("MarrowbyBroken", "Driver=NoSuchDriverAnywhere");
    clsDatalink d = link("DSN", "MarrowbyBroken", "clerk", "s3cret-Pa55");
    d.testConnection();
    EXPECT_EQ(d.ConnectionStatus(), "Error");
    EXPECT_FALSE(d.ConnectionValid());
    EXPECT_FALSE(d.ConnectionError().isEmpty());
    EXPECT_FALSE(d.ConnectionError().contains("s3cret-Pa55"));

    EXPECT_TRUE(d.GetConnection().isEmpty());
    EXPECT_FALSE(d.ConnectionError().contains("s3cret-Pa55"));
}

// psqlODBC reports every failed connect as SQLSTATE 08001, so a refused
// login through it is an "Error"; what matters here is that it fails and
// keeps the password to itself.
TEST_F(DatalinkTest, ALoginTheServerRefusesFailsWithoutShowingThePassword)
{
    SKIP_WITHOUT_TEST_PG();
    const QString host = TestDatabases::PostgresSetting("host", "127.0.0.1");
    const QString port = TestDatabases::PostgresSetting("port", "5432");
    addDataSource(
        "MarrowbyPg",
        QString("Driver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=postgres").arg(host, port));
    clsDatalink d = link("DSN", "MarrowbyPg", "no_such_marrowby_clerk", "s3cret-Pa55");
    d.testConnection();
    EXPECT_FALSE(d.ConnectionValid());
    EXPECT_TRUE(d.ConnectionStatus() == "Error" || d.ConnectionStatus() == "Login Failed")
        << d.ConnectionStatus().toStdString();
    EXPECT_TRUE(d.ConnectionError().contains("no_such_marrowby_clerk")) << d.ConnectionError().toStdString();
    EXPECT_FALSE(d.ConnectionError().contains("s3cret-Pa55"));

    // The same data source must open with another login, which shows that the refusal above came
    // from the login and not from the host, port or driver.
    clsDatalink good = link("DSN", "MarrowbyPg", "postgres", "");
    good.testConnection();
    EXPECT_EQ(good.ConnectionStatus(), "Verified") << good.ConnectionError().toStdString();
}

TEST(DatalinkShape, TheDataShapingTextNamesTheSourceAndItsLoginForADataSourceOnly)
{
    struct Case {
        const char *type, *user, *password, *expected;
    };
    // A user of blanks drops pwd as well as uid, though a password is given. The last two cases
    // expect an empty text: a UDL type, and "dsn", which is not "DSN".
    const Case cases[] = {
        {"DSN", "clerk", "pw",
         "Provider=MSDatashape.1;Persist Security Info=False;Data Source=Parcels;"
         "Data Provider=MSDASQL.1;uid=clerk;pwd=pw"},
        {"DSN", "  ", "pw",
         "Provider=MSDatashape.1;Persist Security Info=False;Data Source=Parcels;"
         "Data Provider=MSDASQL.1"},
        {"UDL", "clerk", "pw", ""},
        {"dsn", "", "", ""},
    };
    for (const Case &c : cases) {
        clsDatalink link;
        link.setConnectionType(c.type);
        link.setConnectionString("Parcels");
        link.setUserName(c.user);
        link.setPassword(c.password);
        EXPECT_EQ(link.getShapeConnectionString(), QString(c.expected)) << c.type;
        // A new object starts out not valid, so true here is the work of
        // getShapeConnectionString(), also in the two cases whose text is empty.
        EXPECT_TRUE(link.ConnectionValid()) << c.type;
        EXPECT_TRUE(link.ConnectionError().isEmpty());
    }
}

TEST(DatalinkStatus, RefusedLoginsAreToldApartFromOtherFailures)
{
    struct Case {
        const char *nativeCode;
        const char *status;
    };
    // In "01000;28000" the login code stands second, so the status must come from the whole list
    // of codes and not from the first alone.
    const Case cases[] = {
        {"28000", "Login Failed"}, {"28P01", "Login Failed"}, {"01000;28000", "Login Failed"},
        {"08001", "Error"},        {"IM002", "Error"},        {"", "Error"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            clsDatalink::StatusOfFailure(QSqlError("driver", "db", QSqlError::ConnectionError, c.nativeCode)),
            c.status)
            << c.nativeCode;
}

} // namespace

// A PostgreSQL source through ODBC that sets its own wait for a server that
// does not answer (libpq's connect_timeout in the driver's pqopt, in the data
// source or in a data-link file's connection text): the view adds no wait of its own, which
// the driver would refuse beside it.
TEST_F(DatalinkTest, APostgresSourceWithItsOwnConnectWaitOpens)
{
    if (!TestDatabases::HavePostgres())
        GTEST_SKIP() << "no PostgreSQL server for the tests";
    const QString plain = "MarrowbyDatalinkPg";
    const QString ownWait = "MarrowbyDatalinkPgOwnWait";
    TestDatabases::AddPostgresDataSource(plain, "public");
    TestDatabases::AddPostgresDataSource(ownWait, "public", 0, false, "pqopt=connect_timeout=5\n");
    // In a connection text the braces hold connect_timeout=5 together as one value. The file names
    // the plain source, so the only wait set is the one in this text.
    const QString udl = writeFile("own-wait.udl", "odbc:DRIVER={PostgreSQL Unicode};DSN=" + plain +
                                                      ";pqopt={connect_timeout=5}\n");
    // The plain source comes last and sets no wait, so the check has to pass with and without one.
    const struct {
        const char *type;
        QString source;
    } cases[] = {{"DSN", ownWait}, {"UDL", udl}, {"DSN", plain}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        clsDatalink d = link(c.type, c.source);
        d.testConnection();
        EXPECT_EQ(d.ConnectionStatus(), "Verified") << d.ConnectionError().toStdString();
    }
}
