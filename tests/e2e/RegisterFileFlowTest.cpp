// A SQLite register's file through the window, as an office keeps it.
// - A copy of the file taken while the window is open, after a Retire and
//   after a task commit, holds what the clerk was told was saved.
// - The window's program killed while a Retire of several parcels or a task
//   commit waits inside its transaction (another program reading holds the
//   commit back): the file alone holds none of it, the journal beside it is
//   rolled back as the register is next opened, all or none.
// - The register where it may only be read (a folder the clerk may not
//   write, a read-only file, a read-only disk), left in either journal mode:
//   the start opens it, a folder click shows its parcels, and Retire is
//   refused in one box in plain words, writing nothing. Left with a save cut
//   short, it is not opened: the clerk is told in plain words to open it once
//   where its folder may be written, and neither file is touched.
// - The register left in write-ahead mode, read where the clerk may not
//   write while another clerk who may saves: the first read after it
//   (Refresh, a folder click, a report) shows the register as it now stands.
// The last three run the window in a process of their own (this program again,
// one case of RegisterFileChild): one the test can kill, one that runs as a
// clerk who is not the superuser (who may write anything) or sees a
// read-only filesystem of its own.

#include "ClerkNotSuperuser.h"
#include "CutShortSave.h"
#include "DamagedTable.h"
#include "FileConnection.h"
#include "LockWaitSetting.h"
#include "MainWindowFlow.h"
#include "SamplePins.h"
#include "WindowSettled.h"

#include "app/MainWindowStart.h"
#include "app/frmCountyList.h"
#include "base/files/modEncrypt.h"
#include "platform/db/JournalMode.h"
#include "platform/db/ProjectConnection.h"
#include "platform/system/LocalFiles.h"
#include "platform/system/RegistrySettings.h"
#include "reports/frmReportViewer.h"
#include "platform/system/ErrorNumbers.h"
#include "taskedit/page/TaskEditorPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <unistd.h>

namespace {

// The parcels of Block 001 with no link status: Retire asks no map.
const QStringList kUnlinkedLots{"0104001005000", "0104001006000", "0104001009000"};

// What the parent tells a child process: its work, and a folder to talk in.
const char *const kChildWork = "MARROWBY_REGISTER_CHILD_WORK";
const char *const kChildFolder = "MARROWBY_REGISTER_CHILD_FOLDER";
const char *const kChildPlace = "MARROWBY_REGISTER_CHILD_PLACE";
const char *const kChildMode = "MARROWBY_REGISTER_CHILD_MODE";
const char *const kChildNewClerk = "MARROWBY_REGISTER_CHILD_NEW_CLERK";

class RegisterFileWindow : public MainWindowFixture<> {
protected:
    void retireUnlinkedLots()
    {
        selectInBlock(kUnlinkedLots);
        ASSERT_FALSE(HasFatalFailure());
        prompter.clear();
        window->abrMain().Tool("btnRetire")->trigger();
        ASSERT_TRUE(WindowSettled(*window));
    }
    // A split of lot 5 composed on the create-task page: two new children.
    void composeSplitOfLot5()
    {
        selectInBlock({kUnlinkedLots[0]});
        showTaskEditorTab();
        auto *types = window->findChild<QComboBox *>("cboCtTaskTypes");
        types->setCurrentIndex(types->findText("Split"));
        ASSERT_EQ(types->currentText(), "Split");
        window->findChild<QComboBox *>("cboCtTaskMode")->setCurrentIndex(0);
        enterSplitChildren(state, "PART OF LOT 5 BLOCK 1");
        editorPage()->Editor().Grid().ReBind();
    }
    bool commitTask() { return window->Services().taskCommit->CommitTask(); }
    QStringList errorBoxes() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport); }
};

enum class Command { Retire, TaskCommit };

} // namespace

// The window open, a command saved: a copy of the register file alone holds
// it, and nothing lies beside the file.
TEST_F(RegisterFileWindow, ACopyTakenWhileTheWindowIsOpenHoldsTheRetireAndTheTaskCommit)
{
    for (Command command : {Command::Retire, Command::TaskCommit}) {
        SCOPED_TRACE(command == Command::Retire ? "Retire" : "task commit");
        closeWindow();
        createSample();
        ASSERT_FALSE(HasFatalFailure());
        openWindow();
        ASSERT_FALSE(HasFatalFailure());
        const QString path = sample->FilePath();
        const int tasksBefore = FileConnection(path).tasks();
        if (command == Command::Retire) {
            retireUnlinkedLots();
        } else {
            composeSplitOfLot5();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(commitTask()) << prompter.texts().join("\n").toStdString();
            ASSERT_TRUE(WindowSettled(*window));
        }
        EXPECT_TRUE(errorBoxes().isEmpty()) << errorBoxes().join("\n").toStdString();
        EXPECT_EQ(besides(path), QStringList());
        QTemporaryDir copies;
        const QString copy = copies.filePath("copy.sqlite");
        ASSERT_TRUE(QFile::copy(path, copy));
        FileConnection copied(copy);
        EXPECT_EQ(copied.text("PRAGMA integrity_check"), "ok");
        if (command == Command::Retire) {
            EXPECT_EQ(copied.retired(kUnlinkedLots), kUnlinkedLots);
        } else {
            EXPECT_EQ(copied.tasks(), tasksBefore + 1);
            EXPECT_EQ(copied.retired({kUnlinkedLots[0]}), QStringList{kUnlinkedLots[0]});
        }
    }
}

namespace {

const QString kDamagedText =
    "The register's file is damaged or is not a register, so it could not be read. Nothing "
    "was changed in it. Please close the program and put the register's latest backup in "
    "its place before going on.";

} // namespace

