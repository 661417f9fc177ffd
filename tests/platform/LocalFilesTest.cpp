/*
 * Checks where the program's files lie, how their folders are made and which files are read at
 * all. The folder tests build a LocalFiles on a base path; the read test calls static functions
 * and needs none. What they put on disk lies in a QTemporaryDir, which removes it when the test
 * ends.
 */
#include "platform/system/LocalFiles.h"

#include <gtest/gtest.h>

TEST(LocalFiles, FilesLieInTheDataFolder)
{
    LocalFiles files("/base");
    EXPECT_EQ(files.DataFolder().toStdString(), "/base/Brenvik/MRA");
    EXPECT_EQ(files.ProjectListFile().toStdString(), "/base/Brenvik/MRA/Setup.cfg");
    EXPECT_EQ(files.TaskGridLayoutFile().toStdString(), "/base/Brenvik/MRA/TDBGrids.grx");
    EXPECT_EQ(files.ReportsFile().toStdString(), "/base/Brenvik/MRA/MRAReports.xml");
}

#include "platform/system/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(LocalFiles, CreatesTheDataFoldersOnlyWhenMissing)
{
    QTemporaryDir temp;
    // The base is itself missing, so the call has to make each folder on the way down.
    const QString base = temp.path() + "/share";
    LocalFiles files(base);
    EXPECT_EQ(files.BaseFolder(), base);
    files.CreateDataFolders();
    EXPECT_TRUE(QDir(base + "/Brenvik/MRA").exists());
    // A file left in the folder shows that the second call keeps what is there.
    QFile marker(base + "/Brenvik/MRA/keep");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    files.CreateDataFolders();
    EXPECT_TRUE(marker.exists());
}

TEST(LocalFiles, AFolderThatCannotBeMadeIsAnError)
{
    QTemporaryDir temp;
    // A plain file where the first folder should go stops its creation even for a user whom
    // permissions would not stop.
    QFile blocker(temp.path() + "/Brenvik");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LocalFiles files(temp.path());
    EXPECT_THROW(files.CreateDataFolders(), ProgramError);
}

#include <sys/stat.h>

// Every file the program is pointed at is read through ReadRegularFile: what
// is no regular file is refused before anything waits on it. A FIFO that was
// waited on would come back TooSlow (or hang), the endless device TooLarge;
// bench_costs times the refusals (BM_RefuseFile).
TEST(LocalFiles, ReadsOnlyARegularFileWithinItsLimits)
{
    QTemporaryDir temp;
    const QString regular = temp.filePath("regular");
    QFile file(regular);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Exactly 12 bytes, so that a limit of 12 reads the file and one of 11 is too small: the limit
    // itself is allowed.
    file.write("twelve bytes");
    file.close();
    const QString fifo = temp.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, temp.filePath("link-to-fifo")));

    using Failure = LocalFiles::ReadFailure;
    const struct {
        QString path;
        qint64 maxSize;
        Failure failure;
    } cases[] = {
        {regular, 12, Failure::None},
        {regular, 11, Failure::TooLarge},
        {temp.filePath("missing"), 100, Failure::Missing},
        {fifo, 100, Failure::NotRegular},
        {temp.filePath("link-to-fifo"), 100, Failure::NotRegular},
        {temp.path(), 100, Failure::NotRegular},
        {"/dev/zero", 100, Failure::NotRegular}, // a device that never ends
        {"/dev/null", 100, Failure::NotRegular},
    };
    for (const auto &c : cases) {
        // Filled beforehand to show that a refusal empties the caller's bytes.
        QByteArray content = "old";
        EXPECT_EQ(LocalFiles::ReadRegularFile(c.path, c.maxSize, content), c.failure) << c.path.toStdString();
        EXPECT_EQ(content, c.failure == Failure::None ? QByteArray("twelve bytes") : QByteArray());
        EXPECT_EQ(LocalFiles::IsRegularFile(c.path), c.path == regular) << c.path.toStdString();
    }
    QByteArray content;
    // The file was read above; with -1 as the last argument it is TooSlow, so no slow file is
    // needed to show that result.
    EXPECT_EQ(LocalFiles::ReadRegularFile(regular, 100, content, -1), Failure::TooSlow);
}
