// The dialect's output is run on each kind of database, not only compared as text.
#include "platform/db/DatabaseType.h"
#include "platform/db/SqlDialect.h"
#include "TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Each test starts from a new Parcels table of three rows on the kind of database given as
// parameter. Its statements are written in the base dialect and go through exec or column, which
// convert them for m_type before running them.
class DialectOnDatabase : public ::testing::TestWithParam<TestDatabases::Kind> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp returns at once and keeps the test body from running, so no connection
        // is tried.
        if (GetParam() == TestDatabases::Kind::Postgres && !TestDatabases::HavePostgres())
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        m_conn = m_dbs.OpenConnection(GetParam());
        ASSERT_FALSE(m_conn.isEmpty()) << "cannot open a database of this kind";
        QString error;
        // The type has to be known before the first exec, since ConvertSql, EscapeText and
        // DateLiteral all take it.
        m_type = m_dialect.GetDatabaseType(m_conn, error);
        exec("CREATE TABLE [Parcels] ([ID] INTEGER, [PIN] VARCHAR(20), [NOTE] VARCHAR(40), [MODDATE] "
             "TIMESTAMP)");
        // AB_1 and ABX1 differ only where the underscore stands, so a LIKE that takes it for a
        // wildcard finds both. Two of the notes hold a quote, to take EscapeText through a real
        // insert.
        const char *rows[][3] = {{"1", "AB_1", "it's"}, {"2", "ABX1", "plain"}, {"3", "CD12", "o'k"}};
        // The ID also gives the day: row 2 is stored with 2024-01-02 10:30:00.
        for (const auto &r : rows)
            exec(QStringLiteral(
                     "INSERT INTO [Parcels] ([ID], [PIN], [NOTE], [MODDATE]) VALUES (%1, '%2', '%3', %4)")
                     .arg(r[0], m_dialect.EscapeText(m_type, r[1]), m_dialect.EscapeText(m_type, r[2]),
                          m_dialect.DateLiteral(m_type, QStringLiteral("2024-01-0%1 10:30:00").arg(r[0]),
                                                true)));
    }

    // A failed ASSERT leaves only this function, not its caller, so SetUp goes on to the next
    // statement after a failure.
    void exec(const QString &base)
    {
        QSqlQuery q(QSqlDatabase::database(m_conn, false));
        const QString sql = m_dialect.ConvertSql(m_type, base);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
    }

    // The first column of every row, as text; the record's first field name in *column.
    QStringList column(const QString &base, QString *firstName = nullptr)
    {
        QSqlQuery q(QSqlDatabase::database(m_conn, false));
        const QString sql = m_dialect.ConvertSql(m_type, base);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failed statement the list comes back empty.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
        if (firstName)
            *firstName = q.record().fieldName(0);
        QStringList values;
        while (q.next())
            values << m_dialect.VariantToText(q.value(0));
        return values;
    }

    TestDatabases m_dbs;
    SqlDialect m_dialect;
    QString m_conn;
    long m_type = -1;
};

} // namespace

TEST_P(DialectOnDatabase, BaseDialectStatementsReturnWhatTheyMean)
{
    // Counts on byte order, where "_" comes after "X": descending gives CD12, AB_1, ABX1, and the
    // first two are kept.
    EXPECT_EQ(column("SELECT TOP 2 [PIN] FROM [Parcels] ORDER BY [PIN] DESC"), QStringList({"CD12", "AB_1"}));
    EXPECT_EQ(column("SELECT [PIN] FROM [Parcels] WHERE [PIN] LIKE 'AB{_}%'"), QStringList({"AB_1"}));
    // The row limit has to stay inside the subquery: it yields ID 3 alone, and so CD12.
    EXPECT_EQ(column("SELECT [PIN] FROM [Parcels] WHERE [ID] IN (SELECT TOP 1 [ID] FROM [Parcels] ORDER BY "
                     "[ID] DESC)"),
              QStringList({"CD12"}));
    QString name;
    EXPECT_EQ(
        column(
            "SELECT SUBSTRING([PIN],1,2) + '-' + SUBSTRING([PIN],3,2) AS [Key] FROM [Parcels] WHERE [ID]=3",
            &name),
        QStringList({"CD-12"}));
    // The alias must keep its case. PostgreSQL would fold an unquoted name to "key".
    EXPECT_EQ(name.toStdString(), "Key");
    // The length is in bytes: each PIN has four characters, which take 4 bytes in a one-byte
    // encoding and 8 in a two-byte one.
    EXPECT_EQ(column("SELECT COUNT(*) FROM [Parcels] WHERE DATALENGTH([PIN]) IN (4, 8)"), QStringList({"3"}));
    EXPECT_EQ(column("SELECT [NOTE] FROM [Parcels] WHERE [NOTE] = 'it''s'"), QStringList({"it's"}));
    EXPECT_EQ(column("SELECT '[x] + TOP 3 {_}' AS [L] FROM [Parcels] WHERE [ID]=1"),
              QStringList({"[x] + TOP 3 {_}"}));
}

TEST_P(DialectOnDatabase, DateLiteralsAndDateTestsWork)
{
    // Month first: this is 2 January and meets row 2, which was stored from the ISO form. Read day
    // first it would be 1 February and match nothing.
    const QString literal = m_dialect.DateLiteral(m_type, "1/2/2024 10:30:00 AM", true);
    EXPECT_EQ(column("SELECT [ID] FROM [Parcels] WHERE [MODDATE] = " + literal), QStringList({"2"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM [Parcels] WHERE ISDATE([MODDATE]) = 1"), QStringList({"3"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM [Parcels] WHERE ISDATE([NOTE]) = 1"), QStringList({"0"}));
}

TEST_P(DialectOnDatabase, OwnerQualifiedNamesReachTheTable)
{
    // SQLite calls its main database "main", which stands in the owner's place; on PostgreSQL the
    // owner is the project's schema.
    const QString owner = GetParam() == TestDatabases::Kind::Postgres ? m_dbs.ProjectOf(m_conn)->Schema()
                                                                      : QStringLiteral("main");
    const QString table = m_dialect.QuoteIdentifier(m_type, owner + ".Parcels");
    EXPECT_EQ(column("SELECT COUNT(*) FROM " + table), QStringList({"3"}));
}

// The kind's name becomes the end of the test's name, so it must be unique and made of characters
// GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(AllKinds, DialectOnDatabase,
                         ::testing::Values(TestDatabases::Kind::Sqlite, TestDatabases::Kind::Postgres,
                                           TestDatabases::Kind::OdbcSqlite),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });
