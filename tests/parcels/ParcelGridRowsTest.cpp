// The grid's statement that reads only the fields the grid needs gives the
// rows of the statement that reads every field: the same rows in the same
// order, the same shown texts, stored values, styles and field types, on the
// sample and on a generated register with odd parcels, for every kind of
// folder that lists parcels and every sort.
#include "CardFixture.h"
#include "QtPrinters.h"
#include "parcels/CardFolderKey.h"
#include "parcels/ChildFolderReader.h"
#include "parcels/FolderStatements.h"
#include "base/grid/GridFilterProxy.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/pin/GlyphField.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/SqlDialect.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Loads folders into two grid models, one from the statement of every field and one from the
// statement cut down to FieldsToRead, and requires the same rows, headers, values and types. SetUp
// lays out the columns that FieldsToRead depends on, deepestBelow walks the tree for the folders
// that list parcels, and compareEverywhere passes them to compare with several sorts.
// FolderPrefixTest reuses that walk to set a folder's statement against a plain LIKE on its PIN
// prefix. The tests run once on SQLite and once on PostgreSQL.
class ParcelGridRowsTest : public CardBackendTest {
protected:
    void SetUp() override
    {
        CardBackendTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before the fixture's members are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        FolderStatements sql(f->state);
        for (const GlyphField &field : sql.Glyph().Fields()) {
            ParcelGridColumn column{field.Name(), field.Name()};
            // The tag is the SQL expression of the segment in the base dialect, and
            // compareEverywhere passes it on as a sort field.
            column.tag = QString("SUBSTRING(%1, %2, %3)")
                             .arg(f->state.sqlDialect->QuoteIdentifier(f->state.databaseType, "PIN"))
                             .arg(field.StartPosition() + field.DatabaseOffset())
                             .arg(field.DatabaseLength());
            columns << column;
        }
        ParcelGridColumn type{"PARCELTYPE", "Type"};
        // A listed value is shown as its text and stored as its number, so shown and stored values
        // differ in this column. Type 2 has no entry, and the generated register contains it.
        type.valueItems = {{"1", "Condo Common Area"}, {"3", "Standard Parcel"}};
        columns << type << ParcelGridColumn{"SUBNAME", "Subdivision"} << ParcelGridColumn{"TOTACRES", "Acres"}
                << ParcelGridColumn{"ACTDATE", "Active Date"};
    }

    // The deepest folders below a key, by the tree's own reading.
    QStringList deepestBelow(const QString &key)
    {
        FolderStatements sql(f->state);
        QStringList keys;
        // The key must have a level below it. The recursion keeps to this by going on only with
        // keys that are not of the deepest level.
        const int child = sql.ChildLevelIndex(key);
        const QString letter = sql.Glyph().Fields().Item(child).Letter();
        for (const ChildFolder &folder : ChildFolderReader(f->state, sql).Read(key)) {
            // The folder's prefix is the whole PIN prefix from the first character, not just the
            // new segment, so one letter before it makes a complete key, such as B and 0104.
            const QString childKey = letter + folder.prefix;
            keys << (sql.IsDeepestLevel(childKey) ? QStringList{childKey} : deepestBelow(childKey));
        }
        return keys;
    }

    // Null and the empty string both convert to "", so null gets a text of its own. Otherwise a
    // null turned into an empty string would pass as equal.
    static QString text(const QVariant &v) { return v.isNull() ? "<null>" : v.toString(); }

