/*
 * Mouse presses and releases on the task grid are taken over here and turned into row selection, a
 * context menu and the commands behind it. The press stores row, column and button; the release
 * selects that row and, for the right button, shows the menu and runs the chosen command. Commands
 * read the row from the grid's selection, not from the stored press, so the selection has to be
 * set first. Marking goes through TaskViewerStatus, is then announced, and ends in a re-read that
 * finds the row again by transaction id, since row numbers may change. Each command catches and
 * reports its own errors.
 */
#include "todotasks/TaskViewerCommands.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "todotasks/TaskViewerStatus.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

namespace {

// Reads an id strictly: " 42 " gives 42, while null, empty text or "12.0" throws TypeMismatch.
// Callers convert their ids before they write, so a bad one stops the command with nothing
// changed.
qlonglong wholeNumber(const QVariant &value)
{
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (value.isNull() || !ok)
        throw ProgramError(ErrorNumber::TypeMismatch);
    return number;
}

} // namespace

// The state, the grid and the chrome are held by reference and must outlive this object; the peers
// are kept as a copy.
TaskViewerCommands::TaskViewerCommands(ProgramState &state, QTableView &grdTasks, MainChrome &chrome,
                                       const ServicePeers &peers, QObject *parent)
    : QObject(parent), m_state(state), m_view(grdTasks), m_chrome(chrome), m_peers(peers)
{
    // An item view gets its mouse events on the viewport, so a filter on the view itself would
    // miss them. It also makes the event positions fit rowAt and columnAt.
    m_view.viewport()->installEventFilter(this);
}

bool TaskViewerCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view.viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Buttons are coded 1 for left, 2 for right and 4 for any other; only 2 leads to the menu.
        const int button =
            mouse->button() == Qt::RightButton ? 2 : (mouse->button() == Qt::LeftButton ? 1 : 4);
        if (event->type() == QEvent::MouseButtonPress)
            grdTasks_MouseDown(button, mouse->position().toPoint());
        else
            grdTasks_MouseUp(mouse->globalPosition().toPoint());
        // The event stops here, so the view's own press and release handling does not run and
        // selection by click depends on grdTasks_MouseUp. Moves and double clicks still reach the
        // view.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// rowAt and columnAt give -1 outside the cells, which makes the following release do nothing.
void TaskViewerCommands::grdTasks_MouseDown(int button, const QPoint &pos)
{
    m_mouseRow = -1;
    m_mouseCol = -1;
    m_mouseButton = button;
    m_mouseRow = m_view.rowAt(pos.y());
    m_mouseCol = m_view.columnAt(pos.x());
}

// Looks the column up by its exact caption, so column order is free but a renamed caption ends in
// ItemNotFound. The model must not be null; callers make sure of that first.
QVariant TaskViewerCommands::field(int row, const QString &caption) const
{
    const QAbstractItemModel *model = m_view.model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
            return model->index(row, c).data(Qt::UserRole);
    throw ProgramError(ErrorNumber::ItemNotFound);
}