// A page of the register damaged while the window is open (a failing disk, a
// copy over the file): a folder click and Retire each tell once, in plain
// words, that the file is damaged and nothing was changed, with no driver
// text, and write nothing. A start on a register whose Setup table is
// damaged ends after one such box.
TEST_F(RegisterFileWindow, ADamagedPageMetMidSessionOrAtTheStartIsToldInPlainWordsAndNothingIsWritten)
{
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    const QString path = sample->FilePath();
    selectInBlock({});
    ASSERT_TRUE(WindowSettled(*window));
    damageTable(path, "PARCELS");
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray digest = digestOf(path);
    const auto toldOnce = [&](const char *what) {
        const QStringList boxes = errorBoxes();
        EXPECT_EQ(boxes.size(), 1) << what << "\n" << prompter.texts().join("\n---\n").toStdString();
        for (const QString &box : boxes) {
            EXPECT_TRUE(box.contains(kDamagedText)) << what << "\n" << box.toStdString();
            for (const char *raw : {"malformed", "not a database", "Unable to"})
                EXPECT_FALSE(box.contains(raw)) << what << ": " << raw;
        }
    };
    prompter.clear();
    selectInBlock(kUnlinkedLots);
    ASSERT_TRUE(WindowSettled(*window));
    toldOnce("a folder click");
    prompter.clear();
    window->abrMain().Tool("btnRetire")->trigger();
    ASSERT_TRUE(WindowSettled(*window));
    toldOnce("Retire");
    closeWindow();
    EXPECT_EQ(digestOf(path), digest) << "the register was written";
    EXPECT_EQ(besides(path), QStringList());

    // The start on a register whose Setup table is damaged.
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    damageTable(sample->FilePath(), "Setup");
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray setupDigest = digestOf(sample->FilePath());
    prompter.clear();
    sample->OpenAsCurrentProject(state, prompter, home.path());
    window = std::make_unique<frmStart>(state);
    EXPECT_FALSE(window->Initialize());
    toldOnce("the start");
    closeWindow();
    EXPECT_EQ(digestOf(sample->FilePath()), setupDigest) << "the register was written";
}

namespace {

// The parent's side: runs one case of RegisterFileChild in a process of its
// own, wrapped as wrapper says.
class ChildRun {
public:
    ChildRun(const QString &childCase, const QProcessEnvironment &env, const QStringList &wrapper = {})
    {
        const QStringList args{"--gtest_filter=RegisterFileChild." + childCase};
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString self = QCoreApplication::applicationFilePath();
        if (wrapper.isEmpty())
            process.start(self, args);
        else
            process.start(wrapper.first(), wrapper.mid(1) + QStringList{self} + args);
    }
    ~ChildRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;
    // True when the child ran its case and it passed.
    bool passed()
    {
        if (!process.waitForFinished(HangGuardMs))
            return false;
        output += process.readAll();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
               output.contains("[  PASSED  ] 1 test") && !output.contains("[  SKIPPED ]");
    }
    QProcess process;
    QByteArray output;
};

// Files the two sides leave each other in the folder.
bool waitForFile(const QString &path, QProcess *alive = nullptr)
{
    return ListenerHarness::WaitFor(
               [&] { return QFile::exists(path) || (alive && alive->state() == QProcess::NotRunning); }) &&
           QFile::exists(path);
}
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
// Written whole, then put in place: the other side never reads half of it.
void writeFile(const QString &path, const QString &text)
{
    {
        QFile file(path + ".part");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    ASSERT_TRUE(QFile::rename(path + ".part", path));
}

class RegisterFileChild : public RegisterFileWindow {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kChildWork))
            GTEST_SKIP() << "run by RegisterFileKill and RegisterFileReadOnly in a process of its own";
        folder = qEnvironmentVariable(kChildFolder);
    }
    QString folder;
};

} // namespace

// The child killed: it opens the window on a fresh sample, tells the parent
// the register's path, waits for the parent's reader, then runs the command.
TEST_F(RegisterFileChild, RunsTheCommand)
{
    // The commit waits for the reader far longer than the parent needs.
    const LockWaitSetting wait(HangGuardMs / 1000 - 10);
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    const bool retire = qEnvironmentVariable(kChildWork) == "retire";
    if (retire) {
        selectInBlock(kUnlinkedLots);
    } else {
        composeSplitOfLot5();
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    writeFile(folder + "/ready", sample->FilePath());
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return QFile::exists(folder + "/go"); }));
    if (retire)
        window->abrMain().Tool("btnRetire")->trigger();
    else
        EXPECT_TRUE(commitTask());
    ASSERT_TRUE(WindowSettled(*window));
    writeFile(folder + "/done", prompter.texts().join("\n"));
}

namespace {

class RegisterFileKill : public ::testing::TestWithParam<Command> {};

} // namespace

