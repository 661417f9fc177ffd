/*
 * Connects the to-do table view to its rows: a reader runs the statement, a model holds the
 * values, a proxy filters them, and the view shows the proxy. Row numbers therefore come in two
 * kinds, view rows and model rows, and must be mapped whenever they cross the proxy. Building
 * comes first and binds the model; a refresh does nothing until then. Filtering and refreshing put
 * the selection back by row key, and right clicks select a row and then open the menu, whose
 * commands go to the queue or out as a signal.
 */
#include "todotasks/ToDoGrid.h"

#include "base/errors/ErrorBoundary.h"
#include "base/grid/GridFilterProxy.h"
#include "base/grid/GridsFilter.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "platform/system/ErrorNumbers.h"
#include "base/services/MainChrome.h"
#include "platform/grid/KeyedSelectionModel.h"
#include "base/grid/KeptChoice.h"
#include "platform/grid/FilterHeader.h"
#include "platform/grid/PictureCellDelegate.h"
#include "platform/db/RegisterGone.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Twips.h"
#include "todotasks/ToDoGridModel.h"
#include "todotasks/ToDoReadSteps.h"
#include "platform/ui/ImageList.h"
#include "todotasks/clsToDoTasks.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>

#include <utility>

ToDoGrid::ToDoGrid(ProgramState &state, QTableView &grdToDo, QAbstractButton *cmdToDoFilter,
                   MainChrome &chrome, QObject *parent)
    : QObject(parent), m_state(state), m_view(grdToDo), m_filterButton(cmdToDoFilter), m_chrome(chrome),
      m_model(new ToDoGridModel(this)), m_proxy(new GridFilterProxy(this)), m_rows(state)
{
    m_proxy->setSourceModel(m_model);
    // Tasks of a register that is no longer in its place are not shown,
    // whichever read found it; the next read fills the grid again.
    connect(&RegisterGone::Notifier(), &RegisterGone::gone, this, [this](const QString &connection) {
        // Only the grid's own connection counts. Dropping the rows leaves the model bound, which
        // is what lets a later refresh get past its own check and read again.
        if (connection == m_state.adoConnection)
            m_model->DropRows();
    });
    // The next rows as the grid is scrolled to its end.
    m_model->SetFetch([this](int first, int count) {
        try {
            return m_rows.Read(first, count);
        } catch (const std::exception &e) {
            ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.RefreshToDoGrid"),
                                  {.kind = ErrorText::Kind::Sub,
                                   .lastQuery = m_rows.LastStatement(),
                                   .notShown = QStringLiteral("the to-do tasks")});
            // The empty answer also ends the reading on: the model takes fewer rows than it asked
            // for as the end of the table, so a failing read is not repeated at each scroll. The
            // next full read starts afresh.
            return QVector<QVariant>();
        }
    });
    m_header = new FilterHeader(&m_view);
    m_header->setObjectName("grdToDoHeader");
    m_view.setHorizontalHeader(m_header);
    // The view makes a new selection model whenever its model is set, so the keyed one can only be
    // put in after this line.
    m_view.setModel(m_proxy);
    // Selected rows pushed past the rows held are selected again as they come.
    QItemSelectionModel *plain = m_view.selectionModel();
    auto *selection = new KeyedSelectionModel(
        m_proxy, m_model, [this](int row) { return m_model->KeyOf(row); }, &m_view);
    m_view.setSelectionModel(selection);
    // The view does not delete a selection model that is replaced, so the one it made is deleted
    // here, once nothing in the view uses it.
    delete plain;
    // The status pictures stand in the middle of their column.
    m_view.setItemDelegate(new PictureCellDelegate(&m_view));
    m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view.verticalHeader()->setVisible(true);
    // Mouse events reach the viewport and not the table view itself, so the filter for right
    // clicks has to sit there.
    m_view.viewport()->installEventFilter(this);
    m_choice = std::make_unique<KeptChoice>(
        m_view, KeptChoice::Rows{
                    .keyOf =
                        [this](int row) {
                            return m_model->KeyOf(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
                        },
                    .viewRowOf =
                        [this](const QString &key) {
                            const int row = m_model->RowOfKey(key);
                            // Gives -1 both for a key the model does not hold and for a held row
                            // that the filter hides, as mapping a hidden row yields an invalid
                            // index. The separate held function below tells the two apart.
                            return row < 0 ? -1 : m_proxy->mapFromSource(m_model->index(row, 0)).row();
                        },
                    .held = [this](const QString &key) { return m_model->RowOfKey(key) >= 0; },
                    .shownMark = [this] { return m_proxy->ShownRowsMark(); },
                    .onlyNarrowedSince = [this](quint64 mark) { return m_proxy->OnlyNarrowedSince(mark); }});
    // The clerk's selection commands, also those that change nothing shown.
    selection->SetTold([this](QItemSelectionModel::SelectionFlags command) {
        if (!m_keeping)
            m_choice->Command(command);
    });
    // Connected after the keyed selection model is in place; a connection made to the earlier one
    // would have gone with it.
    connect(m_view.selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_keeping)
            m_choice->CursorMoved();
    });
    connect(m_header, &FilterHeader::filterChanged, this, &ToDoGrid::grdToDo_FilterChange);
    // Under a filter the rows are read on in steps, a window at a time.
    m_readSteps = new ToDoReadSteps(
        *m_model, *m_proxy, [this] { return viewWantsRows(); }, this);
    if (m_filterButton) {
        m_filterButton->setIcon(ImageList::Picture("ToDoFilter"));
        m_filterButton->setCheckable(true);
        connect(m_filterButton, &QAbstractButton::clicked, this, [this] { cmdToDoFilter_Click(); });
    }
}

