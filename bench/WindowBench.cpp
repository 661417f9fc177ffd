// The clerk's steps in the real main window (offscreen) on a generated
// register, each timed from the click to the idle event loop (painting,
// model resets and captions included), beside the statements it ran:
//
//   build/bench/bench_window --register=PATH   (a register made by bench_parcels)
//   build/bench/bench_window --postgres[=SCHEMA]  (one made by bench_parcels --postgres
//                                                   on the server MARROWBY_TEST_PG names)
//   options: --runs=N (default 5; medians are shown), --todo-rows=N (default 20000),
//            --only=TEXT (the steps whose name holds TEXT, after the start)
//   BENCH_SPLIT=1 prints each run's click and idle loop apart (with the page faults of each),
//   and the widgets it painted
//   (with the pixels painted); BENCH_EVENTS=1 the time of each event it delivered,
//   BENCH_EVENTS=order also each event in the order delivered,
//   BENCH_SQL=1 each statement a timed step runs, with its values
//   On a register without the generated folders (the sample project) only the
//   start is timed, to set a large register's start beside it.
//
// A SQLite register is copied first; the copy (a PostgreSQL register in
// place) gets N pending to-do rows. Each statement a step ran goes through
// the statement recorder; after each run the step's reading statements are
// run again bare, one after another (every value of every row read), which
// gives the "its statements" column (their median). The "ratio" is the
// median of each run's time over its own bare run: the host's speed swings
// within seconds, and a run and its statements measured side by side see
// the same speed. "RSS kB" is the growth of the resident memory over the
// step's first run.

#include "BenchPrompter.h"
#include "RegisterGenerator.h"

#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/frmStart.h"
#include "base/state/RegisterWrites.h"
#include "MapListener.h"
#include "parcels/CardFolderKey.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/system/LocalFiles.h"
#include "platform/ui/BrowserEnvironment.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "reports/frmReportBuilder.h"
#include "reports/frmReportViewer.h"
#include "platform/grid/FilterHeader.h"
#include "todotasks/ToDoGrid.h"
#include "todotasks/ToDoTaskPage.h"
#include "todotasks/clsToDoTasks.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlError>
#include <QPaintEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The prompter of the window: no window ever shows; a dialog goes to the
// handler planned for it, a file dialog answers the planned path.
class WindowPrompter : public BenchPrompter {
public:
    std::function<int(QDialog *)> dialog;
    QString file;
    // Questions answered Yes while set (the commands that ask before they write).
    bool yes = false;

protected:
    bool doAskYesNo(const QString &caption, const QString &text, bool defaultYes) override
    {
        return BenchPrompter::doAskYesNo(caption, text, defaultYes) || yes;
    }
    QString doSaveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return file;
    }
    int doExecDialog(QDialog *d) override
    {
        auto handler = std::move(dialog);
        dialog = nullptr;
        return handler ? handler(d) : int(QDialog::Rejected);
    }
};

struct Statement {
    QString sql;
    QVariantList values;
};

struct Step {
    QList<double> ms;
    QList<double> bareMs;        // the statements run bare after each run
    QList<double> cApiMs;        // and again through SQLite's C interface
    QList<Statement> statements; // of the last run
    double statementsMs = 0;
    int writes = 0;
    long rssKb = 0;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Resident memory, in kB.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// The minor page faults of the process so far (each a fresh page the
// kernel hands over, dear on a virtual machine).
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// BENCH_SPLIT=1: the widgets painted during each run of a step (class:name:parent).
class PaintCounter : public QObject {
public:
    std::map<QString, int> painted;
    std::map<QString, qint64> area; // the pixels painted
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            const QString name = QString::fromLatin1(o->metaObject()->className()) + u':' + o->objectName() +
                                 u':' + (o->parent() ? o->parent()->objectName() : QString());
            ++painted[name];
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                area[name] += qint64(r.width()) * r.height();
        }
        return false;
    }
};
PaintCounter *paintCounter = nullptr;

// BENCH_EVENTS=1: the time each event took, by type and receiver (the
// events the loop delivers; a paint by its widget, however deep).
class TimingApp : public QApplication {
public:
    using QApplication::QApplication;
    bool on = qEnvironmentVariableIsSet("BENCH_EVENTS");
    // BENCH_EVENTS=order: each event in the order delivered, with its time.
    bool inOrder = qEnvironmentVariable("BENCH_EVENTS") == QLatin1String("order");
    std::map<QString, std::pair<int, double>> spent;
    QStringList order;
    int depth = 0;
    bool notify(QObject *o, QEvent *e) override
    {
        if (!on || (depth > 0 && e->type() != QEvent::Paint))
            return QApplication::notify(o, e);
        const QString key =
            (e->type() == QEvent::Paint ? QStringLiteral("paint") : QString::number(int(e->type()))) + u' ' +
            QString::fromLatin1(o->metaObject()->className()) + u':' + o->objectName() + u':' +
            (o->parent() ? o->parent()->objectName() : QString());
        ++depth;
        const qsizetype place = order.size();
        if (inOrder)
            order << QString();
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(o, e);
        auto &[count, ms] = spent[key];
        ++count;
        ms += timer.nsecsElapsed() / 1e6;
        if (inOrder)
            order[place] = QStringLiteral("%1%2 %3 ms")
                               .arg(QString(2 * (depth - 1), u' '), key)
                               .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 2);
        --depth;
        return handled;
    }
    void print()
    {
        for (const auto &[key, time] : spent)
            if (time.second >= 0.05)
                std::fprintf(stderr, "      event %s x%d, %.2f ms\n", qPrintable(key), time.first,
                             time.second);
        for (const QString &event : std::as_const(order))
            std::fprintf(stderr, "      then %s\n", qPrintable(event));
        spent.clear();
        order.clear();
    }
};
TimingApp *timingApp = nullptr;

// Lets the event loop run until nothing is left for it: the posted events,
// the paint requests, the timers due.
void idle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int i = 0; i < 100; ++i) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

class WindowBench {
public:
    QString dataSource, schema;
    int runs = 5;
    int toDoRows = 20000;
    QString only;       // the steps whose name holds this text (and the start)
    QString program;    // this bench, run again for the start as a process
    QString sqliteFile; // the register's copy, read through SQLite's C interface too

    bool Open();
    void Run();
    void Close();

private:
    // Times `act` (from the call to the idle loop) with the statements it runs.
    void time(const QString &name, const std::function<void()> &act,
              const std::function<void()> &between = {});
    void startAsProcess();
    double rerun(Step &step);
    double rerunThroughCApi(const Step &step);
    bool fillToDo();
    void bigTasks();
    QTreeWidgetItem *node(const QString &key) const;
    void clickNode(const QString &key);
    void activatePage(const QString &key);
    void crossReference();
    // The commands on the selection that judge it again, and the map's
    // "linked" replies with the large folder shown (JudgedCommandBench).
    void judgedCommands();
    void linkReplies();
    // Refresh on the large folder grown to about 100,000 rows, and keystrokes
    // in its filter bar.
    void largeFolderRefresh();
    void parcelFilterKeys();
    // The to-do grid's filter: its first character, to the end of its
    // reading, beside the grid's plain read.
    void toDoFilter();
    void selectRows(const QList<int> &rows);
    double rerunWithWrites(Step &step);
    QList<long> saveParcels();
    void restoreParcels(bool withTransactions);
    void reloadFolder();
    void print();

