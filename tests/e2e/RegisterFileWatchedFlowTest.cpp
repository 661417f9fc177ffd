// A register read where the clerk may not write its folder, while another
// clerk who may write there keeps it, through the window (Refresh, a folder
// click, the genealogy and to-do pages, a report):
// - a save cut short beside it, whether the clerk reads it by its path or as
//   a file nothing changes, is told in plain words on every read, and
//   neither the file nor its journal is written here; once the other clerk
//   rolls it back, the register shows again with no box;
// - the file back in write-ahead mode after the clerk went over to reading
//   it by its path is read as it stands, with no box;
// - a backup put in its place is read, not the file it replaced.
// The reader runs in a process of its own (this program again, one case of
// RegisterFileWatchedChild) as a clerk who is not the superuser; this process
// is the other clerk, and tells it each step through files in a folder they
// share.

#include "ClerkNotSuperuser.h"
#include "FileConnection.h"
#include "MainWindowFlow.h"
#include "WindowSettled.h"

#include "app/MainPages.h"
#include "base/sql/ProjectSql.h"
#include "parcels/CardTree.h"
#include "parcels/frmSQLSelect.h"
#include "platform/db/ProjectConnection.h"
#include "platform/system/ErrorNumbers.h"
#include "reports/frmReportViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

const char *const kTalkFolder = "MARROWBY_WATCHED_TALK";
const char *const kFileReadOnly = "MARROWBY_WATCHED_FILE_READ_ONLY";

const QString kAdded = "0104001004500";

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Written whole under another name first: the other process never reads half.
void writeText(const QString &path, const QString &text)
{
    {
        QFile file(path + ".part");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    ASSERT_TRUE(QFile::rename(path + ".part", path));
}

QString insertOf(const QString &pin)
{
    return "INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"SUBNAME\") VALUES ('" + pin +
           "', 'Y', 3, 'LOT')";
}

class RegisterFileWatchedChild : public MainWindowFixture<> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kTalkFolder))
            GTEST_SKIP() << "run by RegisterFileWatched in a process of its own";
        talk = qEnvironmentVariable(kTalkFolder);
    }
    // The folders the tree shows under its root, by their keys.
    QStringList shownFolders() const
    {
        QStringList folders;
        const QTreeWidgetItem *root = trvCard->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (!root->child(i)->isHidden())
                folders << CardTree::KeyOf(root->child(i));
        return folders;
    }
    QStringList shownPins() const
    {
        QStringList pins;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            pins << pinAt(r);
        return pins;
    }
    void act(const QString &action, QString &total);
    QString talk;
};

} // namespace

void RegisterFileWatchedChild::act(const QString &action, QString &total)
{
    if (action == "refresh") {
        window->abrMain().Tool("btnRefresh")->trigger();
    } else if (action == "click") {
        // Where the tree shows no folder of the register, the clerk clicks
        // the root, which reads them.
        QTreeWidgetItem *section = node("B0104");
        if (!section || trvCard->visualItemRect(section).isEmpty()) {
            QTreeWidgetItem *root = trvCard->topLevelItem(0);
            QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {},
                              trvCard->visualItemRect(root).center());
            return;
        }
        // Another folder first: the click on block 1 reads it anew.
        if (section) {
            QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {},
                              trvCard->visualItemRect(section).center());
            WindowSettled(*window);
        }
        if (QTreeWidgetItem *block = node("C0104001"))
            QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {},
                              trvCard->visualItemRect(block).center());
    } else if (action == "pages") {
        for (const char *key : {"GenealogyTab", "ToDoTab"}) {
            if (tabs()->IndexOfKey(key) >= 0) {
                showPage(key);
                WindowSettled(*window);
            }
        }
        window->abrMain().Tool("btnGenealogy")->trigger();
    } else if (action == "find") {
        prompter.planDialog([](QDialog *dialog) {
            auto *search = qobject_cast<frmSQLSelect *>(dialog);
            search->txtSQL(0)->setText("0104001009000");
            search->cmdOK_Click();
            return int(QDialog::Accepted);
        });
        window->abrMain().Tool("btnFind")->trigger();
    } else if (action == "report") {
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
    }
}