int TaskViewerCommands::selectedRow() const
{
    const QModelIndexList rows =
        m_view.selectionModel() ? m_view.selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TaskViewerCommands::grdTasks_MouseUp(const QPoint &globalPos)
{
    if (m_mouseRow == -1 || m_mouseCol == -1 || !m_view.model() || m_view.model()->rowCount() == 0)
        return;
    // The press is used up before the menu opens. A release without a new press, such as the
    // second one of a double click, then finds -1 and is ignored.
    const int row = m_mouseRow;
    m_mouseRow = -1;
    try {
        // The commands start from selectedRow, so this row must be the only one selected before
        // one of them runs.
        m_view.selectionModel()->setCurrentIndex(
            m_view.model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (m_mouseButton != 2)
            return;
        QMenu menu;
        menu.setObjectName("mnuTasksViewer");
        menu.setTitle("Tasks Viewer");
        QAction *completed = menu.addAction("Mark As Completed");
        completed->setObjectName("mnuCompleted");
        QAction *pending = menu.addAction("Mark As Pending");
        pending->setObjectName("mnuPending");
        QAction *separator = menu.addSeparator();
        separator->setObjectName("Separator5");
        QAction *locate = menu.addAction("Locate In Grid");
        locate->setObjectName("mnuLocate");
        completed->setVisible(false);
        pending->setVisible(false);
        locate->setEnabled(field(row, "Action").toString() != "Delete");
        const QString status = field(row, "Status").toString().trimmed();
        // Both 1 and -1 count as closed. A closed row offers "Mark As Pending" only while its task
        // is not completed; with a completed task neither marking entry shows, and the separator
        // goes too, leaving just "Locate In Grid".
        if (status == "1" || status == "-1") {
            if (field(row, "TaskStatus").toString().toUpper() != TaskStatus::Completed)
                pending->setVisible(true);
            else
                separator->setVisible(false);
        } else {
            completed->setVisible(true);
        }
        // The actions belong to the local menu, so the result is compared while the menu still
        // exists. A null result matches no entry and nothing runs.
        const QAction *chosen = m_chrome.ShowPopupMenu(menu, globalPos);
        if (chosen == completed)
            mnuCompleted_Click();
        else if (chosen == pending)
            mnuPending_Click();
        else if (chosen == locate)
            mnuLocate_Click();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.grdTasks_MouseUp"),
                              {.form = ErrorBoundary::Form::Short, .notShown = QStringLiteral("the tasks")});
    }
}

QString TaskViewerCommands::AlreadyCompletedMessage()
{
    return QStringLiteral("This transaction was already completed meanwhile; it was left as it is.");
}

void TaskViewerCommands::mnuCompleted_Click()
{
    try {
        const int row = selectedRow();
        if (row < 0)
            return;
        const qlonglong transId = wholeNumber(field(row, "TransID"));
        const qlonglong taskId = wholeNumber(field(row, "TaskID"));
        // The transaction closes and the tasks it completes with it, or
        // neither; a failure of either is reported once, here.
        bool alreadyClosed = false;
        const QList<long> completed =
            TaskViewerStatus(m_state).MarkCompleted(transId, m_peers.taskCommit.get(), &alreadyClosed);
        // Nothing was written in this case, so nothing is announced; the re-read only brings the
        // outdated row up to date.
        if (alreadyClosed) {
            modMessaging::ShowInfo(m_state, AlreadyCompletedMessage());
            refreshAndSelect(long(transId));
            return;
        }
        // The row's own task is announced even when it stays open, and the set drops duplicates:
        // task 7 with completed tasks 7 and 9 gives 7 and 9.
        QSet<long> written{long(taskId)};
        for (long task : completed)
            written.insert(task);
        if (m_state.registerWrites)
            m_state.registerWrites->AnnounceTasks(written, QStringLiteral("Mark As Completed"));
        if (!completed.isEmpty() && m_peers.taskCommit)
            m_peers.taskCommit->AnnounceCompletedTasks(completed);
        refreshAndSelect(long(transId));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmMenus.mnuCompleted_Click"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the tasks")});
    }
}

void TaskViewerCommands::mnuPending_Click()
{
    try {
        const int row = selectedRow();
        if (row < 0)
            return;
        const qlonglong transId = wholeNumber(field(row, "TransID"));
        const qlonglong taskId = wholeNumber(field(row, "TaskID"));
        // The transaction opens and its task with it, or neither.
        TaskViewerStatus(m_state).MarkPending(transId, taskId);
        // Reached only when MarkPending did not throw, so a failed change is never announced.
        if (m_state.registerWrites)
            m_state.registerWrites->AnnounceTasks({long(taskId)}, QStringLiteral("Mark As Pending"));
        refreshAndSelect(long(transId));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmMenus.mnuPending_Click"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the tasks")});
    }
}

void TaskViewerCommands::mnuLocate_Click()
{
    try {
        const int row = selectedRow();
        if (row < 0)
            return;
        // Both values are read before the parcel browser is called, so they come from the chosen
        // row even if that call changes the grid.
        const QVariant transId = field(row, "TransID");
        const QString pin = m_state.sqlDialect->VariantToText(field(row, "PIN"));
        if (m_peers.parcels)
            m_peers.parcels->ParcelSelectSingleRow(pin, true);
        SelectTransID(long(transId.toLongLong()));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmMenus.mnuLocate_Click"),
            {.form = ErrorBoundary::Form::Short, .notShown = QStringLiteral("the task's parcel")});
    }
}

// Takes the transaction id because a row number from before the re-read may point to another row
// afterwards. Without the task store only the selection is renewed.
void TaskViewerCommands::refreshAndSelect(long transId)
{
    if (m_peers.taskCommit)
        m_peers.taskCommit->UpdateTaskTabGrid(0, false);
    SelectTransID(transId);
}

void TaskViewerCommands::SelectTransID(long transId)
{
    try {
        const QAbstractItemModel *model = m_view.model();
        if (!model || model->rowCount() == 0)
            return;
        // A transaction no longer shown (another clerk deleted it, or the
        // command took it out of the filter) selects no other in its place:
        // the grid keeps what the re-read left.
        int found = -1;
        // The scan stops at the first match, and a TransID that is not a number reads as 0 here
        // instead of throwing.
        for (int r = 0; r < model->rowCount() && found < 0; ++r)
            if (field(r, "TransID").toLongLong() == transId)
                found = r;
        if (found < 0)
            return;
        m_view.selectionModel()->setCurrentIndex(model->index(found, 0), QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmMenus.SelectTransID"),
                              {.form = ErrorBoundary::Form::Short, .notShown = QStringLiteral("the tasks")});
    }
}