    QTemporaryDir m_home;
    std::unique_ptr<ProgramState> m_state;
    WindowPrompter m_prompter;
    std::shared_ptr<ProjectConnection> m_project;
    std::unique_ptr<frmStart> m_window;
    QTreeWidget *m_tree = nullptr;
    QTableView *m_grid = nullptr;
    std::vector<std::pair<QString, Step>> m_steps;
    Step *m_recording = nullptr;
    sqlite3 *m_capi = nullptr;
};

QSqlDatabase database(const ProgramState &state)
{
    return QSqlDatabase::database(state.adoConnection, false);
}

bool WindowBench::Open()
{
    m_state = std::make_unique<ProgramState>();
    ProgramState &s = *m_state;
    s.prompter = &m_prompter;
    s.productTitle = QStringLiteral("Marrowby Administrator");
    s.productVersion = QStringLiteral("4.2");
    s.localFiles = std::make_unique<LocalFiles>(m_home.path());
    m_project = std::make_shared<ProjectConnection>();
    m_project->setName(QStringLiteral("Large County"));
    m_project->setDataSource(dataSource);
    s.currentProject = m_project;
    s.projects = {m_project};
    s.sqlDialect = std::make_unique<SqlDialect>();
    s.adoConnection = m_project->Connection();
    if (s.adoConnection.isEmpty())
        return false;
    QString error;
    s.databaseType = s.sqlDialect->GetDatabaseType(s.adoConnection, error);
    const QString reports = s.localFiles->ReportsFile();
    QDir().mkpath(QFileInfo(reports).path());
    QFile::remove(reports);
    if (!QFile::copy(QStringLiteral(MARROWBY_SAMPLE_DIR "/MRAReports.xml"), reports))
        return false;
    m_window = std::make_unique<frmStart>(s);
    m_window->resize(1400, 900);
    m_window->show();
    const bool opened = m_window->Initialize();
    idle();
    m_tree = m_window->findChild<QTreeWidget *>(QStringLiteral("trvCard"));
    m_grid = m_window->findChild<QTableView *>(QStringLiteral("dgCards"));
    return opened && m_tree && m_grid;
}

void WindowBench::Close()
{
    if (m_window)
        m_window->close();
    m_window.reset();
    if (m_project)
        m_project->CloseConnection();
    m_state.reset();
}

bool WindowBench::fillToDo()
{
    QSqlDatabase d = database(*m_state);
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("DELETE FROM \"ToDoTasks\"")))
        return false;
    d.transaction();
    q.prepare(QStringLiteral(
        "INSERT INTO \"ToDoTasks\" (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", \"MR_STATUS\", "
        "\"MR_RECORDEDDATE\", \"MR_DOCUMENT\") VALUES (?, 'SPLIT', ?, 0, ?, 'BK 1 PG 1')"));
    for (int r = 0; r < toDoRows; ++r) {
        const int task = r / 2;
        q.addBindValue(QStringLiteral("REQ-%1").arg(task, 6, 10, QChar(u'0')));
        q.addBindValue(QStringLiteral("01010010%1%2")
                           .arg(task % 100, 2, 10, QChar(u'0'))
                           .arg(r % 2, 3, 10, QChar(u'0')));
        q.addBindValue(QStringLiteral("2026-%1-%2 08:00:00")
                           .arg(task % 12 + 1, 2, 10, QChar(u'0'))
                           .arg(task % 28 + 1, 2, 10, QChar(u'0')));
        if (!q.exec())
            return false;
    }
    return d.commit();
}

// Opening a to-do task of 8,000 and of 32,000 parents (parcels of made-up
// PINs) from the to-do page's Open to the idle window with the Task Editor
// page filled, for a type whose parents retire and one whose parents survive
// (each with a copy among the children). The tasks' rows are there only
// while they are timed, so that the to-do page's figure stays its own.
void WindowBench::bigTasks()
{
    const QList<int> sizes{8000, 32000};
    const QStringList types{QStringLiteral("COMBINE"), QStringLiteral("ADD CONDO UNITS")};
    const auto name = [](const QString &type, int count) {
        return QStringLiteral("open a to-do task of %1 parents (%2)").arg(count).arg(type);
    };
    bool wanted = only.isEmpty();
    for (const QString &type : types)
        for (int count : sizes)
            wanted = wanted || name(type, count).contains(only);
    if (!wanted || !m_state->toDoTasks)
        return;
    QSqlDatabase d = database(*m_state);
    d.transaction();
    QSqlQuery q(d);
    q.prepare(QStringLiteral("INSERT INTO \"PARCELS\" (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"SUBNAME\") "
                             "VALUES (?, 'Y', 3, 'MADE UP')"));
    for (int n = 1; n <= sizes.last(); ++n) {
        q.addBindValue(QString::number(7000000000000LL + n));
        q.exec();
    }
    q.prepare(
        QStringLiteral("INSERT INTO \"ToDoTasks\" (\"MR_TASKID\", \"MR_TASKTYPE\", \"MR_PARENT\", "
                       "\"MR_STATUS\", \"MR_RECORDEDDATE\") VALUES (?, ?, ?, 0, '2019-01-01 08:00:00')"));
    for (const QString &type : types)
        for (int count : sizes)
            for (int n = 1; n <= count; ++n) {
                q.addBindValue(QStringLiteral("BIG %1 %2").arg(type).arg(count));
                q.addBindValue(type);
                q.addBindValue(QString::number(7000000000000LL + n));
                q.exec();
            }
    d.commit();
    // The folder tree holds the new parcels' folders, which the opening selects.
    m_window->Services().parcels->InitCardTree();
    auto &toDo = dynamic_cast<ToDoTaskPage &>(*m_window->Services().toDoTasks);
    toDo.RefreshToDoGrid();
    idle();
    // Cancel on the Task Editor page gives the open task back.
    const auto cancel = [this] {
        if (!m_state->toDoTasks->TaskIsOpen())
            return;
        m_prompter.yes = true;
        if (auto *button = m_window->findChild<QPushButton *>(QStringLiteral("cmdCtCancel")))
            button->click();
        m_prompter.yes = false;
    };
    for (const QString &type : types)
        for (int count : sizes) {
            const QString taskId = QStringLiteral("BIG %1 %2").arg(type).arg(count);
            time(
                name(type, count), [&] { toDo.Grid().mnuToDoOpen_Click(taskId); }, cancel);
            cancel();
            idle();
        }
    QSqlQuery(d).exec(QStringLiteral("DELETE FROM \"ToDoTasks\" WHERE \"MR_TASKID\" LIKE 'BIG %'"));
    toDo.RefreshToDoGrid();
    idle();
}

