#include "todotasks/ToDoGrid.h"

#include "base/errors/ErrorBoundary.h"
#include "base/grid/GridFilterProxy.h"
#include "base/grid/GridsFilter.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "platform/system/ErrorNumbers.h"
#include "base/services/MainChrome.h"
#include "platform/grid/FilterHeader.h"
#include "platform/grid/PictureCellDelegate.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Twips.h"
#include "todotasks/ToDoGridModel.h"
#include "platform/ui/ImageList.h"
#include "todotasks/clsToDoTasks.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QHash>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

ToDoGrid::ToDoGrid(ProgramState &state, QTableView &grdToDo, QAbstractButton *cmdToDoFilter,
                   MainChrome &chrome, QObject *parent)
    : QObject(parent), m_state(state), m_view(grdToDo), m_filterButton(cmdToDoFilter), m_chrome(chrome),
      m_model(new ToDoGridModel(this)), m_proxy(new GridFilterProxy(this)), m_rows(state)
{
    m_proxy->setSourceModel(m_model);
    // The next rows as the grid is scrolled to its end.
    m_model->SetFetch([this](int first, int count) {
        try {
            return m_rows.Read(first, count);
        } catch (const std::exception &e) {
            ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.RefreshToDoGrid"),
                                  {.kind = ErrorText::Kind::Sub,
                                   .lastQuery = m_rows.LastStatement(),
                                   .notShown = QStringLiteral("the to-do tasks")});
            return QVector<QVariant>();
        }
    });
    m_header = new FilterHeader(&m_view);
    m_header->setObjectName("grdToDoHeader");
    m_view.setHorizontalHeader(m_header);
    m_view.setModel(m_proxy);
    // The status pictures stand in the middle of their column.
    m_view.setItemDelegate(new PictureCellDelegate(&m_view));
    m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view.verticalHeader()->setVisible(true);
    m_view.viewport()->installEventFilter(this);
    connect(m_header, &FilterHeader::filterChanged, this, &ToDoGrid::grdToDo_FilterChange);
    if (m_filterButton) {
        m_filterButton->setIcon(ImageList::Picture("ToDoFilter"));
        m_filterButton->setCheckable(true);
        connect(m_filterButton, &QAbstractButton::clicked, this, [this] { cmdToDoFilter_Click(); });
    }
}

ToDoGrid::~ToDoGrid() = default;

clsToDoTasks *ToDoGrid::queue() const
{
    clsToDoTasks *q = m_state.toDoTasks.get();
    return q && q->IsConfigured() ? q : nullptr;
}

bool ToDoGrid::IsBound() const
{
    return m_model->IsBound();
}

void ToDoGrid::BuildToDoTaskGrid()
{
    clsToDoTasks *q = queue();
    if (!q)
        return;
    try {
        m_captions.clear();
        for (const auto &[column, caption] : q->DisplayColumns())
            m_captions << caption;
        m_rows.Build(q->ToDoTable(), q->DisplayColumns(), q->RowKey());
        read();
        layOutColumns();
    } catch (const std::exception &e) {
        m_model->Clear();
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.BuildToDoTaskGrid"),
            {.lastQuery = m_rows.LastStatement(), .notShown = QStringLiteral("the to-do tasks")});
    }
}

void ToDoGrid::read(int held)
{
    const int window = m_rows.Windowed() ? qMax(held, int(ToDoGridModel::PageRows)) : -1;
    QStringList fields;
    QVector<QVariant> values = m_rows.Read(0, window, &fields);
    const bool more = window > 0 && !fields.isEmpty() && values.size() / fields.size() >= window;
    const clsToDoTasks *q = m_state.toDoTasks.get();
    m_model->SetRows(fields, m_captions, std::move(values), q ? q->CurrentUser() : QString(), more);
}

void ToDoGrid::layOutColumns()
{
    const int status = m_model->FieldIndex(clsToDoTasks::MR_STATUS);
    if (status >= 0)
        m_header->resizeSection(status, Twips::ToPixelsX(600));
    m_view.verticalHeader()->setDefaultSectionSize(Twips::ToPixelsY(280));
}

