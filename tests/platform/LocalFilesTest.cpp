#include "platform/LocalFiles.h"

#include <gtest/gtest.h>

TEST(LocalFiles, FilesLieInTheDataFolder)
{
    LocalFiles files("/base");
    EXPECT_EQ(files.DataFolder().toStdString(), "/base/Brenvik/MRA");
    EXPECT_EQ(files.ProjectListFile().toStdString(), "/base/Brenvik/MRA/Setup.cfg");
    EXPECT_EQ(files.TaskGridLayoutFile().toStdString(), "/base/Brenvik/MRA/TDBGrids.grx");
    EXPECT_EQ(files.ReportsFile().toStdString(), "/base/Brenvik/MRA/MRAReports.xml");
}

#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(LocalFiles, CreatesTheDataFoldersOnlyWhenMissing)
{
    QTemporaryDir temp;
    const QString base = temp.path() + "/share";
    LocalFiles files(base);
    EXPECT_EQ(files.BaseFolder(), base);
    files.CreateDataFolders();
    EXPECT_TRUE(QDir(base + "/Brenvik/MRA").exists());
    QFile marker(base + "/Brenvik/MRA/keep");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    files.CreateDataFolders();
    EXPECT_TRUE(marker.exists());
}

TEST(LocalFiles, AFolderThatCannotBeMadeIsAnError)
{
    QTemporaryDir temp;
    QFile blocker(temp.path() + "/Brenvik");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LocalFiles files(temp.path());
    EXPECT_THROW(files.CreateDataFolders(), ProgramError);
}
