#include "LocalFiles.h"

#include <gtest/gtest.h>

TEST(LocalFiles, FilesLieInTheDataFolder)
{
    LocalFiles files("/base");
    EXPECT_EQ(files.DataFolder().toStdString(), "/base/Brenvik/MRA");
    EXPECT_EQ(files.ProjectListFile().toStdString(), "/base/Brenvik/MRA/Setup.cfg");
    EXPECT_EQ(files.TaskGridLayoutFile().toStdString(), "/base/Brenvik/MRA/TDBGrids.grx");
    EXPECT_EQ(files.ReportsFile().toStdString(), "/base/Brenvik/MRA/MRAReports.xml");
}
