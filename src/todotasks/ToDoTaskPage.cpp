#include "todotasks/ToDoTaskPage.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"
#include "platform/db/BackgroundCount.h"
#include "platform/db/RegisterFileEvent.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/TabControl.h"
#include "platform/db/TransactionGuard.h"
#include "todotasks/TaskViewerCommands.h"
#include "todotasks/TaskViewerFilter.h"
#include "todotasks/ToDoGrid.h"
#include "todotasks/ToDoTaskImport.h"
#include "todotasks/clsToDoTasks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTableView>
#include <QTimer>

ToDoTaskPage::ToDoTaskPage(ProgramState &state, const Controls &controls, MainChrome &chrome,
                           const ServicePeers &peers)
    : m_state(state), m_controls(controls), m_peers(peers), m_counter(std::make_unique<BackgroundCount>()),
      m_countWait(std::make_unique<QTimer>())
{
    m_countWait->setSingleShot(true);
    m_countWait->setInterval(CountWaitMs);
    m_countWait->callOnTimeout([this, tabs = QPointer<TabControl>(controls.tabToC)] {
        if (tabs && m_counter->Pending())
            setTaskCaption(QString());
    });
    m_grid = std::make_unique<ToDoGrid>(state, *controls.grdToDo, controls.cmdToDoFilter, chrome);
    QObject::connect(m_grid.get(), &ToDoGrid::OpenTaskChosen, m_grid.get(),
                     [this](const QString &taskId) { ImportTask(taskId); });
    m_viewerCommands = std::make_unique<TaskViewerCommands>(state, *controls.grdTasks, chrome, peers);
}

ToDoTaskPage::~ToDoTaskPage() = default;

void ToDoTaskPage::connectQueue()
{
    // The queue refreshes the grid after each change it makes.
    if (clsToDoTasks *queue = m_state.toDoTasks.get())
        QObject::connect(queue, &clsToDoTasks::Changed, m_grid.get(), &ToDoGrid::RefreshToDoGrid,
                         Qt::UniqueConnection);
}

void ToDoTaskPage::BuildToDoTaskGrid()
{
    connectQueue();
    m_grid->BuildToDoTaskGrid();
}

bool ToDoTaskPage::IsToDoGridBound()
{
    return m_grid->IsBound();
}

void ToDoTaskPage::RefreshToDoGrid()
{
    m_grid->RefreshToDoGrid();
}

void ToDoTaskPage::ReleaseTask()
{
    if (clsToDoTasks *queue = m_state.toDoTasks.get())
        queue->ReleaseTask();
}

void ToDoTaskPage::FinalizeTask()
{
    if (clsToDoTasks *queue = m_state.toDoTasks.get())
        queue->FinalizeTask();
}

bool ToDoTaskPage::TaskIsOpen()
{
    return m_state.toDoTasks && m_state.toDoTasks->TaskIsOpen();
}

QList<QPair<QString, QString>> ToDoTaskPage::OpenTaskValues()
{
    QList<QPair<QString, QString>> values;
    if (m_state.toDoTasks)
        for (const clsToDoTasks::FieldMapping &mapping : m_state.toDoTasks->FieldMappings())
            values.append({mapping.TargetColumn, mapping.Value});
    return values;
}

void ToDoTaskPage::ImportTask(const QString &taskId)
{
    connectQueue();
    ToDoTaskImport(m_state, m_peers, [this] { showTaskEditorPage(); }).ImportTask(taskId);
}

void ToDoTaskPage::showTaskEditorPage()
{
    TabControl *tabs = m_controls.tabPlugIns;
    if (!tabs)
        return;
    const int page = tabs->IndexOfKey("TaskEditorTab");
    if (page >= 0)
        tabs->SetCurrTab(page);
}