// Killed inside the command's transaction: the file alone holds none of it,
// the register opened holds none of it and nothing beside it; every other
// row as it was.
TEST_P(RegisterFileKill, KilledInsideTheCommandTheRegisterHoldsAllOrNone)
{
    QTemporaryDir talk;
    ASSERT_TRUE(talk.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildWork, GetParam() == Command::Retire ? "retire" : "task");
    env.insert(kChildFolder, talk.path());
    // The killed child's own folders go with the talk folder.
    QDir(talk.path()).mkpath("tmp");
    env.insert("TMPDIR", talk.filePath("tmp"));
    ChildRun child("RunsTheCommand", env);
    ASSERT_TRUE(waitForFile(talk.filePath("ready"), &child.process)) << child.process.readAll().toStdString();
    const QString path = readFile(talk.filePath("ready"));
    const QStringList lots = GetParam() == Command::Retire ? kUnlinkedLots : QStringList{kUnlinkedLots[0]};
    int tasksBefore = 0;
    {
        auto reader = std::make_unique<FileConnection>(path);
        tasksBefore = reader->tasks();
        ASSERT_EQ(reader->retired(lots), QStringList());
        ASSERT_TRUE(reader->exec("BEGIN"));
        ASSERT_TRUE(reader->exec("SELECT COUNT(*) FROM \"PARCELS\""));
        writeFile(talk.filePath("go"), "go");
        ASSERT_TRUE(ListenerHarness::WaitFor([&] {
            return QFile::exists(path + "-journal") || QFile::exists(talk.filePath("done")) ||
                   child.process.state() == QProcess::NotRunning;
        }));
        EXPECT_TRUE(QFile::exists(path + "-journal"))
            << "the command did not wait inside its transaction for the reader";
        ::kill(static_cast<pid_t>(child.process.processId()), SIGKILL);
        ASSERT_TRUE(child.process.waitForFinished(HangGuardMs));
        reader->exec("ROLLBACK");
    }
    const bool saved = QFile::exists(talk.filePath("done"));
    EXPECT_EQ(besides(path), saved ? QStringList() : QStringList{"-journal"});
    QTemporaryDir copies;
    const QString copy = copies.filePath("copy.sqlite");
    ASSERT_TRUE(QFile::copy(path, copy));
    {
        FileConnection copied(copy);
        EXPECT_EQ(copied.text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(copied.retired(lots), saved ? lots : QStringList()) << "the file alone";
        EXPECT_EQ(copied.tasks(), tasksBefore + (saved && GetParam() == Command::TaskCommit ? 1 : 0));
    }
    {
        FileConnection opened(path);
        EXPECT_EQ(opened.retired(lots), saved ? lots : QStringList()) << "the register opened";
        EXPECT_EQ(opened.tasks(), tasksBefore + (saved && GetParam() == Command::TaskCommit ? 1 : 0));
        EXPECT_EQ(opened.text("PRAGMA integrity_check"), "ok");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, RegisterFileKill, ::testing::Values(Command::Retire, Command::TaskCommit),
                         [](const auto &info) {
                             return info.param == Command::Retire ? "Retire" : "TaskCommit";
                         });

namespace {

enum class Place { FolderNotWritable, FileReadOnly, ReadOnlyDisk };

struct ReadOnlyCase {
    Place place;
    const char *mode;
    // A clerk the register does not know yet: their row cannot be added.
    bool newClerk = false;
};

std::string readOnlyCaseName(const ReadOnlyCase &c)
{
    const char *places[] = {"FolderNotWritable", "FileReadOnly", "ReadOnlyDisk"};
    const QString mode = c.mode;
    return std::string(places[int(c.place)]) + "_" +
           (mode == "wal"        ? "LeftInWal"
            : mode == "cutshort" ? "SaveCutShort"
                                 : "Rollback") +
           (c.newClerk ? "_NewClerk" : "");
}

// How the child runs so that the place may really only be read: as a clerk
// who is not the superuser, or with a filesystem of its own (a tmpfs over
// the talk folder's "disk") that it can make read-only. Empty when this
// machine gives neither.
QStringList wrapperFor(Place place, const QString &disk)
{
    if (place != Place::ReadOnlyDisk)
        return ClerkNotSuperuser::Wrapper();
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        return {};
    for (const QStringList &tried : {QStringList{"unshare", "-rm"}, QStringList{"unshare", "-m"}}) {
        QProcess probe;
        probe.start(tried.first(), tried.mid(1) + QStringList{"sh", "-c",
                                                              "d=$(mktemp -d); mount -t tmpfs none \"$d\" && "
                                                              "mount -o remount,ro \"$d\""});
        if (probe.waitForFinished(HangGuardMs) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return tried + QStringList{"sh", "-c",
                                       QString("mount -t tmpfs none \"%1\" && exec \"$0\" \"$@\"").arg(disk)};
    }
    return {};
}

class RegisterFileReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

} // namespace

// The child that may only read: it moves a fresh sample's register to the
// place, leaves it in the mode, makes the place read-only, then starts the
// window, clicks a folder and Retires.
TEST_F(RegisterFileChild, ReadsARegisterThatMayOnlyBeRead)
{
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    const QString place = qEnvironmentVariable(kChildPlace);
    const QString mode = qEnvironmentVariable(kChildMode);
    // The register in a folder of its own, closed.
    const QString kept = folder + (place == "disk" ? "/disk" : "/kept");
    const QString path = kept + "/register.sqlite";
    ASSERT_TRUE(QDir().mkpath(kept));
    sample->Project()->CloseConnection();
    ASSERT_TRUE(QFile::copy(sample->FilePath(), path));
    sample->Project()->setDataSource("sqlite:" + path);
    const bool cutShort = mode == "cutshort";
    if (cutShort) {
        ASSERT_TRUE(QFile::rename(path, path + ".at-rest"));
        CutShortSave::Leave(path + ".at-rest", path);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QFile::remove(path + ".at-rest"));
        ASSERT_EQ(besides(path), QStringList{"-journal"});
    } else {
        FileConnection own(path);
        ASSERT_EQ(own.text("PRAGMA journal_mode = " + mode), mode);
    }
    if (!cutShort) {
        ASSERT_EQ(besides(path), QStringList());
    }
    if (place == "folder") {
        ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::ExeOwner));
    }
    if (place == "file") {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    }
    if (place == "disk") {
        QProcess remount;
        remount.start("mount", {"-o", "remount,ro", kept});
        ASSERT_TRUE(remount.waitForFinished(HangGuardMs));
        ASSERT_EQ(remount.exitCode(), 0) << remount.readAllStandardError().toStdString();
    }
    const QByteArray digest = digestOf(path);
    if (cutShort) {
        // Not opened: the clerk hears why and what to do, in plain words.
        const QByteArray journal = digestOf(path + "-journal");
        EXPECT_EQ(sample->Project()->Connection(), QString());
        EXPECT_EQ(sample->Project()->OpenRefusal(), JournalMode::InterruptedSaveText());
        EXPECT_EQ(digestOf(path), digest) << "the register was written";
        EXPECT_EQ(digestOf(path + "-journal"), journal) << "the journal was written";
        EXPECT_EQ(besides(path), QStringList{"-journal"});
        // The start through the project list: one warning in those words, no
        // offer to check the connection, and no window.
        const QString list = LocalFiles().ProjectListFile();
        QDir().mkpath(QFileInfo(list).path());
        writeFile(list, "project|Kept|x|sqlite:" + path + "|clerk|" +
                            modEncrypt::EncryptHexCipherText("pw", "clerk") + "|dbo\n");
        prompter.clear();
        ProgramState starting;
        starting.prompter = &prompter;
        int windows = 0;
        frmCountyList::Start(starting, [&](frmCountyList &dialog) {
            dialog.setMainWindowStarter([&](ProgramState &, bool *) -> QWidget * {
                ++windows;
                return nullptr;
            });
        });
        ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n---\n").toStdString();
        EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::Message);
        EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Warning);
        EXPECT_EQ(prompter.shown()[0].text, JournalMode::InterruptedSaveText());
        EXPECT_EQ(windows, 0);
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(digestOf(path), digest) << "the register was written";
        EXPECT_EQ(digestOf(path + "-journal"), journal) << "the journal was written";
        if (place != "disk")
            QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return;
    }
    // The program's connection to the register where it now lies.
    ASSERT_FALSE(sample->Project()->Connection().isEmpty()) << sample->Project()->LastError().toStdString();

    openWindow();
    ASSERT_FALSE(HasFatalFailure()) << "the start did not open the register";
    ASSERT_TRUE(WindowSettled(*window));
    // A new clerk is told once that nothing will be saved; one the register
    // knows is told nothing.
    const QStringList told = prompter.texts();
    if (qEnvironmentVariableIsSet(kChildNewClerk)) {
        ASSERT_EQ(told.size(), 1) << told.join("\n---\n").toStdString();
        EXPECT_EQ(told[0], MainWindowStart::ReadOnlyStartText());
        prompter.clear();
    } else {
        EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();
    }
    selectInBlock(kUnlinkedLots);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_GT(dgCards->model()->rowCount(), kUnlinkedLots.size()) << "the folder's parcels are shown";
    EXPECT_EQ(dgCards->selectionModel()->selectedRows().size(), kUnlinkedLots.size());

    window->abrMain().Tool("btnRetire")->trigger();
    ASSERT_TRUE(WindowSettled(*window));
    const QStringList boxes = errorBoxes();
    ASSERT_EQ(boxes.size(), 1) << prompter.texts().join("\n---\n").toStdString();
    EXPECT_TRUE(boxes[0].contains(ErrorNumber::Text(ErrorNumber::RegisterReadOnly)))
        << boxes[0].toStdString();
    for (const char *raw : {"readonly", "read-only database", "unable to open"})
        EXPECT_FALSE(boxes[0].contains(raw, Qt::CaseInsensitive)) << raw << "\n" << boxes[0].toStdString();
    closeWindow();
    EXPECT_EQ(digestOf(path), digest) << "the register was written";
    EXPECT_EQ(FileConnection(path).retired(kUnlinkedLots), QStringList());
    if (place != "disk")
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_P(RegisterFileReadOnly, TheStartAFolderClickAndRetireOnARegisterThatMayOnlyBeRead)
{
    QTemporaryDir talk;
    ASSERT_TRUE(talk.isValid());
    const Place place = GetParam().place;
    const QStringList wrapper = wrapperFor(place, talk.filePath("disk"));
    if (wrapper.isEmpty())
        GTEST_SKIP() << "this machine lets no process see a read-only place";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildWork, "readonly");
    env.insert(kChildFolder, talk.path());
    env.insert(kChildPlace, place == Place::FolderNotWritable ? "folder"
                            : place == Place::FileReadOnly    ? "file"
                                                              : "disk");
    env.insert(kChildMode, GetParam().mode);
    // A clerk the register knows: the start writes nothing. A new one: the
    // start cannot add their row.
    env.insert("USERNAME", GetParam().newClerk ? "hquillan" : "kdawson");
    if (GetParam().newClerk)
        env.insert(kChildNewClerk, "1");
    // The child's own project list and lock.
    for (const char *sub : {"data", "config"})
        QDir(talk.path()).mkpath(sub);
    env.insert("XDG_DATA_HOME", talk.filePath("data"));
    env.insert("XDG_CONFIG_HOME", talk.filePath("config"));
    QDir(talk.path()).mkpath("disk");
    if (wrapper.first() == "setpriv")
        ClerkNotSuperuser::OwnFolders(talk.path(), env);
    ChildRun child("ReadsARegisterThatMayOnlyBeRead", env, wrapper);
    EXPECT_TRUE(child.passed()) << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Places, RegisterFileReadOnly,
    ::testing::Values(
        ReadOnlyCase{Place::FolderNotWritable, "delete"}, ReadOnlyCase{Place::FolderNotWritable, "wal"},
        ReadOnlyCase{Place::FileReadOnly, "delete"}, ReadOnlyCase{Place::FileReadOnly, "wal"},
        ReadOnlyCase{Place::ReadOnlyDisk, "delete"}, ReadOnlyCase{Place::ReadOnlyDisk, "wal"},
        ReadOnlyCase{Place::FolderNotWritable, "cutshort"}, ReadOnlyCase{Place::FileReadOnly, "cutshort"},
        ReadOnlyCase{Place::ReadOnlyDisk, "cutshort"}, ReadOnlyCase{Place::FolderNotWritable, "wal", true},
        ReadOnlyCase{Place::FileReadOnly, "delete", true}, ReadOnlyCase{Place::ReadOnlyDisk, "delete", true}),
    [](const auto &info) { return readOnlyCaseName(info.param); });

