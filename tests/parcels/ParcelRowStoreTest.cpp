// The grid's row store gives back each value as the query gave it, whatever
// mix of types, NULLs and repeated texts a field holds, texts of any bytes on
// a register kept in UTF-8 or UTF-16 included; a statement that fails
// part-way gives the driver's error and no rows.
#include "parcels/LinkedSqlite.h"
#include "parcels/ParcelRowStore.h"
#include "platform/db/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <sqlite3.h>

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

// A row read again takes the values read, whatever their kind beside the
// field's (a text into a field of numbers, a NULL, a real among whole
// numbers), also when read again once more; the other rows keep theirs.
TEST(ParcelRowStore, ARowReadAgainTakesItsNewValuesAndLeavesTheOthers)
{
    const QStringList fields = {
        "2, 2.5, NULL, 3, -0.0",        "2.5, NULL, 2, 1e300, 7",
        "'Y', 'Y', '', NULL, 'N'",      "NULL, NULL, 'ab', '', 'Grünfeld ✓'",
        "NULL, NULL, NULL, NULL, NULL", "'ä', x'41', 3, 'é', NULL",
        "1, 2, 3, 4, 'five'",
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
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "row-store-replace");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QList<QVector<QVariant>> want;
        QSqlQuery values(db);
        ASSERT_TRUE(values.exec(sql));
        while (values.next()) {
            QVector<QVariant> row;
            for (int f = 0; f < fields.size(); ++f)
                row << values.value(f);
            want << row;
        }
        for (int from = 0; from < 5; ++from)
            for (int into = 0; into < 5; ++into) {
                SCOPED_TRACE(QString("row %1 into row %2").arg(from).arg(into).toStdString());
                QSqlQuery query(db);
                query.setForwardOnly(true);
                ASSERT_TRUE(query.exec(sql));
                ParcelRowStore store;
                store.Read(query);
                // Read again, then read again as it was (a text shorter, then
                // longer than the one it replaces, or the other way round).
                for (const int now : {from, into}) {
                    ASSERT_TRUE(store.ReplaceRow(into, want[now]));
                    for (int r = 0; r < 5; ++r)
                        for (int f = 0; f < fields.size(); ++f) {
                            const QVariant expected = want[r == into ? now : r][f], got = store.Value(r, f);
                            EXPECT_EQ(shown(got), shown(expected)) << "row " << r << " field " << f;
                            EXPECT_EQ(got.metaType(), expected.metaType()) << "row " << r << " field " << f;
                        }
                }
            }
        ParcelRowStore store;
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql));
        store.Read(query);
        EXPECT_FALSE(store.ReplaceRow(5, want[0]));
        EXPECT_FALSE(store.ReplaceRow(0, want[0].mid(1)));
    }
    QSqlDatabase::removeDatabase("row-store-replace");
}

// The rows that differ from another reading of the same fields, a field
// that held only NULLs in both readings among them.
TEST(ParcelRowStore, FindsTheRowsThatDifferFromAnotherReading)
{
    struct Case {
        const char *what;
        const char *rows;
        const char *extra; // a field more in the other reading
        QList<int> changed;
    };
    const QList<Case> cases = {
        {"the same rows", "(1, 'a', NULL), (2, 'b', NULL), (3, 'c', NULL)", "", {}},
        {"a text changed", "(1, 'a', NULL), (2, 'B', NULL), (3, 'c', NULL)", "", {1}},
        {"a NULL given a value", "(1, 'a', NULL), (2, 'b', NULL), (3, 'c', 7)", "", {2}},
        {"a row fewer", "(1, 'a', NULL), (2, 'b', NULL)", "", {2}},
        {"a field more", "(1, 'a', NULL), (2, 'b', NULL), (3, 'c', NULL)", ", 1", {0, 1, 2}},
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "row-store-changed");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery setup(db);
        ASSERT_TRUE(setup.exec("CREATE TABLE p (id INTEGER, name TEXT, note INTEGER)"));
        ASSERT_TRUE(setup.exec("INSERT INTO p VALUES (1, 'a', NULL), (2, 'b', NULL), (3, 'c', NULL)"));
        const auto read = [&db](const QString &sql) {
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
            ParcelRowStore store;
            store.Read(query);
            return store;
        };
        const ParcelRowStore before = read("SELECT id, name, note FROM p ORDER BY id");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            QSqlQuery other(db);
            ASSERT_TRUE(other.exec("DROP TABLE IF EXISTS q"));
            ASSERT_TRUE(other.exec("CREATE TABLE q (id INTEGER, name TEXT, note INTEGER)"));
            ASSERT_TRUE(other.exec(QString("INSERT INTO q VALUES %1").arg(c.rows)));
            const ParcelRowStore after =
                read(QString("SELECT id, name, note%1 FROM q ORDER BY id").arg(c.extra));
            EXPECT_EQ(before.ChangedRows(after), c.changed);
        }
    }
    QSqlDatabase::removeDatabase("row-store-changed");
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

