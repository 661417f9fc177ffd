#include "parcels/CardGrid.h"

#include "base/errors/ErrorBoundary.h"
#include "parcels/CardFolderKey.h"
#include "parcels/CardPictureDelegate.h"
#include "parcels/CardServices.h"
#include "parcels/CardNode.h"
#include "platform/db/BackgroundCount.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/RegisterFileEvent.h"
#include "platform/linking/CondoLinkingModel.h"
#include "platform/grid/CommandedSelectionModel.h"
#include "platform/grid/FilterHeader.h"
#include "parcels/FolderStatements.h"
#include "platform/grid/GridStyles.h"
#include "parcels/ParcelGridModel.h"
#include "platform/pin/PinGlyph.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "base/errors/ErrorText.h"
#include "base/grid/GridFilterProxy.h"
#include "base/grid/GridsFilter.h"
#include "base/grid/KeptChoice.h"
#include "base/grid/SelectionParts.h"
#include "base/services/MainChrome.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/ui/frmMenus.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidgetItem>

#include <algorithm>
#include <utility>

CardGrid::CardGrid(ProgramState &state, QTableView &dgCards, CardServices &services,
                   const MapSelection &mapSelection, QObject *parent)
    : QObject(parent), m_state(state), m_view(dgCards), m_services(services), m_mapSelection(mapSelection)
{
    m_model = new ParcelGridModel(state, services, this);
    m_counter = new BackgroundCount(this);
    m_model->SetStyles(&GridStyles::Of(dgCards));
    m_model->SetErrorReporter(
        [this](const QString &procedure, const std::exception &error, const QString &notShown) {
            ErrorBoundary::Report(m_state, error, procedure, {.flag = false, .notShown = notShown});
        });
    m_proxy = new GridFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    m_header = new FilterHeader(&dgCards);
    m_header->setObjectName("dgCardsHeader");
    // The headings are never drawn as selected: that asks the selection at
    // every painting whether each column is selected, row by row of it,
    // which thousands of selected rows make slow to paint.
    m_header->setHighlightSections(false);
    dgCards.setHorizontalHeader(m_header);
    dgCards.setSortingEnabled(false);
    dgCards.setSelectionBehavior(QAbstractItemView::SelectRows);
    dgCards.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is read, not edited cell by cell: Tab moves on to the next
    // control, as from any other list.
    dgCards.setTabKeyNavigation(false);
    dgCards.setModel(m_proxy);
    // The clerk's selection commands reach the kept choice, also those that
    // change nothing the grid shows.
    QItemSelectionModel *plain = dgCards.selectionModel();
    auto *commanded = new CommandedSelectionModel(m_proxy, this);
    dgCards.setSelectionModel(commanded);
    delete plain;
    commanded->SetTold([this](QItemSelectionModel::SelectionFlags command) {
        if (!m_selecting)
            m_choice->Command(command);
    });
    dgCards.setItemDelegate(new CardPictureDelegate(&dgCards));
    connect(m_header, &QHeaderView::sectionClicked, this, &CardGrid::dgCards_HeadClick);
    connect(m_header, &FilterHeader::filterChanged, this, &CardGrid::dgCards_FilterChange);
    // The walked ids are forgotten first, before anything that follows the
    // selection asks for them again.
    const auto forget = [this] { m_selectedIdsWalked.reset(); };
    connect(dgCards.selectionModel(), &QItemSelectionModel::selectionChanged, this, forget);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, forget);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, forget);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, forget);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(m_proxy, &QAbstractItemModel::rowsMoved, this, forget);
    connect(dgCards.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CardGrid::noteSelectionOrder);
    connect(dgCards.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CardGrid::onSelectionChanged);
    // The clerk moved the cursor: a row a filter hid is no longer his place.
    connect(dgCards.selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_selecting) {
            m_hiddenCurrentId = m_restingId = 0;
            m_choice->CursorMoved();
        }
    });
    m_choice = std::make_unique<KeptChoice>(
        dgCards, KeptChoice::Rows{
                     .keyOf =
                         [this](int row) {
                             return QString::number(
                                 m_model->ParcelId(m_proxy->mapToSource(m_proxy->index(row, 0)).row()));
                         },
                     .viewRowOf = [this](const QString &key) { return proxyRowOf(key.toLong()); },
                     .held = [this](const QString &key) { return m_model->RowOfParcel(key.toLong()) >= 0; },
                     .shownMark = [this] { return m_proxy->ShownRowsMark(); },
                     .onlyNarrowedSince = [this](quint64 mark) { return m_proxy->OnlyNarrowedSince(mark); }});
    dgCards.viewport()->installEventFilter(this);
    // Keys that would move the clerk's choice wait for the pages' answer.
    dgCards.installEventFilter(this);
}