namespace {

// What the other clerk does to the register: a parcel added, lot 9 deleted,
// lot 6 retired.
const QString kAddedLot = "0104001004500";
const QString kDeletedLot = "0104001009000";
const QString kRetiredLot = "0104001006000";

// The first read of the register after the other clerk's save.
enum class FirstRead { Refresh, FolderClick, Report };

const char *firstReadName(FirstRead read)
{
    switch (read) {
    case FirstRead::Refresh:
        return "Refresh";
    case FirstRead::FolderClick:
        return "FolderClick";
    case FirstRead::Report:
        return "Report";
    }
    return "";
}

class RegisterFileShared : public ::testing::TestWithParam<FirstRead> {};

} // namespace

// The child, a clerk who may not write the register's folder: the register,
// left in write-ahead mode, is opened and shown (lot 9 in block 1); the
// parent saves as another clerk; the first read then shows what the register
// holds now, without a box, and the register file is not written.
TEST_F(RegisterFileChild, ReadsWhileAnotherClerkSaves)
{
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    const QString kept = folder + "/kept";
    const QString path = kept + "/register.sqlite";
    ASSERT_TRUE(QDir().mkpath(kept));
    sample->Project()->CloseConnection();
    ASSERT_TRUE(QFile::copy(sample->FilePath(), path));
    sample->Project()->setDataSource("sqlite:" + path);
    QString activeBefore;
    {
        FileConnection own(path);
        ASSERT_EQ(own.text("PRAGMA journal_mode = wal"), "wal");
        activeBefore = own.text("SELECT COUNT(*) FROM \"PARCELS\" WHERE \"ACTIVE\" = 'Y'");
    }
    ASSERT_TRUE(
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    ASSERT_FALSE(sample->Project()->Connection().isEmpty()) << sample->Project()->LastError().toStdString();

    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    const QString reportsFile = state.localFiles->ReportsFile();
    QDir().mkpath(QFileInfo(reportsFile).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARROWBY_SAMPLE_DIR "/MRAReports.xml"), reportsFile));
    selectInBlock({kDeletedLot});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    const auto shownPins = [&] {
        QStringList pins;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            pins << pinAt(r);
        return pins;
    };
    ASSERT_TRUE(shownPins().contains(kDeletedLot));
    ASSERT_FALSE(shownPins().contains(kAddedLot));
    const QString work = qEnvironmentVariable(kChildWork);
    if (work == "FolderClick") {
        // Another folder shown first: the click reads block 1 anew.
        QTreeWidgetItem *section = node("B0104");
        ASSERT_NE(section, nullptr);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(section).center());
        ASSERT_TRUE(WindowSettled(*window));
    }
    prompter.clear();
    writeFile(folder + "/ready", path);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return QFile::exists(folder + "/go"); }));
    const QByteArray saved = QByteArray::fromHex(readFile(folder + "/go").toLatin1());

    if (work == "Report") {
        QString total;
        prompter.planDialog([](QDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdBuild"), Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        prompter.planDialog([&](QDialog *dialog) {
            if (auto *viewer = qobject_cast<frmReportViewer *>(dialog)) {
                const ReportEngine &engine = viewer->Engine();
                for (int i = 0; i < engine.FieldCount(); ++i)
                    if (engine.FieldName(i) == "lbltotalcount")
                        total = engine.FieldText(i);
            }
            return int(QDialog::Accepted);
        });
        window->abrMain().Tool("btnParcelCountMax")->trigger();
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_EQ(total, QString::number(activeBefore.toInt() - 1))
            << "active before: " << activeBefore.toStdString();
    } else {
        if (work == "Refresh") {
            window->abrMain().Tool("btnRefresh")->trigger();
        } else {
            QTreeWidgetItem *block = node("C0104001");
            ASSERT_NE(block, nullptr);
            QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {},
                              trvCard->visualItemRect(block).center());
        }
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_TRUE(shownPins().contains(kAddedLot)) << shownPins().join(" ").toStdString();
        EXPECT_FALSE(shownPins().contains(kDeletedLot)) << shownPins().join(" ").toStdString();
    }
    QStringList boxes;
    for (const auto &shown : prompter.shown())
        if (shown.kind != ScriptedPrompter::Kind::Dialog)
            boxes << shown.text;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n---\n").toStdString();
    closeWindow();
    EXPECT_EQ(digestOf(path), saved) << "the register was written here";
    QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The parent: the other clerk, who may write there, opens the register with