// The reader: the register, left in write-ahead mode in a folder it may not
// write, is opened (as a file nothing changes) and shown; then each step the
// other clerk names is done and what the window showed written back.
TEST_F(RegisterFileWatchedChild, ReadsWhatTheOtherClerkDoes)
{
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    const QString kept = talk + "/kept";
    const QString path = kept + "/register.sqlite";
    ASSERT_TRUE(QDir().mkpath(kept));
    sample->Project()->CloseConnection();
    ASSERT_TRUE(QFile::copy(sample->FilePath(), path));
    sample->Project()->setDataSource("sqlite:" + path);
    {
        FileConnection own(path);
        ASSERT_EQ(own.text("PRAGMA journal_mode = wal"), "wal");
    }
    if (qEnvironmentVariableIsSet(kFileReadOnly)) {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    }
    ASSERT_TRUE(
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    ASSERT_FALSE(sample->Project()->Connection().isEmpty()) << sample->Project()->LastError().toStdString();
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    const QString reportsFile = state.localFiles->ReportsFile();
    QDir().mkpath(QFileInfo(reportsFile).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARROWBY_SAMPLE_DIR "/MRAReports.xml"), reportsFile));
    selectInBlock({"0104001009000"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    prompter.clear();
    writeText(talk + "/ready", path);
    ASSERT_FALSE(HasFatalFailure());
    for (int step = 0;; ++step) {
        const QString stepFile = talk + QString("/step%1").arg(step);
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return QFile::exists(stepFile); }));
        const QString action = readText(stepFile).trimmed();
        if (action == "quit")
            break;
        QString total;
        act(action, total);
        prompter.dropPlannedDialogs();
        QJsonObject result;
        result["settled"] = WindowSettled(*window);
        result["pins"] = shownPins().join(' ');
        result["folders"] = shownFolders().join(' ');
        result["status"] = panel(1);
        // What the other pages show of the register.
        const MainPages &pages = window->Pages();
        result["pages"] = QString("tasks %1, to-do %2, genealogy %3")
                              .arg(pages.grdTasks()->model() ? pages.grdTasks()->model()->rowCount() : 0)
                              .arg(pages.grdToDo()->model() ? pages.grdToDo()->model()->rowCount() : 0)
                              .arg(pages.trvGenealogy()->topLevelItemCount());
        result["total"] = total;
        QJsonArray boxes;
        for (const auto &shown : prompter.shown())
            if (shown.kind != ScriptedPrompter::Kind::Dialog)
                boxes.append(shown.text);
        result["boxes"] = boxes;
        prompter.clear();
        writeText(talk + QString("/result%1").arg(step), QString::fromUtf8(QJsonDocument(result).toJson()));
        ASSERT_FALSE(HasFatalFailure());
    }
    closeWindow();
    QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

namespace {

struct Shown {
    QStringList pins;
    QStringList folders;
    QString status;
    QString pages;
    QString boxes;
    bool settled = false;
};

// The other clerk, who may write the register's folder.
class RegisterFileWatched : public ::testing::Test {
protected:
    void startReader(bool fileReadOnly = false);
    // Has the reader do action; what its window showed.
    Shown reader(const QString &action);
    // Saves with this program, which gives the file back the rollback journal.
    void saveWithThisProgram(const QString &statement);
    // A program killed in the middle of a save that deletes pin: the file
    // holds part of it, its journal what puts the file back.
    void saveCutShort(const QString &pin);
    void quitReader();
    QByteArray bytes() const
    {
        return digestOf(path) + digestOf(path + "-journal") + digestOf(path + "-wal");
    }