QTreeWidgetItem *WindowBench::node(const QString &key) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

void WindowBench::clickNode(const QString &key)
{
    QTreeWidgetItem *item = node(key);
    if (!item) {
        std::fprintf(stderr, "bench_window: no folder %s\n", qPrintable(key));
        std::abort();
    }
    m_tree->scrollToItem(item);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualItemRect(item).center());
}

void WindowBench::activatePage(const QString &key)
{
    TabControl *tabs = m_window->Pages().tabPlugIns();
    tabs->SetCurrTab(tabs->IndexOfKey(key));
}

void WindowBench::time(const QString &name, const std::function<void()> &act,
                       const std::function<void()> &between)
{
    if (!only.isEmpty() && !m_steps.empty() && !name.contains(only))
        return;
    Step step;
    for (int run = 0; run < runs; ++run) {
        if (between) {
            between();
            idle();
        }
        step.statements.clear();
        if (paintCounter) {
            paintCounter->painted.clear();
            paintCounter->area.clear();
        }
        m_recording = &step;
        if (timingApp) {
            timingApp->spent.clear();
            timingApp->order.clear();
        }
        const long before = residentKb();
        const long faultsBefore = minorFaults();
        QElapsedTimer timer;
        timer.start();
        act();
        const double acted = timer.nsecsElapsed() / 1e6;
        const long actFaults = minorFaults() - faultsBefore;
        idle();
        step.ms << timer.nsecsElapsed() / 1e6;
        const long idleFaults = minorFaults() - faultsBefore - actFaults;
        if (timingApp && timingApp->on)
            timingApp->print();
        if (qEnvironmentVariableIsSet("BENCH_SPLIT")) {
            std::fprintf(stderr, "    %s: act %.1f ms (%ld page faults), idle %.1f ms (%ld)\n",
                         qPrintable(name), acted, actFaults, step.ms.last() - acted, idleFaults);
            if (paintCounter) {
                for (const auto &[widget, count] : paintCounter->painted)
                    std::fprintf(stderr, "      painted %s x%d, %lld px\n", qPrintable(widget), count,
                                 static_cast<long long>(paintCounter->area[widget]));
                paintCounter->painted.clear();
                paintCounter->area.clear();
            }
        }
        m_recording = nullptr;
        if (run == 0)
            step.rssKb = residentKb() - before;
        step.bareMs << rerun(step);
        if (m_capi)
            step.cApiMs << rerunThroughCApi(step);
    }
    step.statementsMs = median(step.bareMs);
    std::fprintf(stderr, "  %s: %.1f ms\n", qPrintable(name), step.ms.last());
    m_steps.emplace_back(name, std::move(step));
}

// The step's reading statements run bare, every value of every row read.
double WindowBench::rerun(Step &step)
{
    double ms = 0;
    {
        step.writes = 0;
        QElapsedTimer timer;
        timer.start();
        for (const Statement &s : std::as_const(step.statements)) {
            const QString head = s.sql.trimmed().left(6).toUpper();
            if (head != QLatin1String("SELECT") && !head.startsWith(QLatin1String("WITH"))) {
                ++step.writes;
                continue;
            }
            QSqlQuery q(database(*m_state));
            q.setForwardOnly(true);
            bool ran = false;
            if (s.values.isEmpty()) {
                ran = q.exec(s.sql);
            } else {
                q.prepare(s.sql);
                for (const QVariant &v : s.values)
                    q.addBindValue(v);
                ran = q.exec();
            }
            if (!ran)
                continue;
            const int fields = q.record().count();
            long read = 0;
            while (q.next())
                for (int f = 0; f < fields; ++f)
                    read += q.value(f).isValid();
        }
        ms = timer.nsecsElapsed() / 1e6;
    }
    return ms;
}

// The launch of the program to its idle window as a process of its own
// (this bench again, with --start-child): the browser's environment, the
// application object, the project opened into the shown window; with the
// process's CPU time and peak resident size, what every start costs before
// the in-process start above begins.
void WindowBench::startAsProcess()
{
    Step step;
    QList<double> cpuMs;
    QList<double> peakKb;
    for (int run = 0; run < runs; ++run) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const QByteArray self = program.toLocal8Bit();
        const QByteArray source = (QStringLiteral("--start-child=") + dataSource).toLocal8Bit();
        char *argv[] = {const_cast<char *>(self.constData()), const_cast<char *>(source.constData()),
                        nullptr};
        QElapsedTimer timer;
        timer.start();
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // "I", then its peak resident size (kB) after the idle loop.
        char reply[64] = {};
        const bool idled = spawned == 0 && ::read(out[0], reply, 1) == 1 && reply[0] == 'I';
        const double ms = timer.nsecsElapsed() / 1e6;
        for (size_t at = 1;
             idled && at < sizeof reply - 1 && ::read(out[0], reply + at, 1) == 1 && reply[at] != '\n';)
            ++at;
        ::close(out[0]);
        int status = 0;
        rusage usage{};
        if (spawned != 0 || wait4(child, &status, 0, &usage) < 0 || !idled) {
            std::fprintf(stderr, "bench_window: the start as a process failed\n");
            return;
        }
        step.ms << ms;
        cpuMs << (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        // Not ru_maxrss: it keeps the high-water mark of this process's
        // memory, which the child shared until its exec.
        peakKb << std::atof(reply + 1);
    }
    step.rssKb = long(median(peakKb));
    std::fprintf(stderr, "  start as a process: %.1f ms, %.0f ms CPU (to its exit), peak resident %ld kB\n",
                 median(step.ms), median(cpuMs), step.rssKb);
    m_steps.emplace_back(QStringLiteral("start as a process, to idle window (RSS: its peak)"),
                         std::move(step));
}

// The step's reading statements through SQLite's C interface on a
// connection of its own (read-only), each value of each row fetched as its
// stored type: the least the statements can cost.
double WindowBench::rerunThroughCApi(const Step &step)
{
    QElapsedTimer timer;
    timer.start();
    long read = 0;
    for (const Statement &s : step.statements) {
        const QString head = s.sql.trimmed().left(6).toUpper();
        if (head != QLatin1String("SELECT") && !head.startsWith(QLatin1String("WITH")))
            continue;
        const QByteArray sql = s.sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_capi, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            continue;
        for (int i = 0; i < s.values.size(); ++i) {
            const QVariant &v = s.values.at(i);
            switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
            case QMetaType::UnknownType:
                sqlite3_bind_null(statement, i + 1);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::Bool:
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(statement, i + 1, v.toDouble());
                break;
            default: {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    read += sqlite3_column_int64(statement, c) != 0;
                    break;
                case SQLITE_FLOAT:
                    read += sqlite3_column_double(statement, c) != 0;
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    read += sqlite3_column_bytes(statement, c) > 0 && sqlite3_column_text(statement, c);
                }
            }
        }
        sqlite3_finalize(statement);
    }
    return read >= 0 ? timer.nsecsElapsed() / 1e6 : 0;
}

