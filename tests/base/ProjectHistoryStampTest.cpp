// The history line that closing the main window stamps into the project list
// file: project lines kept byte for byte.
#include "base/files/ProjectListFile.h"

#include "platform/system/ProgramError.h"

#include <QDateTime>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so the comparison with the expected content fails
// instead.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the calling test. The file is closed on return, so
// the content is on disk before ProjectListFile opens the path.
void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(ProjectHistoryStamp, ProjectLinesStayAndTheCurrentProjectsHistoryComesLast)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Setup.cfg");
    // Project lines are kept byte for byte, trailing blanks, odd fields and
    // characters beyond ASCII (in UTF-8) included.
    const QByteArray a = "Project|A|x|sqlite:/data/a.db|admin|4142|main|||||| ";
    const QByteArray b = "PROJECT|B \xc3\xa9|x|odbc:B";
    // B's first history line stands before B's project line and is dropped, as are the blank line,
    // the random line and the history of the unlisted C. A's old line gives way to the new stamp.
    // The bare line feed after B's project line comes out as CR LF.
    write(path, "history|B \xc3\xa9|1/1/2025 9:00 AM\r\n" + a + "\r\n" + b +
                    "\n\r\nrandom line\r\nhistory|A|old\r\n"
                    "history|B \xc3\xa9|2/2/2025 10:00 AM\r\nhistory|C|3/3/2025\r\n");
    const QDateTime when(QDate(2026, 12, 14), QTime(5, 30));
    ASSERT_TRUE(ProjectListFile(path).StampHistory("A", when));
    EXPECT_EQ(read(path), a + "\r\n" + b + "\r\nhistory|B \xc3\xa9|2/2/2025 10:00 AM\r\nhistory|A|" +
                              ProjectListFile::GeneralDateTime(when).toLocal8Bit() + "\r\n");
}

// Stamping does not require the project to be listed: Z gets a history line at the end.
TEST(ProjectHistoryStamp, AProjectWithoutItsLineStillGetsItsHistory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Setup.cfg");
    write(path, "project|A|x|s\r\n");
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4));
    ASSERT_TRUE(ProjectListFile(path).StampHistory("Z", when));
    EXPECT_EQ(read(path),
              "project|A|x|s\r\nhistory|Z|" + ProjectListFile::GeneralDateTime(when).toLocal8Bit() + "\r\n");
}

TEST(ProjectHistoryStamp, DoubleNamesLeaveTheFileUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Setup.cfg");
    // The name is doubled once among the project lines and once among the history lines.
    for (const QByteArray &content : {QByteArray("project|A|1\r\nproject|A|2\r\n"),
                                      QByteArray("project|A|1\r\nhistory|A|x\r\nhistory|A|y\r\n")}) {
        write(path, content);
        EXPECT_THROW(ProjectListFile(path).StampHistory("A", QDateTime::currentDateTime()), ProgramError);
        // The error must leave the old bytes in place, with nothing partly rewritten.
        EXPECT_EQ(read(path), content);
    }
}

TEST(ProjectHistoryStamp, NoFileNoWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Setup.cfg");
    // A missing file is reported by false, not by an exception, and must not be created.
    EXPECT_FALSE(ProjectListFile(path).StampHistory("A", QDateTime::currentDateTime()));
    EXPECT_FALSE(QFile::exists(path));
}
