/*
 * Tests reading the project list file and stamping a project's history into it. ReadProjects turns
 * project lines into connections and gives each the date of its history line; a password it cannot
 * decipher goes into an error list while reading goes on. StampHistory rewrites the file: project
 * lines first, then the history of listed projects, with the stamped one last. Many tests stamp
 * and then read again, since both must agree on which project a history line belongs to.
 */
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "base/files/ProjectListFile.h"
#include "base/files/modEncrypt.h"
#include "StdText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture for each test, so the folder and the error list start out empty.
struct ProjectListFileTest : ::testing::Test {
    // Repeated calls within a test replace the same Setup.cfg. The file is closed on return, so
    // the content can be read through the returned path.
    QString write(const QByteArray &content)
    {
        const QString path = dir.path() + "/Setup.cfg";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QByteArray contents(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QList<ProjectListFile::Entry> read(const QByteArray &content)
    {
        return ProjectListFile(write(content)).ReadProjects(&errors);
    }
    // Flattens entries to "name=date" so that a whole list compares at once; a project without a
    // history date shows as "A=".
    QStringList names(const QList<ProjectListFile::Entry> &entries)
    {
        QStringList out;
        for (const auto &e : entries)
            out << e.project->Name() + "=" + e.lastEdited;
        return out;
    }

    QTemporaryDir dir;
    // Receives the errors that ReadProjects reports without throwing.
    QList<ProgramError> errors;
};

} // namespace

TEST_F(ProjectListFileTest, AFullProjectLineFillsEveryProperty)
{
    // Each password is enciphered with the user name that stands beside it in the line, and
    // reading has to use that same name to get the text back.
    const QByteArray password = modEncrypt::EncryptHexCipherText("s3cret", "clerk").toLatin1();
    // In lower case, to show that the hex digits are read in either case.
    const QByteArray swapPassword =
        modEncrypt::EncryptHexCipherText("swapPw", "swapUser").toLower().toLatin1();
    // The third field and the one after "five" match none of the properties checked below.
    const auto entries = read("Project|North County|unused|sqlite:/data/north.db|clerk|" + password +
                              "|registry|swapSource|swapUser|" + swapPassword + "|four|five|extra\r\n");
    ASSERT_EQ(entries.size(), 1);
    const ProjectConnection &p = *entries[0].project;
    EXPECT_EQ(s(p.Name()), "North County");
    EXPECT_EQ(s(p.DataSource()), "sqlite:/data/north.db");
    EXPECT_EQ(s(p.UserName()), "clerk");
    EXPECT_EQ(s(p.Password()), "s3cret");
    EXPECT_EQ(s(p.Schema()), "registry");
    EXPECT_EQ(s(p.SwapPart1()), "swapSource");
    EXPECT_EQ(s(p.SwapPart2()), "swapUser");
    EXPECT_EQ(s(p.SwapPassword()), "swapPw");
    EXPECT_EQ(s(p.SwapPart4()), "four");
    EXPECT_EQ(s(p.SwapPart5()), "five");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProjectListFileTest, AShortProjectLineSetsOnlyWhatItHolds)
{
    // A line of the bare word "project" still counts as an entry, with an empty name.
    const auto entries = read("project|South|x|sqlite:/data/south.db\nproject\n");
    ASSERT_EQ(entries.size(), 2);
    const ProjectConnection &p = *entries[0].project;
    EXPECT_EQ(s(p.DataSource()), "sqlite:/data/south.db");
    EXPECT_TRUE(p.UserName().isEmpty());
    EXPECT_TRUE(p.Password().isEmpty());
    EXPECT_TRUE(p.SwapPart1().isEmpty() && p.SwapPart5().isEmpty());
    EXPECT_TRUE(entries[1].project->Name().isEmpty());
}

TEST_F(ProjectListFileTest, LineKindsAndHistoryMatching)
{
    struct Case {
        const char *content;
        QStringList expected;
    };
    // The first field may be in either case and run on past the word: PROJECTS lists X and HISTORY
    // dates it. The line note|project|Y lists nothing, because its first field is another word.
    const Case cases[] = {
        // A history line reaches only a project listed before it.
        {"history|A|1/1/2020\nproject|A\nhistory|B|2/2/2020\n", {"A="}},
        // The later of two history lines shows.
        {"project|A\r\nhistory|A|1/1/2020\r\nhistory|A|3/3/2021 10:00:00 AM\r\n", {"A=3/3/2021 10:00:00 AM"}},
        // Names compare exactly.
        {"project|A\nhistory|a|1/1/2020\n", {"A="}},
        // The kind is decided on the first field only: the history line of a
        // project named like a project line stays a history line.
        {"project|My Project\nhistory|My Project|5/5/2022\n", {"My Project=5/5/2022"}},
        {"PROJECTS|X\nnote|project|Y\n\nHISTORY|X|today\n", {"X=today"}},
        // A history line without its date is passed over.
        {"project|A\nhistory|A\nhistory\n", {"A="}},
        {"", {}},
        {"history|A|1/1/2020\n", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(read(c.content)), c.expected) << c.content;
}

TEST_F(ProjectListFileTest, APasswordThatCannotBeDecipheredLeavesTheOthersListed)
{
    const QByteArray good = modEncrypt::EncryptHexCipherText("pw", "u").toLatin1();
    // The password field "63" cannot be deciphered for user u. That line keeps its place with an
    // empty password, and the field after it, "dbo", is still read.
    const auto entries = read("project|Bad|x|sqlite:/a|u|63|dbo\nproject|Good|x|sqlite:/b|u|" + good + "\n");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].project->Password().isEmpty());
    EXPECT_EQ(s(entries[0].project->Schema()), "dbo");
    EXPECT_EQ(s(entries[1].project->Password()), "pw");
    // One error for the one bad password; the good line adds none.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Number(), 20001);
}