void WindowBench::crossReference()
{
    // Pressed on the Cross Reference tool: the builder opens (its lists
    // filled), the clerk picks the large folder's segments and builds the
    // report, the viewer shows it, and the report is exported to PDF.
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    const QString pdf = m_home.filePath(QStringLiteral("xref.pdf"));
    QElapsedTimer timer;
    double opened = 0, shown = 0, exported = 0, written = 0;
    QList<Statement> openStatements, reportStatements, exportStatements;
    Step open, report, exporting, writing;
    for (int run = 0; run < runs; ++run) {
        m_prompter.dialog = [&](QDialog *dialog) {
            dialog->show();
            idle();
            opened = timer.nsecsElapsed() / 1e6;
            openStatements = open.statements;
            auto *builder = qobject_cast<frmReportBuilder *>(dialog);
            if (!builder)
                return int(QDialog::Rejected);
            // Township, section, block of the large folder, each list as it is offered.
            int at = 0;
            for (int j = 0; j < 3; ++j) {
                auto *list = dialog->findChild<QComboBox *>(QStringLiteral("DynamicCombo(%1)").arg(j));
                const int length = list ? list->property("Tag").toInt() : 0;
                if (list) {
                    emit list->activated(list->currentIndex()); // offered: the list drops down
                    const int item =
                        list->findText(prefix.mid(at, length), Qt::MatchExactly | Qt::MatchCaseSensitive);
                    list->setCurrentIndex(std::max(item, 0));
                    emit list->activated(list->currentIndex());
                }
                at += length;
            }
            idle();
            m_recording = &report;
            report.statements.clear();
            m_prompter.dialog = [&](QDialog *shownDialog) {
                shownDialog->show();
                idle();
                shown = timer.nsecsElapsed() / 1e6;
                m_recording = &exporting;
                exporting.statements.clear();
                auto *viewer = qobject_cast<frmReportViewer *>(shownDialog);
                if (viewer) {
                    m_prompter.file = pdf;
                    timer.restart();
                    viewer->findChild<QAction *>(QStringLiteral("mnu_export2pdf"))->trigger();
                    if (qEnvironmentVariableIsSet("BENCH_SPLIT"))
                        std::fprintf(stderr, "    its PDF export: act %.1f ms\n", timer.nsecsElapsed() / 1e6);
                    idle();
                    exported = timer.nsecsElapsed() / 1e6;
                    // The file itself is written on the export's own thread.
                    viewer->FinishExport();
                    written = timer.nsecsElapsed() / 1e6;
                }
                m_recording = nullptr;
                shownDialog->hide();
                return int(QDialog::Rejected);
            };
            timer.restart();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdBuild")), Qt::LeftButton);
            return int(QDialog::Rejected);
        };
        open.statements.clear();
        m_recording = &open;
        timer.start();
        m_window->abrMain_ToolClick(QStringLiteral("btnCrossRef"));
        idle();
        m_recording = nullptr;
        open.ms << opened;
        report.ms << shown;
        exporting.ms << exported;
        writing.ms << written;
        Step opening;
        opening.statements = openStatements;
        open.bareMs << rerun(opening);
        open.writes = opening.writes;
        report.bareMs << rerun(report);
        exporting.bareMs << rerun(exporting);
        writing.bareMs << exporting.bareMs.last();
        if (m_capi) {
            open.cApiMs << rerunThroughCApi(opening);
            report.cApiMs << rerunThroughCApi(report);
            exporting.cApiMs << rerunThroughCApi(exporting);
            writing.cApiMs << exporting.cApiMs.last();
        }
        writing.writes = exporting.writes;
    }
    writing.statements = exporting.statements;
    open.statements = openStatements;
    for (auto [name, step] : {std::pair{QStringLiteral("report builder opens (Cross Reference)"), &open},
                              std::pair{QStringLiteral("cross reference of the folder"), &report},
                              std::pair{QStringLiteral("its PDF export"), &exporting},
                              std::pair{QStringLiteral("its PDF export, to the file written"), &writing}}) {
        step->statementsMs = median(step->bareMs);
        m_steps.emplace_back(name, std::move(*step));
    }
}