    // Loads the folder both ways and compares; gives the rows compared.
    int compare(const QString &key, const QString &sortField, int sortMode)
    {
        const QString what = key + " sorted by " + sortField + " " + QString::number(sortMode);
        FolderStatements sql(f->state);
        ParcelGridModel every(f->state, f->services), needed(f->state, f->services);
        // Attached before the columns and rows are set, so it watches each change the narrow model
        // announces. In the fatal mode a broken model rule ends the program instead of failing one
        // check.
        QAbstractItemModelTester tester(&needed, QAbstractItemModelTester::FailureReportingMode::Fatal);
        every.SetColumns(columns);
        needed.SetColumns(columns);
        const QString all = sql.GridRows(key, sortField, sortMode);
        QSqlQuery allRows = ProjectSql(f->state).Select(all);
        every.Load(allRows, all);
        // Asked after SetColumns, because a model without columns gives an empty list, which
        // stands for every field. The two checks below make sure that the list is really a narrow
        // one, or the full statement would be compared with itself.
        const QStringList fields = needed.FieldsToRead();
        EXPECT_FALSE(fields.isEmpty());
        EXPECT_LT(fields.size(), 12);
        const QString few = sql.GridRows(key, sortField, sortMode, fields);
        {
            QSqlQuery fewRows = ProjectSql(f->state).Select(few);
            needed.Load(fewRows, few, true);
        }
        // A refresh runs the same statement again.
        QSqlQuery again = ProjectSql(f->state).Select(needed.SourceText());
        // The comparisons below therefore see the narrow model after a refresh and not after its
        // first load.
        needed.Load(again, needed.SourceText());
        EXPECT_EQ(needed.rowCount(), every.rowCount()) << qPrintable(what);
        // The loops below index both models by the same row, so they need equal counts. An ASSERT
        // cannot be used here because the function returns a value.
        if (needed.rowCount() != every.rowCount())
            return 0;
        for (int c = 0; c < columns.size(); ++c) {
            for (int role : {int(GridFilterProxy::DataFieldRole), int(GridFilterProxy::AdoTypeRole)})
                EXPECT_EQ(needed.headerData(c, Qt::Horizontal, role),
                          every.headerData(c, Qt::Horizontal, role))
                    << qPrintable(what) << " column " << c << " role " << role;
        }
        // These are read by name and not through a column. ID, ACTIVE and STATUS are not laid out
        // at all, so the narrow statement has to fetch them on its own account.
        const QStringList used = {"ID", "PIN", "ACTIVE", "STATUS", "PARCELTYPE"};
        for (int r = 0; r < every.rowCount(); ++r) {
            EXPECT_EQ(needed.ParcelId(r), every.ParcelId(r)) << qPrintable(what) << " row " << r;
            EXPECT_EQ(needed.RowStyle(r), every.RowStyle(r)) << qPrintable(what) << " row " << r;
            for (const QString &field : used)
                EXPECT_EQ(text(needed.Value(r, field)), text(every.Value(r, field))) << qPrintable(what);
            for (int c = 0; c < columns.size(); ++c) {
                const QModelIndex a = needed.index(r, c), b = every.index(r, c);
                EXPECT_EQ(a.data().toString(), b.data().toString())
                    << qPrintable(what) << " row " << r << " column " << c;
                EXPECT_EQ(text(a.data(Qt::EditRole)), text(b.data(Qt::EditRole)))
                    << qPrintable(what) << " row " << r << " column " << c;
                // The texts can agree while the types do not, as with the number 1 and the string
                // "1", so the types are compared separately.
                EXPECT_EQ(a.data(Qt::EditRole).metaType(), b.data(Qt::EditRole).metaType())
                    << qPrintable(what) << " row " << r << " column " << c;
            }
        }
        return every.rowCount();
    }

    int compareEverywhere()
    {
        // Relies on SetUp putting the PIN segments first: index 3 is the fourth segment of the
        // format.
        const QString byParcel = columns[3].tag;
        const QString bySubdivision = f->state.sqlDialect->QuoteIdentifier(f->state.databaseType, "SUBNAME");
        int rows = 0;
        QStringList keys = deepestBelow(CardFolderKey::Root);
        // The walk follows level folders only, so the two special folders are added by hand.
        keys << CardFolderKey::Unknown << CardFolderKey::MapSelection;
        for (const QString &key : keys)
            rows += compare(key, QString(), -1);
        // The first key is a deepest folder as long as the walk found one. Each of these three
        // folders is compared six more times, so the result counts compared rows and not different
        // parcels.
        for (const QString &key :
             {keys.first(), QString(CardFolderKey::Unknown), QString(CardFolderKey::MapSelection)})
            for (int mode : {0, 1, -1}) {
                rows += compare(key, byParcel, mode);
                rows += compare(key, bySubdivision, mode);
            }
        return rows;
    }

    QList<ParcelGridColumn> columns;
};

TEST_P(ParcelGridRowsTest, TheSampleGivesTheSameRowsBothWays)
{
    // Without a selection the map selection folder would have no parcels, and its comparisons
    // would pass on nothing.
    selectOnMap("\"ID\" < 40");
    EXPECT_GT(compareEverywhere(), 300);
}

