// A linked view's own connection over the sample's linked database through
// ODBC (SQLite3 and PostgreSQL Unicode drivers): the related-row test, the
// related values of a grid's filling, counts, rows and the failures.
#include "CommitCut.h"
#include "LinkedSample.h"
#include "BareProgramState.h"

#include "base/state/ProgramState.h"
#include "outside/LinkedViewConnection.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LostConnection.h"
#include "platform/db/OdbcDriverManager.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Each test runs once for each driver in the list at the end of the file. Tests reach the
// connection under test through connection, and use linked to set up tables and check them from
// outside.
class LinkedViewConnectionTest : public ::testing::TestWithParam<LinkedSample::Backend>,
                                 protected BareProgramState {
protected:
    // A skip or a failed assertion here ends SetUp early, and the test body is then not run, so no
    // test meets a null connection.
    void SetUp() override
    {
        linked = LinkedSample::Create(GetParam());
        if (linked->Skipped())
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
        connection = std::make_unique<LinkedViewConnection>(state);
    }
    LinkedViewConnection::Opened open(const QString &view = "APPRAISAL", const QString &field = "PIN")
    {
        return connection->Open(linked->Dsn(), "", "", view, field);
    }

    // Declared before the connection and therefore destroyed after it, so the sample outlasts the
    // connection that uses it.
    std::unique_ptr<LinkedSample> linked;
    std::unique_ptr<LinkedViewConnection> connection;
};

TEST_P(LinkedViewConnectionTest, JoinValuesFindTheirRowsBound)
{
    ASSERT_EQ(open(), LinkedViewConnection::Opened::Ready) << qPrintable(connection->ErrorText());
    EXPECT_NE(connection->DatabaseType(), -1);
    EXPECT_TRUE(connection->HasRelatedRecord("0104001004000"));
    EXPECT_FALSE(connection->HasRelatedRecord("0104001003000"));
    // Pasted into the statement text, this value would make the condition true for every row. As a
    // bound value it is only a string that no row has.
    EXPECT_FALSE(connection->HasRelatedRecord("x' OR '1'='1"));
    EXPECT_EQ(connection->Count("0104001004000"), 3);
    EXPECT_EQ(connection->Count("0104001001000"), 2);
    EXPECT_EQ(connection->Count("O'Brien"), 0) << "an apostrophe is no error";

    // The list has a value without rows, an empty one and a duplicate. The result keeps each value
    // that has rows once, and leaves the other two out.
    const QSet<QString> found = connection->RelatedValues(
        {"0104001001000", "0104001002000", "0104001003000", "0104001005000", "", "0104001001000"});
    EXPECT_EQ(found, (QSet<QString>{"0104001001000", "0104001002000", "0104001005000"}));

    QString lastQuery;
    ProjectSql::SetStatementHook([&](const QString &sql) { lastQuery = sql; });
    const LinkedViewConnection::Rows rows = connection->ReadRows("0104001004000", "ASSESSED", true);
    // The hook refers to a local variable, so it has to be removed before that variable goes out
    // of scope.
    ProjectSql::SetStatementHook({});
    ASSERT_EQ(rows.values.size(), 3);
    const int assessed = rows.fields.indexOf("ASSESSED");
    // Descending order puts 150250 first and 61000 last of the three.
    EXPECT_EQ(rows.values.at(0).at(assessed).toInt(), 150250);
    EXPECT_EQ(rows.values.at(2).at(assessed).toInt(), 61000);
    EXPECT_TRUE(lastQuery.contains("ASSESSED\" DESC")) << lastQuery.toStdString();

    // Rows of equal value come in the order of the table's key, whichever
    // way the column is sorted.
    for (bool descending : {false, true}) {
        // Both rows have the same owner, so the sort leaves them tied and CARDID decides. It stays
        // ascending in both passes, so turning the sort round doesn't shuffle equal rows.
        const LinkedViewConnection::Rows same = connection->ReadRows("0104001001000", "OWNER", descending);
        const int card = same.fields.indexOf("CARDID");
        ASSERT_EQ(same.values.size(), 2);
        EXPECT_EQ(same.values.at(0).at(card).toInt(), 1) << descending;
        EXPECT_EQ(same.values.at(1).at(card).toInt(), 2) << descending;
    }
    EXPECT_TRUE(connection->RowsStatement("OWNER", true).endsWith("DESC, \"CARDID\" ASC"))
        << connection->RowsStatement("OWNER", true).toStdString();
    // When the sorted column is the key itself there are no ties left to settle, so no second
    // column is added.
    EXPECT_FALSE(connection->RowsStatement("CARDID", true).contains("ASC"))
        << connection->RowsStatement("CARDID", true).toStdString();
}

