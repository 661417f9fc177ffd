// The statements of the folder tree and the parcel grid, in the base dialect
// (a generic ODBC source keeps it), blank for blank.
#include "platform/db/DatabaseType.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/SqlDialect.h"
#include "parcels/FolderStatements.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <gtest/gtest.h>

namespace {

// Compares the SQL text built for folders and grids with expected strings, without running it on a
// database. The struct fills a program state by hand, and each test builds FolderStatements on it
// and asks by folder key: the letter is the level and the rest is the PIN prefix, as in C0104001.
// The expected statements are put together from the shared pieces below, so a change to one piece
// reaches many cases.
struct Statements {
    ProgramState state;
    // Handed over only by the last test. Statements built without it list the map selection as id
    // -1.
    MapSelection mapSelection;
    Statements()
    {
        state.sqlDialect = std::make_unique<SqlDialect>();
        state.databaseType = DatabaseType::Odbc;
        // The schema and the table are quoted separately, giving [mra].[PARCELS].
        state.tblParcels = "mra.PARCELS";
        state.colPin = "PIN";
        state.colParcelID = "PARCELID";
        state.colStatus = "STATUS";
        state.colActive = "ACTIVE";
        state.initialGranularity = "A";
        // The format goes on to Parcel and Unit, but folders stop at C. A Block is therefore the
        // deepest folder and the first level whose parcels are listed.
        state.maxGranularity = "C";
        state.pinGlyphs = std::make_shared<PinGlyphs>();
        state.pinGlyphs->Add("Database", "Database")
            .DeSerialize("Township=99~Section=99~Block=999~Parcel=999~Unit=999", "~");
    }
};

// Each start is the one before plus its length: 1, 3, 5, 8, 11. The last segment ends at 13, the
// full PIN length.
const QString kSegments = "SUBSTRING([PIN], 1, 2) AS [Township],SUBSTRING([PIN], 3, 2) AS [Section],"
                          "SUBSTRING([PIN], 5, 3) AS [Block],SUBSTRING([PIN], 8, 3) AS [Parcel],"
                          "SUBSTRING([PIN], 11, 3) AS [Unit]";
const QString kRows = "SELECT " + kSegments + ",[mra].[PARCELS].* FROM [mra].[PARCELS]";
const QString kNoRows = "SELECT * FROM [mra].[PARCELS] WHERE [PARCELID] = -1";
const QString kCount = "SELECT COUNT([PIN]) FROM [mra].[PARCELS]";
// The counterpart of the length test in the level folders, so a parcel shows up either there or
// here. DATALENGTH counts bytes, and 26 is 13 characters of two bytes. The IS NULL part is needed
// because NOT IN is not true for a null length.
const QString kUnknown = " WHERE ([PIN] IS NULL) OR (DATALENGTH([PIN]) NOT IN (13,26))";
const QString kBlock = " WHERE (([PIN] LIKE '0104001%' ESCAPE '\\') AND (DATALENGTH([PIN]) IN (13,26)))";

TEST(FolderStatements, ChildFoldersOfTheRootAndOfALevelFolder)
{
    Statements s;
    FolderStatements sql(s.state);
    EXPECT_EQ(
        sql.ChildFolders("~root"),
        "SELECT DISTINCT [STATUS], [ACTIVE], SUBSTRING([PIN], 1, 2) AS [Township], SUBSTRING([PIN], 1, 2) AS "
        "[Key] FROM [mra].[PARCELS] WHERE DATALENGTH([PIN]) IN (13,26) ORDER BY SUBSTRING([PIN], 1, 2)");
    // Block starts at 5 with length 3, while the key column runs from 1 to 7: the 4 characters of
    // 0104 plus those 3. DISTINCT covers STATUS and ACTIVE too, so a Block with parcels of two
    // statuses comes as two rows.
    EXPECT_EQ(
        sql.ChildFolders("B0104"),
        "SELECT DISTINCT [STATUS], [ACTIVE], SUBSTRING([PIN], 5, 3) AS [Block], SUBSTRING([PIN], 1, 7) AS "
        "[Key] FROM [mra].[PARCELS] WHERE DATALENGTH([PIN]) IN (13,26) AND [PIN] LIKE '0104%' ESCAPE '\\' "
        "ORDER BY SUBSTRING([PIN], 5, 3)");
    // The deepest level and the special folders have no children.
    for (const QString key : {"C0104001", "~unknown", "~mapselect"})
        EXPECT_EQ(sql.ChildFolders(key), "") << qPrintable(key);
}

TEST(FolderStatements, GridAndCountStatementsPerFolderKindAndSort)
{
    Statements s;
    const QString byParcel = "SUBSTRING([PIN], 8, 3)";
    // Rows of equal value in the chosen column come in the folder's own order.
    const QString kTie = ", [PIN] ASC, [PARCELID] ASC";
    // Sort mode 0 is ascending, 1 descending and -1 unsorted. Folders that list no parcels ignore
    // the sort altogether. The map selection has no ORDER BY at all without a sort field, but
    // falls back to the PIN order when a field is given with mode -1.
    const struct {
        const char *name;
        QString key, sortField;
        int sortMode;
        QString rows, count;
    } cases[] = {
        {"root", "~root", byParcel, 0, kNoRows, kCount},
        {"upper level", "B0104", "", -1, kNoRows,
         kCount + " WHERE (([PIN] LIKE '0104%' ESCAPE '\\') AND (DATALENGTH([PIN]) IN (13,26)))"},
        // The Unknown folder's own order is the parcels' ids.
        {"unknown", "~unknown", "", -1, kRows + kUnknown + " ORDER BY [PARCELID] ASC", kCount + kUnknown},
        {"unknown up",
         "~unknown",
         byParcel,
         0,
         kRows + kUnknown + " ORDER BY " + byParcel + " ASC, [PARCELID] ASC",
         {}},
        {"unknown down",
         "~unknown",
         byParcel,
         1,
         kRows + kUnknown + " ORDER BY " + byParcel + " DESC, [PARCELID] ASC",
         {}},
        {"unknown by id", "~unknown", "[PARCELID]", 1, kRows + kUnknown + " ORDER BY [PARCELID] DESC", {}},
        {"unknown third state", "~unknown", byParcel, -1, kRows + kUnknown + " ORDER BY [PARCELID] ASC", {}},
        {"block", "C0104001", "", -1, kRows + kBlock + " ORDER BY [PIN] ASC, [PARCELID] ASC",
         kCount + kBlock},
        {"block blank sort",
         "C0104001",
         "   ",
         1,
         kRows + kBlock + " ORDER BY [PIN] ASC, [PARCELID] ASC",
         {}},
        {"block down", "C0104001", "[SUBNAME]", 1, kRows + kBlock + " ORDER BY [SUBNAME] DESC" + kTie, {}},
        // A column of the order is not named twice.
        {"block by PIN", "C0104001", "[PIN]", 1, kRows + kBlock + " ORDER BY [PIN] DESC, [PARCELID] ASC", {}},
        {"block by id",
         "C0104001",
         "[PARCELID]",
         0,
         kRows + kBlock + " ORDER BY [PARCELID] ASC, [PIN] ASC",
         {}},
        {"map selection up",
         "~mapselect",
         "[ACTIVE]",
         0,
         kRows + " WHERE [PARCELID] IN (-1) ORDER BY [ACTIVE] ASC" + kTie,
         {}},
        {"map selection", "~mapselect", "", -1, kRows + " WHERE [PARCELID] IN (-1)",
         kCount + " WHERE [PARCELID] IN (-1)"},
        {"map selection third state",
         "~mapselect",
         byParcel,
         -1,
         kRows + " WHERE [PARCELID] IN (-1) ORDER BY [PIN] ASC, [PARCELID] ASC",
         {}},
    };
    for (const auto &c : cases) {
        FolderStatements sql(s.state);
        EXPECT_EQ(sql.GridRows(c.key, c.sortField, c.sortMode).toStdString(), c.rows.toStdString()) << c.name;
        // An empty count means that the case does not check it, not that the statement should be
        // empty.
        if (!c.count.isEmpty()) {
            EXPECT_EQ(sql.Count(c.key), c.count) << c.name;
        }
    }
}

TEST(FolderStatements, ThePrefixAndTheMapSelectionNeverChangeTheStatement)
{
    Statements s;
    // The map selection is held by reference: the changes made below show in later calls on this
    // same object, so it must outlive the statements.
    FolderStatements sql(s.state, s.mapSelection);
    // A literal underscore, a percent sign, a backslash and an apostrophe.
    EXPECT_EQ(ProjectSql(s.state).LikePrefix("01_4%\\'"), "'01{_}4\\%\\\\''%' ESCAPE '\\'");
    EXPECT_TRUE(sql.Count("C01_4001").contains("LIKE '01\\_4001%' ESCAPE '\\'"))
        << qPrintable(sql.Count("C01_4001"));

    // As ids, the list is cut at its commas and only numbers are kept. 12 and 7 stay, the blank
    // goes, and the third piece is no number and is dropped.
    s.mapSelection.list = "12, 7,x) OR (1=1";
    EXPECT_EQ(sql.Count("~mapselect"), kCount + " WHERE [PARCELID] IN (12,7)");
    s.mapSelection.byPin = true;
    // As PINs, the pieces are parted by an apostrophe, a comma and an apostrophe. The single
    // apostrophe inside O'Hara is part of the value and comes out doubled.
    s.mapSelection.list = "0104001001000','O'Hara";
    EXPECT_EQ(sql.Count("~mapselect"), kCount + " WHERE [PIN] IN ('0104001001000','O''Hara')");
    s.mapSelection.list.clear();
    // An empty list still needs a value, since IN () is not valid SQL; '-1' fills the place.
    EXPECT_EQ(sql.Count("~mapselect"), kCount + " WHERE [PIN] IN ('-1')");
}

} // namespace