TEST_P(ParcelGridRowsTest, AGeneratedRegisterWithOddParcelsGivesTheSameRowsBothWays)
{
    QSqlQuery q(f->sample->Database());
    ASSERT_TRUE(q.prepare("INSERT INTO " + f->Table() +
                          " (\"PIN\", \"ACTIVE\", \"STATUS\", \"PARCELTYPE\", \"SUBNAME\", \"TOTACRES\") "
                          "VALUES (?, ?, ?, ?, ?, ?)"));
    // Nulls that carry a type, so that a bound null keeps the kind of its column.
    const QVariant nullText(QMetaType::fromType<QString>());
    const QVariant nullNumber(QMetaType::fromType<double>());
    for (int n = 0; n < 400; ++n) {
        const QString pin = QString("03%1%2%3000")
                                .arg(1 + n % 3, 2, 10, QChar('0'))
                                .arg(1 + n / 3 % 4, 3, 10, QChar('0'))
                                .arg(n, 3, 10, QChar('0'));
        // PINs cut to nine characters and null PINs belong in the Unknown folder. The cut is
        // tested first, so 0 and 323, which both 17 and 19 divide, get the short PIN. Values are
        // bound by position, so these lines must keep the order of the column list.
        q.addBindValue(n % 17 == 0   ? QVariant(pin.left(9))
                       : n % 19 == 0 ? QVariant(nullText)
                                     : QVariant(pin));
        q.addBindValue(n % 5 == 0 ? "N" : "Y");
        // Null, "L" and the empty string take turns, which brings null and empty next to each
        // other in one column.
        q.addBindValue(n % 3 == 0 ? nullText : n % 3 == 1 ? QVariant("L") : QVariant(""));
        q.addBindValue(n % 4 == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(1 + n % 3));
        // At most seven names are shared by 400 parcels, so sorting by subdivision leaves many
        // ties, and the order within them has to agree as well.
        q.addBindValue(n % 6 == 0 ? nullText : QVariant(QString("SUBDIVISION %1").arg(n % 7)));
        // Null and a true zero both occur, so a null read as 0 would be noticed.
        q.addBindValue(n % 8 == 0 ? nullNumber : n % 8 == 1 ? QVariant(0.0) : QVariant(n * 1.25));
        ASSERT_TRUE(q.exec()) << n;
    }
    selectOnMap("\"PIN\" LIKE '03%' OR \"PIN\" IS NULL");
    EXPECT_GT(compareEverywhere(), 700);
}

// A folder's rows, read through a PIN range where the database allows it,
// are the rows and order of the prefix's LIKE.
class FolderPrefixTest : public ParcelGridRowsTest {
protected:
    void SetUp() override
    {
        ParcelGridRowsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlQuery q(f->sample->Database());
        ASSERT_TRUE(q.prepare("INSERT INTO " + f->Table() + " (\"PIN\", \"ACTIVE\") VALUES (?, 'Y')"));
        // The odd characters sit right after the prefix 0104001, where a range and a LIKE could
        // part ways. The PINs of 12 and 14 characters match the prefix but must fall out by their
        // length, and 0104002000000 is just past the prefix.
        for (const QString pin :
             {"0104001099000", "0104001A01000", "0104001a02000", "0104001%03000", "0104001_04000",
              "0104001\\05000", "010400106000", "01040011070000", "0104002000000"}) {
            q.addBindValue(pin);
            ASSERT_TRUE(q.exec()) << qPrintable(pin);
        }
    }

