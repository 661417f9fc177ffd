// The grid layouts that the shut-down saves under the project's name.

#include "platform/grid/GridLayoutFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the file afresh from disk, so a check sees what was really saved, with the names in the
// order the file holds them.
QStringList namesIn(const QString &path)
{
    GridLayoutFile file(path);
    file.Load();
    QStringList names;
    for (int i = 0; i < file.Count(); ++i)
        names << file.Name(i);
    return names;
}

// Every layout written here carries "old", so a test can tell a replaced layout from one left as
// it was.
void write(const QString &path, const QStringList &names)
{
    GridLayoutFile file(path);
    for (const QString &n : names)
        file.Add(n, QJsonObject{{"old", true}});
    file.Save();
}

} // namespace

TEST(GridLayoutFile, TheProjectsLayoutReplacesItsOldOnesAndTheDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TDBGrids.grx");
    write(path, {"CTParcels", "A", "B", "a"});
    // With true, both "CTParcels" and the old "A" go and the new "A" is added at the end:
    // CTParcels, A, B, a becomes B, a, A.
    GridLayoutFile::StoreProjectLayout(path, "A", true, QJsonObject{{"new", true}});
    // Project "a" is another project: its layout stays.
    EXPECT_EQ(namesIn(path), QStringList({"B", "a", "A"}));
    GridLayoutFile file(path);
    file.Load();
    EXPECT_TRUE(file.Layout(file.IndexOf("A")).value("new").toBool());
}

TEST(GridLayoutFile, TheMaintenanceFileKeepsOtherLayoutsOfAnyName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("maint.grx");
    write(path, {"CTParcels", "A", "B", "a"});
    // With false only the old "A" is replaced, so "CTParcels" stays first.
    GridLayoutFile::StoreProjectLayout(path, "A", false, {});
    EXPECT_EQ(namesIn(path), QStringList({"CTParcels", "B", "a", "A"}));
}

TEST(GridLayoutFile, AMissingFileIsMadeAndADamagedOneIsLeftAlone)
{
    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so the store has to make it as well as the file.
    const QString fresh = dir.filePath("sub/new.grx");
    GridLayoutFile::StoreProjectLayout(fresh, "A", true, {});
    EXPECT_EQ(namesIn(fresh), QStringList({"A"}));

    const QString damaged = dir.filePath("damaged.grx");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a layout file");
    // Closing flushes the bytes to disk before the store reads them.
    f.close();
    EXPECT_THROW(GridLayoutFile::StoreProjectLayout(damaged, "A", true, {}), std::runtime_error);
    QFile back(damaged);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("not a layout file"));
}