CardGrid::~CardGrid() = default;

void CardGrid::SetColumns(const QList<ParcelGridColumn> &columns)
{
    m_model->SetColumns(columns);
}

bool CardGrid::OpenTreeViewFolder(QTreeWidgetItem *node, const QString &sortField, int sortMode)
{
    const bool loaded = load(node, sortField, sortMode);
    // The headings show the order the rows stand in: a folder opened in its
    // own order shows no sort picture. The sort memory stays for the next
    // heading click; a re-read of the grid keeps its statement's sort.
    if (loaded && (sortField.trimmed().isEmpty() || (sortMode != 0 && sortMode != 1)))
        m_model->ResetHeadingPictures();
    return loaded;
}

bool CardGrid::load(QTreeWidgetItem *node, const QString &sortField, int sortMode,
                    const std::optional<QList<long>> &keep, long current)
{
    bool loaded = false;
    WaitCursor wait;
    dropCount();
    if (m_status)
        m_status->SetPanelText(3, QStringLiteral("Opening Folder..."));
    try {
        if (!node)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        FolderStatements sql(m_state, m_mapSelection);
        const QString key = CardNode::KeyOf(node);
        const QStringList fields = m_model->FieldsToRead();
        const QString rows = sql.GridRows(key, sortField, sortMode, fields);
        // A folder that lists its parcels counts the rows it reads; another
        // one is counted before its rows are read, so that a count that
        // cannot be made leaves the grid showing the folder it showed.
        const bool listed = CardFolderKey::KindOf(key) == CardFolderKey::Kind::Level && rows != sql.NoRows();
        const QString count = listed ? QString() : sql.Count(key);
        // The root's count reads a whole index: it follows the folders from
        // a connection of its own, but not while this connection holds work
        // that the other cannot see yet.
        const bool later = CardFolderKey::KindOf(key) == CardFolderKey::Kind::Root &&
                           !TransactionGuard::IsOpenOn(m_state.adoConnection) &&
                           BackgroundCount::Beside(m_state.adoConnection);
        const QString countedFirst = listed || later ? QString() : countOf(count);
        m_selecting = true;
        m_model->Read(rows, !fields.isEmpty(),
                      CardFolderKey::KindOf(key) == CardFolderKey::Kind::Level ? CardFolderKey::Prefix(key)
                                                                               : QString());
        m_selecting = false;
        layOutRows();
        if (!keep) {
            selectFirstRow();
            m_hiddenCurrentId = m_restingId = 0;
        } else {
            putChoiceBack(*keep, current);
        }
        m_countedKey = key;
        m_countedCaption = node->text(0);
        const QString counted = listed ? QString::number(m_model->rowCount()) : countedFirst;
        if (m_status) {
            m_status->SetPanelPicture(1, CardNode::ImageOf(node));
            m_status->SetPanelText(1, later ? m_countedCaption
                                            : m_countedCaption + QStringLiteral(", ") + counted);
        }
        if (later)
            countLater(count);
        loaded = true;
        m_services.UpdateGridSelection();
    } catch (const std::exception &e) {
        m_selecting = false;
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.OpenTreeViewFolder"),
                              {.notShown = QStringLiteral("the folder's parcels")});
    }
    if (m_status)
        m_status->SetPanelText(3, QString());
    return loaded;
}

// A folder opened anew: its first row is the clerk's choice.
void CardGrid::selectFirstRow()
{
    QList<long> first;
    if (m_proxy->rowCount() > 0)
        first << m_model->ParcelId(m_proxy->mapToSource(m_proxy->index(0, 0)).row());
    SelectParcels(first);
}

// Rows read anew in another order choose nothing: the clerk's choice, taken
// before the read (KeptChoice::BeforeFilter), goes back on its parcels as
// the filter shows them, its hidden ones wait, its Shift anchor and the
// cursor stay on their parcels, and the order it was chosen in stays.
void CardGrid::putChoiceBack(const QList<long> &chosen, long current)
{
    const bool was = m_selecting;
    m_selecting = true;
    m_filtering = true;
    m_choice->AfterFilter(true);
    const QModelIndex at = m_proxy->index(proxyRowOf(current), 0);
    if (at.isValid())
        m_view.selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    m_filtering = false;
    m_selecting = was;
    m_selectionOrder.Reset(chosen);
    m_selectedIdsWalked.reset();
}