    // The folders compared on the open parcel table: the sample's and those
    // of the odd PINs. Gives the rows compared; `ranges` counts the folders
    // read through a range.
    int compareWithLike(int &ranges)
    {
        const ProjectSql project(f->state);
        // Keeps the ids in the order they arrive, so the comparison covers the order as well as
        // the set of rows.
        const auto ids = [&](const QString &statement) {
            QStringList found;
            QSqlQuery rows = ProjectSql(f->state).Select(statement);
            while (rows.next())
                found << rows.value(0).toString();
            return found;
        };
        const QString pin = project.Quoted("PIN");
        QStringList keys = deepestBelow(CardFolderKey::Root);
        // These prefixes are one character longer than a Block's, so each ends in an odd
        // character. The walk gives no such keys, which is why they are added here.
        keys << "C0104001A"
             << "C0104001a"
             << "C0104001%"
             << "C0104001_"
             << "C0104001\\";
        int rows = 0;
        for (const QString &key : keys) {
            const QString prefix = CardFolderKey::Prefix(key);
            const QString statement = FolderStatements(f->state).GridRows(key, QString(), -1, {"ID", "PIN"});
            // Written in the base dialect and converted, as neither backend has DATALENGTH.
            // LikePrefix escapes the wildcards, so the prefix 0104001% matches a real percent sign
            // and not any character.
            const QString like =
                project.Convert("SELECT [ID], [PIN] FROM " + f->Table() + " WHERE ((" + pin + " LIKE " +
                                project.LikePrefix(prefix) + ") AND (DATALENGTH(" + pin +
                                ") IN (13,26))) ORDER BY " + pin + " ASC");
            const QStringList expected = ids(like);
            EXPECT_EQ(ids(statement), expected) << qPrintable(statement);
            rows += static_cast<int>(expected.size());
            // A statement without LIKE is taken as one that uses a range; the comparison adds 1 or
            // 0.
            ranges += !statement.contains(" LIKE ");
            // SQLite's LIKE ignores letter case: letters keep it there.
            if (f->state.databaseType == DatabaseType::SQLite &&
                prefix.contains(QRegularExpression("[A-Za-z]"))) {
                // For the prefix 0104001A the LIKE also finds 0104001a02000, while a range would
                // give the capital letter alone and so lose a row.
                EXPECT_TRUE(statement.contains(" LIKE ")) << qPrintable(statement);
            }
        }
        return rows;
    }
};

TEST_P(FolderPrefixTest, AFolderListsTheRowsAndOrderOfItsPrefix)
{
    int ranges = 0;
    EXPECT_GT(compareWithLike(ranges), 200);
    // On PostgreSQL the number of ranges depends on the collation of the column, so nothing is
    // demanded of it here.
    if (f->state.databaseType == DatabaseType::SQLite) {
        EXPECT_GT(ranges, 0);
    }
}

// On PostgreSQL the PIN column's collation decides: one that orders by the
// characters' codes takes the range, a language collation (in which "\\"
// sorts before "]", and "_" before the digits) keeps the LIKE.
TEST_P(FolderPrefixTest, UnderEachCollationAFolderListsTheRowsAndOrderOfItsPrefix)
{
    if (f->state.databaseType != DatabaseType::PostgreSQL)
        GTEST_SKIP() << "collations of a column are PostgreSQL's";
    QSqlQuery q(f->sample->Database());
    // A server may lack the ICU collation, so only those it has are tried.
    ASSERT_TRUE(q.exec("SELECT collname FROM pg_collation WHERE collname IN ('C', 'und-x-icu')"));
    // The names are collected first because the loop below runs its own statements on the same
    // query, which would end this result.
    QStringList collations;
    while (q.next())
        collations << q.value(0).toString();
    for (const QString &collation : collations) {
        // A copy of the parcel table whose PIN takes the collation; a new
        // table, as the answer is kept for each table of a connection.
        const QString copy = f->sample->Table("PARCELS_" + QString(collation).remove('-'));
        const QString quoted = f->state.sqlDialect->QuoteIdentifier(f->state.databaseType, copy);
        ASSERT_TRUE(q.exec("CREATE TABLE " + quoted + " AS SELECT * FROM " + f->Table()));
        ASSERT_TRUE(q.exec("ALTER TABLE " + quoted + " ALTER COLUMN \"PIN\" TYPE VARCHAR(20) COLLATE \"" +
                           collation + '"'));
        // From here on the tree walk and the folder statements read the copy instead of the
        // sample's table.
        f->state.tblParcels = copy;
        int ranges = 0;
        EXPECT_GT(compareWithLike(ranges), 200) << qPrintable(collation);
        if (collation == "C") {
            EXPECT_GT(ranges, 0);
        } else {
            // One folder read through a range would be too many: under this collation the range
            // could give other rows or another order than the prefix.
            EXPECT_EQ(ranges, 0) << qPrintable(collation);
        }
    }
}

// Tests of the base fixture are not run again for the derived one; each suite needs its own
// instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, FolderPrefixTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         CardBackendName);