void ToDoTaskPage::UpdateTaskTabCaption(QString &sql)
{
    QString statement;
    QString counted;
    try {
        const QString prefix = m_peers.parcels ? m_peers.parcels->GetSelectedTreePin() : QString();
        const int entry = m_controls.cboTaskFilter ? m_controls.cboTaskFilter->currentIndex() : -1;
        statement = TaskViewerFilter::Statement(m_state, prefix, entry);
        m_countWait->stop();
        if (statement.isEmpty()) {
            m_counter->Drop();
            return;
        }
        sql = statement;
        m_viewerStatement = statement;
        m_viewerTasks = TaskViewerFilter::Condition(m_state, prefix, entry);
        counted = TaskViewerFilter::CountStatement(m_state, statement);
        // Only the "Top 100" entries without a folder count at once (at most
        // 100 ids through the status index). The others may count a whole
        // register or read a whole folder's transactions: the caption shows
        // at once and its count follows from a connection of its own, but
        // not while this connection holds work the other cannot see.
        const bool cheap = TaskViewerFilter::Limited(entry) && prefix.isEmpty();
        if (!cheap && !TransactionGuard::IsOpenOn(m_state.adoConnection) &&
            BackgroundCount::Beside(m_state.adoConnection)) {
            // Each new caption lays the tab control out and paints it whole
            // again: the former count stays while the new one is likely to
            // come with the rows (before the window paints them).
            countLater(counted);
            m_countWait->start();
        } else {
            m_counter->Drop();
            setTaskCaption(QString::number(TaskViewerFilter::Count(m_state, counted)));
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.UpdateTaskTabCaption"),
                              {.lastQuery = counted.isEmpty() ? statement : counted,
                               .notShown = QStringLiteral("the number of tasks")});
    }
}

void ToDoTaskPage::setTaskCaption(const QString &count)
{
    const QString caption = TaskViewerFilter::Caption(count);
    // Even the same caption would lay the tab control out and paint it whole.
    if (!m_controls.tabToC || m_controls.tabToC->TabCaption(1) == caption)
        return;
    m_controls.tabToC->SetTabCaption(1, caption);
    // The new caption's width lays the tab control out once more, which Qt
    // would do after the window has painted it, and paint it all again.
    QCoreApplication::sendPostedEvents(m_controls.tabToC, QEvent::LayoutRequest);
}

// Shows the count once it comes. A count that failed beside the window is
// judged by what its own connection met: what the register met there (an
// outage, a busy register, a file that refuses) comes with no click of the
// clerk's and shows no box; the caption shows no count (the one it showed
// was another choice's) and the clerk's next click, which meets the same
// register, tells it. Another failure is told as the count met it.
void ToDoTaskPage::countLater(const QString &countSql)
{
    const QString connection = m_state.adoConnection;
    const QPointer<TabControl> tabs = m_controls.tabToC;
    // A register file the click told of is not told again by its count.
    const bool fileTold = RegisterFileEvent::Told();
    m_counter->Start(connection, countSql,
                     [this, connection, countSql, tabs,
                      fileTold](std::optional<qlonglong> count, const std::optional<DatabaseError> &failure) {
                         m_countWait->stop();
                         // Another project, or a window whose page is gone.
                         if (m_state.adoConnection != connection || !tabs)
                             return;
                         setTaskCaption(count ? QString::number(*count) : QString());
                         if (!count && failure && !failure->MetTheRegister() && !fileTold)
                             ErrorBoundary::Report(
                                 m_state, *failure, QStringLiteral("frmStart.UpdateTaskTabCaption"),
                                 {.lastQuery = countSql, .notShown = QStringLiteral("the number of tasks")});
                     });
}

bool ToDoTaskPage::ReadsPending() const
{
    return TaskCountPending() || m_grid->ReadingOn();
}

bool ToDoTaskPage::TaskCountPending() const
{
    return m_counter->Pending();
}

void ToDoTaskPage::FinishTaskCount()
{
    m_counter->Wait();
    QCoreApplication::sendPostedEvents(m_counter.get());
}

std::optional<QString> ToDoTaskPage::TaskViewerTasks(const QString &sql)
{
    return sql == m_viewerStatement ? m_viewerTasks : std::nullopt;
}
