/*
 * Exercises the small helpers for sorting, paths, files, opening documents, combo widths, ODBC,
 * saved settings and keyed collections. Most tests call a helper and compare its result directly.
 * Where a helper reports a failure to the user, a BareProgramState supplies a ScriptedPrompter
 * that records the message for the test to read. Some results depend on the machine, such as the
 * user name and the list of data sources, so those checks compare with the environment or set a
 * lower bound.
 */
#include "QtPrinters.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"
#include "base/sql/ConnectionPooling.h"
#include "base/state/ProgramState.h"
#include "base/model/clsBvkCollection.h"
#include "base/files/modFile.h"
#include "base/state/modGlobals.h"
#include "base/text/modUtilities.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SystemHelpers, SortCollectionIsStableAndCanIgnoreCase)
{
    EXPECT_TRUE(modGlobals::SortCollection(QStringList(), modGlobals::CompareText).isEmpty());
    const QStringList input{"beta", "Alpha", "alpha", "ALPHA", "Beta"};
    // The three spellings of alpha count as equal and keep the order they had in the input: Alpha,
    // alpha, ALPHA.
    EXPECT_EQ(modGlobals::SortCollection(input, modGlobals::CompareText),
              QStringList({"Alpha", "alpha", "ALPHA", "beta", "Beta"}));
    // By character code capitals come before small letters, so ALPHA precedes Alpha: they differ
    // first at L (76) against l (108).
    EXPECT_EQ(modGlobals::SortCollection(input, modGlobals::CompareBinary),
              QStringList({"ALPHA", "Alpha", "Beta", "alpha", "beta"}));
    EXPECT_EQ(input.first(), "beta") << "the input is left as it was";
}

TEST(SystemHelpers, GuidTextsAndUserName)
{
    const QString guid = modGlobals::NewGuidString();
    // Thirty-two capital hex digits, without the braces and hyphens of the usual GUID text.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(guid).hasMatch()) << guid.toStdString();
    EXPECT_NE(guid, modGlobals::NewGuidString());
    EXPECT_EQ(modGlobals::GetWindowsUserName(), qEnvironmentVariable("USERNAME"));
}

TEST(SystemHelpers, BuildPathJoinsWithOneSeparator)
{
    EXPECT_EQ(modFile::BuildPath("/data/", "a.txt"), "/data/a.txt");
    // A backslash at the end counts as a separator as well, so none is added. Where there is none
    // at the end, a forward slash goes in; an empty folder therefore gives a path from the root,
    // not a relative one.
    EXPECT_EQ(modFile::BuildPath("C:\\data\\", "a.txt"), "C:\\data\\a.txt");
    EXPECT_EQ(modFile::BuildPath("/data", "a.txt"), "/data/a.txt");
    EXPECT_EQ(modFile::BuildPath("", "a.txt"), "/a.txt");
    EXPECT_TRUE(modFile::GetTempFolder().endsWith('/'));
}

// The file is closed without a byte written, so an empty file counts as existing. A folder, a
// missing file and an empty path do not.
TEST(SystemHelpers, FileExistsIsTrueForFilesOnly)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("x.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(modFile::FileExists(dir.filePath("x.txt")));
    EXPECT_FALSE(modFile::FileExists(dir.path()));
    EXPECT_FALSE(modFile::FileExists(dir.filePath("y.txt")));
    EXPECT_FALSE(modFile::FileExists(""));
}

TEST(SystemHelpers, ShellCmdTellsWhyItCannotOpen)
{
    BareProgramState bare;
    ScriptedPrompter &prompter = bare.prompter;
    ProgramState &state = bare.state;
    QTemporaryDir dir;
    // The folder of the first path exists and that of the second does not. This decides between
    // the "File" and the "Path" message, though both name the full path.
    const QString missingFile = dir.filePath("plan.pdf");
    const QString missingPath = dir.filePath("nowhere/plan.pdf");
    EXPECT_FALSE(modUtilities::ShellCmd(state, missingFile));
    EXPECT_FALSE(modUtilities::ShellCmd(state, missingPath));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].text, "File '" + missingFile + "' was not found.");
    EXPECT_EQ(prompter.shown()[0].caption, "Marrowby Administrator");
    EXPECT_EQ(prompter.shown()[1].text, "Path '" + missingPath + "' was not found.");
    EXPECT_EQ(modUtilities::ShellErrorText(-5, "x"), "Unable to open file.");
    EXPECT_EQ(modUtilities::ShellErrorText(31, "x"), "There is no association for the specified file type.");
}

TEST(SystemHelpers, ConvertToUncLeavesPathsAsTheyAre)
{
    ProgramState state;
    // A share path, a Unix path and a drive path all come back unchanged.
    for (QString path : {QString("\\\\server\\share\\a.tif"), QString("/data/a.tif"), QString("C:\\a.tif")})
        EXPECT_EQ(modUtilities::ConvertToUNC(state, path), path);
}