// The rows of the statement as the driver gives them, next() by next().
QList<QVariantList> driverRows(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    EXPECT_TRUE(query.exec(sql)) << qPrintable(query.lastError().text());
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int f = 0; f < query.record().count(); ++f)
            row << query.value(f);
        rows << row;
    }
    return rows;
}

// Reads the statement into a store, through SQLite's statement and (with
// reals kept at high precision, which the store leaves to the driver) the
// driver's next() alone, and compares each cell with the driver's.
void expectTheDriversCells(QSqlDatabase &db, const QString &sql)
{
    const QList<QVariantList> want = driverRows(db, sql);
    for (const QSql::NumericalPrecisionPolicy policy : {QSql::LowPrecisionDouble, QSql::HighPrecision}) {
        SCOPED_TRACE(policy == QSql::LowPrecisionDouble ? "SQLite's statement" : "the driver's next()");
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(policy);
        ASSERT_TRUE(query.exec(sql));
        ParcelRowStore store;
        store.Read(query);
        // The rows were read from SQLite's statement, which is done with.
        EXPECT_EQ(query.isActive(), policy != QSql::LowPrecisionDouble);
        ASSERT_EQ(store.Rows(), want.size());
        for (int r = 0; r < want.size(); ++r)
            for (int f = 0; f < want[r].size(); ++f) {
                const QVariant got = store.Value(r, f);
                const QString gotText = got.toString(), wantText = want[r][f].toString();
                EXPECT_EQ(got.metaType(), want[r][f].metaType()) << "row " << r << " field " << f;
                EXPECT_EQ(QList<char16_t>(gotText.utf16(), gotText.utf16() + gotText.size()),
                          QList<char16_t>(wantText.utf16(), wantText.utf16() + wantText.size()))
                    << "row " << r << " field " << f;
            }
    }
}

// A table of texts made of the given bytes, one a row after a first plain
// one; the second field keeps them behind a NULL, the third behind a number.
QString textsOfBytes(QSqlDatabase &db, const QStringList &hexes)
{
    QSqlQuery make(db);
    EXPECT_TRUE(make.exec("CREATE TABLE texts (id INTEGER PRIMARY KEY, t TEXT, n TEXT, m)"));
    EXPECT_TRUE(make.exec("INSERT INTO texts VALUES (0, 'plain', NULL, 1)"));
    for (int i = 0; i < hexes.size(); ++i)
        EXPECT_TRUE(
            make.exec(QString("INSERT INTO texts VALUES (%1, CAST(x'%2' AS TEXT), CAST(x'%2' AS TEXT), "
                              "CAST(x'%2' AS TEXT))")
                          .arg(i + 1)
                          .arg(hexes[i])))
            << qPrintable(make.lastError().text());
    return "SELECT t, n, m FROM texts ORDER BY id";
}

TEST(ParcelRowStore, TextsOfAnyBytesComeBackAsTheDriverGivesThem)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "row-store-utf8");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        // The program's SQLite is the driver's: its statements are read straight.
        EXPECT_TRUE(LinkedSqlite::Runs(*db.driver()));
        const QString sql = textsOfBytes(db, {
                                                 "41c3a442",             // well-formed: A, U+00E4, B
                                                 "f09f9880",             // well-formed, beyond the BMP
                                                 "4180",                 // a lone continuation byte
                                                 "41bf42",               // another, between letters
                                                 "c0af",                 // overlong "/"
                                                 "e080af",               // overlong in three bytes
                                                 "f08080af",             // overlong in four bytes
                                                 "c2",                   // a two-byte sequence cut
                                                 "41e282",               // a three-byte sequence cut
                                                 "e2824141",             // cut, letters after
                                                 "eda080",               // a high surrogate
                                                 "edbfbf",               // a low surrogate
                                                 "eda0bdedb880",         // a surrogate pair in UTF-8
                                                 "efbfbe",               // U+FFFE
                                                 "41efbfbf42",           // U+FFFF
                                                 "efbfbd",               // U+FFFD itself
                                                 "f4908080",             // above U+10FFFF
                                                 "f5808080",             // no such lead byte
                                                 "fe41",                 // another
                                                 "efbbbf41",             // a byte-order mark first
                                                 "41efbbbf",             // one later
                                                 "efbbbfefbbbf",         // two marks
                                                 "410042",               // a NUL inside
                                                 "4142434445464748c0af", // eight plain bytes, then overlong
                                             });
        expectTheDriversCells(db, sql);
    }
    QSqlDatabase::removeDatabase("row-store-utf8");
}