// this program (it gives the file back the rollback journal: the reader holds
// no lock) and saves.
TEST_P(RegisterFileShared, TheFirstReadAfterAnotherClerksSaveShowsIt)
{
    QTemporaryDir talk;
    ASSERT_TRUE(talk.isValid());
    const QStringList wrapper = ClerkNotSuperuser::Wrapper();
    if (wrapper.isEmpty())
        GTEST_SKIP() << "this machine cannot run a clerk who is not the superuser";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildWork, firstReadName(GetParam()));
    env.insert(kChildFolder, talk.path());
    env.insert("USERNAME", "kdawson");
    if (wrapper.first() == "setpriv")
        ClerkNotSuperuser::OwnFolders(talk.path(), env);
    ChildRun child("ReadsWhileAnotherClerkSaves", env, wrapper);
    ASSERT_TRUE(waitForFile(talk.filePath("ready"), &child.process)) << child.process.readAll().toStdString();
    const QString path = readFile(talk.filePath("ready"));
    {
        ProjectConnection other;
        other.setDataSource("sqlite:" + path);
        const QString name = other.Connection();
        ASSERT_FALSE(name.isEmpty()) << other.LastError().toStdString();
        QSqlQuery q(QSqlDatabase::database(name, false));
        for (const QString &sql :
             {"INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"SUBNAME\") VALUES ('" +
                  kAddedLot + "', 'Y', 3, 'LOT')",
              "DELETE FROM \"PARCELS\" WHERE \"PIN\" = '" + kDeletedLot + "'",
              "UPDATE \"PARCELS\" SET \"ACTIVE\" = 'N' WHERE \"PIN\" = '" + kRetiredLot + "'"})
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
        EXPECT_EQ(q.value(0).toString(), "delete");
    }
    writeFile(talk.filePath("go"), QString::fromLatin1(digestOf(path).toHex()));
    EXPECT_TRUE(child.passed()) << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FirstReads, RegisterFileShared,
                         ::testing::Values(FirstRead::Refresh, FirstRead::FolderClick, FirstRead::Report),
                         [](const auto &info) { return firstReadName(info.param); });