// The grid takes the room of its new rows and shows or hides its scroll
// bar now, not in a pass of the event loop after the rows were painted:
// they are painted once, where they stay.
void CardGrid::layOutRows()
{
    if (!m_view.isVisible())
        return;
    m_view.doItemsLayout();
    // Setting the policy lays the scroll bars out at once; their range
    // change alone would do it from the event loop.
    m_view.setVerticalScrollBarPolicy(m_view.verticalScrollBarPolicy());
}

QString CardGrid::countOf(const QString &statement) const
{
    return m_model->CountOf(statement);
}

// Shows the open folder's count once it comes. A count that failed beside
// the window is judged by what its own connection met: what the register
// met there shows no box of its own (the panel keeps the folder's caption,
// and the clerk's next click tells it); another failure is told as the
// count met it. The count begins when the window is back in its event
// loop: a project's start, or a command that opened the root, ends before
// the server counts beside it.
void CardGrid::countLater(const QString &statement)
{
    const QString connection = m_state.adoConnection;
    const quint64 ticket = ++m_countTicket;
    m_countWaiting = true;
    // The count belongs to the click that asked for it: a register file that
    // click told of is not told again when the count meets it.
    const bool fileTold = RegisterFileEvent::Told();
    QMetaObject::invokeMethod(
        m_counter,
        [this, ticket, connection, statement, fileTold] {
            if (ticket != m_countTicket)
                return;
            m_countWaiting = false;
            if (m_state.adoConnection != connection)
                return;
            m_counter->Start(
                connection, statement,
                [this, connection, statement, fileTold](std::optional<qlonglong> count,
                                                        const std::optional<DatabaseError> &failure) {
                    if (m_state.adoConnection != connection || !m_status)
                        return;
                    if (count)
                        m_status->SetPanelText(1, m_countedCaption + QStringLiteral(", ") +
                                                      QString::number(*count));
                    else if (failure && !failure->MetTheRegister() && !fileTold)
                        ErrorBoundary::Report(
                            m_state, *failure, QStringLiteral("frmStart.OpenTreeViewFolder"),
                            {.lastQuery = statement,
                             .notShown = QStringLiteral("the number of the folder's parcels")});
                });
        },
        Qt::QueuedConnection);
}

void CardGrid::dropCount()
{
    ++m_countTicket;
    m_countWaiting = false;
    m_counter->Drop();
}

void CardGrid::RecountOpenedFolder()
{
    if (m_countedKey.isEmpty() || !m_status)
        return;
    dropCount();
    const QString count = FolderStatements(m_state, m_mapSelection).Count(m_countedKey);
    // The root's count reads a whole index: it follows, as when it opened.
    if (CardFolderKey::KindOf(m_countedKey) == CardFolderKey::Kind::Root &&
        !TransactionGuard::IsOpenOn(m_state.adoConnection) &&
        BackgroundCount::Beside(m_state.adoConnection)) {
        m_status->SetPanelText(1, m_countedCaption);
        countLater(count);
        return;
    }
    m_status->SetPanelText(1, m_countedCaption + QStringLiteral(", ") + countOf(count));
}

bool CardGrid::CountPending() const
{
    return m_countWaiting || m_counter->Pending();
}

void CardGrid::FinishCount()
{
    QCoreApplication::sendPostedEvents(m_counter);
    m_counter->Wait();
    QCoreApplication::sendPostedEvents(m_counter);
}

QString CardGrid::sortKeyOf(int column) const
{
    const ParcelGridColumn &c = m_model->Columns().at(column);
    if (c.tag.isEmpty())
        return ProjectSql(m_state).Quoted(c.dataField);
    if (c.tag == QLatin1String("LV") || c.tag == QLatin1String("GH"))
        return QString();
    return c.tag;
}

void CardGrid::dgCards_HeadClick(int column)
{
    try {
        if (column < 0 || column >= m_model->Columns().size())
            return;
        const QString key = sortKeyOf(column);
        // The sort keeps the cursor on its parcel: the pages stay on it.
        if (key.isEmpty())
            return;
        if (key != m_sortKey) {
            m_sortKey = key;
            m_sortState = 0;
            m_model->ResetHeadingPictures();
        } else {
            m_sortState = m_sortState == 0 ? 1 : m_sortState == 1 ? -1 : 0;
        }
        m_model->SetHeadingPicture(column, m_sortState == 0   ? QStringLiteral("sortUp")
                                           : m_sortState == 1 ? QStringLiteral("sortDown")
                                                              : QString());
        if (!m_selectedNode)
            return;
        // A sort chooses nothing: the clerk's parcels, shown and hidden,
        // stay chosen, and where he left none selected none is.
        const QList<long> chosen = chosenIds();
        const long current = m_view.currentIndex().isValid() ? CurrentParcelId() : 0;
        m_choice->BeforeFilter();
        load(m_selectedNode(), m_sortKey, m_sortState, chosen, current);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.dgCards_HeadClick"));
    }
}