void ToDoGrid::RefreshToDoGrid()
{
    if (!queue() || !m_model->IsBound())
        return;
    try {
        QItemSelectionModel *selection = m_view.selectionModel();
        const QStringList selectedTasks = tasksOfSelectedRows();
        const int top = m_view.rowAt(0);
        // A grid without a current row shows its first row as current, as a
        // freshly bound grid does; taking it for a row past the end would
        // scroll to the last row and read the next window for it. The
        // current row is kept by its place among all the rows, filter or not.
        const QModelIndex currentIndex = m_view.currentIndex();
        const int currentShown = currentIndex.isValid() ? currentIndex.row() : 0;
        const int current = currentIndex.isValid() ? m_proxy->mapToSource(currentIndex).row() : 0;
        // Cleared before the new rows come, so that the selection model need
        // not carry a large selection through the model's reset.
        selection->clearSelection();
        read(m_model->rowCount());
        if (m_header->FilterBar())
            buildGridsFilter();
        const int n = m_model->rowCount();
        const int shown = m_proxy->rowCount();
        if (shown > 0 && n > 0) {
            if (top >= 0 && top < shown)
                m_view.verticalScrollBar()->setValue(top);
            selection->setCurrentIndex(shownRowAt(current < n ? current : n - 1, currentShown),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Whole rows already: the Rows flag would merge the ranges one by one.
            selection->select(rowsOfTasks(selectedTasks), QItemSelectionModel::Select);
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.RefreshToDoGrid"),
            {.lastQuery = m_rows.LastStatement(), .notShown = QStringLiteral("the to-do tasks")});
    }
}

QModelIndex ToDoGrid::shownRowAt(int row, int shownBefore) const
{
    const QModelIndex at = m_proxy->mapFromSource(m_model->index(row, 0));
    if (at.isValid())
        return at;
    // The row is not shown under the filter: the row shown at the old place.
    return m_proxy->index(qMin(shownBefore, m_proxy->rowCount() - 1), 0);
}

QStringList ToDoGrid::tasksOfSelectedRows() const
{
    // Read from the selection's ranges: asking the selection model row by
    // row costs a pass over every range for each row.
    QList<int> rows;
    for (const QItemSelectionRange &range : m_view.selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList tasks;
    tasks.reserve(rows.size());
    for (const int r : std::as_const(rows))
        tasks << taskIdOfRow(r);
    return tasks;
}

QItemSelection ToDoGrid::rowsOfTasks(const QStringList &taskIds) const
{
    // The first shown row of each task, found in one pass over the rows
    // (a search per remembered task made a refresh with many selected rows
    // take seconds), then joined into runs of adjacent rows.
    QItemSelection rows;
    if (taskIds.isEmpty())
        return rows;
    QHash<QString, int> wanted;
    for (const QString &task : taskIds)
        wanted.insert(task, -1);
    const int shown = m_proxy->rowCount();
    // Without a filter the shown rows are the model's rows.
    const bool filtered = !m_proxy->RowFilter().IsEmpty() || shown != m_model->rowCount();
    const int taskColumn = m_model->TaskIdColumn();
    for (int r = 0, left = int(wanted.size()); r < shown && left > 0; ++r) {
        const QString task =
            filtered ? taskIdOfRow(r) : m_state.sqlDialect->VariantToText(m_model->Value(r, taskColumn));
        const auto found = wanted.find(task);
        if (found != wanted.end() && *found < 0) {
            *found = r;
            --left;
        }
    }
    QList<int> first;
    for (const int r : std::as_const(wanted))
        if (r >= 0)
            first << r;
    std::sort(first.begin(), first.end());
    const int lastColumn = m_proxy->columnCount() - 1;
    for (qsizetype i = 0; i < first.size();) {
        qsizetype end = i + 1;
        while (end < first.size() && first[end] == first[end - 1] + 1)
            ++end;
        rows.select(m_proxy->index(first[i], 0), m_proxy->index(first[end - 1], lastColumn));
        i = end;
    }
    return rows;
}

QString ToDoGrid::taskIdOfRow(int viewRow) const
{
    const QModelIndex source = m_proxy->mapToSource(m_proxy->index(viewRow, 0));
    return m_state.sqlDialect->VariantToText(m_model->Value(source.row(), m_model->TaskIdColumn()));
}

bool ToDoGrid::buildGridsFilter()
{
    QList<GridsFilter::Column> columns;
    for (int c = 0; c < m_model->columnCount(); ++c)
        columns << GridsFilter::Column{
            m_model->headerData(c, Qt::Horizontal, GridFilterProxy::DataFieldRole).toString(),
            m_header->FilterText(c)};
    return GridsFilter::BuildGridsFilter(m_state, m_proxy, columns);
}

void ToDoGrid::cmdToDoFilter_Click()
{
    m_filterShown = !m_filterShown;
    if (m_filterButton)
        m_filterButton->setChecked(m_filterShown);
    try {
        m_header->SetFilterBar(m_filterShown);
        if (!m_filterShown) {
            m_header->ClearFilterTexts();
            buildGridsFilter();
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.ToggleGridFilterBar"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do tasks")});
    }
}