void WindowBench::Run()
{
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    const QString township = QStringLiteral("A") + prefix.left(2);
    const QString section = QStringLiteral("B") + prefix.left(4);
    const QString block = QStringLiteral("C") + prefix;
    ProjectSql::SetStatementRecorder([this](const QString &sql, const QVariantList &values) {
        if (!m_recording)
            return;
        m_recording->statements << Statement{sql, values};
        if (qEnvironmentVariableIsSet("BENCH_SQL")) {
            QStringList shown;
            for (const QVariant &value : values)
                shown << value.toString();
            std::fprintf(stderr, "    sql: %s [%s]\n", qPrintable(sql),
                         qPrintable(shown.join(QLatin1Char(','))));
        }
    });
    if (!Open() || !fillToDo()) {
        std::fprintf(stderr, "bench_window: the project does not open\n");
        std::abort();
    }
    if (!sqliteFile.isEmpty() && sqlite3_open_v2(sqliteFile.toUtf8().constData(), &m_capi,
                                                 SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_capi);
        m_capi = nullptr;
    }
    // The start to the idle window (the window before it closed untimed: its
    // close waits for a count still running on a connection of its own).
    time(
        QStringLiteral("start to idle window"),
        [this] {
            if (!Open()) {
                std::fprintf(stderr, "bench_window: the project does not open\n");
                std::abort();
            }
        },
        [this] { Close(); });
    startAsProcess();
    // The floor of every step: the whole window painted once.
    time(QStringLiteral("repaint of the whole window (floor)"), [this] { m_window->repaint(); });
    const QString root = CardFolderKey::Root;
    // A register without the generated folders (the sample project, to
    // compare its start with a large one's): the start alone.
    for (const QString &key : {root, township, section})
        if (QTreeWidgetItem *folder = node(key)) {
            folder->setExpanded(true);
            idle();
        }
    if (!node(block)) {
        ProjectSql::SetStatementRecorder(nullptr);
        print();
        return;
    }
    time(
        QStringLiteral("open root"), [&] { clickNode(root); },
        [&] {
            node(root)->setExpanded(true);
            clickNode(township);
        });
    time(
        QStringLiteral("expand a township"), [&] { node(township)->setExpanded(true); },
        [&] { node(township)->setExpanded(false); });
    // The steps above may have been left out (--only).
    node(root)->setExpanded(true);
    node(township)->setExpanded(true);
    node(section)->setExpanded(true);
    idle();
    time(
        QStringLiteral("click the large folder"), [&] { clickNode(block); }, [&] { clickNode(section); });
    // A parcel of the folder chosen in the grid: the pages follow it.
    const auto clickRow = [&](int row) {
        m_grid->setFocus();
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {},
                          m_grid->visualRect(m_grid->model()->index(row, 0)).center());
    };
    // With the Task Editor page shown, as the clerk works.
    activatePage(QStringLiteral("TaskEditorTab"));
    idle();
    time(
        QStringLiteral("click a parcel of the folder"), [&] { clickRow(2); }, [&] { clickRow(1); });
    // The page switches with that parcel selected: each page from another.
    time(
        QStringLiteral("Task Editor page opens"), [&] { activatePage(QStringLiteral("TaskEditorTab")); },
        [&] {
            activatePage(QStringLiteral("MaintenanceGridTab"));
            idle();
            m_state->taskEditorTabNeedsBind = true;
        });
    for (const auto &[key, name] : {std::pair{"MaintenanceGridTab", "maintenance grid page opens"},
                                    std::pair{"MaintenanceControlsTab", "maintenance controls page opens"}})
        time(
            QString::fromLatin1(name), [&] { activatePage(QString::fromLatin1(key)); },
            [&] { activatePage(QStringLiteral("TaskEditorTab")); });
    // The genealogy page of the folder's first parcel.
    time(
        QStringLiteral("genealogy page opens"), [&] { activatePage(QStringLiteral("GenealogyTab")); },
        [&] {
            activatePage(QStringLiteral("TaskEditorTab"));
            idle();
            m_grid->setFocus();
            const QModelIndex first = m_grid->model()->index(0, 0);
            QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(first).center());
            m_state->genealogyTabNeedsBind = true;
        });
    time(
        QStringLiteral("to-do page"), [&] { activatePage(QStringLiteral("ToDoTab")); },
        [&] { activatePage(QStringLiteral("TaskEditorTab")); });
    toDoFilter();
    // The task viewer with the large folder selected.
    TabControl *toc = m_window->Pages().tabToC();
    toc->SetCurrTab(toc->IndexOfKey(QStringLiteral("TaskViewerTab")));
    idle();
    QComboBox *filter = m_window->Pages().cboTaskFilter();
    for (int entry = 0; entry < filter->count(); ++entry)
        time(
            QStringLiteral("task viewer: ") + filter->itemText(entry),
            [&] { filter->setCurrentIndex(entry); },
            [&] {
                const QSignalBlocker quiet(filter);
                filter->setCurrentIndex(entry == 0 ? 1 : 0);
            });
    toc->SetCurrTab(toc->IndexOfKey(QStringLiteral("FoldersTab")));
    idle();
    if (only.isEmpty() || QStringLiteral("report builder cross reference export").contains(only))
        crossReference();
    bigTasks();
    judgedCommands();
    linkReplies();
    largeFolderRefresh();
    ProjectSql::SetStatementRecorder(nullptr);
    print();
    sqlite3_close(m_capi);
    m_capi = nullptr;
}

void WindowBench::print()
{
    std::printf("| Step in the window | median ms | statements | their ms | ratio | C API ms | RSS kB |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    for (auto &[name, step] : m_steps) {
        const int reads = int(step.statements.size()) - step.writes;
        QList<double> ratios;
        for (qsizetype run = 0; run < step.ms.size() && run < step.bareMs.size(); ++run)
            if (step.bareMs[run] > 0.01)
                ratios << step.ms[run] / step.bareMs[run];
        std::printf("| %s | %.1f | %d%s | %.2f | %s | %s | %ld |\n", qPrintable(name), median(step.ms), reads,
                    step.writes ? qPrintable(QStringLiteral(" (+%1 writes)").arg(step.writes)) : "",
                    step.statementsMs,
                    step.statementsMs > 0.01 ? qPrintable(QString::number(median(ratios), 'f', 1)) : "-",
                    step.cApiMs.isEmpty() ? "-" : qPrintable(QString::number(median(step.cApiMs), 'f', 2)),
                    step.rssKb);
    }
    if (qEnvironmentVariableIsSet("BENCH_WINDOW_STATEMENTS"))
        for (auto &[name, step] : m_steps)
            for (const Statement &s : std::as_const(step.statements))
                std::printf("%s: %s\n", qPrintable(name),
                            qPrintable(s.sql.left(
                                qEnvironmentVariableIntValue("BENCH_WINDOW_STATEMENTS") > 1 ? -1 : 300)));
}

// ---- commands that judge the selection again, and the map's "linked" replies

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The grid's rows selected as the clerk selects them (the hub runs).
void WindowBench::selectRows(const QList<int> &rows)
{
    QAbstractItemModel *model = m_grid->model();
    // Neighbouring rows as one range, as a click and a shift-click select them.
    QItemSelection selection;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.select(model->index(rows[i], 0), model->index(rows[last], 0));
        i = last + 1;
    }
    m_grid->setFocus();
    m_grid->selectionModel()->setCurrentIndex(model->index(rows.value(0), 0), QItemSelectionModel::NoUpdate);
    m_grid->selectionModel()->select(selection,
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    idle();
}

void WindowBench::reloadFolder()
{
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    const QString section = QStringLiteral("B") + prefix.left(4);
    // A folder emptied by a delete left the tree: its section reads its
    // folders again.
    if (!node(QStringLiteral("C") + prefix)) {
        node(section)->setExpanded(false);
        idle();
        node(section)->setExpanded(true);
        idle();
    }
    clickNode(section);
    idle();
    clickNode(QStringLiteral("C") + prefix);
    idle();
}

// The selected parcels' rows kept aside (a temporary table), to be put back
// after each run.
QList<long> WindowBench::saveParcels()
{
    QList<long> ids;
    for (const SelectedParcel &p : m_window->Services().parcels->SelectedParcels())
        ids << p.id.toLong();
    QSqlQuery q(database(*m_state));
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.bench_saved"));
    QStringList list;
    for (long id : ids)
        list << QString::number(id);
    if (!q.exec(QStringLiteral("CREATE TEMP TABLE bench_saved AS SELECT * FROM %1 WHERE %2 IN (%3)")
                    .arg(quotedName(m_state->tblParcels), quotedName(m_state->colParcelID),
                         list.isEmpty() ? QStringLiteral("-1") : list.join(u','))))
        std::fprintf(stderr, "bench_window: %s\n", qPrintable(q.lastError().text()));
    return ids;
}