    QTemporaryDir talk;
    std::unique_ptr<QProcess> child;
    QString path;
    int step = 0;
};

void RegisterFileWatched::startReader(bool fileReadOnly)
{
    ASSERT_TRUE(talk.isValid());
    const QStringList wrapper = ClerkNotSuperuser::Wrapper();
    if (wrapper.isEmpty())
        GTEST_SKIP() << "this machine cannot run a clerk who is not the superuser";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kTalkFolder, talk.path());
    env.insert("USERNAME", "kdawson");
    if (fileReadOnly)
        env.insert(kFileReadOnly, "1");
    if (wrapper.first() == "setpriv")
        ClerkNotSuperuser::OwnFolders(talk.path(), env);
    child = std::make_unique<QProcess>();
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(wrapper.first(),
                 wrapper.mid(1) +
                     QStringList{QCoreApplication::applicationFilePath(),
                                 "--gtest_filter=RegisterFileWatchedChild.ReadsWhatTheOtherClerkDoes"});
    ASSERT_TRUE(ListenerHarness::WaitFor(
        [&] { return QFile::exists(talk.filePath("ready")) || child->state() == QProcess::NotRunning; }));
    path = readText(talk.filePath("ready"));
    ASSERT_FALSE(path.isEmpty()) << child->readAll().toStdString();
}

Shown RegisterFileWatched::reader(const QString &action)
{
    Shown shown;
    const QString s = QString::number(step++);
    writeText(talk.filePath("step" + s), action);
    const QString resultFile = talk.filePath("result" + s);
    if (!ListenerHarness::WaitFor(
            [&] { return QFile::exists(resultFile) || child->state() == QProcess::NotRunning; }) ||
        !QFile::exists(resultFile)) {
        ADD_FAILURE() << "the reader told nothing after " << action.toStdString() << "\n"
                      << child->readAll().toStdString();
        return shown;
    }
    const QJsonObject o = QJsonDocument::fromJson(readText(resultFile).toUtf8()).object();
    shown.pins = o["pins"].toString().split(' ', Qt::SkipEmptyParts);
    shown.folders = o["folders"].toString().split(' ', Qt::SkipEmptyParts);
    shown.settled = o["settled"].toBool();
    shown.status = o["status"].toString();
    shown.pages = o["pages"].toString();
    QStringList boxes;
    for (const auto &box : o["boxes"].toArray())
        boxes << box.toString();
    shown.boxes = boxes.join("\n---\n");
    return shown;
}

void RegisterFileWatched::saveWithThisProgram(const QString &statement)
{
    ProjectConnection other;
    other.setDataSource("sqlite:" + path);
    const QString name = other.Connection();
    ASSERT_FALSE(name.isEmpty()) << other.LastError().toStdString();
    QSqlQuery q(QSqlDatabase::database(name, false));
    ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
    ASSERT_EQ(q.value(0).toString(), "delete");
}

void RegisterFileWatched::saveCutShort(const QString &pin)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import sqlite3,sys,os\n"
                             "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                             "c.execute('PRAGMA cache_size=1')\nc.execute('BEGIN')\n"
                             "c.execute(\"DELETE FROM PARCELS WHERE PIN='" +
                                 pin +
                                 "'\")\n"
                                 "c.execute('CREATE TABLE SaveCutShort (A TEXT)')\n"
                                 "for i in range(300): c.execute('INSERT INTO SaveCutShort VALUES (?)', "
                                 "('x'*400,))\n"
                                 "os._exit(0)\n",
                             path});
    ASSERT_TRUE(python.waitForFinished(HangGuardMs));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    ASSERT_EQ(besides(path), QStringList{"-journal"});
}

void RegisterFileWatched::quitReader()
{
    writeText(talk.filePath(QString("step%1").arg(step++)), "quit");
    if (child->waitForFinished(HangGuardMs)) {
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().right(4000).toStdString();
    } else {
        ADD_FAILURE() << "the reader did not end";
        child->kill();
        child->waitForFinished(HangGuardMs);
    }
}

// How many of the clerk's clicks a reader's action is: the pages are three
// (each page's tab, then Genealogy on the tool bar).
int clicksOf(const QString &read)
{
    return read == "pages" ? 3 : 1;
}