// Defined here because the header only declares KeptChoice, and the unique_ptr needs the full type
// to delete it.
ToDoGrid::~ToDoGrid() = default;

// Gives null both when there is no queue and when there is one that is not configured, so callers
// need a single check.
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
        // The key fields must be set before the read, since the model makes the row keys while it
        // takes the rows in. The columns are laid out after it, because the status column is found
        // among the fields read.
        m_model->SetKeyFields(q->RowKey());
        read();
        layOutColumns();
    } catch (const std::exception &e) {
        // Clearing also unbinds the model, so after a failed build a refresh does nothing until a
        // build succeeds.
        m_model->Clear();
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.BuildToDoTaskGrid"),
            {.lastQuery = m_rows.LastStatement(), .notShown = QStringLiteral("the to-do tasks")});
    }
}

// Takes the field names from the first read and uses their number to turn the flat list of values
// into rows. A window that comes back full means there may be more rows; a shorter one means the
// table has ended.
void ToDoGrid::read(int held, const QString &keptKey)
{
    // A refresh does not shrink what the clerk had scrolled to: with 450 rows held and a page of,
    // say, 200, the window is 450. Where rows are not read in windows, -1 is passed and no further
    // rows are expected.
    const int window = m_rows.Windowed() ? qMax(held, int(ToDoGridModel::PageRows)) : -1;
    QStringList fields;
    QVector<QVariant> values = m_rows.Read(0, window, &fields);
    const auto full = [&](int rows) { return !fields.isEmpty() && values.size() / fields.size() >= rows; };
    bool more = window > 0 && full(window);
    // The clerk's row pushed past the rows held by rows come before it: the
    // next window, as scrolling to it would read.
    if (more && !keptKey.isEmpty() && !m_model->KeysOf(fields, values).contains(keptKey)) {
        values += m_rows.Read(window, ToDoGridModel::PageRows);
        // The test now covers both reads: with a window of 450 and a page of 200, more rows are
        // expected only if 650 came. Just one further window is tried, so a row pushed beyond it
        // is not followed.
        more = full(window + ToDoGridModel::PageRows);
    }
    const clsToDoTasks *q = m_state.toDoTasks.get();
    m_model->SetRows(fields, m_captions, std::move(values), q ? q->CurrentUser() : QString(), more);
}

void ToDoGrid::layOutColumns()
{
    const int status = m_model->FieldIndex(clsToDoTasks::MR_STATUS);
    // The sizes are in twips, 1440 to the inch: at 96 dots per inch 600 twips make 40 pixels.
    if (status >= 0)
        m_header->resizeSection(status, Twips::ToPixelsX(600));
    m_view.verticalHeader()->setDefaultSectionSize(Twips::ToPixelsY(280));
}

void ToDoGrid::RefreshToDoGrid()
{
    if (!queue() || !m_model->IsBound())
        return;
    try {
        // The top row is kept as a position and not by key, so rows that come in above it move the
        // contents down under the clerk. It is -1 for an empty grid, and the scroll bar is then
        // left alone.
        const int top = m_view.rowAt(0);
        // The model keeps the selection, the current row and the row a Shift
        // range runs from on their rows by key; a row gone leaves them, and
        // no other row takes its place.
        const QModelIndex current = m_view.currentIndex();
        // The clerk's rows the new read takes out of the filter stay chosen.
        const bool filtered = !m_proxy->RowFilter().IsEmpty();
        if (filtered)
            m_choice->BeforeReRead();
        // The count is of the model's rows and not of those the filter lets through; otherwise a
        // narrow filter would make each refresh hold fewer rows. The key is taken before the read
        // replaces the rows.
        read(m_model->rowCount(),
             current.isValid() ? m_model->KeyOf(m_proxy->mapToSource(current).row()) : QString());
        if (m_header->FilterBar())
            buildGridsFilter();
        if (filtered)
            m_choice->AfterReRead();
        if (top >= 0 && top < m_proxy->rowCount())
            m_view.verticalScrollBar()->setValue(top);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.RefreshToDoGrid"),
            {.lastQuery = m_rows.LastStatement(), .notShown = QStringLiteral("the to-do tasks")});
    }
}