void WindowBench::restoreParcels(bool withTransactions)
{
    QSqlDatabase d = database(*m_state);
    QSqlQuery q(d);
    const QString saved =
        QStringLiteral("SELECT %1 FROM temp.bench_saved").arg(quotedName(m_state->colParcelID));
    d.transaction();
    q.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
               .arg(quotedName(m_state->tblParcels), quotedName(m_state->colParcelID), saved));
    q.exec(
        QStringLiteral("INSERT INTO %1 SELECT * FROM temp.bench_saved").arg(quotedName(m_state->tblParcels)));
    if (withTransactions)
        q.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                   .arg(quotedName(m_state->tblTransactions), quotedName(m_state->colTransactionsMasterID),
                        saved));
    d.commit();
}

// Every statement of the step, the writes too, run bare in a transaction
// that is rolled back (on the rows as they stood before the step).
double WindowBench::rerunWithWrites(Step &step)
{
    QSqlDatabase d = database(*m_state);
    step.writes = 0;
    QElapsedTimer timer;
    timer.start();
    d.transaction();
    for (const Statement &s : std::as_const(step.statements)) {
        QSqlQuery q(d);
        q.setForwardOnly(true);
        if (ProjectSql::Writes(s.sql))
            ++step.writes;
        q.prepare(s.sql);
        for (const QVariant &v : s.values)
            q.addBindValue(v);
        if (!q.exec())
            continue;
        const int fields = q.record().count();
        long read = 0;
        while (q.next())
            for (int f = 0; f < fields; ++f)
                read += q.value(f).isValid();
    }
    d.rollback();
    return timer.nsecsElapsed() / 1e6;
}

void WindowBench::judgedCommands()
{
    struct Command {
        const char *name;
        std::function<void()> act;
        bool delete_ = false;
    };
    // The card menu's items are picked as the clerk picks them.
    QString item;
    m_window->SetPopupMenu([&item](QMenu &menu, const QPoint &) -> QAction * {
        // The menu's own items and those of its submenus.
        QList<QAction *> actions = menu.actions() + menu.findChildren<QAction *>();
        for (qsizetype i = 0; i < actions.size(); ++i)
            if (actions[i]->menu())
                actions << actions[i]->menu()->actions();
        for (QAction *a : actions)
            if (a->objectName() == item && a->isEnabled() && a->isVisible()) {
                a->trigger();
                return a;
            }
        return nullptr;
    });
    const auto cardMenu = [this, &item](const QString &name) {
        item = name;
        const QRect cell = m_grid->visualRect(m_grid->currentIndex());
        QTest::mousePress(m_grid->viewport(), Qt::RightButton, {}, cell.center());
        QTest::mouseRelease(m_grid->viewport(), Qt::RightButton, {}, cell.center());
    };
    const QList<Command> commands{
        {"Retire", [this] { m_window->abrMain_ToolClick(QStringLiteral("btnRetire")); }},
        {"Unretire", [this] { m_window->abrMain_ToolClick(QStringLiteral("btnUnRetire")); }},
        {"Force", [&] { cardMenu(QStringLiteral("mnuForceParcel")); }},
        {"Change Parcel Type", [&] { cardMenu(QStringLiteral("mnuCondoCommon")); }},
        {"Delete Unknown", [this] { m_window->abrMain_ToolClick(QStringLiteral("btnDelete")); }, true},
    };
    m_prompter.yes = true;
    for (const Command &command : commands)
        for (int count : {1, 1000, 10000}) {
            const QString name =
                QStringLiteral("%1 of %2 selected").arg(QLatin1String(command.name)).arg(count);
            if (!only.isEmpty() && !name.contains(only))
                continue;
            reloadFolder();
            // The folder's first active rows (then the others, past them).
            const ParcelRows grid = m_window->Services().parcels->GridRows();
            QList<int> rows, others;
            for (int r = 0; r < grid.Count() && rows.size() < count; ++r)
                (m_state->sqlDialect->VariantToText(grid.Value(r, m_state->colActive)) == QLatin1String("Y")
                     ? rows
                     : others)
                    << r;
            rows << others.mid(0, count - rows.size());
            std::sort(rows.begin(), rows.end());
            selectRows(rows);
            saveParcels();
            // Unretire works on retired parcels, Delete Unknown on unlinked
            // ones in no task: the saved rows are made so, and put back so.
            // The rows as they were are put back after the runs, so that the
            // next command finds the folder as this one did.
            const auto prepare = [&] {
                QSqlQuery q(database(*m_state));
                q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.bench_original"));
                q.exec(QStringLiteral("CREATE TEMP TABLE bench_original AS SELECT * FROM temp.bench_saved"));
                if (QLatin1String(command.name) == QLatin1String("Unretire"))
                    q.exec(QStringLiteral("UPDATE temp.bench_saved SET %1 = 'N'")
                               .arg(quotedName(m_state->colActive)));
                // Force is offered on a selection of one link status.
                if (command.delete_ || QLatin1String(command.name) == QLatin1String("Force"))
                    q.exec(QStringLiteral("UPDATE temp.bench_saved SET %1 = NULL")
                               .arg(quotedName(m_state->colStatus)));
            };
            prepare();
            Step step;
            for (int run = 0; run < runs; ++run) {
                restoreParcels(command.delete_);
                reloadFolder();
                selectRows(rows);
                step.statements.clear();
                m_recording = &step;
                QElapsedTimer timer;
                timer.start();
                command.act();
                idle();
                step.ms << timer.nsecsElapsed() / 1e6;
                m_recording = nullptr;
                restoreParcels(command.delete_);
                step.bareMs << rerunWithWrites(step);
            }
            {
                QSqlQuery q(database(*m_state));
                q.exec(QStringLiteral("DELETE FROM temp.bench_saved"));
                q.exec(QStringLiteral("INSERT INTO temp.bench_saved SELECT * FROM temp.bench_original"));
                restoreParcels(false);
            }
            step.statementsMs = median(step.bareMs);
            std::fprintf(stderr, "  %s: %.1f ms (bare %.1f ms, %lld statements)\n", qPrintable(name),
                         median(step.ms), step.statementsMs, static_cast<long long>(step.statements.size()));
            m_steps.emplace_back(name, std::move(step));
        }
    m_prompter.yes = false;
    restoreParcels(false);
    reloadFolder();
}