TEST(ParcelRowStore, ARegisterInUtf16KeepsItsLoneSurrogates)
{
    for (const QString encoding : {"UTF-16le", "UTF-16be"}) {
        SCOPED_TRACE(encoding.toStdString());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "row-store-utf16");
            db.setDatabaseName(":memory:");
            ASSERT_TRUE(db.open());
            QSqlQuery pragma(db);
            ASSERT_TRUE(pragma.exec("PRAGMA encoding = '" + encoding + "'"));
            // The bytes are UTF-16 of the register's order.
            const auto units = [&](QStringList hexUnits) {
                QString bytes;
                for (const QString &unit : hexUnits)
                    bytes += encoding == "UTF-16le" ? unit.mid(2, 2) + unit.left(2) : unit;
                return bytes;
            };
            const QString sql = textsOfBytes(db, {
                                                     units({"0041", "00e4"}),         // A, U+00E4
                                                     units({"d83d", "de00"}),         // a surrogate pair
                                                     units({"d83d", "0041", "0042"}), // a lone high surrogate
                                                     units({"0041", "de00", "0042"}), // a lone low surrogate
                                                     units({"0041", "d83d"}),         // high at the end
                                                     units({"fffe", "ffff"}),
                                                 });
            expectTheDriversCells(db, sql);
        }
        QSqlDatabase::removeDatabase("row-store-utf16");
    }
}

// Fails the row whose value is the function's first argument, with the
// SQLite error code of its second.
void failRow(sqlite3_context *context, int, sqlite3_value **values)
{
    const int code = sqlite3_value_int(values[1]);
    if (sqlite3_value_int(values[0]) != sqlite3_value_int(values[2])) {
        sqlite3_result_int(context, 1);
        return;
    }
    sqlite3_result_error(context, "the register's row cannot be read", -1);
    sqlite3_result_error_code(context, code);
}

TEST(ParcelRowStore, AStatementFailingPartWayGivesTheDriversErrorAndNoRows)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "row-store-fails");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        sqlite3 *connection = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
        ASSERT_EQ(sqlite3_create_function(connection, "fail_row", 3, SQLITE_UTF8, nullptr, failRow, nullptr,
                                          nullptr),
                  SQLITE_OK);
        QSqlQuery make(db);
        ASSERT_TRUE(make.exec("CREATE TABLE parcels (id INTEGER PRIMARY KEY, pin TEXT)"));
        ASSERT_TRUE(make.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                              "INSERT INTO parcels SELECT i, printf('P%03d', i) FROM n"));
        // The driver's two ways with a failed step: an error read after the
        // statement's reset, others before it.
        for (const int code : {SQLITE_ERROR, SQLITE_CORRUPT, SQLITE_BUSY, SQLITE_CONSTRAINT_UNIQUE}) {
            for (const int failing : {2, 30}) {
                const QString sql =
                    QString("SELECT id, pin FROM parcels WHERE fail_row(%1, %2, id) ORDER BY id")
                        .arg(failing)
                        .arg(code);
                QSqlQuery plain(db);
                plain.setForwardOnly(true);
                ASSERT_TRUE(plain.exec(sql));
                while (plain.next()) {
                }
                const QSqlError want = plain.lastError();
                ASSERT_TRUE(want.isValid());
                for (const QSql::NumericalPrecisionPolicy policy :
                     {QSql::LowPrecisionDouble, QSql::HighPrecision}) {
                    SCOPED_TRACE(QString("code %1, row %2, %3")
                                     .arg(code)
                                     .arg(failing)
                                     .arg(policy == QSql::LowPrecisionDouble ? "SQLite's statement"
                                                                             : "the driver's next()")
                                     .toStdString());
                    QSqlQuery query(db);
                    query.setForwardOnly(true);
                    query.setNumericalPrecisionPolicy(policy);
                    ASSERT_TRUE(query.exec(sql));
                    ParcelRowStore store;
                    try {
                        store.Read(query, 50);
                        ADD_FAILURE()
                            << "the rows read before the failure came as the whole folder: " << store.Rows();
                    } catch (const DatabaseError &e) {
                        const DatabaseError driver =
                            DatabaseError::FromSqlError(want, QString(), db.driver());
                        EXPECT_EQ(e.Number(), driver.Number());
                        EXPECT_EQ(e.Description(), driver.Description());
                        // A busy database is another clerk's doing and a damaged one the
                        // file's: each is told in plain words.
                        EXPECT_TRUE(e.Description().contains(
                            code == SQLITE_BUSY      ? "busy with another clerk's work"
                            : code == SQLITE_CORRUPT ? "is damaged or is not a register"
                                                     : "the register's row cannot be read"))
                            << qPrintable(e.Description());
                    }
                    EXPECT_EQ(store.Rows(), 0);
                }
            }
        }
        // The connection reads on after it.
        ParcelRowStore store;
        QSqlQuery after(db);
        after.setForwardOnly(true);
        ASSERT_TRUE(after.exec("SELECT id FROM parcels ORDER BY id"));
        store.Read(after);
        EXPECT_EQ(store.Rows(), 50);
    }
    QSqlDatabase::removeDatabase("row-store-fails");
}

} // namespace