// The view row is a row of the proxy, so it is mapped to the model first; used directly under a
// filter it would name another task.
QString ToDoGrid::taskIdOfRow(int viewRow) const
{
    const QModelIndex source = m_proxy->mapToSource(m_proxy->index(viewRow, 0));
    return m_state.sqlDialect->VariantToText(m_model->Value(source.row(), m_model->TaskIdColumn()));
}

bool ToDoGrid::buildGridsFilter()
{
    QList<GridsFilter::Column> columns;
    // The filter is made from the data field names and not from the captions shown, and takes the
    // texts of all columns, whichever one was edited.
    for (int c = 0; c < m_model->columnCount(); ++c)
        columns << GridsFilter::Column{
            m_model->headerData(c, Qt::Horizontal, GridFilterProxy::DataFieldRole).toString(),
            m_header->FilterText(c)};
    const bool applied = GridsFilter::BuildGridsFilter(m_state, m_proxy, columns);
    // The step reader is told only once the new filter stands, since the number of rows that pass
    // decides whether the view needs more.
    m_readSteps->FilterApplied();
    return applied;
}

void ToDoGrid::filterKeepingChoice()
{
    m_choice->BeforeFilter();
    // While this is set, the selection and cursor handlers ignore changes, so rows that the filter
    // takes away are not recorded as the clerk's own deselection. The old value comes back even
    // when the filter throws.
    const QScopedValueRollback<bool> keeping(m_keeping, true);
    buildGridsFilter();
    m_choice->AfterFilter();
}

bool ToDoGrid::ReadingOn() const
{
    return m_readSteps->Due();
}

bool ToDoGrid::viewWantsRows() const
{
    const int shown = m_proxy->rowCount();
    if (shown == 0)
        return true;
    const int rowHeight = qMax(1, m_view.verticalHeader()->defaultSectionSize());
    const int top = qMax(0, m_view.rowAt(0));
    // Compares the rows shown with the last row the view could hold. With a viewport of 400
    // pixels, rows of 20 and row 30 on top, 50 shown rows ask for more and 51 do not. The lower
    // bounds above avoid a division by zero and a top row of -1.
    return shown <= top + m_view.viewport()->height() / rowHeight;
}

void ToDoGrid::cmdToDoFilter_Click()
{
    m_filterShown = !m_filterShown;
    if (m_filterButton)
        m_filterButton->setChecked(m_filterShown);
    try {
        m_header->SetFilterBar(m_filterShown);
        // Only hiding the bar filters anew, with all texts cleared, so no filter stays in force
        // that the clerk cannot see.
        if (!m_filterShown) {
            m_header->ClearFilterTexts();
            filterKeepingChoice();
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
        filterKeepingChoice();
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
                // The handlers take 2 for the right button. Returning true keeps the press from
                // the view, which would otherwise apply its own selection rules to it.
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
    // A press below the last row leaves the selection as it is, and the menu then works on the row
    // that was current before.
    if (row < 0)
        return;
    // A right click on one of several selected rows reduces the selection to that row, so the
    // menu's commands concern one task.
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
            // The id is taken before the menu is shown, so the command chosen applies to the task
            // the menu was opened for even if the rows change meanwhile.
            taskId = taskIdOfRow(m_view.currentIndex().row());
            const clsToDoTasks *q = m_state.toDoTasks.get();
            const QString openId = q ? q->OpenTaskID() : QString();
            // A task that is open already cannot be opened again from here. With no open task the
            // id is empty and the item stays enabled.
            open->setEnabled(openId.isEmpty() || taskId != openId);
        } else {
            // Without a chosen row only the refresh remains usable, as it needs no task id.
            open->setEnabled(false);
            ignore->setEnabled(false);
            remove->setEnabled(false);
        }
        // The actions belong to the menu, so comparing the pointers below is valid only while the
        // menu is in scope.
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
    // The grid does not open the task itself; whoever is connected to the signal does.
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
    // The row is not taken out of the grid here: it stays shown until the rows are read again.
    if (clsToDoTasks *q = m_state.toDoTasks.get())
        q->DeleteTask(taskId);
}