bool CardGrid::BuildGridsFilter()
{
    if (m_model->SourceText().isEmpty())
        return false; // no rows bound yet
    QList<GridsFilter::Column> columns;
    for (int column = 0; column < m_model->columnCount(); ++column)
        columns << GridsFilter::Column{m_model->Columns().at(column).dataField, m_header->FilterText(column)};
    const bool was = m_selecting;
    m_selecting = true;
    const bool applied = GridsFilter::BuildGridsFilter(m_state, m_proxy, columns);
    m_selecting = was;
    return applied;
}

void CardGrid::dgCards_FilterChange(int column)
{
    // The filter bar's edit field keeps the focus, so the user goes on typing.
    try {
        filterKeepingPlace();
    } catch (const std::exception &e) {
        if (ErrorBoundary::NumberOf(e) == ErrorNumber::FilterRefused) {
            // The column's kind takes no filter: its text goes, and the
            // others filter on.
            modMessaging::ShowInfo(m_state, QStringLiteral("This column cannot be filtered."),
                                   m_state.productTitle);
            m_header->SetFilterText(column, QString());
            dgCards_FilterChange(column);
            return;
        }
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub,
                              QStringLiteral("frmStart.dgCards_FilterChange"));
    }
}

// A filter changes what the grid shows and nothing else. The selection is
// taken in its two parts (the committed rows, and the open part a next
// Shift-click replaces) by parcel, with the clerk's parcels that a filter
// hid, and put back on the rows shown; the rows hidden wait in their part
// until a filter shows them again or the clerk chooses anew. The Shift
// anchor a filter hid goes back on its row as it shows again; the cursor of
// a row hidden rests on the row that took its place, and goes back to it
// once the row shows again unless the clerk moved it meanwhile. Where the
// rows of the selection shown changed, the hub runs, so that panel 2, the
// tools and the pages follow the selection the grid shows.
bool CardGrid::filterKeepingPlace()
{
    const QList<long> shownBefore = SelectedParcelIds();
    const long currentBefore = m_view.currentIndex().isValid() ? CurrentParcelId() : 0;
    const int currentSourceBefore = currentSourceRow();
    m_choice->BeforeFilter();
    const bool was = m_selecting;
    m_selecting = true;
    m_filtering = true;
    bool applied = false;
    try {
        applied = BuildGridsFilter();
    } catch (...) {
        m_selecting = was;
        m_filtering = false;
        throw;
    }
    if (applied) {
        m_choice->AfterFilter();
        m_selectedIdsWalked.reset();
        restCursor(currentBefore, currentSourceBefore);
        putCursorBack();
    }
    m_selecting = was;
    m_filtering = false;
    if (!applied)
        return false;
    const QStringList appliedBefore = std::exchange(m_appliedFilters, {});
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_appliedFilters << m_header->FilterText(column);
    const QList<long> shownAfter = SelectedParcelIds();
    if (QSet<long>(shownAfter.begin(), shownAfter.end()) ==
        QSet<long>(shownBefore.begin(), shownBefore.end()))
        return true;
    // A filter that takes the cursor off the parcel the pages show asks
    // about values typed there first (one that keeps it in view asks
    // nothing); kept on the pages, they leave the filter as it stood.
    const long currentAfter = m_view.currentIndex().isValid() ? CurrentParcelId() : 0;
    if (m_cursorBack == 0 && currentAfter != currentBefore && !m_services.MayLeaveParcel()) {
        for (int column = 0; column < m_model->columnCount(); ++column)
            m_header->SetFilterText(column, appliedBefore.value(column));
        const QScopedValueRollback back(m_cursorBack, currentBefore);
        filterKeepingPlace();
        return false;
    }
    m_services.FollowGridSelection();
    return true;
}

int CardGrid::proxyRowOf(long id) const
{
    const int row = m_model->RowOfParcel(id);
    return row < 0 ? -1 : m_proxy->mapFromSource(m_model->index(row, 0)).row();
}

QList<long> CardGrid::chosenIds() const
{
    QList<long> ids = SelectedParcelIds();
    for (const QString &key : m_choice->Hidden())
        ids << key.toLong();
    return ids;
}