TEST(SystemHelpers, ComboDropWidthStaysBetweenOnceAndTwiceTheCombo)
{
    QComboBox combo;
    // The combo's width sets both limits: at 100 pixels the list is at least 100 wide and at most
    // 200, however long its items are.
    combo.resize(100, 20);
    modUtilities::SetComboDropWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), 100);
    combo.addItem(QString(200, 'W'));
    modUtilities::SetComboDropWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), 200);
    // The long item is gone, so the width has to fall back to 100. It is worked out anew on each
    // call and does not keep the earlier maximum.
    combo.clear();
    combo.addItem("ab");
    modUtilities::SetComboDropWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), 100);
}

TEST(SystemHelpers, OdbcDataSourcesAndPooling)
{
    TestDatabases dbs;
    // Two projects give at least two data sources. The machine may have others, hence the lower
    // bound.
    dbs.OdbcSqliteProject();
    dbs.OdbcSqliteProject();
    const QStringList sources = modGlobals::GetODBCDataSources();
    EXPECT_GE(sources.size(), 2);
    EXPECT_EQ(sources, modGlobals::SortCollection(sources, modGlobals::CompareText));
    EXPECT_TRUE(sources.contains("MarrowbyTest1") || sources.contains("MarrowbyTest2"))
        << sources.join(",").toStdString();

    ProgramState state;
    // Starts with a leftover text to show that a successful switch empties it.
    QString error = "stale";
    EXPECT_EQ(modGlobals::ToggleODBCConnectionPooling(state, true, error), 0);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(modGlobals::ToggleODBCConnectionPooling(state, false, error), 0);
}

TEST(SystemHelpers, AFailedPoolingSwitchShowsItsErrorText)
{
    BareProgramState bare;
    ScriptedPrompter &prompter = bare.prompter;
    ProgramState &state = bare.state;
    struct Case {
        // Stands in for the real switch, so that failures can be played without a driver manager
        // that fails.
        modGlobals::PoolingSwitch setPooling;
        const char *shows; // empty: nothing shown
    };
    // A result of 0 is success and shows nothing. -1 leads to a text naming the library, -2 to one
    // about the refusal, and an exception's own text ends up in the report instead of leaving
    // Toggle.
    const QList<Case> cases{
        {[](bool) { return 0; }, ""},
        {[](bool) { return -1; }, "libodbc.so.2"},
        {[](bool) { return -2; }, "refused to change connection pooling"},
        {[](bool) -> int { throw std::runtime_error("bad handle"); }, "bad handle"},
    };
    for (const Case &c : cases) {
        for (bool enable : {true, false}) { // at load and at unload
            // Cleared in each round, so that the count of one below means one message per switch.
            prompter.clear();
            ConnectionPooling::Toggle(state, enable, c.setPooling);
            if (!*c.shows) {
                EXPECT_TRUE(prompter.shown().isEmpty());
                continue;
            }
            ASSERT_EQ(prompter.shown().size(), 1) << c.shows;
            EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
            EXPECT_TRUE(prompter.shown()[0].text.contains(c.shows)) << prompter.shown()[0].text.toStdString();
            EXPECT_TRUE(prompter.shown()[0].text.contains("modGlobals.ToggleODBCConnectionPooling"));
        }
    }
}

TEST(SystemHelpers, RegistrySettingsRoundTrip)
{
    ProgramState state;
    // Returns the default given because nothing is saved yet. The check relies on a settings store
    // without FormLeft: the test does not remove the 240 it saves, and a store that kept it would
    // fail here in the next run.
    EXPECT_EQ(modGlobals::GetRegSettings("FormLeft", "15"), "15");
    modGlobals::SaveRegSettings(state, "FormLeft", "240");
    EXPECT_EQ(modGlobals::GetRegSettings("FormLeft", "15"), "240");
}

TEST(BvkCollection, ReplaceRemoveAndFindByKey)
{
    clsBvkCollection helper;
    VbCollection<QString> c;
    c.Add("a", "ka");
    c.Add("b", "kb");
    c.Add("c", "kc");
    // Keys are found without regard to case. Positions count from 1, so "kb" is at 2, and asking
    // for the position of an unknown key throws.
    EXPECT_TRUE(helper.bCollectionItemExists(c, "KB"));
    EXPECT_FALSE(helper.bCollectionItemExists(c, "zz"));
    EXPECT_EQ(helper.lGetIndexByKey(c, "kb"), 2);
    EXPECT_THROW(helper.lGetIndexByKey(c, "zz"), ProgramError);

    // A text in the QVariant is a key and a number is a position. By key, a, b, c becomes b, c, A,
    // because the item is taken out and added at the end.
    helper.ReplaceCollectionItem(c, QVariant(QString("ka")), QString("A"));
    EXPECT_EQ(c.Item(3), "A") << "under a key the item moves to the end";
    EXPECT_EQ(c.Item("ka"), "A");
    helper.ReplaceCollectionItem(c, QVariant(3), QString("Z"));
    EXPECT_EQ(c.Item(3), "Z") << "under the last position it stays last";
    // By position the item stays where it was: b, c, Z becomes Y, c, Z, and the count is still
    // three.
    helper.ReplaceCollectionItem(c, QVariant(1), QString("Y"));
    EXPECT_EQ(c.Item(1), "Y");
    EXPECT_EQ(c.Count(), 3);

    helper.RemoveAll(c);
    EXPECT_EQ(c.Count(), 0);
}