namespace {

// What the clerk is told when the register's disk has no room.
const QString kFullText =
    "The disk that holds the register is full, so the register could not take the command's "
    "work. Nothing was saved. Once space has been freed on that disk, the same command can "
    "be given again.";

enum class FullCommand { RetireFew, RetireMany, TaskCommit };

const char *fullCommandName(FullCommand c)
{
    return c == FullCommand::RetireFew    ? "RetireFew"
           : c == FullCommand::RetireMany ? "RetireMany"
                                          : "TaskCommit";
}

// The many parcels: 1,800 unlinked parcels of a block of their own.
const char *const kManyBlock = "C0104009";

// Fills the disk that holds folder: a file grows until no byte more fits.
qint64 fillDisk(const QString &folder)
{
    QFile filler(folder + "/filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return -1;
    const QByteArray block(64 * 1024, 'x');
    qint64 written = 0;
    for (int size = block.size(); size >= 1; size /= 2)
        for (qint64 n = 0; (n = filler.write(block.constData(), size)) > 0;)
            written += n;
    return written;
}

} // namespace

// The child on a small disk of its own: the sample's register moved onto it,
// the disk filled, then the command: one box in plain words, the register's
// bytes as they were; space freed, the same command saves.
TEST_F(RegisterFileChild, RunsTheCommandOnAFullDisk)
{
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    const QString work = qEnvironmentVariable(kChildMode);
    const QString disk = folder + "/disk";
    const QString path = disk + "/register.sqlite";
    sample->Project()->CloseConnection();
    if (work == "RetireMany") {
        FileConnection own(sample->FilePath());
        ASSERT_TRUE(own.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1800) "
                             "INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"LEGAL\") SELECT '0104009' || "
                             "printf('%03d', 100 + (i - 1) / 2) || printf('%03d', 1 + (i - 1) % 2), 'Y', "
                             "'PART OF BLOCK 9' FROM n"));
    }
    ASSERT_TRUE(QFile::copy(sample->FilePath(), path));
    sample->Project()->setDataSource("sqlite:" + path);
    ASSERT_FALSE(sample->Project()->Connection().isEmpty()) << sample->Project()->LastError().toStdString();
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    QStringList lots;
    if (work == "RetireFew") {
        lots = kUnlinkedLots;
        selectInBlock(lots);
    } else if (work == "RetireMany") {
        for (const QString &key : QStringList{"~root", "A01", "B0104"})
            node(key)->setExpanded(true);
        QTreeWidgetItem *block = node(kManyBlock);
        ASSERT_NE(block, nullptr);
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        ASSERT_TRUE(WindowSettled(*window));
        ASSERT_EQ(dgCards->model()->rowCount(), 1800);
        dgCards->setFocus();
        QTest::keyClick(dgCards, Qt::Key_A, Qt::ControlModifier);
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            lots << pinAt(r);
    } else {
        lots = {kUnlinkedLots[0]};
        composeSplitOfLot5();
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    const int tasksBefore = FileConnection(path).tasks();
    ASSERT_GT(fillDisk(disk), 0);
    const QByteArray digest = digestOf(path);
    prompter.clear();

    const auto give = [&] {
        if (work == "TaskCommit")
            commitTask();
        else
            window->abrMain().Tool("btnRetire")->trigger();
        ASSERT_TRUE(WindowSettled(*window));
    };
    give();
    const QStringList boxes = errorBoxes();
    ASSERT_EQ(boxes.size(), 1) << prompter.texts().join("\n---\n").toStdString();
    EXPECT_TRUE(boxes[0].contains(kFullText)) << boxes[0].toStdString();
    for (const char *raw : {"disk is full", "Unable to", "Error: 13\r"})
        EXPECT_FALSE(boxes[0].contains(raw)) << raw << "\n" << boxes[0].toStdString();
    EXPECT_EQ(digestOf(path), digest) << "the register was written";
    EXPECT_EQ(besides(path), QStringList());
    EXPECT_EQ(FileConnection(path).retired(lots), QStringList());
    EXPECT_EQ(FileConnection(path).tasks(), tasksBefore);

    // Space freed: the same command saves.
    ASSERT_TRUE(QFile::remove(disk + "/filler"));
    prompter.clear();
    give();
    EXPECT_TRUE(errorBoxes().isEmpty()) << errorBoxes().join("\n").toStdString();
    closeWindow();
    EXPECT_EQ(FileConnection(path).retired(lots), lots);
    EXPECT_EQ(FileConnection(path).tasks(), tasksBefore + 1) << "the command's task, once";
    EXPECT_EQ(FileConnection(path).text("PRAGMA integrity_check"), "ok");
}

namespace {

class RegisterFileFull : public ::testing::TestWithParam<FullCommand> {};

// The wrapper that starts a program with a 48 MB disk of its own mounted on
// disk; empty where this machine gives no process one.
QStringList smallDiskWrapper(const QString &disk)
{
    for (const QStringList &tried : {QStringList{"unshare", "-rm"}, QStringList{"unshare", "-m"}}) {
        QProcess probe;
        probe.start(tried.first(),
                    tried.mid(1) +
                        QStringList{"sh", "-c", "d=$(mktemp -d); mount -t tmpfs -o size=1m none \"$d\""});
        if (probe.waitForFinished(HangGuardMs) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return tried +
                   QStringList{
                       "sh", "-c",
                       QString("mount -t tmpfs -o size=48m none \"%1\" && exec \"$0\" \"$@\"").arg(disk)};
    }
    return {};
}

} // namespace

// A disk that fills under the register during Retire of a few parcels and of
// 1,800, and during a task commit.
TEST_P(RegisterFileFull, ADiskThatFillsDuringTheCommandIsToldInPlainWordsAndTheSameCommandSavesOnceFreed)
{
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        GTEST_SKIP() << "this machine gives no process a small disk of its own";
    QTemporaryDir talk;
    ASSERT_TRUE(talk.isValid());
    QDir(talk.path()).mkpath("disk");
    const QStringList wrapper = smallDiskWrapper(talk.filePath("disk"));
    if (wrapper.isEmpty())
        GTEST_SKIP() << "this machine gives no process a small disk of its own";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildWork, "full");
    env.insert(kChildFolder, talk.path());
    env.insert(kChildMode, fullCommandName(GetParam()));
    env.insert("USERNAME", "kdawson");
    ChildRun child("RunsTheCommandOnAFullDisk", env, wrapper);
    EXPECT_TRUE(child.passed()) << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, RegisterFileFull,
                         ::testing::Values(FullCommand::RetireFew, FullCommand::RetireMany,
                                           FullCommand::TaskCommit),
                         [](const auto &info) { return std::string(fullCommandName(info.param)); });