TEST_P(LinkedViewConnectionTest, ANumericJoinColumnTakesNumbersAndNothingElse)
{
    // The join column holds numbers, so the text asked for has to be one. Blanks around it are
    // accepted, while "7a" finds nothing and raises no error.
    ASSERT_EQ(open("APPRAISAL", "CARDID"), LinkedViewConnection::Opened::Ready);
    EXPECT_TRUE(connection->HasRelatedRecord("7"));
    EXPECT_TRUE(connection->HasRelatedRecord(" 7 "));
    EXPECT_FALSE(connection->HasRelatedRecord("7a"));
    // The results are the texts that were asked for. 8 is a number without a row and "x" is no
    // number; both are just left out.
    EXPECT_EQ(connection->RelatedValues({"1", "7", "8", "x"}), (QSet<QString>{"1", "7"}));
}

TEST_P(LinkedViewConnectionTest, ThingsThatAreNotThereAreToldApart)
{
    // Three failures, three outcomes: a source that can't be reached and a missing table come back
    // as results, while a missing column throws. The connection ends up closed in the last two, as
    // checked below.
    EXPECT_EQ(connection->Open("NoSuchDataSource", "", "", "APPRAISAL", "PIN"),
              LinkedViewConnection::Opened::Unreachable);
    EXPECT_FALSE(connection->ErrorText().isEmpty());
    EXPECT_EQ(open("NO_SUCH_TABLE"), LinkedViewConnection::Opened::MissingTable);
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_THROW(open("APPRAISAL", "NOSUCHCOLUMN"), DatabaseError);
    EXPECT_FALSE(connection->IsOpen());
    // On a closed connection the questions answer "none" and don't throw, so a caller needs no
    // check of its own first.
    EXPECT_FALSE(connection->HasRelatedRecord("0104001004000"));
    EXPECT_EQ(connection->Count("0104001004000"), 0);
}

TEST_P(LinkedViewConnectionTest, AnEditedValueIsWrittenToItsRowOnly)
{
    ASSERT_EQ(open(), LinkedViewConnection::Opened::Ready);
    const LinkedViewConnection::Rows rows = connection->ReadRows("0104001001000", "CARDID", false);
    ASSERT_EQ(rows.values.size(), 2);
    // The whole row as it was read is passed along with the index of the column to change, because
    // those values are what the row is found by. The second of the two rows is edited, and the
    // apostrophe has to arrive intact.
    connection->UpdateValue(rows.fields, rows.values.at(1), rows.fields.indexOf("OWNER"), "O'Hara");
    // Read through the sample's own connection, not the one that wrote, so the new value is seen
    // only if it was really committed. The first row must still have its old owner.
    QSqlQuery q(linked->Database());
    ASSERT_TRUE(
        q.exec("SELECT \"OWNER\" FROM \"APPRAISAL\" WHERE \"PIN\" = '0104001001000' ORDER BY \"CARDID\""));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Ada Brenner");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "O'Hara");
}

// An edit whose connection is cut as it is kept tells what the linked table
// holds: the commit the server took is saved (nothing said), one it never
// saw is told as not saved; the row holds the value once or not at all.
TEST_P(LinkedViewConnectionTest, AnEditCutAsItIsKeptIsToldAsTheTableHoldsIt)
{
    if (GetParam() != LinkedSample::Backend::PostgresOdbc)
        GTEST_SKIP() << "a server's connection";
    const QString host = TestDatabases::PostgresSetting("host", "127.0.0.1");
    const int port = TestDatabases::PostgresSetting("port").toInt();
    for (const auto mode : {CommitCut::Mode::CutAfterCommit, CommitCut::Mode::CutBeforeCommit}) {
        const bool kept = mode == CommitCut::Mode::CutAfterCommit;
        SCOPED_TRACE(kept ? "cut after the server took the COMMIT" : "cut before the COMMIT reached it");
        // Sits between the driver and the server. The data source below is given the port this
        // listens on, so all the traffic of the tested connection passes through it.
        CommitCut proxy(host, port);
        const int through = proxy.Listen();
        // Gives each pass a data source name of its own, since each has a new proxy with its own
        // port.
        static int added = 0;
        const QString dsn = QString("MarrowbyLinkedCut%1").arg(++added);
        TestDatabases::AddPostgresDataSource(dsn, linked->Schema(), through);
        ASSERT_EQ(connection->Open(dsn, "", "", "APPRAISAL", "PIN"), LinkedViewConnection::Opened::Ready)
            << qPrintable(connection->ErrorText());
        const LinkedViewConnection::Rows rows = connection->ReadRows("0104001001000", "CARDID", false);
        ASSERT_EQ(rows.values.size(), 2);
        const QString owner = kept ? "Kept Owner" : "Lost Owner";
        // Set only after the connection is open and the rows are read, so it is the edit's own
        // COMMIT that is cut and nothing earlier.
        proxy.mode = mode;
        // Stays 0 when nothing is thrown, which is the right outcome when the server took the
        // COMMIT before the cut.
        long number = 0;
        try {
            connection->UpdateValue(rows.fields, rows.values.at(1), rows.fields.indexOf("OWNER"), owner);
        } catch (const DatabaseError &e) {
            number = e.Number();
        }
        EXPECT_TRUE(proxy.cut.load());
        proxy.mode = CommitCut::Mode::Pass;
        EXPECT_EQ(number, kept ? 0 : ErrorNumber::ConnectionLostNothingSaved);
        // Asks the server past the proxy, so the answer does not depend on the connection that was
        // cut. It must agree with what was reported: one row when nothing was said, none when the
        // edit was told as lost.
        QSqlQuery q(linked->Database());
        ASSERT_TRUE(q.exec(QString("SELECT COUNT(*) FROM \"APPRAISAL\" WHERE \"OWNER\" = '%1'").arg(owner)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), kept ? 1 : 0) << "the table as the clerk was told";
        // Closed while the proxy still exists, as the proxy is destroyed at the end of this pass.
        connection->Close();
        LostConnection::EndEvent();
    }
}