void WindowBench::linkReplies()
{
    const QList<int> counts{50, 1000};
    bool wanted = only.isEmpty();
    for (int count : counts)
        wanted = wanted || QStringLiteral("Link of %1 lots").arg(count).contains(only);
    if (!wanted)
        return;
    MapListener listener;
    if (!listener.Listen(0)) {
        std::fprintf(stderr, "bench_window: no map listener\n");
        return;
    }
    qputenv("MARROWBY_MAPLINK_PORT", QByteArray::number(listener.Port()));
    m_window->abrMain_ToolClick(QStringLiteral("btnConnect"));
    idle();
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    int linked = 0;
    const auto heard = QObject::connect(m_state->registerWrites.get(), &RegisterWrites::Written,
                                        [&linked](const RegisterWrite &write) {
                                            if (write.command == QLatin1String("Link"))
                                                linked += int(write.parcels.size());
                                        });
    m_prompter.yes = true;
    for (int count : counts) {
        const QString name = QStringLiteral("Link of %1 lots, the large folder shown").arg(count);
        if (!only.isEmpty() && !name.contains(only))
            continue;
        reloadFolder();
        // The folder's first unlinked active lots.
        const ParcelRows grid = m_window->Services().parcels->GridRows();
        QList<int> rows;
        const SqlDialect &dialect = *m_state->sqlDialect;
        for (int r = 0; r < grid.Count() && rows.size() < count; ++r)
            if (dialect.VariantToText(grid.Value(r, m_state->colStatus)).isEmpty() &&
                dialect.VariantToText(grid.Value(r, m_state->colActive)) == QLatin1String("Y"))
                rows << r;
        selectRows(rows);
        const QList<long> ids = saveParcels();
        // The lots carry the map's parcel type the link asks for.
        QSqlQuery(database(*m_state))
            .exec(QStringLiteral("UPDATE temp.bench_saved SET %1 = 7")
                      .arg(quotedName(m_state->colEsriParcelType)));
        Step step;
        for (int run = 0; run < runs; ++run) {
            restoreParcels(false);
            listener.Map() = ListenerMap();
            reloadFolder();
            selectRows(rows);
            linked = 0;
            step.statements.clear();
            m_recording = &step;
            QElapsedTimer timer;
            timer.start();
            m_window->abrMain_ToolClick(QStringLiteral("btnLink"));
            // A guard against a hang: minutes, not a measure.
            while (linked < ids.size() && timer.elapsed() < 900000)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            idle();
            step.ms << timer.nsecsElapsed() / 1e6;
            m_recording = nullptr;
            if (linked < ids.size())
                std::fprintf(stderr, "bench_window: %d of %lld lots linked\n", linked,
                             static_cast<long long>(ids.size()));
            restoreParcels(false);
            step.bareMs << rerunWithWrites(step);
        }
        step.statementsMs = median(step.bareMs);
        std::fprintf(stderr, "  %s: %.1f ms (bare %.1f ms, %lld statements)\n", qPrintable(name),
                     median(step.ms), step.statementsMs, static_cast<long long>(step.statements.size()));
        m_steps.emplace_back(name, std::move(step));
    }
    m_prompter.yes = false;
    QObject::disconnect(heard);
    restoreParcels(false);
    reloadFolder();
}

// Refresh on the large folder grown to about 100,000 rows (units 010-099
// of each of its lots added for the steps, removed after them): with
// nothing changed, and after another clerk added a parcel in the middle of
// the folder and deleted one before it (the rows between them move up by
// one); with one parcel selected and current, and with 10,000 selected.
void WindowBench::largeFolderRefresh()
{
    const QString big = QStringLiteral("Refresh of a 100,000-row folder");
    const QStringList changes{QStringLiteral(", nothing changed"),
                              QStringLiteral(", one parcel added and one deleted")};
    const QStringList selections{QStringLiteral(", 1 selected"), QStringLiteral(", 10000 selected")};
    bool wanted = only.isEmpty();
    for (const QString &change : changes)
        for (const QString &selected : selections)
            wanted = wanted || (big + change + selected).contains(only);
    wanted = wanted || QStringLiteral("parcel filter of a 100,000-row folder, 10000 selected").contains(only);
    if (!wanted)
        return;
    const QString prefix = RegisterGenerator::BigFolderPrefix();
    const auto pin = [&prefix](int lot, int unit) {
        return prefix + QStringLiteral("%1%2").arg(lot, 3, 10, QChar(u'0')).arg(unit, 3, 10, QChar(u'0'));
    };
    QSqlDatabase d = database(*m_state);
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT MAX(\"ID\") FROM \"PARCELS\""));
    const qlonglong lastId = q.next() ? q.value(0).toLongLong() : 0;
    const QString insert =
        QStringLiteral("INSERT INTO \"PARCELS\" (\"PIN\", \"PARCELTYPE\", \"TOTACRES\", \"ACTIVE\", "
                       "\"STATUS\", \"SUBNAME\") VALUES (?, 3, ?, ?, ?, ?)");
    const auto add = [&](QSqlQuery &query, int lot, int unit) {
        const int n = lot * 100 + unit;
        query.addBindValue(pin(lot, unit));
        query.addBindValue(double(n % 997) / 10.0);
        query.addBindValue(n % 10 == 0 ? QStringLiteral("N") : QStringLiteral("Y"));
        query.addBindValue(n % 10 == 0  ? QVariant(QStringLiteral("H"))
                           : n % 3 == 0 ? QVariant(QMetaType::fromType<QString>())
                                        : QVariant(QStringLiteral("L")));
        query.addBindValue(QStringLiteral("SUBDIVISION %1").arg(n % 500));
        query.exec();
    };
    d.transaction();
    q.prepare(insert);
    for (int lot = 0; lot < 1000; ++lot)
        for (int unit = 10; unit < 100; ++unit)
            add(q, lot, unit);
    d.commit();
    // The parcel another clerk adds (in the middle of the folder) and the
    // one deleted (a tenth into it).
    const QString added = pin(500, 100);
    const QString gone = pin(100, 50);
    const auto write = [&](bool change) {
        QSqlQuery w(d);
        w.prepare(QStringLiteral("DELETE FROM \"PARCELS\" WHERE \"PIN\" IN (?, ?)"));
        w.addBindValue(added);
        w.addBindValue(gone);
        w.exec();
        w.prepare(insert);
        if (change)
            add(w, 500, 100);
        else
            add(w, 100, 50);
    };
    reloadFolder();
    // One parcel past the deleted one, and the 10,000 active ones from there.
    const ParcelRows grid = m_window->Services().parcels->GridRows();
    const int from = grid.Count() / 5;
    QList<int> many;
    for (int r = from; r < grid.Count() && many.size() < 10000; ++r)
        if (m_state->sqlDialect->VariantToText(grid.Value(r, m_state->colActive)) == QLatin1String("Y"))
            many << r;
    std::fprintf(stderr, "  (the folder holds %d rows)\n", int(grid.Count()));
    const auto refresh = [this] { m_window->abrMain_ToolClick(QStringLiteral("btnRefresh")); };
    const QList<QList<int>> chosen{{from}, many};
    for (qsizetype s = 0; s < chosen.size(); ++s)
        for (qsizetype c = 0; c < changes.size(); ++c)
            time(big + changes[c] + selections[s], refresh, [&] {
                write(false);
                refresh();
                idle();
                selectRows(chosen[s]);
                if (c == 1)
                    write(true);
            });
    write(false);
    refresh();
    idle();
    selectRows(many);
    parcelFilterKeys();
    q.prepare(QStringLiteral("DELETE FROM \"PARCELS\" WHERE \"ID\" > ?"));
    q.addBindValue(lastId);
    q.exec();
    reloadFolder();
}