void CardGrid::putCursorBack()
{
    const QModelIndex back = m_proxy->index(proxyRowOf(m_cursorBack), 0);
    if (m_cursorBack == 0 || !back.isValid())
        return;
    m_view.selectionModel()->setCurrentIndex(back, QItemSelectionModel::NoUpdate);
    m_hiddenCurrentId = m_restingId = 0;
}

void CardGrid::restCursor(long currentBefore, int currentSourceBefore)
{
    QItemSelectionModel *model = m_view.selectionModel();
    const long now = m_view.currentIndex().isValid() ? CurrentParcelId() : 0;
    // The row the cursor stood on before a filter hid it shows again, and the
    // cursor has not moved since: it goes back there.
    if (m_hiddenCurrentId != 0 && now == m_restingId) {
        const QModelIndex back =
            m_proxy->mapFromSource(m_model->index(m_model->RowOfParcel(m_hiddenCurrentId), 0));
        if (back.isValid()) {
            model->setCurrentIndex(back, QItemSelectionModel::NoUpdate);
            m_hiddenCurrentId = m_restingId = 0;
            return;
        }
    }
    if (now != 0 || currentBefore == 0)
        return;
    // The current row is hidden: the cursor rests, unselected, on the row
    // now standing in its place (the next one shown, else the last).
    if (m_hiddenCurrentId == 0)
        m_hiddenCurrentId = currentBefore;
    m_restingId = 0;
    if (m_proxy->rowCount() == 0)
        return;
    int low = 0, high = m_proxy->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_proxy->mapToSource(m_proxy->index(middle, 0)).row() > currentSourceBefore)
            high = middle;
        else
            low = middle + 1;
    }
    model->setCurrentIndex(m_proxy->index(std::min(low, m_proxy->rowCount() - 1), 0),
                           QItemSelectionModel::NoUpdate);
    m_restingId = CurrentParcelId();
}

void CardGrid::ToggleGridFilterBar(bool show)
{
    try {
        m_header->SetFilterBar(show);
        if (!show) {
            m_header->ClearFilterTexts();
            filterKeepingPlace();
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub,
                              QStringLiteral("frmStart.ToggleGridFilterBar"));
    }
}

void CardGrid::ClearFilterTexts()
{
    m_header->ClearFilterTexts();
    m_appliedFilters.clear();
    const bool was = m_selecting;
    m_selecting = true;
    m_proxy->SetRowFilter(GridRowFilter());
    m_selecting = was;
}

QList<long> CardGrid::SelectedParcelIds() const
{
    if (m_selectedIdsWalked)
        return *m_selectedIdsWalked;
    // One walk through the selection's ranges, each row marked once: the
    // selection model's own list of selected rows asks every range for each
    // row, which grows with the square of a selection made row by row.
    const QItemSelectionModel *model = m_view.selectionModel();
    const int rowCount = m_proxy->rowCount();
    const int lastColumn = m_proxy->columnCount() - 1;
    QList<bool> selected(rowCount, false);
    for (const QItemSelectionRange &range : model->selection()) {
        if (!range.isValid() || range.model() != m_proxy || range.parent().isValid())
            continue;
        // A range of a few cells counts a row only where the row is whole.
        const bool whole = range.left() <= 0 && range.right() >= lastColumn;
        for (int row = std::max(range.top(), 0); row <= range.bottom() && row < rowCount; ++row)
            if (!selected[row] && (whole || model->isRowSelected(row)))
                selected[row] = true;
    }
    QList<long> ids;
    for (int row = 0; row < rowCount; ++row)
        if (selected[row])
            ids << m_model->ParcelId(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    m_selectedIdsWalked = m_selectionOrder.Ordered(ids);
    return *m_selectedIdsWalked;
}

// Rows join the selection after the rows selected before them; a range
// added at once joins from its top row down.
void CardGrid::noteSelectionOrder(const QItemSelection &selected, const QItemSelection &deselected)
{
    // A filter hides and shows rows; the clerk selected them when he did.
    if (m_filtering)
        return;
    m_selectionOrder.Remove(idsOf(deselected));
    m_selectionOrder.Add(idsOf(selected));
}

QList<long> CardGrid::idsOf(const QItemSelection &selection) const
{
    QList<long> ids;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.model() != m_proxy)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            ids << m_model->ParcelId(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    }
    return ids;
}