// An edit writes one row or nothing: the row is matched by a key the table
// has, or by all its values (pictures included) in a table without one; a
// match of no row or of many is refused and nothing changes.
TEST_P(LinkedViewConnectionTest, AnEditChangesExactlyOneRowOrIsRefused)
{
    const bool postgres = GetParam() == LinkedSample::Backend::PostgresOdbc;
    const QString blob = postgres ? "BYTEA" : "BLOB";
    QSqlDatabase db = linked->Database();
    // The assertions inside return from this lambda only. A failed statement marks the test as
    // failed, but the lines after the call still run.
    const auto exec = [&](const QString &sql, const QVariantList &values = {}) {
        QSqlQuery q(db);
        if (values.isEmpty()) {
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    };
    exec("CREATE TABLE \"CARDS\" (\"PIN\" VARCHAR(20), \"OWNER\" VARCHAR(60), \"PHOTO\" " + blob + ")");
    exec(
        "CREATE TABLE \"TAGGED\" (\"TAG\" VARCHAR(10) NOT NULL, \"PIN\" VARCHAR(20), \"OWNER\" VARCHAR(60))");
    // This table has no primary key, but the index on a column that can't be null still picks out
    // one row. CARDS has neither, so its rows can be found only by comparing all their values.
    exec("CREATE UNIQUE INDEX \"TAGGED_TAG\" ON \"TAGGED\" (\"TAG\")");
    const QString insertCard = "INSERT INTO \"CARDS\" VALUES (?, ?, ?)";
    // Two cards that differ only in their photo, and two that do not differ at all.
    exec(insertCard, {"P1", "Ada", QByteArray("\x01\x02photo-one", 11)});
    // Eleven bytes: two control bytes and nine letters. The length is given so that the value is
    // taken as counted bytes.
    exec(insertCard, {"P1", "Ada", QByteArray("\x01\x02photo-two", 11)});
    // A null that still has the byte array type, so the driver knows what it binds. This pair is
    // later refused as two matches and not as none, so a null photo has to match a null photo; an
    // ordinary "= ?" would not do that.
    exec(insertCard, {"P2", "Bo", QVariant(QMetaType(QMetaType::QByteArray))});
    exec(insertCard, {"P2", "Bo", QVariant(QMetaType(QMetaType::QByteArray))});
    exec("INSERT INTO \"TAGGED\" VALUES ('A', 'P3', 'Cy'), ('B', 'P3', 'Cy')");
    exec(insertCard, {"P4", "Fay", QByteArray("photo-a")});
    exec(insertCard, {"P4", "Fay", QByteArray("photo-b")});

    const auto owners = [&](const QString &table, const QString &pin, const QString &order) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("SELECT \"OWNER\" FROM \"" + table + "\" WHERE \"PIN\" = '" + pin + "' ORDER BY " +
                           order));
        QStringList list;
        while (q.next())
            list << q.value(0).toString();
        return list;
    };
    // One edit with the change another user makes around it. That change comes either right after
    // the rows are read or, with atTheWrite, in the gap between the count and the UPDATE.
    struct Case {
        const char *name;
        QString table;
        QString pin;
        QString order;                   // of the rows read and of the owners checked
        std::function<void()> meanwhile; // another user's change after the read
        long refusal;                    // 0 when the edit is written
        QStringList owners;              // afterwards
        QString matchedBy;               // a condition the statement holds
        bool atTheWrite = false; // the change is made just before the UPDATE, after the count found one row
    };
    // The cases run in this order on the same tables, and later ones need what earlier ones left.
    // The first turns one P1 owner from Ada into Zoe, the third turns that Zoe into Eve, and the
    // fifth doubles the Eve row. -2147467259 is expected when several rows match and -2147217864
    // when none does.
    const Case cases[] = {
        {"a keyless row found by its photo",
         "CARDS",
         "P1",
         "\"PHOTO\"",
         {},
         0,
         {"Zoe", "Ada"},
         "\"PHOTO\" = ?"},
        {"a keyless row that has a twin", "CARDS", "P2", "\"OWNER\"", {}, -2147467259, {"Bo", "Bo"}, ""},
        {"a keyless row changed meanwhile",
         "CARDS",
         "P1",
         "\"PHOTO\"",
         [&] { exec("UPDATE \"CARDS\" SET \"OWNER\" = 'Eve' WHERE \"OWNER\" = 'Zoe'"); },
         -2147217864,
         {"Eve", "Ada"},
         ""},
        {"a row found by its unique index", "TAGGED", "P3", "\"TAG\"", {}, 0, {"Zoe", "Cy"}, "\"TAG\" = ?"},
        {"a keyless row that gains a twin before the write",
         "CARDS",
         "P1",
         "\"PHOTO\"",
         [&] { exec("INSERT INTO \"CARDS\" SELECT * FROM \"CARDS\" WHERE \"OWNER\" = 'Eve'"); },
         -2147467259,
         {"Eve", "Eve", "Ada"},
         "",
         true},
        {"a keyless row changed before the write",
         "CARDS",
         "P4",
         "\"PHOTO\"",
         [&] { exec("UPDATE \"CARDS\" SET \"OWNER\" = 'Gus' WHERE \"PIN\" = 'P4' AND \"OWNER\" = 'Fay'"); },
         -2147217864,
         {"Gus", "Gus"},
         "",
         true},
    };
    {
        // Confined to a block because Qt wants no handle to a connection left when removeDatabase
        // is called.
        QSqlDatabase probe = QSqlDatabase::addDatabase("QODBC", "index-probe");
        probe.setDatabaseName(linked->Dsn());
        ASSERT_TRUE(probe.open());
        // Checks first that the driver reports the index, as a list of column lists. The TAGGED
        // case rests on this.
        EXPECT_EQ(OdbcDriverManager::UniqueIndexes(probe, "TAGGED"), QList<QStringList>{QStringList{"TAG"}});
    }
    QSqlDatabase::removeDatabase("index-probe");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(c.table), LinkedViewConnection::Opened::Ready) << qPrintable(connection->ErrorText());
        const LinkedViewConnection::Rows rows =
            connection->ReadRows(c.pin, c.order.mid(1, c.order.size() - 2), false);
        ASSERT_EQ(rows.values.size(), 2);
        bool made = false;
        if (c.meanwhile && !c.atTheWrite)
            c.meanwhile();
        QString lastQuery;
        // Lets the test act in the middle of UpdateValue. In the fifth case the count has found
        // one row, then the twin is inserted, and the UPDATE meets two. The edit has to be undone,
        // which leaves Eve, Eve and Ada.
        ProjectSql::SetStatementHook([&](const QString &sql) {
            if (c.atTheWrite && !made && sql.startsWith("UPDATE")) {
                // Set before the change is made, so it happens once however many UPDATE statements
                // pass the hook.
                made = true;
                c.meanwhile();
            }
            lastQuery = sql;
        });
        try {
            connection->UpdateValue(rows.fields, rows.values.at(0), rows.fields.indexOf("OWNER"), "Zoe");
            // Reached only when the edit went through, so a case that expects a refusal fails
            // here.
            EXPECT_EQ(c.refusal, 0) << "written";
            EXPECT_TRUE(lastQuery.contains(c.matchedBy)) << lastQuery.toStdString();
            if (c.table == "TAGGED") {
                // With a unique index the other columns are left out of the condition, so the
                // statement ends right after the tag.
                EXPECT_TRUE(lastQuery.endsWith("WHERE \"TAG\" = ?")) << "the index alone finds the row";
            }
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.Number(), c.refusal) << e.Description().toStdString();
        }
        // Removed on both paths before the locals it refers to go out of scope, and before owners
        // is called.
        ProjectSql::SetStatementHook({});
        // Shows that the change in the gap was really made where the case asks for it. Otherwise
        // such a case would test nothing about that gap.
        EXPECT_EQ(made, c.atTheWrite);
        EXPECT_EQ(owners(c.table, c.pin, c.order), c.owners);
        connection->Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, LinkedViewConnectionTest,
                         ::testing::Values(LinkedSample::Backend::SqliteOdbc,
                                           LinkedSample::Backend::PostgresOdbc),
                         [](const auto &info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, and the names must differ from each other.
                             return info.param == LinkedSample::Backend::SqliteOdbc ? "SQLite3"
                                                                                    : "PostgreSQL";
                         });

} // namespace
