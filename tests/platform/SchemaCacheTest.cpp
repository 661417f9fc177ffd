/*
 * Follows one SQLite table through the schema cache while its columns change. Whether the first
 * recordset is still open decides if the next Get() serves the old rows or reads new ones.
 */
#include "platform/db/SchemaCache.h"
#include "platform/db/SchemaRecordset.h"
#include "TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

void exec(const QString &conn, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(conn, false));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

} // namespace

TEST(SchemaCache, ClosedRowsAreReadAgainAndOpenOnesServedAsACopy)
{
    TestDatabases dbs;
    const QString conn = dbs.OpenConnection(TestDatabases::Kind::Sqlite);
    ASSERT_FALSE(conn.isEmpty());
    exec(conn, "CREATE TABLE t (a INTEGER)");
    SchemaCache cache;

    const auto kept = cache.Get(SchemaCache::Column, conn, QString("t"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Count(), 1);
    // From here a cached answer has one column and a new read has two, so the counts below tell
    // them apart.
    exec(conn, "ALTER TABLE t ADD COLUMN b TEXT");
    const auto copy = cache.Get(SchemaCache::Column, conn, QString("t"));
    EXPECT_NE(copy.get(), kept.get());
    EXPECT_EQ(copy->Count(), 1) << "an entry still open is served from the cache";
    EXPECT_EQ(cache.EntryCount(), 1);

    // The copy stays open; closing the first recordset alone is enough.
    kept->Close();
    const auto fresh = cache.Get(SchemaCache::Column, conn, QString("t"));
    EXPECT_EQ(fresh->Count(), 2) << "a closed entry is read again";
    EXPECT_EQ(cache.EntryCount(), 1);

    EXPECT_EQ(cache.Get("Other", conn, QString("t")), nullptr);
    const auto tables = cache.Get("Other", conn, std::nullopt);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->Text(0, "TABLE_NAME").toStdString(), "t");
    const auto one = cache.Get(SchemaCache::Table, conn, QString("main.T"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Count(), 0) << "SQLite tables have no owner";
}