int CardGrid::currentSourceRow() const
{
    const QModelIndex current = m_view.currentIndex();
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

long CardGrid::CurrentParcelId() const
{
    return m_model->ParcelId(currentSourceRow());
}

void CardGrid::SelectParcels(const QList<long> &ids, bool anew)
{
    const bool was = m_selecting;
    m_selecting = true;
    // The rows as runs of neighbours, one range each: a folder selected
    // whole is one range, however it was chosen.
    QList<int> rows;
    rows.reserve(ids.size());
    QModelIndex first;
    for (long id : ids) {
        const QModelIndex index = m_proxy->mapFromSource(m_model->index(m_model->RowOfParcel(id), 0));
        if (!index.isValid())
            continue;
        rows << index.row();
        if (!first.isValid())
            first = index;
    }
    QItemSelectionModel *model = m_view.selectionModel();
    model->select(SelectionParts::RowRuns(*m_proxy, rows),
                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (anew) {
        m_choice->Forget();
        m_model->ChoiceMade();
    }
    m_selectionOrder.Reset(ids);
    m_selectedIdsWalked.reset();
    if (first.isValid())
        model->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_selecting = was;
}

bool CardGrid::SelectCurrentRowOnly()
{
    const QModelIndex current = m_view.currentIndex();
    if (!current.isValid() || !m_view.selectionModel()->isRowSelected(current.row(), QModelIndex()) ||
        SelectedParcelIds().size() == 1)
        return false;
    const bool was = m_selecting;
    m_selecting = true;
    QItemSelectionModel *model = m_view.selectionModel();
    model->select(QItemSelection(current, current),
                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    model->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    m_selecting = was;
    return true;
}

void CardGrid::onSelectionChanged()
{
    if (m_selecting)
        return;
    m_hiddenCurrentId = m_restingId = 0;
    // Also where nothing stays selected: panel 2 shows 0 and the tools of
    // the selection go off.
    m_services.UpdateGridSelection();
}

int CardGrid::rowAt(const QPoint &pos) const
{
    return m_view.rowAt(pos.y());
}

void CardGrid::dgCards_MouseDown(Qt::MouseButton button, const QPoint &pos)
{
    try {
        selectUnderPointer(button, pos);
    } catch (const std::exception &) {
        // A failed selection only skips to giving the grid the focus.
        m_selecting = false;
    }
    m_view.setFocus();
}

void CardGrid::selectUnderPointer(Qt::MouseButton button, const QPoint &pos)
{
    if (button == Qt::RightButton) {
        const int row = rowAt(pos);
        const QModelIndex current = m_view.currentIndex();
        if (row >= 0 && (!current.isValid() || current.row() != row)) {
            const QModelIndex index = m_proxy->index(row, 0);
            m_selecting = true;
            m_view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            m_selecting = false;
            const long id = m_model->ParcelId(m_proxy->mapToSource(index).row());
            if (!SelectedParcelIds().contains(id)) {
                SelectParcels({id});
                m_services.UpdateGridSelection();
            }
        }
    }
}

void CardGrid::dgCards_MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    try {
        if (button != Qt::RightButton || !m_selectedNode)
            return;
        const QString key = CardNode::KeyOf(m_selectedNode());
        if (key.isEmpty() || CardFolderKey::IsSpecial(key) || m_model->rowCount() == 0 || rowAt(pos) < 0)
            return;
        showCardMenu(m_view.viewport()->mapToGlobal(pos));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.dgCards_MouseUp"));
    }
}

void CardGrid::showCardMenu(const QPoint &globalPos)
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    const int row = currentSourceRow();
    auto text = [&](int r, const QString &field) { return dialect.VariantToText(m_model->Value(r, field)); };
    frmMenus menus;
    for (const char *name : {"mnuForceParcel", "Separator1", "Separator2", "mnuCreateFolder"})
        menus.SetVisible(QLatin1String(name), false);
    for (const char *name : {"mnuUnlinkParcel", "mnuChangeParcelType", "Separator4", "mnuGenealogyReport"})
        menus.SetVisible(QLatin1String(name), true);
    const bool increments = m_state.stateCode != QLatin1String("NM");
    for (const char *name : {"mnuIncrementSingle", "mnuIncrementMultiple", "Separator3"})
        menus.SetVisible(QLatin1String(name), increments);
    FolderStatements sql(m_state, m_mapSelection);
    const PinGlyph &glyph = sql.Glyph();
    const QString q = glyph.Fields().Item(glyph.FieldIndex(m_state.parcelGlyph)).Name();
    menus.SetCaption(QStringLiteral("mnuIncrementSingle"),
                     QStringLiteral("Increment Single ") + q + " Entry");
    menus.SetCaption(QStringLiteral("mnuIncrementMultiple"),
                     QStringLiteral("Increment Several ") + q + " Entries...");

    const int parcelType = text(row, m_state.colParcelType).toInt();
    for (const char *name : {"mnuCondoCommon", "mnuCondoUnit", "mnuStandardParcel"})
        menus.Item(QLatin1String(name))->setEnabled(true);
    menus.Item(QStringLiteral("mnuCondoCommon"))->setChecked(parcelType == 1);
    menus.Item(QStringLiteral("mnuCondoUnit"))->setChecked(parcelType == 2);
    menus.Item(QStringLiteral("mnuStandardParcel"))->setChecked(parcelType == 3);

    const QList<long> selected = SelectedParcelIds();
    menus.Item(QStringLiteral("mnuGenealogyReport"))->setEnabled(selected.size() == 1);
    bool canUnlink =
        text(row, m_state.colActive) == ParcelActive::Yes && IsLinked(text(row, m_state.colStatus));
    if (parcelType == 1 || parcelType == 2)
        canUnlink = canUnlink && m_state.condoLinkingModel && m_state.condoLinkingModel->LinkCondoUnits();
    menus.Item(QStringLiteral("mnuUnlinkParcel"))->setEnabled(canUnlink);

    int linked = 0, unlinked = 0;
    for (long id : selected) {
        const int r = m_model->RowOfParcel(id);
        if (text(r, m_state.colActive) != QLatin1String("Y"))
            continue;
        ++(IsLinked(text(r, m_state.colStatus)) ? linked : unlinked);
    }
    if ((linked == 0) != (unlinked == 0)) {
        menus.SetVisible(QStringLiteral("mnuForceParcel"), true);
        menus.SetVisible(QStringLiteral("Separator1"), true);
        menus.SetCaption(QStringLiteral("mnuForceParcel"),
                         linked == 0 ? QStringLiteral("Force selected parcels to linked")
                                     : QStringLiteral("Force selected parcels to un-linked"));
    }
    const QString pin = dialect.PinToText(m_model->Value(row, m_state.colPin));
    connect(menus.Item(QStringLiteral("mnuGenealogyReport")), &QAction::triggered, this,
            [this, pin] { m_services.GenealogyReport(pin); });
    m_services.ShowPopup(menus, globalPos);
}

bool CardGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Input that would change the clerk's choice, and so may take the pages
    // to another parcel, waits for the clerk's answer about values typed
    // there; cancelled, it goes nowhere.
    if (changesChoice(watched, *event)) {
        if (!m_services.MayLeaveParcel())
            return true;
        // The clerk's own choice reads the pages' parcels afresh; a filter,
        // which reads nothing, shows them as they were read.
        m_model->ChoiceMade();
    }
    if (watched != m_view.viewport())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The pages could not be read for the selection (the register was
        // busy): a click on a row reads them again, also where it leaves the
        // selection as it is.
        m_retryFromRun = mouse->button() == Qt::LeftButton && m_state.selectionOwesRead &&
                                 m_view.indexAt(mouse->position().toPoint()).isValid()
                             ? m_state.selectionHubRuns
                             : -1;
        dgCards_MouseDown(mouse->button(), mouse->position().toPoint());
        return mouse->button() == Qt::RightButton;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            dgCards_MouseUp(mouse->button(), mouse->position().toPoint());
            return true;
        }
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && m_retryFromRun >= 0 &&
            m_retryFromRun == m_state.selectionHubRuns)
            m_services.UpdateGridSelection();
        m_retryFromRun = -1;
        const QModelIndex cell = m_view.indexAt(at);
        if (mouse->button() == Qt::LeftButton && cell.data(ParcelGridModel::ValueListRole).isValid() &&
            CardPictureDelegate::ButtonRect(m_view.visualRect(cell)).contains(at))
            showValueList(cell);
    }
    return false;
}

