/*
 * Runs the program's start through frmCountyList::Start against real files, SQLite and ODBC
 * sources and top-level windows, with a scripted prompter in place of message boxes and a plain
 * widget in place of the main window. A test writes a project list into the data folder, calls
 * start(), then looks at what was asked, which windows are visible and what ProgramState now
 * holds. Windows stay open after start() returns and are found again by object name. Most tests
 * turn no event loop of their own, so windows closed by a test are deleted by sending the
 * deferred-delete events by hand.
 */
#include "HangGuard.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/JournalMode.h"
#include "platform/db/ProjectConnection.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"
#include "base/state/ProgramState.h"
#include "app/frmCountyList.h"
#include "base/files/modEncrypt.h"
#include "StdText.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLockFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// An expectation, not an input: no test hands it to the program, and the first one compares it
// with the title the start puts into the state.
const QString kTitle = "Marrowby Administrator";

class CountyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What an earlier test left here would be read as this test's project list, so the folder
        // goes before the test begins.
        QDir(LocalFiles().BaseFolder() + "/Brenvik").removeRecursively();
        state.prompter = &prompter;
        // The closing slash is needed because the tests append file names such as "Setup.cfg"
        // directly.
        programFolder = program.path() + "/";
    }

    // The damaged-register test also calls this between its cases, so it must leave the fixture
    // usable and may only deal with windows.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        // No event loop runs between tests, so deletions queued by closing would stay pending. The
        // null receiver takes those of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString dataFolder() { return LocalFiles().DataFolder(); }

    // Makes missing parent folders and replaces an existing file. A failed assertion leaves just
    // this helper, not the calling test, and the file is closed as the helper returns.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    void writeList(const QByteArray &content) { writeFile(dataFolder() + "/Setup.cfg", content); }

    // A stand-in for the configuration program that leaves a mark when started.
    void installConfigurationProgram()
    {
        // The path is asked of the form itself, so the script lies where the program will look.
        // The script writes its mark beside itself, and configurationStarted() expects that mark
        // in the Bin folder.
        const QString path = frmCountyList::ConfigurationProgram(programFolder);
        writeFile(path, "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
        // Without the execute permission the script would be found but could not be run.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The script runs as a process of its own, so its mark may appear after start() has returned.
    // The wait ends as soon as the mark exists. The mark then stays, and a test that starts the
    // script twice has to remove it in between.
    bool configurationStarted()
    {
        const QString mark = programFolder + "Bin/started";
        return QTest::qWaitFor([&] { return QFile::exists(mark); }, HangGuardMs);
    }

    // A project line whose database exists (or not).
    QByteArray projectLine(const QString &name, bool databaseExists = true)
    {
        QString source = "sqlite:" + program.path() + "/missing.db";
        if (databaseExists) {
            // A register holds at least one table: an empty file holds none.
            source = databases.SqliteProject()->DataSource();
            const QString maker = "list-register-maker";
            {
                // The handle lives in a block of its own because a connection may be removed by
                // name only when no QSqlDatabase still refers to it.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", maker);
                db.setDatabaseName(source.mid(QString("sqlite:").size()));
                EXPECT_TRUE(db.open() && QSqlQuery(db).exec("CREATE TABLE \"Setup\" (\"ID\" INTEGER)"));
                db.close();
            }
            QSqlDatabase::removeDatabase(maker);
        }
        // The fields are parted by bars: the second is the name, the fourth the data source, then
        // the user name, the enciphered password and the schema. The line ends with one newline,
        // so lines can be joined by plain addition, and chopped(1) takes off exactly that newline.
        return ("project|" + name + "|x|" + source + "|clerk|" +
                modEncrypt::EncryptHexCipherText("pw", "clerk") + "|dbo\n")
            .toUtf8();
    }

    // Returns the answer of Start: true when the program goes on with a list or a main window,
    // false when it is to end. The lambda gives the dialog its program folder and the substitute
    // main window.
    bool start()
    {
        return frmCountyList::Start(state, [this](frmCountyList &dialog) {
            dialog.setProgramFolder(programFolder);
            // The starter captures the fixture and may run long after start() returned, when a
            // test presses OK. The dialog must therefore be gone before the fixture is, which
            // TearDown sees to.
            dialog.setMainWindowStarter([this](ProgramState &, bool *mayShow) {
                ++mainWindowStarts;
                auto *window = new QWidget;
                // The window is not shown here. When findWindow("frmStart") finds it, the code
                // that called the starter has shown it.
                window->setObjectName("frmStart");
                window->setAttribute(Qt::WA_DeleteOnClose);
                *mayShow = mainWindowMayShow;
                // The splash has to be looked for at this moment, since it is expected to be gone
                // once start() returns.
                splashSeenWhileStarting = findWindow("ProductSplash") != nullptr;
                if (duringStart)
                    duringStart();
                return window;
            });
        });
    }

    // Hidden windows do not count, so null means that nothing of that name is on the screen, even
    // if a closed window still waits for its deletion.
    static QWidget *findWindow(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    // The events of a real double click: press, release, double click, release.
    static void doubleClick(QWidget *widget, Qt::MouseButton button, QPoint pos)
    {
        QTest::mousePress(widget, button, {}, pos);
        QTest::mouseRelease(widget, button, {}, pos);
        QTest::mouseDClick(widget, button, {}, pos);
        QTest::mouseRelease(widget, button, {}, pos);
    }

    // Looks the dialog up anew at each call, so a result kept from before a close must not be used
    // after the deferred deletes have run.
    static frmCountyList *dialog() { return qobject_cast<frmCountyList *>(findWindow("frmCountyList")); }

    // A null parent gives null, so a test can check the dialog and its control with one assertion
    // on the result.
    template <typename T> static T *child(QWidget *parent, const char *name)
    {
        return parent ? parent->findChild<T *>(name) : nullptr;
    }

    QString noProjectsQuestion() const
    {
        return "There are no projects setup for " + kTitle + ".\nWould you like to launch " + kTitle +
               " Configuration to add a project?";
    }

    QString connectionQuestion(const QString &name) const
    {
        return "Unable to open the project (" + name + ").\nWould you like to launch " + kTitle +
               " Configuration to check the project connection?";
    }

    // Members are destroyed in reverse order: the state goes first, while the prompter it points
    // to still exists, and this folder with the files in it goes last.
    QTemporaryDir program;
    QString programFolder;
    TestDatabases databases;
    ScriptedPrompter prompter;
    ProgramState state;
    int mainWindowStarts = 0;
    // Handed to the caller of the starter through its mayShow pointer; false plays a main window
    // that refuses to start.
    bool mainWindowMayShow = true;
    bool splashSeenWhileStarting = false;
    // Runs inside the starter, before the main window is handed back, so a test can let things
    // happen in the middle of a start. When empty it is skipped.
    std::function<void()> duringStart;
};

} // namespace

TEST_F(CountyListTest, NoProjectListAndNoConfigurationProgramTellsAndEnds)
{
    EXPECT_FALSE(start());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::Message);
    EXPECT_EQ(prompter.shown()[0].caption, kTitle);
    EXPECT_EQ(
        s(prompter.shown()[0].text),
        s("There are no projects setup for " + kTitle + ".\nThe " + kTitle +
          " Configuration program was not found, so you will have to modify the installation to include " +
          kTitle + " Configuration."));
    // The data folder is made even by a start that ends at once.
    EXPECT_TRUE(QDir(dataFolder()).exists());
    EXPECT_EQ(s(state.productTitle), s(kTitle));
    EXPECT_EQ(s(state.productVersion), "4.2");
}