void ToDoGrid::grdToDo_FilterChange(int column)
{
    // The filter bar's edit field keeps the focus, so the user goes on typing.
    try {
        buildGridsFilter();
    } catch (const std::exception &e) {
        if (ErrorBoundary::NumberOf(e) == ErrorNumber::FilterRefused) {
            // The column's kind takes no filter: its text goes, and the
            // others filter on.
            modMessaging::ShowInfo(m_state, QStringLiteral("This column cannot be filtered."),
                                   m_state.productTitle);
            m_header->SetFilterText(column, QString());
            grdToDo_FilterChange(column);
            return;
        }
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.grdToDo_FilterChange"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do tasks")});
    }
}

bool ToDoGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view.viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                grdToDo_MouseDown(2, mouse->position().toPoint());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                grdToDo_MouseUp(2, mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void ToDoGrid::grdToDo_MouseDown(int button, const QPoint &pos)
{
    if (button != 2)
        return;
    const int row = m_view.rowAt(pos.y());
    if (row < 0)
        return;
    m_view.selectionModel()->setCurrentIndex(m_proxy->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ToDoGrid::grdToDo_MouseUp(int button, const QPoint &globalPos)
{
    if (button != 2)
        return;
    try {
        QMenu menu;
        menu.setObjectName("mnuToDo");
        menu.setTitle("ToDo");
        QAction *open = menu.addAction("Open Task");
        open->setObjectName("mnuToDoOpen");
        QAction *ignore = menu.addAction("Ignore Task");
        ignore->setObjectName("mnuToDoIgnore");
        QAction *remove = menu.addAction("Delete Task");
        remove->setObjectName("mnuToDoDelete");
        menu.addSeparator();
        QAction *refresh = menu.addAction("Refresh Grid");
        refresh->setObjectName("mnuToDoRefresh");
        QString taskId;
        const bool anySelected = m_view.selectionModel()->hasSelection();
        if (anySelected && m_view.currentIndex().isValid()) {
            taskId = taskIdOfRow(m_view.currentIndex().row());
            const clsToDoTasks *q = m_state.toDoTasks.get();
            const QString openId = q ? q->OpenTaskID() : QString();
            open->setEnabled(openId.isEmpty() || taskId != openId);
        } else {
            open->setEnabled(false);
            ignore->setEnabled(false);
            remove->setEnabled(false);
        }
        const QAction *chosen = m_chrome.ShowPopupMenu(menu, globalPos);
        if (!chosen)
            return;
        if (chosen == open)
            mnuToDoOpen_Click(taskId);
        else if (chosen == ignore)
            mnuToDoIgnore_Click(taskId);
        else if (chosen == remove)
            mnuToDoDelete_Click(taskId);
        else if (chosen == refresh)
            RefreshToDoGrid();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.grdToDo_MouseUp"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do tasks")});
    }
}

void ToDoGrid::mnuToDoOpen_Click(const QString &taskId)
{
    if (taskId.isEmpty()) {
        modMessaging::ShowInfo(m_state,
                               "Unable to open the task, because there was an issue obtaining the task id.");
        return;
    }
    emit OpenTaskChosen(taskId);
}

void ToDoGrid::mnuToDoIgnore_Click(const QString &taskId)
{
    if (taskId.isEmpty()) {
        modMessaging::ShowInfo(
            m_state, "Unable to ignore the task, because there was an issue obtaining the task id.");
        return;
    }
    if (clsToDoTasks *q = m_state.toDoTasks.get())
        q->IgnoreTask(taskId);
}

void ToDoGrid::mnuToDoDelete_Click(const QString &taskId)
{
    if (taskId.isEmpty()) {
        modMessaging::ShowInfo(
            m_state, "Unable to delete the task, because there was an issue obtaining the task id.");
        return;
    }
    if (clsToDoTasks *q = m_state.toDoTasks.get())
        q->DeleteTask(taskId);
}