// A save cut short beside a register read where the folder may not be
// written: every read says so in plain words and touches neither file.
void expectCutShortToldOnEveryRead(const std::function<Shown(const QString &)> &reader,
                                   const QStringList &reads)
{
    for (const QString &read : reads) {
        SCOPED_TRACE(read.toStdString());
        const Shown shown = reader(read);
        EXPECT_TRUE(shown.settled);
        // Once a click: the grid's read and its count meet the same file.
        EXPECT_LT(shown.boxes.count("\n---\n"), clicksOf(read)) << shown.boxes.toStdString();
        EXPECT_TRUE(shown.boxes.contains(QString("Error: %1").arg(ErrorNumber::InterruptedSaveReadOnly)))
            << shown.boxes.toStdString();
        EXPECT_TRUE(shown.boxes.contains(ErrorNumber::Text(ErrorNumber::InterruptedSaveReadOnly)));
        for (const char *driverWords : {"disk I/O", "Unable to", "2570", "10107"})
            EXPECT_FALSE(shown.boxes.contains(driverWords)) << shown.boxes.toStdString();
    }
}

} // namespace

// The reader reads by the path (the other clerk's program gave the file back
// the rollback journal), or still as a file nothing changes; the register
// file may be written by the reader, or only read.
TEST_F(RegisterFileWatched, ASaveCutShortIsToldOnEveryReadAndNothingIsWritten)
{
    const struct {
        const char *name;
        bool fileReadOnly;
        bool readByPathFirst;
    } cases[] = {{"read by its path", false, true},
                 {"read as a file nothing changes", false, false},
                 {"a read-only file read by its path", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        step = 0;
        for (const QString &entry : QDir(talk.path()).entryList(QDir::Files))
            QFile::remove(talk.filePath(entry));
        QDir(talk.filePath("kept")).removeRecursively();
        startReader(c.fileReadOnly);
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        saveWithThisProgram(insertOf(kAdded));
        ASSERT_FALSE(HasFatalFailure());
        if (c.readByPathFirst) {
            const Shown shown = reader("refresh");
            EXPECT_TRUE(shown.pins.contains(kAdded)) << shown.pins.join(' ').toStdString();
            EXPECT_EQ(shown.boxes, "");
        }
        saveCutShort(kAdded);
        ASSERT_FALSE(HasFatalFailure());
        const QByteArray before = bytes();
        expectCutShortToldOnEveryRead([&](const QString &read) { return reader(read); },
                                      {"refresh", "click", "pages", "report", "find"});
        EXPECT_EQ(bytes(), before) << "the reader wrote the register or its journal";
        EXPECT_EQ(besides(path), QStringList{"-journal"});
        {
            // The other clerk opens it: rolled back whole.
            FileConnection other(path);
            EXPECT_EQ(other.text("PRAGMA integrity_check"), "ok");
        }
        const Shown shown = reader("refresh");
        EXPECT_TRUE(shown.pins.contains(kAdded)) << shown.pins.join(' ').toStdString();
        EXPECT_EQ(shown.boxes, "");
        quitReader();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The reader went over to reading by the path; the other clerk puts the file
// back in write-ahead mode, deletes the added parcel and closes: each read
// shows the register as it stands, with no box, and writes nothing.
TEST_F(RegisterFileWatched, TheFileBackInWriteAheadModeIsReadAsItStands)
{
    startReader();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    saveWithThisProgram(insertOf(kAdded));
    ASSERT_FALSE(HasFatalFailure());
    Shown shown = reader("refresh");
    EXPECT_TRUE(shown.pins.contains(kAdded));
    {
        FileConnection other(path);
        ASSERT_EQ(other.text("PRAGMA journal_mode = wal"), "wal");
        ASSERT_TRUE(other.exec("DELETE FROM \"PARCELS\" WHERE \"PIN\" = '" + kAdded + "'"));
    }
    ASSERT_TRUE(besides(path).isEmpty()) << besides(path).join(' ').toStdString();
    const QByteArray before = bytes();
    for (const QString &read : QStringList{"refresh", "click", "report"}) {
        SCOPED_TRACE(read.toStdString());
        shown = reader(read);
        EXPECT_FALSE(shown.pins.contains(kAdded)) << shown.pins.join(' ').toStdString();
        EXPECT_TRUE(shown.pins.contains("0104001009000")) << shown.pins.join(' ').toStdString();
        EXPECT_EQ(shown.boxes, "");
    }
    EXPECT_EQ(bytes(), before);
    quitReader();
}

// Another program's work left in the -wal beside the register (that program
// still holds it open): every read tells it once a click, the rows shown are
// never the register without that work, and the reader writes nothing; once
// that program closes, the same Refresh shows its work with no box.
TEST_F(RegisterFileWatched, AnotherProgramsUnfinishedWorkIsToldOnceAClick)
{
    startReader();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    {
        FileConnection other(path);
        ASSERT_TRUE(other.exec("PRAGMA wal_autocheckpoint = 0"));
        ASSERT_TRUE(other.exec(insertOf(kAdded)));
        ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
        const QByteArray before = bytes();
        for (const QString &read : QStringList{"refresh", "click", "pages", "report", "find"}) {
            SCOPED_TRACE(read.toStdString());
            const Shown shown = reader(read);
            EXPECT_TRUE(shown.settled);
            EXPECT_LT(shown.boxes.count("\n---\n"), clicksOf(read)) << shown.boxes.toStdString();
            EXPECT_TRUE(shown.boxes.contains(QString("Error: %1").arg(ErrorNumber::UnfinishedWriteAhead)))
                << shown.boxes.toStdString();
            EXPECT_FALSE(shown.boxes.contains("Unable to")) << shown.boxes.toStdString();
        }
        EXPECT_EQ(bytes(), before) << "the reader wrote the register or what lies beside it";
    }
    const Shown shown = reader("refresh");
    EXPECT_TRUE(shown.pins.contains(kAdded)) << shown.pins.join(' ').toStdString();
    EXPECT_EQ(shown.boxes, "");
    quitReader();
}

// A backup put in the register's place (another file under the same name),
// whether the reader reads as a file nothing changes or by its path: the
// next read shows the backup's parcels.
TEST_F(RegisterFileWatched, ABackupPutInItsPlaceIsRead)
{
    startReader();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    const auto putBackup = [&](const QString &mode, const QString &statement) {
        const QString backup = path + ".bak";
        QFile::remove(backup);
        ASSERT_TRUE(QFile::copy(path, backup));
        {
            FileConnection b(backup);
            ASSERT_TRUE(b.exec(statement));
            ASSERT_EQ(b.text("PRAGMA journal_mode = " + mode), mode);
        }
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(backup, path));
    };
    const struct {
        const char *name, *mode;
        QString statement, shownPin, gonePin;
    } cases[] = {
        {"read as a file nothing changes, a backup in write-ahead mode", "wal", insertOf(kAdded), kAdded, ""},
        {"read as a file nothing changes, a backup in rollback mode", "delete",
         "DELETE FROM \"PARCELS\" WHERE \"PIN\" = '" + kAdded + "'", "0104001009000", kAdded},
        {"read by its path, a backup in rollback mode", "delete", insertOf("0104001004900"), "0104001004900",
         kAdded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        putBackup(c.mode, c.statement);
        ASSERT_FALSE(HasFatalFailure());
        const Shown shown = reader("refresh");
        EXPECT_TRUE(shown.pins.contains(c.shownPin)) << shown.pins.join(' ').toStdString();
        if (!c.gonePin.isEmpty()) {
            EXPECT_FALSE(shown.pins.contains(c.gonePin)) << shown.pins.join(' ').toStdString();
        }
        EXPECT_EQ(shown.boxes, "");
    }
    quitReader();
}

namespace {

// What may come to lie in the register's place while the reader's window is
// open; the words that name it.
enum class PutInPlace { EmptyFile, OtherProgramsDatabase, TextFile, CutShort, Folder, Nothing };

struct PlaceCase {
    PutInPlace put;
    const char *name;
    const char *words;
};

const PlaceCase kPlaceCases[] = {
    {PutInPlace::EmptyFile, "an empty file", "is empty: it holds no register."},
    {PutInPlace::OtherProgramsDatabase, "another program's SQLite database",
     "is another program's SQLite database, not a register: it holds none of the register's tables."},
    {PutInPlace::TextFile, "a text file", "is damaged or is not a register."},
    {PutInPlace::CutShort, "the register cut short", "is damaged or is not a register."},
    {PutInPlace::Folder, "a folder", "there is a folder, not a register file."},
    {PutInPlace::Nothing, "nothing", ": the register's file is gone."},
};

void putInPlace(PutInPlace put, const QString &path, const QString &register_)
{
    switch (put) {
    case PutInPlace::EmptyFile:
        QFile(path).open(QIODevice::WriteOnly);
        break;
    case PutInPlace::OtherProgramsDatabase: {
        FileConnection other(path);
        ASSERT_TRUE(other.exec("CREATE TABLE Recipes (Name TEXT, Steps TEXT)"));
        ASSERT_TRUE(other.exec("INSERT INTO Recipes VALUES ('bread', 'knead')"));
        break;
    }
    case PutInPlace::TextFile: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PIN,OWNER\r\n0104001009000,someone\r\n");
        break;
    }
    case PutInPlace::CutShort: {
        ASSERT_TRUE(QFile::copy(register_, path));
        QFile file(path);
        ASSERT_TRUE(file.resize(QFileInfo(register_).size() / 3));
        break;
    }
    case PutInPlace::Folder:
        ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        break;
    case PutInPlace::Nothing:
        break;
    }
}

} // namespace

// The other clerk moves the register away and puts something else in its
// place while the reader's window is open: each read (Refresh, a folder
// click, the genealogy and to-do pages, the report, Find) tells it once, in
// plain words naming the place, never in the driver's words, and shows no
// parcel or to-do task of the register that is gone; once the register is back, the same
// click shows it again with no box.
TEST_F(RegisterFileWatched, AFileThatIsNoRegisterPutInItsPlaceIsToldOnceAClick)
{
    startReader();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    const QString away = path + ".away";
    const Shown first = reader("refresh");
    const QStringList before = first.folders;
    ASSERT_TRUE(before.contains("A01")) << before.join(' ').toStdString();
    // Each kind is first met by another read: whichever it is, the window
    // then shows nothing of the register that is gone.
    QStringList reads{"refresh", "click", "pages", "report", "find"};
    for (const PlaceCase &c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::rename(path, away));
        putInPlace(c.put, path, away);
        ASSERT_FALSE(HasFatalFailure());
        for (const QString &read : reads) {
            SCOPED_TRACE(read.toStdString());
            const Shown shown = reader(read);
            EXPECT_TRUE(shown.settled);
            EXPECT_LT(shown.boxes.count("\n---\n"), clicksOf(read)) << shown.boxes.toStdString();
            const QString refused = QString("Error: %1").arg(ErrorNumber::RegisterFileRefused);
            EXPECT_EQ(shown.boxes.count("Error: "), shown.boxes.count(refused)) << shown.boxes.toStdString();
            EXPECT_TRUE(shown.boxes.contains(QString("Error: %1").arg(ErrorNumber::RegisterFileRefused)))
                << shown.boxes.toStdString();
            EXPECT_TRUE(shown.boxes.contains(path)) << shown.boxes.toStdString();
            EXPECT_TRUE(shown.boxes.contains(c.words)) << shown.boxes.toStdString();
            for (const char *driverWords : {"no such table", "Unable to", "malformed", "not a database"})
                EXPECT_FALSE(shown.boxes.contains(driverWords)) << shown.boxes.toStdString();
            EXPECT_EQ(shown.pins, QStringList()) << "rows of the register that is gone";
            EXPECT_FALSE(shown.folders.contains("A01")) << "folders of the register that is gone";
            EXPECT_FALSE(shown.status.contains(QRegularExpression(", \\d"))) << shown.status.toStdString();
            // The to-do page read here shows none of its tasks.
            if (read == "pages") {
                EXPECT_EQ(shown.pages, "tasks 0, to-do 0, genealogy 0");
            }
        }
        if (c.put == PutInPlace::Folder)
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
        ASSERT_TRUE(QFile::rename(away, path));
        const Shown shown = reader("refresh");
        EXPECT_TRUE(shown.pins.contains("0104001009000")) << shown.pins.join(' ').toStdString();
        EXPECT_EQ(shown.folders, before);
        EXPECT_EQ(shown.status, first.status);
        EXPECT_EQ(shown.boxes, "");
        reads.append(reads.takeFirst());
        const Shown pages = reader("pages");
        EXPECT_FALSE(pages.pages.contains("to-do 0,")) << pages.pages.toStdString();
        EXPECT_EQ(pages.boxes, "");
    }
    quitReader();
}

namespace {

// The clerk who may write the register, in this process, while another file
// is moved over the register's path with the window open.
class RegisterReplacedUnderTheWriter : public MainWindowFixture<> {
protected:
    QStringList shownPins() const
    {
        QStringList pins;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            pins << pinAt(r);
        return pins;
    }
    QString refresh()
    {
        prompter.clear();
        window->abrMain().Tool("btnRefresh")->trigger();
        EXPECT_TRUE(WindowSettled(*window));
        QStringList boxes;
        for (const auto &shown : prompter.shown())
            if (shown.kind != ScriptedPrompter::Kind::Dialog)
                boxes << shown.text;
        return boxes.join("\n---\n");
    }
};

} // namespace

// What is moved over the register's path is what the window reads and saves
// into: a file that is no register is told once a click and shows nothing of
// the register that went; a backup moved there is read, and a save goes into
// it, not into the file no longer in the register's place.
TEST_F(RegisterReplacedUnderTheWriter, WhatLiesInThePlaceIsReadAndSavedInto)
{
    createSample();
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir kept;
    const QString path = kept.filePath("register.sqlite");
    sample->Project()->CloseConnection();
    ASSERT_TRUE(QFile::copy(sample->FilePath(), path));
    sample->Project()->setDataSource("sqlite:" + path);
    ASSERT_FALSE(sample->Project()->Connection().isEmpty()) << sample->Project()->LastError().toStdString();
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({"0104001009000"});
    ASSERT_FALSE(HasFatalFailure());
    const QString away = path + ".away";
    for (const PlaceCase &c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::rename(path, away));
        putInPlace(c.put, path, away);
        ASSERT_FALSE(HasFatalFailure());
        for (int click = 0; click < 2; ++click) {
            const QString boxes = refresh();
            EXPECT_EQ(boxes.count("Error: "), 1) << boxes.toStdString();
            EXPECT_TRUE(boxes.contains(QString("Error: %1").arg(ErrorNumber::RegisterFileRefused)))
                << boxes.toStdString();
            EXPECT_TRUE(boxes.contains(c.words)) << boxes.toStdString();
            EXPECT_EQ(shownPins(), QStringList()) << "rows of the register that went";
        }
        if (c.put == PutInPlace::Folder)
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
        ASSERT_TRUE(QFile::rename(away, path));
        EXPECT_EQ(refresh(), "");
        EXPECT_TRUE(shownPins().contains("0104001009000")) << shownPins().join(' ').toStdString();
    }

    // A backup moved over the register: read, and saved into.
    const QString backup = path + ".bak";
    ASSERT_TRUE(QFile::copy(path, backup));
    {
        FileConnection b(backup);
        ASSERT_TRUE(b.exec(insertOf(kAdded)));
    }
    ASSERT_TRUE(QFile::rename(path, away));
    ASSERT_TRUE(QFile::rename(backup, path));
    EXPECT_EQ(refresh(), "");
    EXPECT_TRUE(shownPins().contains(kAdded)) << shownPins().join(' ').toStdString();
    EXPECT_EQ(ProjectSql(state).Change("UPDATE \"PARCELS\" SET \"SUBNAME\" = 'KEPT' WHERE \"PIN\" = '" +
                                       kAdded + "'"),
              1);
    EXPECT_EQ(
        FileConnection(path).text("SELECT \"SUBNAME\" FROM \"PARCELS\" WHERE \"PIN\" = '" + kAdded + "'"),
        "KEPT");
}