TEST_F(CountyListTest, NoProjectsAsksToStartTheConfigurationProgramThenEnds)
{
    installConfigurationProgram();
    // Two ways of having no projects: the null array stands for no list file at all, the second
    // for a list with history but no project line.
    for (const QByteArray &list : {QByteArray(), QByteArray("history|A|1/1/2020\n")}) {
        if (!list.isNull())
            writeList(list);
        prompter.clear();
        prompter.planYesNo(true);
        EXPECT_FALSE(start());
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo), QStringList{noProjectsQuestion()});
        EXPECT_TRUE(configurationStarted());
        QFile::remove(programFolder + "Bin/started");
        // The state outlives the start and keeps its instance lock. It is released so that the
        // next start in this test can take the lock again.
        state.instanceLock.reset();
    }

    prompter.clear();
    prompter.planYesNo(false);
    EXPECT_FALSE(start());
    // That nothing was started can only be shown by waiting a while, so this spends the full 300
    // milliseconds when the test passes.
    EXPECT_FALSE(QTest::qWaitFor([&] { return QFile::exists(programFolder + "Bin/started"); }, 300));
}

TEST_F(CountyListTest, LocalFilesOfTheProgramFolderAreAdopted)
{
    writeFile(programFolder + "Setup.cfg", projectLine("A") + projectLine("B"));
    writeFile(programFolder + "TDBGrids.grx", "grids");
    writeFile(programFolder + "MRAReports.xml", "<reports/>");
    EXPECT_TRUE(start());
    EXPECT_TRUE(QFile::exists(dataFolder() + "/Setup.cfg"));
    EXPECT_FALSE(QFile::exists(programFolder + "Setup.cfg"));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/TDBGrids.grx"));
    EXPECT_FALSE(QFile::exists(programFolder + "TDBGrids.grx"));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/MRAReports.xml"));
    // The reports file is copied and stays in the program folder, while the other two are moved
    // out of it.
    EXPECT_TRUE(QFile::exists(programFolder + "MRAReports.xml"));
    ASSERT_NE(dialog(), nullptr);
}