TEST_F(ProjectListFileTest, AFileThatCannotBeReadIsAnError)
{
    // A folder's path cannot be opened as a file. Unlike a bad password, this throws, as there is
    // nothing to list.
    EXPECT_THROW(ProjectListFile(dir.path()).ReadProjects(&errors), ProgramError);
}

TEST_F(ProjectListFileTest, StampingKeepsProjectLinesAndListedHistoryWithTheCurrentLast)
{
    // A has two history lines, but the first stands before A's project line, so it does not count
    // as a double name and stamping goes through. It is dropped together with the junk line and
    // the history of the unlisted C.
    const QString path = write("history|A|early\n"
                               "project|A|x|sqlite:/a|u|7165\n"
                               "project|B\n"
                               "junk line\n"
                               "history|A|old\n"
                               "history|B|b-date\n"
                               "history|C|gone\n");
    // Readable by others beforehand, so that the check at the end can show stamping takes this
    // away.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const QDateTime when(QDate(2026, 12, 14), QTime(5, 30, 15));
    ASSERT_TRUE(ProjectListFile(path).StampHistory("A", when));
    const QByteArray stamp = ProjectListFile::GeneralDateTime(when).toLocal8Bit();
    EXPECT_EQ(contents(path).toStdString(), ("project|A|x|sqlite:/a|u|7165\r\n"
                                             "project|B\r\n"
                                             "history|B|b-date\r\n"
                                             "history|A|" +
                                             stamp + "\r\n")
                                                .toStdString());
    // The stamp carries the seconds: 5:30:15 has to contain "30:15".
    EXPECT_TRUE(stamp.contains("30:15"));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    // The mask leaves out the current user's own flags, which QFile also reports. Of the rest,
    // only reading and writing by the owner may remain.
    EXPECT_EQ(QFile::permissions(path) & (others | QFile::ReadOwner | QFile::WriteOwner),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ProjectListFileTest, StampingAProjectWithoutItsLineStillAddsItsHistory)
{
    const QString path = write("project|A\n");
    ASSERT_TRUE(ProjectListFile(path).StampHistory("Z", QDateTime::currentDateTime()));
    // The stamp is the current time, unknown to the test, so only the text before it is compared.
    const QByteArray after = contents(path);
    EXPECT_TRUE(after.startsWith("project|A\r\nhistory|Z|"));
}

TEST_F(ProjectListFileTest, StampingAFileOfCrLineEndsKeepsItsLinesAndAFileThatIsNoTextUnchanged)
{
    // Lone carriage returns end lines too: this is three lines, written back with CR LF. A's
    // history moves below B's project line, and the empty password field stays empty.
    const QString path = write("project|A|x|sqlite:/a|u||dbo\rhistory|A|old\rproject|B\r");
    const QDateTime when(QDate(2026, 12, 14), QTime(5, 30, 15));
    ASSERT_TRUE(ProjectListFile(path).StampHistory("B", when));
    const QByteArray stamp = ProjectListFile::GeneralDateTime(when).toUtf8();
    EXPECT_EQ(contents(path).toStdString(),
              ("project|A|x|sqlite:/a|u||dbo\r\nproject|B\r\nhistory|A|old\r\nhistory|B|" + stamp + "\r\n")
                  .toStdString());

    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // ten characters of two bytes each make 20.
    const QByteArray utf16("p\0r\0o\0j\0e\0c\0t\0|\0A\0\n\0", 20);
    const QString other = write(utf16);
    // Zero bytes mark the file as no text, so it is refused as a whole and not rewritten.
    EXPECT_THROW(ProjectListFile(other).StampHistory("A", when), ProjectListFile::NotText);
    EXPECT_EQ(contents(other), utf16);
}

TEST_F(ProjectListFileTest, EightBitLinesReadAsLatin1AndStampingKeepsTheirBytes)
{
    // The encoding is chosen line by line. The lone byte F8 is not valid UTF-8, so Smørland's line
    // is read as Latin-1; C3 B8 is valid and gives the ø of Køge.
    const QString path = write("NOTE|caf\xE9 au lait\r\n"
                               "project|Sm\xF8rland|x|sqlite:/a|u\r\n"
                               "project|K\xC3\xB8ge|x|sqlite:/b|u\r\n"
                               "history|Sm\xF8rland|old\r\n");
    EXPECT_EQ(names(ProjectListFile(path).ReadProjects(&errors)),
              (QStringList{"Sm\u00F8rland=old", "K\u00F8ge="}));
    const QDateTime when(QDate(2026, 12, 14), QTime(5, 30, 15));
    ASSERT_TRUE(ProjectListFile(path).StampHistory("Sm\u00F8rland", when));
    // The second stamp works on the file the first one wrote and must keep Smørland's history
    // line, byte F8 included.
    ASSERT_TRUE(ProjectListFile(path).StampHistory("K\u00F8ge", when));
    // Each history line is written as its project's line is.
    const QString stamp = ProjectListFile::GeneralDateTime(when);
    const QByteArray stampBytes = stamp.toLatin1();
    EXPECT_EQ(contents(path).toStdString(), ("project|Sm\xF8rland|x|sqlite:/a|u\r\n"
                                             "project|K\xC3\xB8ge|x|sqlite:/b|u\r\n"
                                             "history|Sm\xF8rland|" +
                                             stampBytes + "\r\nhistory|K\xC3\xB8ge|" + stampBytes + "\r\n")
                                                .toStdString());
    // Reading back shows that both history lines find their projects in spite of their different
    // encodings.
    EXPECT_EQ(names(ProjectListFile(path).ReadProjects(&errors)),
              (QStringList{QString("Sm\u00F8rland=") + stamp, QString("K\u00F8ge=") + stamp}));
}

TEST_F(ProjectListFileTest, AHistoryLineDatesTheProjectWhoseLineItWasWrittenFor)
{
    // Both project lines hold the name's bytes "caf\xC3\xA9": the first is
    // 8-bit text (for its data source's byte \xE9) and names "cafÃ©", the
    // second is UTF-8 and names "café".
    const QString path = write("project|caf\xC3\xA9|x|d\xE9p\xF4t|u\r\n"
                               "project|caf\xC3\xA9|x|sqlite:/b|u\r\n");
    // The same five bytes give two names: five characters read as Latin-1, four read as UTF-8.
    const QString eightBit = QString::fromLatin1("caf\xC3\xA9");
    const QString utf8 = QString::fromUtf8("caf\xC3\xA9");
    const QDateTime first(QDate(2026, 12, 14), QTime(5, 30, 15));
    const QDateTime second(QDate(2026, 12, 15), QTime(6, 40, 25));
    const QString firstStamp = ProjectListFile::GeneralDateTime(first);
    const QString secondStamp = ProjectListFile::GeneralDateTime(second);

    // The name's bytes alone do not tell the two projects apart, so the second must stay undated
    // here.
    ASSERT_TRUE(ProjectListFile(path).StampHistory(eightBit, first));
    EXPECT_EQ(names(ProjectListFile(path).ReadProjects(&errors)),
              (QStringList{eightBit + "=" + firstStamp, utf8 + "="}));
    // Stamping the second must leave the first one's date alone.
    ASSERT_TRUE(ProjectListFile(path).StampHistory(utf8, second));
    EXPECT_EQ(names(ProjectListFile(path).ReadProjects(&errors)),
              (QStringList{eightBit + "=" + firstStamp, utf8 + "=" + secondStamp}));
    // Stamped again, each keeps one history line of its own.
    ASSERT_TRUE(ProjectListFile(path).StampHistory(eightBit, second));
    EXPECT_EQ(names(ProjectListFile(path).ReadProjects(&errors)),
              (QStringList{eightBit + "=" + secondStamp, utf8 + "=" + secondStamp}));
    // Two project lines and two history lines: stamping again replaced the old line instead of
    // adding a fifth.
    EXPECT_EQ(ProjectListFile(path).ReadLines().size(), 4);
}

TEST_F(ProjectListFileTest, DuplicateNamesLeaveTheFileUnchanged)
{
    const QByteArray twoProjects = "project|A\nproject|A\n";
    // Both history lines follow A's project line, so here, unlike a line placed before it, they
    // count as doubles.
    const QByteArray twoHistories = "project|A\nhistory|A|1\nhistory|A|2\n";
    for (const QByteArray &content : {twoProjects, twoHistories}) {
        const QString path = write(content);
        // The time does not matter, as the call has to throw.
        EXPECT_THROW(ProjectListFile(path).StampHistory("A", QDateTime::currentDateTime()), ProgramError);
        EXPECT_EQ(contents(path), content);
    }
}

TEST_F(ProjectListFileTest, NoFileNothingWritten)
{
    // The folder is missing as well as the file; that too is answered with false and not with an
    // error.
    const QString path = dir.path() + "/none/Setup.cfg";
    EXPECT_FALSE(ProjectListFile(path).StampHistory("A", QDateTime::currentDateTime()));
    EXPECT_FALSE(QFile::exists(path));
}