namespace {

// What the clerk is told at the close when some of the program's own files
// could not be kept.
const QString kOwnFilesNotKeptText = "The program could not keep all of its own files as the window closed. "
                                     "Those saved before were kept as they were. Not kept:";

// The close's one box: the plain words, each file not kept named with why,
// and no error report's technical words.
void expectOwnFilesToldOnce(const QStringList &boxes, const QStringList &named, const QString &why)
{
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n---\n").toStdString();
    const QString box = boxes[0];
    EXPECT_TRUE(box.startsWith(kOwnFilesNotKeptText)) << box.toStdString();
    for (const QString &file : named)
        EXPECT_TRUE(box.contains(", in " + file + ": " + why + ".")) << file.toStdString() << "\n"
                                                                     << box.toStdString();
    for (const char *raw : {"Error:", "Unable to write", "Form_Unload", "access error"})
        EXPECT_FALSE(box.contains(raw)) << raw << "\n" << box.toStdString();
}

// Every box the clerk was shown, of any kind but a dialog.
QStringList boxesShown(const ScriptedPrompter &prompter)
{
    QStringList out;
    for (const ScriptedPrompter::Shown &s : prompter.shown())
        if (s.kind != ScriptedPrompter::Kind::Dialog)
            out << s.text;
    return out;
}

// Each file under the folders with its size and digest.
QMap<QString, QString> filesUnder(const QStringList &folders)
{
    QMap<QString, QString> out;
    for (const QString &folder : folders)
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            out.insert(f, QString::number(QFileInfo(f).size()) + " " + digestOf(f).toHex());
        }
    return out;
}

} // namespace

// The child with its data folder (TMPDIR) and its settings on a small disk
// of its own. "Close": the window closed once, opened again and moved, the
// disk filled, the window closed: one box says the disk is full and that
// what was saved before was kept; the settings, the project list and both
// layout files are whole as they were; space freed, the next close saves
// them. "NewClerk": a clerk the register does not know yet starts on a full
// disk: one box in plain words, the window does not open, the register's
// bytes as they were; space freed, the same start opens.
TEST_F(RegisterFileChild, MeetsAFullDiskOutsideACommand)
{
    const QString work = qEnvironmentVariable(kChildMode);
    const QString disk = folder + "/disk";
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    if (work == "Close") {
        const QStringList own{home.path(), qEnvironmentVariable("XDG_CONFIG_HOME")};
        ASSERT_TRUE(home.path().startsWith(disk)) << home.path().toStdString();
        // The project list names the project: the close stamps its history.
        const LocalFiles local(home.path());
        QDir().mkpath(local.DataFolder());
        QFile list(local.ProjectListFile());
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write((sample->ProjectLine(sample->Project()->Name()) + "\r\n").toLocal8Bit());
        list.close();
        openWindow();
        ASSERT_FALSE(HasFatalFailure());
        closeWindow();
        const QMap<QString, QString> saved = filesUnder(own);
        QStringList names;
        for (const QString &f : saved.keys())
            names << QFileInfo(f).fileName();
        for (const char *name : {"TDBGrids.grx", "MaintGrid.grx", "Setup.cfg"})
            EXPECT_TRUE(names.contains(name)) << name << " not saved: " << names.join(" ").toStdString();
        EXPECT_EQ(names.filter(".conf").size(), 1) << names.join(" ").toStdString();

        ASSERT_FALSE(sample->Project()->Connection().isEmpty());
        openWindow();
        ASSERT_FALSE(HasFatalFailure());
        window->resize(1200, 800);
        ASSERT_GT(fillDisk(disk), 0);
        prompter.clear();
        closeWindow();
        expectOwnFilesToldOnce(boxesShown(prompter), {RegistrySettings::FileName(), local.ProjectListFile()},
                               "the disk that holds it is full");
        QMap<QString, QString> now = filesUnder(own);
        now.remove(disk + "/filler");
        for (auto it = saved.begin(); it != saved.end(); ++it)
            EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString() << " changed on a full disk";
        for (const QString &f : now.keys())
            EXPECT_TRUE(saved.contains(f) || f.startsWith(sample->FilePath()))
                << f.toStdString() << " left behind";

        ASSERT_TRUE(QFile::remove(disk + "/filler"));
        ASSERT_FALSE(sample->Project()->Connection().isEmpty());
        openWindow();
        ASSERT_FALSE(HasFatalFailure());
        window->resize(1200, 800);
        prompter.clear();
        closeWindow();
        EXPECT_EQ(boxesShown(prompter), QStringList());
        const QMap<QString, QString> freed = filesUnder(own);
        int changed = 0;
        for (auto it = saved.begin(); it != saved.end(); ++it)
            if (QFileInfo(it.key()).suffix() == "conf")
                changed += freed.value(it.key()) != it.value();
        EXPECT_EQ(changed, 1) << "the window's new size is saved once space is freed";
        return;
    }
    const QString path = disk + "/register.sqlite";
    sample->Project()->CloseConnection();
    ASSERT_TRUE(QFile::copy(sample->FilePath(), path));
    sample->Project()->setDataSource("sqlite:" + path);
    ASSERT_FALSE(sample->Project()->Connection().isEmpty()) << sample->Project()->LastError().toStdString();
    ASSERT_GT(fillDisk(disk), 0);
    const QByteArray digest = digestOf(path);
    prompter.clear();
    sample->OpenAsCurrentProject(state, prompter, home.path());
    window = std::make_unique<frmStart>(state);
    EXPECT_FALSE(window->Initialize());
    const QStringList boxes = boxesShown(prompter);
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n---\n").toStdString();
    EXPECT_TRUE(boxes[0].contains(kFullText)) << boxes[0].toStdString();
    closeWindow();
    EXPECT_EQ(digestOf(path), digest) << "the register was written";
    EXPECT_EQ(besides(path), QStringList());

    ASSERT_TRUE(QFile::remove(disk + "/filler"));
    prompter.clear();
    ASSERT_FALSE(sample->Project()->Connection().isEmpty());
    sample->OpenAsCurrentProject(state, prompter, home.path());
    window = std::make_unique<frmStart>(state);
    EXPECT_TRUE(window->Initialize()) << boxesShown(prompter).join("\n---\n").toStdString();
    closeWindow();
    EXPECT_EQ(FileConnection(path).text("SELECT COUNT(*) FROM \"Users\" WHERE \"UserName\" = 'nnewclerk'"),
              "1");
}