// Each keystroke of "555" in the Parcel (lot) column's filter cell, 10,000 parcels
// selected, to the idle window: the filter, the selection kept by parcel, the
// hub's run.
void WindowBench::parcelFilterKeys()
{
    const QString name = QStringLiteral("parcel filter of a 100,000-row folder, 10000 selected: key ");
    if (!only.isEmpty() && !name.contains(only) && !only.startsWith(name))
        return;
    auto *header = m_window->findChild<FilterHeader *>(QStringLiteral("dgCardsHeader"));
    if (!header)
        return;
    if (!header->FilterBar())
        m_window->abrMain_ToolClick(QStringLiteral("btnFilterBar"));
    idle();
    int column = 0;
    for (int c = 0; c < m_grid->model()->columnCount(); ++c)
        if (m_grid->model()
                ->headerData(c, Qt::Horizontal)
                .toString()
                .compare(QLatin1String("Parcel"), Qt::CaseInsensitive) == 0)
            column = c;
    QLineEdit *editor = header->Editor(column);
    const QString text = QStringLiteral("555");
    const auto typeTo = [&](int length) {
        if (editor->text() == text.left(length))
            return;
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        if (length > 0)
            QTest::keyClicks(editor, text.left(length));
    };
    std::fprintf(stderr, "  (the filter in column %d, %s)\n", column,
                 qPrintable(m_grid->model()->headerData(column, Qt::Horizontal).toString()));
    for (int key = 1; key <= text.size(); ++key)
        time(
            name + QString::number(key) + QStringLiteral(" of \"") + text + u'"',
            [&] { QTest::keyClick(editor, text.at(key - 1).toLatin1()); },
            [&] {
                typeTo(key - 1);
                idle();
            });
    for (int key = 0; key <= text.size(); ++key) {
        typeTo(key);
        idle();
        std::fprintf(stderr, "  (\"%s\": %d rows shown, %d selected)\n", qPrintable(text.left(key)),
                     m_grid->model()->rowCount(),
                     int(m_window->Services().parcels->SelectedParcelIds().size()));
    }
    typeTo(0);
    idle();
    m_window->abrMain_ToolClick(QStringLiteral("btnFilterBar"));
    idle();
}

void WindowBench::toDoFilter()
{
    const QString first = QStringLiteral("to-do filter: first character, meeting no task, to idle");
    const QString plain = QStringLiteral("to-do filter's grid read plain (Refresh)");
    if (!only.isEmpty() && !first.contains(only) && !plain.contains(only))
        return;
    activatePage(QStringLiteral("ToDoTab"));
    idle();
    auto *grid = m_window->findChild<QTableView *>(QStringLiteral("grdToDo"));
    auto *header = grid ? qobject_cast<FilterHeader *>(grid->horizontalHeader()) : nullptr;
    if (!header)
        return;
    auto &toDo = dynamic_cast<ToDoTaskPage &>(*m_window->Services().toDoTasks);
    time(plain, [&] { toDo.RefreshToDoGrid(); });
    if (!header->FilterBar())
        QTest::mouseClick(m_window->findChild<QAbstractButton *>(QStringLiteral("cmdToDoFilter")),
                          Qt::LeftButton);
    idle();
    QLineEdit *editor = header->Editor(0);
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Task"))
            editor = header->Editor(c);
    std::fprintf(stderr, "  (the to-do grid holds %d rows of its first read)\n", grid->model()->rowCount());
    time(
        first, [&] { QTest::keyClick(editor, Qt::Key_Z); },
        [&] {
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Backspace);
            idle();
            toDo.RefreshToDoGrid();
            idle();
        });
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::mouseClick(m_window->findChild<QAbstractButton *>(QStringLiteral("cmdToDoFilter")),
                      Qt::LeftButton);
    idle();
    activatePage(QStringLiteral("TaskEditorTab"));
    idle();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("USERNAME"))
        qputenv("USERNAME", "bench");
    // No map listener: the connection is refused at once.
    if (qEnvironmentVariableIsEmpty("MARROWBY_MAPLINK_PORT"))
        qputenv("MARROWBY_MAPLINK_PORT", "1");
    // The start as a process (startAsProcess): the program's start on that
    // data source to the idle window, then 'I' on the standard output.
    if (argc == 2 && QByteArray(argv[1]).startsWith("--start-child=")) {
        BrowserEnvironment::Prepare();
        QApplication app(argc, argv);
        WindowBench child;
        child.dataSource = QString::fromLocal8Bit(argv[1]).mid(14);
        const bool opened = child.Open();
        long peak = 0;
        if (FILE *f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                    break;
            std::fclose(f);
        }
        std::fprintf(stdout, "%c %ld\n", opened ? 'I' : 'F', peak);
        std::fflush(stdout);
        std::_Exit(opened ? 0 : 1);
    }
    TimingApp app(argc, argv);
    timingApp = &app;
    if (qEnvironmentVariableIsSet("BENCH_SPLIT")) {
        paintCounter = new PaintCounter;
        app.installEventFilter(paintCounter);
    }
    WindowBench bench;
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/register.sqlite");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--register=")))
            path = arg.mid(11);
        else if (arg == QLatin1String("--postgres"))
            bench.schema = QStringLiteral("bench_register");
        else if (arg.startsWith(QLatin1String("--postgres=")))
            bench.schema = arg.mid(11);
        else if (arg.startsWith(QLatin1String("--runs=")))
            bench.runs = std::max(1, arg.mid(7).toInt());
        else if (arg.startsWith(QLatin1String("--only=")))
            bench.only = arg.mid(7);
        else if (arg.startsWith(QLatin1String("--todo-rows=")))
            bench.toDoRows = std::max(0, arg.mid(12).toInt());
        else {
            std::fprintf(stderr, "bench_window [--register=PATH | --postgres[=SCHEMA]] [--runs=N] "
                                 "[--todo-rows=N] [--only=TEXT]\n");
            return arg == QLatin1String("--help") ? 0 : 1;
        }
    }
    QTemporaryDir copy;
    if (bench.schema.isEmpty()) {
        const QString target = copy.filePath(QStringLiteral("register.sqlite"));
        if (!QFile::copy(path, target)) {
            std::fprintf(stderr, "bench_window: the register %s cannot be copied\n", qPrintable(path));
            return 1;
        }
        bench.dataSource = QStringLiteral("sqlite:") + target;
        bench.sqliteFile = target;
    } else {
        const QString server = qEnvironmentVariable("MARROWBY_TEST_PG");
        if (server.isEmpty()) {
            std::fprintf(stderr, "bench_window: --postgres needs MARROWBY_TEST_PG\n");
            return 1;
        }
        bench.dataSource = RegisterGenerator::PostgresDataSource(server, bench.schema);
    }
    bench.program = QCoreApplication::applicationFilePath();
    bench.Run();
    bench.Close();
    return 0;
}