TEST_P(ParcelGridRowsTest, WithoutLaidOutColumnsEveryFieldIsRead)
{
    ParcelGridModel model(f->state, f->services);
    // Before any columns are set the empty list means no restriction, not that nothing is read.
    EXPECT_TRUE(model.FieldsToRead().isEmpty());
    model.SetColumns(columns);
    const QStringList fields = model.FieldsToRead();
    for (const QString field :
         {"ID", "PIN", "ACTIVE", "STATUS", "PARCELTYPE", "SUBNAME", "TOTACRES", "ACTDATE"})
        EXPECT_TRUE(fields.contains(field)) << qPrintable(field) << " in " << qPrintable(fields.join(','));
    // A column whose field the table lacks is left out, as the full statement
    // leaves it empty.
    columns << ParcelGridColumn{"NOSUCHFIELD", "Nothing"};
    model.SetColumns(columns);
    EXPECT_FALSE(model.FieldsToRead().contains("NOSUCHFIELD"));
}

// Fails the row whose value is the first argument, as a damaged page would.
void damagedRow(sqlite3_context *context, int, sqlite3_value **values)
{
    // The result serves as the WHERE condition: 1 lets a row through, and the one matching row
    // raises the error in the middle of the reading.
    if (sqlite3_value_int64(values[0]) != sqlite3_value_int64(values[1]))
        sqlite3_result_int(context, 1);
    else
        sqlite3_result_error_code(context, SQLITE_CORRUPT);
}

TEST_P(ParcelGridRowsTest, AStatementFailingPartWayShowsItsErrorAndNoPartOfTheFolder)
{
    ParcelGridModel model(f->state, f->services);
    model.SetColumns(columns);
    FolderStatements sql(f->state);
    // A good folder is loaded first, so that there is something the failed reading could destroy.
    model.Read(sql.GridRows(deepestBelow(CardFolderKey::Root).first(), QString(), -1));
    const int shown = model.rowCount();
    ASSERT_GT(shown, 0);
    QSqlQuery ids(f->sample->Database());
    ASSERT_TRUE(ids.exec("SELECT \"ID\" FROM " + f->Table() + " ORDER BY \"ID\""));
    // Taking the thirtieth id leaves 29 good rows before the failing one, enough to show whether a
    // partial result gets into the grid.
    for (int r = 0; r < 30; ++r)
        ASSERT_TRUE(ids.next());
    const QString thirtieth = ids.value(0).toString();
    // Ends the open SELECT before other statements run on the connection.
    ids.finish();
    QString failing;
    if (GetParam() == SampleBackend::SQLite) {
        // SQLite functions belong to one connection, so the handle is taken from the connection
        // the project reads through. The variant holds a sqlite3 pointer, and constData points at
        // that pointer, hence the second dereference.
        const QVariant handle = ProjectSql(f->state).Database().driver()->handle();
        ASSERT_EQ(sqlite3_create_function(*static_cast<sqlite3 *const *>(handle.constData()), "damaged_row",
                                          2, SQLITE_UTF8, nullptr, damagedRow, nullptr, nullptr),
                  SQLITE_OK);
        failing =
            "SELECT * FROM " + f->Table() + " WHERE damaged_row(" + thirtieth + ", \"ID\") ORDER BY \"ID\"";
    } else {
        // PostgreSQL needs no function of its own: the divisor is zero at the thirtieth id, and
        // integer division by zero is an error there.
        failing =
            "SELECT *, 1 / (\"ID\" - " + thirtieth + ") AS \"Share\" FROM " + f->Table() + " ORDER BY \"ID\"";
    }
    try {
        // Must throw and leave the model as it was, so the new rows may replace the old ones only
        // once the whole result has been read.
        model.Read(failing);
        ADD_FAILURE() << "the rows before the failing one came as the folder: " << model.rowCount();
    } catch (const DatabaseError &e) {
        // The error carries the statement that failed, not the one that filled the grid before.
        EXPECT_EQ(e.LastQuery(), failing);
        EXPECT_FALSE(e.Description().isEmpty());
    }
    // The grid keeps what it showed.
    EXPECT_EQ(model.rowCount(), shown);
}

INSTANTIATE_TEST_SUITE_P(Backends, ParcelGridRowsTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         CardBackendName);

} // namespace