namespace {

class RegisterFileFullOutsideACommand : public ::testing::TestWithParam<const char *> {};

} // namespace

// A full disk met where no command saves: the window's close (its own files
// on the disk) and the start of a clerk the register does not know yet.
TEST_P(RegisterFileFullOutsideACommand, IsToldOnceInPlainWordsAndKeepsEveryFileWhole)
{
    QTemporaryDir talk;
    ASSERT_TRUE(talk.isValid());
    QDir(talk.path()).mkpath("disk");
    const QStringList wrapper = smallDiskWrapper(talk.filePath("disk"));
    if (wrapper.isEmpty())
        GTEST_SKIP() << "this machine gives no process a small disk of its own";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildWork, "full");
    env.insert(kChildFolder, talk.path());
    env.insert(kChildMode, GetParam());
    if (QString(GetParam()) == "Close") {
        env.insert("TMPDIR", talk.filePath("disk"));
        env.insert("XDG_CONFIG_HOME", talk.filePath("disk/config"));
        env.insert("USERNAME", "kdawson");
    } else {
        env.insert("USERNAME", "nnewclerk");
    }
    ChildRun child("MeetsAFullDiskOutsideACommand", env, wrapper);
    EXPECT_TRUE(child.passed()) << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisterFileFullOutsideACommand, ::testing::Values("Close", "NewClerk"),
                         [](const auto &info) { return std::string(info.param); });

namespace {

const char *const kOwnFolder = "MARROWBY_REGISTER_CHILD_OWN_FOLDER";

void setFolderWritable(const QString &folder, bool writable)
{
    const QFile::Permissions read = QFile::ReadOwner | QFile::ExeOwner;
    QFile::setPermissions(folder, writable ? read | QFile::WriteOwner : read);
}

} // namespace

// The child, as a clerk who is not the superuser: the window closed once
// (everything saved), opened again and moved; then the folder the mode names
// (the data folder, the settings folder, both) made one it may not write,
// and the window closed: one box in plain words names each file not kept
// (and only those) and why; every file is as it was; once the folder may be
// written again, the next close saves with no box.
TEST_F(RegisterFileChild, ClosesWhereItsOwnFoldersMayNotBeWritten)
{
    if (qEnvironmentVariable(kChildWork) != "ownFolders")
        GTEST_SKIP() << "run by RegisterFileOwnFolders";
    const QString mode = qEnvironmentVariable(kChildMode);
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    const LocalFiles local(home.path());
    QDir().mkpath(local.DataFolder());
    {
        QFile list(local.ProjectListFile());
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write((sample->ProjectLine(sample->Project()->Name()) + "\r\n").toLocal8Bit());
    }
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    closeWindow();
    const QString settingsFolder = QFileInfo(RegistrySettings::FileName()).absolutePath();
    ASSERT_TRUE(QFile::exists(RegistrySettings::FileName()));
    ASSERT_TRUE(QFile::exists(local.TaskGridLayoutFile()));

    QStringList shut;
    QStringList named;
    if (mode != "settings") {
        shut << local.DataFolder();
        named << local.ProjectListFile() << local.TaskGridLayoutFile() << local.MaintenanceGridLayoutFile();
    }
    if (mode != "data") {
        shut << settingsFolder;
        named << RegistrySettings::FileName();
    }
    ASSERT_FALSE(sample->Project()->Connection().isEmpty());
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    window->resize(1100, 700);
    const QMap<QString, QString> saved = filesUnder(shut);
    const QString settingsBefore = filesUnder({settingsFolder}).value(RegistrySettings::FileName());
    for (const QString &f : shut)
        setFolderWritable(f, false);
    prompter.clear();
    closeWindow();
    const QStringList boxes = boxesShown(prompter);
    expectOwnFilesToldOnce(boxes, named, "this clerk may not write it or its folder");
    if (!boxes.isEmpty()) {
        EXPECT_EQ(boxes[0].count("\n- "), named.size()) << boxes[0].toStdString();
    }
    EXPECT_EQ(filesUnder(shut), saved) << "a file changed where its folder may not be written";

    for (const QString &f : shut)
        setFolderWritable(f, true);
    ASSERT_FALSE(sample->Project()->Connection().isEmpty());
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    window->resize(1100, 700);
    prompter.clear();
    closeWindow();
    EXPECT_EQ(boxesShown(prompter), QStringList());
    EXPECT_NE(filesUnder({settingsFolder}).value(RegistrySettings::FileName()), settingsBefore)
        << "the window's new size was not saved";
}

namespace {

class RegisterFileOwnFolders : public ::testing::TestWithParam<const char *> {};

} // namespace

TEST_P(RegisterFileOwnFolders, TheCloseTellsOnceWhatItCouldNotKeep)
{
    const QStringList wrapper = ClerkNotSuperuser::Wrapper();
    if (wrapper.isEmpty())
        GTEST_SKIP() << "this machine cannot run a clerk who is not the superuser";
    QTemporaryDir talk;
    ASSERT_TRUE(talk.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildWork, "ownFolders");
    env.insert(kChildFolder, talk.path());
    env.insert(kChildMode, GetParam());
    env.insert("USERNAME", "kdawson");
    // Its data and settings folders are its own, whoever runs it.
    ClerkNotSuperuser::OwnFolders(talk.path(), env);
    ChildRun child("ClosesWhereItsOwnFoldersMayNotBeWritten", env, wrapper);
    EXPECT_TRUE(child.passed()) << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, RegisterFileOwnFolders, ::testing::Values("data", "settings", "both"),
                         [](const auto &info) { return std::string(info.param); });