TEST_F(CountyListTest, TheDialogListsProjectsWithTheirHistory)
{
    // History is matched to a project by its name: South gets the date in the second column, and
    // North, without a history line, shows an empty one.
    writeList(projectLine("North") + projectLine("South") + "history|South|12/1/2026 4:00:00 PM\n");
    EXPECT_TRUE(start());
    frmCountyList *dlg = dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(s(dlg->windowTitle()), s(kTitle));
    EXPECT_EQ(dlg->size(), QSize(377, 263));
    ASSERT_NE(child<QGroupBox>(dlg, "fraProjects"), nullptr);
    auto *list = child<QTreeWidget>(dlg, "lsvProjects");
    auto *ok = child<QPushButton>(dlg, "cmdOK");
    auto *exit = child<QPushButton>(dlg, "cmdExit");
    ASSERT_TRUE(list && ok && exit);
    EXPECT_EQ(s(ok->text()), "&OK");
    EXPECT_EQ(s(exit->text()), "E&xit");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(s(list->headerItem()->text(0)), "Project");
    EXPECT_EQ(s(list->headerItem()->text(1)), "Last Edited (Locally)");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(s(list->topLevelItem(0)->text(0)), "North");
    EXPECT_EQ(s(list->topLevelItem(0)->text(1)), "");
    EXPECT_EQ(s(list->topLevelItem(1)->text(1)), "12/1/2026 4:00:00 PM");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(state.projects.size(), 2);
    // With two projects the start opens nothing until the user has chosen.
    EXPECT_EQ(mainWindowStarts, 0);
    EXPECT_TRUE(prompter.shown().isEmpty());

    QTest::keyClick(dlg, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(CountyListTest, AListIsReadWhateverItsLineEndsAndAFileThatIsNoTextIsToldApart)
{
    // The newline of each project line is cut off so that a case can put its own line break
    // between and after the lines.
    const QByteArray lines[] = {projectLine("North").chopped(1), projectLine("South").chopped(1),
                                "history|South|12/1/2026 4:00:00 PM"};
    const auto joined = [&](const QByteArray &end) {
        return lines[0] + end + lines[1] + end + lines[2] + end;
    };
    QByteArray utf16("\xFF\xFE");
    // Writes the low byte of each character before its high byte, as the mark FF FE announces. The
    // "p" of "project" becomes 70 00, so the file is full of zero bytes.
    for (const QChar c : QString::fromUtf8(joined("\r\n")))
        utf16 += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    const QString listed = "North=|South=12/1/2026 4:00:00 PM";
    const QString noProjects = "There are no projects setup for " + kTitle + ".\nThe " + kTitle +
                               " Configuration program was not found, so you will have to modify the "
                               "installation to include " +
                               kTitle + " Configuration.";
    const QString notText = "Unable to read the projects, because the project list file, " + dataFolder() +
                            "/Setup.cfg, is not a text file.";
    const struct {
        const char *name;
        QByteArray content;
        QString gives; // the rows listed (name=last edited), else the one message shown
    } cases[] = {
        {"LF", joined("\n"), listed},
        {"CR LF", joined("\r\n"), listed},
        {"CR", joined("\r"), listed},
        {"CR, no closing break", joined("\r").chopped(1), listed},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + joined("\n"), listed},
        {"empty", "", noProjects},
        {"UTF-16", utf16, notText},
        {"binary", QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000100"), notText},
        // 8-bit text of a Windows code page reads as such, one character a byte.
        {"Latin-1",
         "NOTE|caf\xE9\r\n" + projectLine("North") +
             projectLine("Sm\u00F8rland").replace("\xC3\xB8", "\xF8") + "history|Sm\xF8rland|1/2/2026\r\n",
         "North=|Sm\u00F8rland=1/2/2026"},
        {"UTF-8", projectLine("North") + projectLine("Sm\u00F8rland"), "North=|Sm\u00F8rland="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeList(c.content);
        // All cases share one state and one prompter, so messages, projects and the instance lock
        // of the case before are cleared by hand.
        prompter.clear();
        state.projects.clear();
        state.instanceLock.reset();
        const bool showing = start();
        QStringList gives;
        // A case ends either in the dialog or in a message. Both are brought into one string, so
        // the table needs a single expected value: rows as name=date joined by bars, or the
        // message text.
        if (frmCountyList *dlg = dialog()) {
            const auto *list = child<QTreeWidget>(dlg, "lsvProjects");
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                gives << list->topLevelItem(r)->text(0) + "=" + list->topLevelItem(r)->text(1);
            // The schema is the last field of a line, so a carriage return left over from the line
            // break would show up here as "dbo\r".
            for (const auto &project : state.projects)
                EXPECT_EQ(s(project->Schema()), "dbo");
        } else {
            gives = prompter.texts();
            EXPECT_FALSE(showing) << "the program ends";
        }
        EXPECT_EQ(s(gives.join('|')), s(c.gives));
        EXPECT_EQ(mainWindowStarts, 0);
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CountyListTest, ABoxClosedWhileTheProjectOpensDoesNotEndTheProgram)
{
    // The user chooses one of two projects while the program runs; its start
    // shows a box (as an error report of the start does) and goes on, turning
    // the event loop as the start's waits do.
    writeList(projectLine("North") + projectLine("South"));
    ASSERT_TRUE(start());
    bool boxClosed = false;
    // Showing and closing a box during the start makes it possible that Qt sees the last visible
    // window close and asks the application to quit. The events processed after accept() give such
    // a request the chance to be made.
    duringStart = [&boxClosed] {
        QDialog box;
        box.setObjectName("ErrorReport");
        box.show();
        QCoreApplication::processEvents();
        box.accept();
        QCoreApplication::processEvents();
        boxClosed = true;
    };
    // The click has to come from inside exec(), because a quit request means nothing before the
    // loop runs.
    QTimer::singleShot(0, [] { child<QPushButton>(dialog(), "cmdOK")->click(); });
    // Once the start has run past the box, the loop turns twice more, so
    // that a quit the closed box asked for is handled first, and ends.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!boxClosed || findWindow("frmStart") == nullptr)
            return;
        watch.stop();
        // One queued call queues another, so the exit comes behind events that were already
        // waiting. A quit asked for earlier would end the loop first, with 0.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                QMetaObject::invokeMethod(
                    qApp, [] { QCoreApplication::exit(42); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    watch.start(10);
    QTimer::singleShot(HangGuardMs, [] { QCoreApplication::exit(43); });
    // The code tells how the loop ended: 42 when it outlived the closed box, 0 when a quit ended
    // it, 43 when the start never got that far.
    EXPECT_EQ(QApplication::exec(), 42);
    EXPECT_EQ(mainWindowStarts, 1);
    EXPECT_NE(findWindow("frmStart"), nullptr);
    // The start must leave this setting on, so that closing the main window later still ends the
    // program.
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
}

// Exit (its button, Escape, the window's close button) ends the program's
// event loop with status 0: at the first start, and when the dialog comes
// again after the main window closed for Change Project.
TEST_F(CountyListTest, ExitEndsTheProgram)
{
    writeList(projectLine("North") + projectLine("South"));
    // Queues the press so that it happens once the loop runs. A result of 42 means that the press
    // did not end the loop and the hang guard had to.
    const auto runUntilEnd = [](const std::function<void()> &press) {
        QTimer::singleShot(0, press);
        QTimer::singleShot(HangGuardMs, [] { QCoreApplication::exit(42); });
        return QApplication::exec();
    };
    ASSERT_TRUE(start());
    EXPECT_EQ(runUntilEnd([] { QTest::mouseClick(child<QPushButton>(dialog(), "cmdExit"), Qt::LeftButton); }),
              0);
    EXPECT_EQ(dialog(), nullptr);

    ASSERT_TRUE(start());
    EXPECT_EQ(runUntilEnd([] { QTest::keyClick(dialog(), Qt::Key_Escape); }), 0);

    // Change Project: the main window closes, then the dialog shows again.
    ASSERT_TRUE(start());
    const int ended = runUntilEnd([this] {
        // click() opens the project before it returns, so the main window can be looked for on the
        // next line.
        child<QPushButton>(dialog(), "cmdOK")->click();
        QWidget *window = findWindow("frmStart");
        ASSERT_NE(window, nullptr);
        window->close();
        ASSERT_TRUE(start());
        // Queued once more, so that the press on Exit arrives from the event loop after this
        // handler has returned, as a user's would.
        QTimer::singleShot(
            0, [] { QTest::mouseClick(child<QPushButton>(dialog(), "cmdExit"), Qt::LeftButton); });
    });
    EXPECT_EQ(ended, 0);
    // Of the three runs just the last presses OK, so one main window was started in all.
    EXPECT_EQ(mainWindowStarts, 1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(findWindow("frmStart"), nullptr);
}

TEST_F(CountyListTest, ASingleProjectOpensWithoutTheDialogBeingSeen)
{
    writeList(projectLine("Only"));
    EXPECT_TRUE(start());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(mainWindowStarts, 1);
    EXPECT_TRUE(splashSeenWhileStarting);
    EXPECT_EQ(findWindow("ProductSplash"), nullptr);
    EXPECT_NE(findWindow("frmStart"), nullptr);
    ASSERT_TRUE(state.currentProject);
    EXPECT_EQ(s(state.currentProject->Name()), "Only");
    // The list holds the password enciphered, so this also shows that it was deciphered with the
    // right key.
    EXPECT_EQ(s(state.currentProject->Password()), "pw");
    EXPECT_EQ(state.databaseType, 1);
    EXPECT_FALSE(state.adoConnection.isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(CountyListTest, AMainWindowThatRefusesToStartEndsTheProgram)
{
    // The starter still hands back a window, but start() must then return false and leave neither
    // that window nor the dialog on the screen.
    mainWindowMayShow = false;
    writeList(projectLine("Only"));
    EXPECT_FALSE(start());
    EXPECT_EQ(mainWindowStarts, 1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(findWindow("frmStart"), nullptr);
}

TEST_F(CountyListTest, ASingleProjectThatCannotBeOpened)
{
    installConfigurationProgram();
    writeList(projectLine("Gone", false));

    // No: the dialog is shown with the row selected and OK enabled.
    prompter.planYesNo(false);
    EXPECT_TRUE(start());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo), QStringList{connectionQuestion("Gone")});
    // SQLite makes a missing file when it opens one for writing, so the failed attempt could have
    // left an empty database behind.
    EXPECT_FALSE(QFile::exists(program.path() + "/missing.db"));
    frmCountyList *dlg = dialog();
    ASSERT_NE(dlg, nullptr);
    auto *list = child<QTreeWidget>(dlg, "lsvProjects");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_TRUE(child<QPushButton>(dlg, "cmdOK")->isEnabled());
    EXPECT_EQ(mainWindowStarts, 0);

    // Yes: the configuration program starts and the dialog closes.
    prompter.planYesNo(true);
    // OK tries the same project again. It fails again, and this time the planned answer is yes.
    QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(configurationStarted());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog(), nullptr);
}

// A register whose saved work lies only in the -wal file beside it, where
// that file cannot be taken in (its shared memory can neither be made nor
// read): one warning in plain words, no offer to check the connection, and
// the list stays.
TEST_F(CountyListTest, ARegisterThatCannotBeReadHereIsToldInPlainWords)
{
    // The program is there to be offered, so the missing offer below is a decision of the start
    // and not for want of the program.
    installConfigurationProgram();
    const QString source = program.path() + "/source.sqlite";
    const QString path = program.path() + "/killed.sqlite";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "killed-writer");
        db.setDatabaseName(source);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // With automatic checkpoints off, the table and its row stay in the -wal file instead of
        // being moved into the main file.
        for (const char *sql : {"PRAGMA journal_mode = wal", "PRAGMA wal_autocheckpoint = 0",
                                "CREATE TABLE t (a INTEGER)", "INSERT INTO t VALUES (7)"})
            ASSERT_TRUE(q.exec(sql)) << sql;
        // Copied while the writer has it open, as a kill leaves it.
        ASSERT_TRUE(QFile::copy(source, path));
        // The copy has to be made before db.close(): the last connection to close takes the -wal
        // file into the database and deletes it.
        ASSERT_TRUE(QFile::copy(source + "-wal", path + "-wal"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("killed-writer");
    // The link points into a folder that does not exist, so SQLite can neither open the shared
    // memory file nor make it.
    ASSERT_TRUE(QFile::link(program.path() + "/nowhere/shm", path + "-shm"));
    writeList(("project|Killed|x|sqlite:" + path + "|clerk|" +
               modEncrypt::EncryptHexCipherText("pw", "clerk") + "|dbo\n")
                  .toUtf8());

    EXPECT_TRUE(start());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::Message);
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(s(prompter.shown()[0].text), s(JournalMode::UnfinishedWriteAheadText()));
    EXPECT_EQ(mainWindowStarts, 0);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(CountyListTest, OnlyALeftDoubleClickOnARowOpensIt)
{
    writeList(projectLine("First") + projectLine("Second"));
    ASSERT_TRUE(start());
    frmCountyList *dlg = dialog();
    ASSERT_NE(dlg, nullptr);
    auto *list = child<QTreeWidget>(dlg, "lsvProjects");
    QWidget *viewport = list->viewport();
    // Item rectangles are given in the coordinates of the viewport, which is also the widget that
    // receives the mouse events.
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    // Three pixels above the lower edge, in the empty space under the two rows.
    const QPoint below(second.x(), viewport->height() - 3);

    doubleClick(viewport, Qt::LeftButton, below);
    doubleClick(viewport, Qt::RightButton, second);
    EXPECT_EQ(mainWindowStarts, 0);
    EXPECT_NE(dialog(), nullptr);

    doubleClick(viewport, Qt::LeftButton, second);
    EXPECT_EQ(mainWindowStarts, 1);
    ASSERT_TRUE(state.currentProject);
    EXPECT_EQ(s(state.currentProject->Name()), "Second");
}

TEST_F(CountyListTest, APasswordThatCannotBeDecipheredIsReportedAndTheProjectsStayListed)
{
    // The sixth field cannot be deciphered, and the sound line after it shows that reading goes
    // on: both projects are expected in the list.
    writeList("project|Broken|x|sqlite:/nowhere.db|clerk|63\n" + projectLine("Fine"));
    EXPECT_TRUE(start());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(s(errors[0]),
              "Error: 20001\r\nDescription: You have entered the wrong encryption string\r\n"
              "An error occurred in the Sub, frmCountyList.Form_Load, of Marrowby Administrator 4.2.\r\n");
    // "pw" is the plain password of the other project, and an error report must not show one.
    EXPECT_FALSE(errors[0].contains("pw"));
    frmCountyList *dlg = dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(child<QTreeWidget>(dlg, "lsvProjects")->topLevelItemCount(), 2);
    EXPECT_EQ(mainWindowStarts, 0);
}

TEST_F(CountyListTest, AnotherRunningCopyEndsTheStartSilently)
{
    QDir().mkpath(dataFolder());
    // The lock is taken by the test itself to play the other copy. The list holds two usable
    // projects, so the lock is what remains to explain why the start ends.
    QLockFile other(dataFolder() + "/MarrowbyAdmin.lock");
    ASSERT_TRUE(other.tryLock(0));
    writeList(projectLine("A") + projectLine("B"));
    EXPECT_FALSE(start());
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(CountyListTest, AProjectWithoutTheRequiredSchemaAsksForIt)
{
    SKIP_WITHOUT_TEST_PG();
    auto project = databases.PostgresProject();
    ASSERT_TRUE(project);
    // The password is empty and the schema is three blanks, which must count as no schema.
    writeList(("project|Pg|x|" + project->DataSource() + "|" + project->UserName() + "||   \n").toUtf8());
    installConfigurationProgram();
    prompter.planYesNo(false);
    EXPECT_TRUE(start());
    // The database type is already set when the missing schema is noticed, so it stands although
    // the project was not opened.
    EXPECT_EQ(state.databaseType, 5);
    EXPECT_EQ(
        prompter.textsOf(ScriptedPrompter::Kind::YesNo),
        QStringList{"Unable to open the project (Pg), because the project is missing the required schema "
                    "setting.\nWould you like to launch " +
                    kTitle + " Configuration to edit the project connection?"});
    EXPECT_EQ(mainWindowStarts, 0);
    EXPECT_NE(dialog(), nullptr);
}

namespace {

// A new value needs a row in kDamagedCases, or it is never tested, and a branch in layDamaged, or
// nothing is laid and the expected text is empty.
enum class PlaceHolds { EmptyFile, DamagedHeader, CutShort, TextFile, Folder, OtherProgramsDatabase };

struct DamagedCase {
    PlaceHolds holds;
    const char *name;
};

const DamagedCase kDamagedCases[] = {
    {PlaceHolds::EmptyFile, "an empty file"},
    {PlaceHolds::DamagedHeader, "a file whose header is damaged"},
    {PlaceHolds::CutShort, "a register cut short"},
    {PlaceHolds::TextFile, "a text file"},
    {PlaceHolds::Folder, "a folder"},
    {PlaceHolds::OtherProgramsDatabase, "another program's SQLite database"},
};

// A small register of several pages at path.
void writeRegister(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged-maker");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE \"Setup\" (\"ID\" INTEGER PRIMARY KEY, \"VBVariableName\" TEXT, "
                           "\"VBVariableValue\" TEXT)"));
        // 400 rows with 120 hexadecimal characters each make at least 48,000 bytes. Half of the
        // file is then still several pages long, but whole pages that the register needs are
        // missing.
        ASSERT_TRUE(q.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                           "INSERT INTO \"Setup\" SELECT i, 'KEY' || i, hex(randomblob(60)) FROM n"));
        // Drops the statement, so that none is still active when the database closes.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase("damaged-maker");
}

// The clerk's words for what lies in the register's place.
const QString kClosing =
    " The program did not open it and changed nothing. Please put the register's file, or its "
    "latest backup, in that place, then open the project again.";
// Shared by the damaged header, the register cut short and the text file, which the clerk is told
// about in the same words.
QString damagedText(const QString &path)
{
    return "The register's file, " + path + ", is damaged or is not a register." + kClosing;
}

// What lies in the register's place for the case; the text the clerk is told.
QString layDamaged(PlaceHolds holds, const QString &path)
{
    // Closed, and so written out, when the function returns; the caller reads the bytes after
    // that.
    QFile file(path);
    switch (holds) {
    case PlaceHolds::EmptyFile:
        file.open(QIODevice::WriteOnly);
        return "The register's file, " + path + ", is empty: it holds no register." + kClosing;
    case PlaceHolds::DamagedHeader:
        writeRegister(path);
        // Opening for reading and writing keeps the content. The 16 characters written next cover
        // exactly the 16 bytes with which an SQLite file names its format, and the pages behind
        // them stay whole.
        file.open(QIODevice::ReadWrite);
        file.write("damaged by a cop");
        return damagedText(path);
    case PlaceHolds::CutShort:
        writeRegister(path);
        file.resize(file.size() / 2);
        return damagedText(path);
    case PlaceHolds::TextFile:
        file.open(QIODevice::WriteOnly);
        file.write("project|Notes|kept by the office\r\nnot a register at all\r\n");
        return damagedText(path);
    case PlaceHolds::Folder:
        // Makes the register's path itself a folder, with another folder in it so that it is not
        // empty.
        QDir().mkpath(path + "/inside");
        return "In the register's place, " + path + ", there is a folder, not a register file." + kClosing;
    case PlaceHolds::OtherProgramsDatabase: {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign-maker");
        db.setDatabaseName(path);
        if (db.open())
            QSqlQuery(db).exec("CREATE TABLE Recipes (Name TEXT, Steps TEXT)");
        db.close();
        // The handle is emptied before the connection is removed, which serves the same end as the
        // inner block in writeRegister.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign-maker");
        return "The file in the register's place, " + path +
               ", is another program's SQLite database, not a register: it holds none of the register's "
               "tables." +
               kClosing;
    }
    }
    return {};
}

// A folder cannot be opened as a file and gives the same fixed words before and after, so for that
// case the comparison shows no more than that no file took its place.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not a file)");
}

} // namespace

// A register's place holding an empty file, a damaged or cut-short register,
// a text file or a folder, opened at the start (the only project) and from
// the list (the clerk's choice among two), natively and through SQLite's ODBC
// driver: one warning in plain words naming the place, that nothing was
// changed and what to do; no offer to check the connection, no main window,
// the list stays, and the file's bytes are as they were with nothing beside.
TEST_F(CountyListTest, ARegisterPlaceHoldingNoRegisterIsToldInPlainWordsAndLeftAsItWas)
{
    installConfigurationProgram();
    int made = 0;
    // Six contents, two drivers and two ways of opening make 24 passes. Each gets a file of its
    // own, register1 to register24, so nothing beside it can come from an earlier pass.
    for (const DamagedCase &c : kDamagedCases) {
        for (bool odbc : {false, true}) {
            for (bool fromTheList : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (odbc ? ", through ODBC" : ", natively") +
                             (fromTheList ? ", chosen from the list" : ", the start's only project"));
                TearDown();
                QDir(LocalFiles().BaseFolder() + "/Brenvik").removeRecursively();
                prompter.clear();
                mainWindowStarts = 0;
                const QString path = program.path() + QString("/register%1.sqlite").arg(++made);
                const QString told = layDamaged(c.holds, path);
                // An assertion that fails in writeRegister leaves just that function, so the test
                // has to stop here itself.
                ASSERT_FALSE(HasFatalFailure());
                const QByteArray before = bytesOf(path);
                QString source = "sqlite:" + path;
                if (odbc) {
                    const QString dsn = QString("MarrowbyDamaged%1").arg(made);
                    TestDatabases::AddOdbcDataSource(dsn, path);
                    source = "odbc:" + dsn;
                }
                const QByteArray damaged = ("project|Damaged|x|" + source + "|clerk|" +
                                            modEncrypt::EncryptHexCipherText("pw", "clerk") + "|dbo\n")
                                               .toUtf8();
                // The sound project comes first, which makes the damaged one row 1. A list with
                // one project is opened by the start itself, one with two waits for the choice.
                writeList(fromTheList ? projectLine("Fine") + damaged : damaged);
                EXPECT_TRUE(start());
                if (fromTheList) {
                    frmCountyList *dlg = dialog();
                    ASSERT_NE(dlg, nullptr);
                    // Listing a damaged register must not raise the warning; it comes when the
                    // clerk opens it.
                    EXPECT_TRUE(prompter.shown().isEmpty());
                    auto *list = child<QTreeWidget>(dlg, "lsvProjects");
                    list->setCurrentItem(list->topLevelItem(1));
                    QTest::mouseClick(child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
                }
                EXPECT_EQ(prompter.shown().size(), 1) << s(prompter.texts().join("\n---\n"));
                if (!prompter.shown().isEmpty()) {
                    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::Message);
                    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Warning);
                    EXPECT_EQ(s(prompter.shown()[0].text), s(told));
                }
                EXPECT_EQ(mainWindowStarts, 0) << "a main window started on it";
                EXPECT_NE(dialog(), nullptr) << "the list stays";
                // A connection may still be held at this point. It is closed before the checks, so
                // that they see the file and its neighbours as the program finally leaves them.
                if (state.currentProject)
                    state.currentProject->CloseConnection();
                EXPECT_EQ(bytesOf(path), before) << "the file was changed";
                for (const char *beside : {"-journal", "-wal", "-shm"})
                    EXPECT_FALSE(QFile::exists(path + beside)) << beside;
            }
        }
    }
}