bool CardGrid::changesChoice(const QObject *watched, const QEvent &event) const
{
    const QItemSelectionModel *selection = m_view.selectionModel();
    if (watched == m_view.viewport() &&
        (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick)) {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        const QModelIndex at = m_view.indexAt(mouse.position().toPoint());
        if (!at.isValid())
            return false;
        // A right click on a selected row moves the cursor alone; a click on
        // the one row selected, the current one, changes nothing.
        if (mouse.button() == Qt::RightButton)
            return !selection->isRowSelected(at.row());
        return at.row() != m_view.currentIndex().row() || selection->selectedRows().size() != 1 ||
               !selection->isRowSelected(at.row());
    }
    if (watched != &m_view || event.type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    if (key.key() == Qt::Key_Space || key.matches(QKeySequence::SelectAll))
        return true;
    // With Ctrl the keys move the cursor alone.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        // A typed letter selects the next row that starts with it.
        return !key.text().isEmpty() && key.text().at(0).isPrint();
    }
}

void CardGrid::showValueList(const QModelIndex &cell)
{
    auto *list = new QListWidget(&m_view);
    list->setObjectName("ddnCardsValueList");
    list->setWindowFlags(Qt::Popup);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->addItems(cell.data(ParcelGridModel::ValueListRole).toStringList());
    const QList<QListWidgetItem *> shown = list->findItems(cell.data().toString(), Qt::MatchExactly);
    if (!shown.isEmpty())
        list->setCurrentItem(shown.first());
    connect(list, &QListWidget::itemClicked, list, &QWidget::close);
    // Ten rows at a time, as wide as the cell.
    const QRect rect = m_view.visualRect(cell);
    const int rows = qMin(list->count(), 10);
    list->setGeometry(QRect(m_view.viewport()->mapToGlobal(rect.bottomLeft()),
                            QSize(rect.width(), rows * list->sizeHintForRow(0) + 2 * list->frameWidth())));
    list->show();
}

