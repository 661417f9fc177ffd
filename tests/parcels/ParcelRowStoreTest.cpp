// The grid's row store gives back each value as the query gave it, whatever
// mix of types, NULLs and repeated texts a field holds.
#include "parcels/ParcelRowStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <utility>

namespace {

QString shown(const QVariant &v)
{
    return QString("%1:%2%3").arg(v.metaType().name(), v.toString(), v.isNull() ? " (null)" : "");
}

TEST(ParcelRowStore, EachValueComesBackAsTheQueryGaveIt)
{
    // One field per case, a row per value (SQLite keeps each value's own type).
    const QStringList fields = {
        "2, 2.5, NULL, 3, -0.0",   // whole numbers, then reals
        "2.5, NULL, 2, 1e300, 7",  // reals, then whole numbers
        "NULL, 4, 1.5, 'x', 2",    // whole numbers and reals, then a text
        "'Y', 'Y', '', NULL, 'N'", // short texts repeated, empty, NULL
        "'Y', 'A LONGER TEXT', 'Y', 'Y', 'N'",
        "NULL, NULL, 'ab', '', 'Grünfeld ✓'", // texts after NULLs, one of other scripts
        "9007199254740993, 0.1, NULL, NULL, -9007199254740993",
        "NULL, x'0102', x'', NULL, x'00ff'", // bytes
        "'ä', x'41', 3, 'é', NULL",          // a text, bytes and a number
    };
    QStringList rows;
    for (int r = 0; r < 5; ++r) {
        QStringList cells;
        for (const QString &field : fields)
            cells << field.split(", ").at(r);
        rows << "SELECT " + cells.join(", ");
    }
    const QString sql = rows.join(" UNION ALL ");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "row-store");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        // With no room made, too little and far too much; read forward
        // only and not.
        for (const auto &[expected, forwardOnly] :
             {std::pair{0, true}, std::pair{2, true}, std::pair{1000, true}, std::pair{0, false}}) {
            SCOPED_TRACE(QString("room %1, forward only %2").arg(expected).arg(forwardOnly).toStdString());
            QSqlQuery query(db);
            query.setForwardOnly(forwardOnly);
            ASSERT_TRUE(query.exec(sql));
            ParcelRowStore store;
            store.Read(query, expected);
            ASSERT_EQ(store.Rows(), 5);
            ASSERT_EQ(store.Fields(), fields.size());
            // Its rows were read from SQLite's statement, which is done with.
            EXPECT_FALSE(query.isActive());

            QSqlQuery again(db);
            ASSERT_TRUE(again.exec(sql));
            for (int r = 0; again.next(); ++r)
                for (int f = 0; f < store.Fields(); ++f) {
                    SCOPED_TRACE(QString("row %1 field %2").arg(r).arg(f).toStdString());
                    const QVariant want = again.value(f), got = store.Value(r, f);
                    EXPECT_EQ(shown(got), shown(want));
                    EXPECT_EQ(got.metaType(), want.metaType());
                    EXPECT_EQ(got, want);
                }
            EXPECT_FALSE(store.Value(5, 0).isValid());
            EXPECT_FALSE(store.Value(0, fields.size()).isValid());
        }
        // No rows at all, and a store read again.
        QSqlQuery none(db);
        none.setForwardOnly(true);
        ASSERT_TRUE(none.exec("SELECT 1, 'a' WHERE 0"));
        ParcelRowStore store;
        store.Read(none, 10);
        EXPECT_EQ(store.Rows(), 0);
        EXPECT_EQ(store.Fields(), 2);
        QSqlQuery one(db);
        one.setForwardOnly(true);
        ASSERT_TRUE(one.exec("SELECT 1, 'a'"));
        store.Read(one);
        EXPECT_EQ(store.Rows(), 1);
        EXPECT_EQ(store.Value(0, 1), QVariant(QString("a")));
    }
    QSqlDatabase::removeDatabase("row-store");
}

TEST(ParcelRowStore, FindsTheLastRowOfAWholeNumber)
{
    const QString sql = "SELECT 7, 7, 'a', NULL UNION ALL SELECT 5, NULL, 'b', NULL UNION ALL "
                        "SELECT 7, 2.5, 'c', NULL UNION ALL SELECT NULL, 0, 'd', NULL";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "row-store-find");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        query.setForwardOnly(true);
        ASSERT_TRUE(query.exec(sql));
        ParcelRowStore store;
        store.Read(query);
        EXPECT_EQ(store.LastRowOfInteger(0, 7), 2);
        EXPECT_EQ(store.LastRowOfInteger(0, 5), 1);
        EXPECT_EQ(store.LastRowOfInteger(0, 0), -1); // the NULL's place holds no 0
        EXPECT_EQ(store.LastRowOfInteger(0, 9), -1);
        EXPECT_EQ(store.LastRowOfInteger(1, 7), ParcelRowStore::NotIntegers); // a real among them
        EXPECT_EQ(store.LastRowOfInteger(2, 7), ParcelRowStore::NotIntegers);
        EXPECT_EQ(store.LastRowOfInteger(3, 0), -1); // NULLs only
        EXPECT_EQ(store.LastRowOfInteger(4, 0), ParcelRowStore::NotIntegers);
    }
    QSqlDatabase::removeDatabase("row-store-find");
}

} // namespace