void CardGrid::LoadRows(QSqlQuery &query, const QString &statement)
{
    const bool was = m_selecting;
    m_selecting = true;
    m_model->Load(query, statement);
    m_selecting = was;
    m_choice->Forget();
    m_hiddenCurrentId = m_restingId = 0;
    // The grid holds the parcels a search found, not the folder's: the
    // status bar counts them, and no later count of the folder comes back.
    dropCount();
    m_countedKey.clear();
    m_countedCaption = QStringLiteral("Select Records");
    if (m_status) {
        m_status->SetPanelPicture(1, QString());
        m_status->SetPanelText(1, m_countedCaption + QStringLiteral(", ") +
                                      QString::number(m_model->rowCount()));
    }
}

void CardGrid::ReloadRows(const QString &statement)
{
    // The clerk's parcels that the filter hides stay chosen where the rows
    // read again still hold them, and so do his parcels shown that the rows
    // read again take out of the filter: each in its part of the selection.
    const bool filtered = !m_proxy->RowFilter().IsEmpty();
    if (filtered)
        m_choice->BeforeReRead();
    const bool was = m_selecting;
    m_selecting = true;
    m_model->ReadAgain(statement, filtered);
    m_shownAgain.clear();
    if (filtered) {
        m_filtering = true;
        m_choice->AfterReRead();
        m_filtering = false;
        for (const QString &key : m_choice->ShownAgain())
            m_shownAgain << key.toLong();
    }
    m_selecting = was;
}

void CardGrid::DropRows()
{
    dropCount();
    m_model->DropRows();
    m_choice->Forget();
    if (m_status && !m_countedKey.isEmpty())
        m_status->SetPanelText(1, m_countedCaption);
}

void CardGrid::SelectRows(const QList<int> &rows, int current)
{
    QList<long> ids;
    for (int row : rows)
        if (row >= 0 && row < m_proxy->rowCount())
            ids << m_model->ParcelId(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    SelectParcels(ids);
    if (current >= 0 && current < m_proxy->rowCount()) {
        const bool was = m_selecting;
        m_selecting = true;
        m_view.selectionModel()->setCurrentIndex(m_proxy->index(current, 0), QItemSelectionModel::NoUpdate);
        m_selecting = was;
    }
}

void CardGrid::KeepRows(const QList<int> &rows, int current)
{
    QList<long> ids;
    ids.reserve(rows.size());
    for (int row : rows)
        if (row >= 0 && row < m_proxy->rowCount())
            ids << m_model->ParcelId(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
    // The clerk's hidden parcels the re-read brought back into the filter.
    ids += m_shownAgain;
    const QList<long> kept = SelectedParcelIds();
    if (QSet<long>(kept.begin(), kept.end()) != QSet<long>(ids.begin(), ids.end())) {
        // The rows a filter hides stay chosen through a re-read.
        SelectParcels(ids, false);
    }
    KeepCurrentRow(current);
}

void CardGrid::KeepCurrentRow(int current)
{
    const QModelIndex index = m_proxy->index(current, 0);
    if (index.isValid() && m_view.currentIndex().row() != current) {
        const bool was = m_selecting;
        m_selecting = true;
        m_view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_selecting = was;
    }
}
