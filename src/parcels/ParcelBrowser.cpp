#include "parcels/ParcelBrowser.h"

#include <algorithm>
#include <functional>

#include <QScopeGuard>

#include "base/errors/ErrorBoundary.h"
#include "parcels/CardGrid.h"
#include "parcels/CardTree.h"
#include "parcels/CreateFolderCommand.h"
#include "parcels/GridRefresh.h"
#include "parcels/ParcelGridModel.h"
#include "parcels/ParcelIncrement.h"
#include "parcels/ParcelLocator.h"
#include "parcels/ParcelNumbering.h"
#include "parcels/SelectionHub.h"
#include "parcels/frmCustomIncrement.h"
#include "parcels/frmSQLSelect.h"
#include "parcels/FolderStatements.h"
#include "parcels/frmSelectParcels.h"

#include "parcels/ParcelTypeChange.h"
#include "platform/ui/Prompter.h"
#include "platform/db/RegisterGone.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "base/grid/GridFilterProxy.h"
#include "base/grid/ParcelGridHeadings.h"
#include "base/state/ProgramState.h"
#include "base/ui/frmMenus.h"
#include "base/services/GenealogyServices.h"
#include "base/services/LegacyTaskServices.h"
#include "base/services/MainChrome.h"
#include "base/services/MaintenanceServices.h"
#include "base/services/MapLinkServices.h"
#include "base/services/OutsideDataServices.h"
#include "base/services/ReportServices.h"
#include "base/services/TaskCommitServices.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>

ParcelBrowser::ParcelBrowser(ProgramState &state, const Controls &controls, MainChrome &chrome,
                             const ServicePeers &peers)
    : m_state(state), m_controls(controls), m_chrome(chrome), m_peers(peers),
      m_tree(std::make_unique<CardTree>(state, *controls.trvCard, *this, m_mapSelection)),
      m_grid(std::make_unique<CardGrid>(state, *controls.dgCards, *this, m_mapSelection))
{
    m_tree->SetGrid(m_grid.get());
    m_grid->SetTree([this] { return m_tree->SelectedNode(); });
    m_grid->SetStatusBar(&chrome);
    m_hub = std::make_unique<SelectionHub>(state, chrome, *controls.tabPlugIns, peers, hubHooks());
    connect(&RegisterGone::Notifier(), &RegisterGone::gone, this, &ParcelBrowser::registerGone);
}

void ParcelBrowser::registerGone(const QString &connection)
{
    if (connection != m_state.adoConnection)
        return;
    // Whichever read found it, nothing of the register that is gone is shown.
    m_grid->DropRows();
    m_tree->HideFolders();
}

SelectionHub::Hooks ParcelBrowser::hubHooks()
{
    SelectionHub::Hooks hooks;
    hooks.selectedRows = [this] {
        // Only what the tools are judged by: asked after every write the map
        // reports, a large selection's other fields are not made into text.
        const ParcelGridModel &model = m_grid->Model();
        const SqlDialect &sql = *m_state.sqlDialect;
        const int active = model.FieldOfName(m_state.colActive);
        const int status = model.FieldOfName(m_state.colStatus);
        const auto text = [&](int row, int field) {
            return row < 0 || field < 0 ? QString() : sql.VariantToText(model.FieldValue(row, field));
        };
        const QList<long> ids = m_grid->SelectedParcelIds();
        QList<SelectionToolRules::Row> rows;
        rows.reserve(ids.size());
        for (long id : ids) {
            const int row = model.RowOfParcel(id);
            rows << SelectionToolRules::Row{text(row, active), text(row, status)};
        }
        return rows;
    };
    hooks.markPagesForRebuild = [this] {
        m_state.genealogyTabNeedsBind = true;
        m_state.taskEditorTabNeedsBind = true;
    };
    return hooks;
}

ParcelBrowser::~ParcelBrowser()
{
    // The grid refers to the tree's nodes; it goes first.
    m_grid.reset();
    m_tree.reset();
}

// ---- the main window's services

bool ParcelBrowser::SetGridColumns(const QList<ParcelGridColumn> &columns)
{
    m_grid->SetColumns(columns);
    ParcelGridHeadings::ShowWidths(*m_controls.dgCards, columns);
    return true;
}

void ParcelBrowser::InitCardTree()
{
    m_tree->InitCardTree();
}

void ParcelBrowser::CreateRecordStyles()
{
    m_styles.CreateRecordStyles(m_state, m_controls.dgCards, m_controls.grdMaintenance,
                                m_controls.grdCtParcels);
    m_controls.dgCards->viewport()->update();
}

void ParcelBrowser::UpdateGridSelection()
{
    // The pages follow the grid's current row as the hub finds it; a move of
    // the cursor alone (Ctrl with an arrow key, a right click on a row
    // already selected) leaves them on the parcel they show.
    UpdateGridSelection(m_grid->CurrentParcelId());
}

void ParcelBrowser::UpdateGridSelection(long shownParcel)
{
    m_shownParcel = shownParcel;
    m_hub->UpdateGridSelection();
}

bool ParcelBrowser::MayLeaveParcel()
{
    return !m_peers.maintenance || m_peers.maintenance->MayLeavePage();
}

void ParcelBrowser::FollowGridSelection()
{
    followGridAfterReading();
}

void ParcelBrowser::followGridAfterReading()
{
    // The pages stay on the parcel they show where the grid still shows it
    // (the re-read kept the current row on it, or the cursor alone had moved
    // off it). Where it is gone they follow a parcel the clerk chose: the
    // current row's where it is selected, else the one the clerk selected
    // last that is still shown, else none; never the unselected row the
    // cursor rests on.
    long follow = 0;
    if (viewRowOfParcel(m_shownParcel) >= 0) {
        follow = m_shownParcel;
    } else {
        const QList<long> selected = m_grid->SelectedParcelIds();
        const long current = m_grid->CurrentParcelId();
        if (selected.contains(current))
            follow = current;
        else if (!selected.isEmpty())
            follow = selected.last();
    }
    UpdateGridSelection(follow);
}

void ParcelBrowser::RefreshGrids()
{
    refresh().RefreshGrids();
    // Another clerk may have added or deleted parcels of the open folder:
    // the status bar counts it as the re-read grid shows it.
    if (m_grid->Model().rowCount() > 0)
        recountOpenedFolder();
}

void ParcelBrowser::recountOpenedFolder()
{
    try {
        m_grid->RecountOpenedFolder();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("modUtilities.RefreshGrids"),
                              {.notShown = QStringLiteral("the number of the folder's parcels")});
    }
}

void ParcelBrowser::RefreshParcels(const QSet<long> &parcelIds)
{
    if (parcelIds.isEmpty())
        return;
    bool inPlace = false;
    try {
        inPlace = m_grid->Model().RefreshRows(parcelIds);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "modUtilities.RefreshGrids",
                              {.kind = ErrorText::Kind::Function, .notShown = "the parcels' rows"});
        return;
    }
    if (!inPlace) {
        RefreshGrids();
        return;
    }
    // The tools and pages follow the selection only where it holds one of
    // the parcels, or the current row shows one. A filter on a changed field
    // may have taken rows out of the view: the rest stay as the clerk chose.
    bool touched = parcelIds.contains(m_shownParcel) || parcelIds.contains(m_grid->CurrentParcelId());
    if (!touched)
        for (long id : m_grid->SelectedParcelIds())
            if (parcelIds.contains(id)) {
                touched = true;
                break;
            }
    if (!touched)
        return;
    // A page owed a build since an earlier selection or write is built whole.
    if (!m_state.taskEditorTabNeedsBind)
        m_state.parcelsReadInPlace = parcelIds;
    const auto done = qScopeGuard([this] { m_state.parcelsReadInPlace.clear(); });
    followGridAfterReading();
}

bool ParcelBrowser::RequeryAndSelectParcels(const QList<long> &ids)
{
    // New parcels may have joined the folder the status bar counts, also
    // where the grid was empty and is not read again.
    refresh().RefreshGrids();
    recountOpenedFolder();
    if (m_grid->Model().rowCount() <= 0)
        return false;
    // The rows the view shows of them (a filter may hide some): selected
    // from the last row up, which becomes the current row. The grid keeps
    // them as the clerk's selection, the one a later sort or filter keeps.
    QList<int> rows;
    for (long id : ids)
        if (const int row = viewRowOfParcel(id); row >= 0)
            rows << row;
    if (!rows.isEmpty()) {
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        m_grid->SelectRows(rows, rows.first());
        UpdateGridSelection();
    } else if (m_grid->SelectCurrentRowOnly()) {
        // None of them shown: the current row alone stays selected, where
        // the clerk had it selected (the re-read kept the clerk's place),
        // and the tools and pages follow.
        UpdateGridSelection();
    }
    return true;
}

void ParcelBrowser::CreateBlockFolder(const QString &pin)
{
    m_tree->CreateBlockFolder(pin);
}

void ParcelBrowser::ParcelsSelectedFromMap(const QString &list, bool isPinList)
{
    // The map's choice waits on the clerk's typed values: kept, the grid
    // stays on the clerk's own choice.
    if (MayLeaveParcel())
        locator().ParcelsSelectedFromMap(list, isPinList);
}

void ParcelBrowser::ParcelSelectSingleRow(const QString &value, bool byPin)
{
    if (MayLeaveParcel())
        locator().ParcelSelectSingleRow(value, byPin);
}

QString ParcelBrowser::GetSelectedTreePin()
{
    return m_tree->GetSelectedTreePin();
}

void ParcelBrowser::ToggleGridFilterBar(bool show)
{
    m_grid->ToggleGridFilterBar(show);
}

void ParcelBrowser::DoParcelIncrement()
{
    // The new parcel becomes the grid's choice.
    if (MayLeaveParcel())
        increment().DoParcelIncrement();
}

void ParcelBrowser::ShowSearch()
{
    // The rows found take the grid's place.
    if (!MayLeaveParcel())
        return;
    frmSQLSelect dialog(
        m_state, [this](QSqlQuery &rows, const QString &sql) { showSearchRows(rows, sql); },
        [this] { return GetSelectedTreePin(); }, m_chrome.DialogParent());
    m_state.prompter->execDialog(&dialog);
}

QString ParcelBrowser::CurrentPin()
{
    return pinOf(CurrentParcelId());
}

QString ParcelBrowser::pinOf(long id) const
{
    const int row = m_grid->Model().RowOfParcel(id);
    if (row < 0)
        return QString();
    return m_state.sqlDialect->PinToText(m_grid->Model().Value(row, m_state.colPin));
}

QList<SelectedParcel> ParcelBrowser::SelectedParcels()
{
    QList<SelectedParcel> parcels;
    const ParcelGridModel &model = m_grid->Model();
    for (long id : m_grid->SelectedParcelIds()) {
        const int row = model.RowOfParcel(id);
        parcels << SelectedParcel{QString::number(id), rowText(row, m_state.colActive),
                                  rowText(row, m_state.colStatus),
                                  m_state.sqlDialect->PinToText(model.Value(row, m_state.colPin)),
                                  rowText(row, m_state.colParcelType)};
    }
    return parcels;
}

ParcelRows ParcelBrowser::GridRows()
{
    return m_grid->Model().Snapshot(m_grid->SelectedParcelIds());
}

ParcelRows ParcelBrowser::SelectedRows()
{
    return RowsOfParcels(m_grid->SelectedParcelIds());
}

QList<long> ParcelBrowser::SelectedParcelIds()
{
    return m_grid->SelectedParcelIds();
}

ParcelRows ParcelBrowser::RowsOfParcels(const QList<long> &parcelIds)
{
    return m_grid->Model().SelectedRows(parcelIds);
}

int ParcelBrowser::GridRowCount()
{
    return m_grid->Model().rowCount();
}

QString ParcelBrowser::SelectedFolderKey()
{
    QTreeWidgetItem *node = m_tree->SelectedNode();
    return node ? CardTree::KeyOf(node) : QString();
}

long ParcelBrowser::CurrentParcelId()
{
    return m_grid->Model().RowOfParcel(m_shownParcel) >= 0 ? m_shownParcel : 0;
}

long ParcelBrowser::PickExistingParcels(const QString &caption, QStringList &checkedIds,
                                        const QStringList &disabledIds, QString &ids)
{
    frmSelectParcels dialog(m_state, m_chrome.DialogParent());
    dialog.setWindowTitle(caption);
    return dialog.AddExistingParcels(m_chrome.DialogParent(), checkedIds, disabledIds, ids);
}

QString ParcelBrowser::NextParcelNumber(const QString &pin, int segmentIndex, bool nextAvailable)
{
    const QString folder = GetSelectedTreePin();
    return nextAvailable ? modUtilities::GetNextAvailableParcel(m_state, pin, segmentIndex, folder)
                         : modUtilities::GetNextMaxParcel(m_state, pin, segmentIndex, folder);
}

// ---- what the tree and the grid reach of the rest of the program

bool ParcelBrowser::ReadsPending() const
{
    return m_grid && m_grid->CountPending();
}

void ParcelBrowser::UpdateTaskTabGrid(int tabIndex, bool askFilter)
{
    if (m_peers.taskCommit)
        m_peers.taskCommit->UpdateTaskTabGrid(tabIndex, askFilter);
}

bool ParcelBrowser::ParcelHasGenealogy(long parcelId)
{
    return m_peers.genealogy && m_peers.genealogy->ParcelHasGenealogy(parcelId);
}

QSet<long> ParcelBrowser::ParcelsWithGenealogy(const QList<long> &parcelIds)
{
    return m_peers.genealogy ? m_peers.genealogy->ParcelsWithGenealogy(parcelIds) : QSet<long>();
}

QSet<long> ParcelBrowser::FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &pinPrefix)
{
    return m_peers.genealogy ? m_peers.genealogy->FolderParcelsWithGenealogy(parcelIds, pinPrefix)
                             : QSet<long>();
}

QString ParcelBrowser::FolderParcelsWithGenealogyStatement(const QString &pinPrefix)
{
    return m_peers.genealogy ? m_peers.genealogy->FolderParcelsWithGenealogyStatement(pinPrefix) : QString();
}

QString ParcelBrowser::LinkedViewParentField(int tabIndex)
{
    return m_peers.outsideData ? m_peers.outsideData->LinkedViewParentField(tabIndex) : QString();
}

bool ParcelBrowser::LinkedViewHasRecord(int tabIndex, const QString &value)
{
    return m_peers.outsideData && m_peers.outsideData->LinkedViewHasRecord(tabIndex, value);
}

QSet<QString> ParcelBrowser::LinkedViewRecords(int tabIndex, const QStringList &values)
{
    return m_peers.outsideData ? m_peers.outsideData->LinkedViewRecords(tabIndex, values) : QSet<QString>();
}

void ParcelBrowser::GenealogyReport(const QString &pin)
{
    if (m_peers.reports)
        m_peers.reports->QuickGenealogyReport(pin);
}

void ParcelBrowser::ShowPopup(frmMenus &menu, const QPoint &globalPos)
{
    const QAction *chosen = m_chrome.ShowPopupMenu(*menu.mnuTools(), globalPos);
    const QString item = chosen ? chosen->objectName() : QString();
    if (item == "mnuCreateFolder")
        mnuCreateFolder_Click();
    else if (item == "mnuIncrementSingle")
        mnuIncrementSingle_Click();
    else if (item == "mnuIncrementMultiple")
        mnuIncrementMultiple_Click();
    else if (item == "mnuCondoCommon")
        ChangeParcelType(1);
    else if (item == "mnuCondoUnit")
        ChangeParcelType(2);
    else if (item == "mnuStandardParcel")
        ChangeParcelType(3);
    else if (item == "mnuForceParcel" && m_peers.mapLink)
        m_peers.mapLink->mnuForceParcel_Click();
    else if (item == "mnuUnlinkParcel" && m_peers.mapLink)
        m_peers.mapLink->RemoveParcelsFromMap();
    // The genealogy report item carries its own command.
}

// ---- the pop-up menus' commands

void ParcelBrowser::mnuCreateFolder_Click()
{
    CreateFolderCommand::mnuCreateFolder_Click(m_state, *m_tree, m_chrome.DialogParent());
}

void ParcelBrowser::mnuIncrementSingle_Click()
{
    WaitCursor wait;
    DoParcelIncrement();
}

void ParcelBrowser::mnuIncrementMultiple_Click()
{
    if (!MayLeaveParcel())
        return;
    frmCustomIncrement dialog(m_state, m_chrome.DialogParent());
    const QString count = dialog.ShowDialog();
    WaitCursor wait;
    increment().mnuIncrementMultiple_Click(count);
}

void ParcelBrowser::ChangeParcelType(long newType)
{
    // The grid is read again after it, whatever it wrote.
    ParcelTypeChange::ChangeParcelType(m_state, newType, *m_grid, [this] { RefreshGrids(); });
}

// ---- the views that the refresh, locating and the increment work on

int ParcelBrowser::viewRowOfParcel(long parcelId) const
{
    const QModelIndex source = m_grid->Model().index(m_grid->Model().RowOfParcel(parcelId), 0);
    return source.isValid() ? m_grid->Proxy().mapFromSource(source).row() : -1;
}

long ParcelBrowser::parcelIdAtViewRow(int row) const
{
    return m_grid->Model().ParcelId(m_grid->Proxy().mapToSource(m_grid->Proxy().index(row, 0)).row());
}

QString ParcelBrowser::rowText(int sourceRow, const QString &column) const
{
    return m_state.sqlDialect->VariantToText(m_grid->Model().Value(sourceRow, column));
}

GridRefresh ParcelBrowser::refresh()
{
    QTableView *view = m_controls.dgCards;
    GridRefresh::View v;
    v.rowCount = [this] { return m_grid->Proxy().rowCount(); };
    v.readRowCount = [this] { return m_grid->Model().rowCount(); };
    v.selectedIds = [this] { return m_grid->SelectedParcelIds(); };
    v.currentRow = [view] { return view->currentIndex().row(); };
    v.firstVisibleRow = [view] { return view->rowAt(0); };
    v.sourceText = [this] {
        // The statement of no rows (the root's) gives none whoever writes.
        const QString sql = m_grid->Model().SourceText();
        return sql == FolderStatements(m_state).NoRows() ? QString() : sql;
    };
    v.reload = [this](const QString &sql) {
        m_grid->ReloadRows(sql);
        m_tree->ShowHiddenFolders();
    };
    v.parcelIdAt = [this](int row) { return parcelIdAtViewRow(row); };
    v.rowOfParcel = [this](long id) { return viewRowOfParcel(id); };
    v.setFirstVisibleRow = [this, view](int row) {
        view->scrollTo(m_grid->Proxy().index(row, 0), QAbstractItemView::PositionAtTop);
    };
    v.setSelection = [this](const QList<int> &rows, int current) { m_grid->KeepRows(rows, current); };
    v.placeKept = [this] { return m_grid->Model().KeptPlace(); };
    v.setCurrent = [this](int current) { m_grid->KeepCurrentRow(current); };
    v.refreshTreeNode = [this] {
        // The folder's refresh may run the hub: still a re-read, which
        // never builds the create-task page anew.
        m_state.parcelsReadWhole = true;
        const auto done = qScopeGuard([this] { m_state.parcelsReadWhole = false; });
        m_tree->RefreshTreeNode(CardTree::KeyOf(m_tree->SelectedNode()));
    };
    v.updateGridSelection = [this] {
        // A create-task page built from the selection, as it still is,
        // reads every one of its parcels again, in each cell the clerk has
        // not edited, rather than being built again.
        const QList<long> selected = m_grid->SelectedParcelIds();
        m_state.parcelsReadInPlace = QSet<long>(selected.begin(), selected.end());
        m_state.parcelsReadWhole = true;
        const auto done = qScopeGuard([this] {
            m_state.parcelsReadInPlace.clear();
            m_state.parcelsReadWhole = false;
        });
        followGridAfterReading();
    };
    return GridRefresh(m_state, v);
}

ParcelIncrement ParcelBrowser::increment()
{
    ParcelIncrement::View v;
    v.currentPin = [this] { return pinOf(m_grid->CurrentParcelId()); };
    v.gridHasRows = [this] { return m_grid->Model().rowCount() > 0; };
    v.selectedTreePin = [this] { return GetSelectedTreePin(); };
    v.showNewParcel = [this](const QString &pin, bool gridWasEmpty) { showNewParcel(pin, gridWasEmpty); };
    return ParcelIncrement(m_state, *m_peers.legacyTasks, v);
}

ParcelLocator ParcelBrowser::locator()
{
    QTreeWidget *tree = m_controls.trvCard;
    auto node = [this](const QString &key) { return m_tree->Node(key); };
    ParcelLocator::View v;
    v.resetTreeToRoot = [this, tree] {
        if (QTreeWidgetItem *selected = tree->currentItem())
            selected->setSelected(false);
        QTreeWidgetItem *root = tree->topLevelItem(0);
        if (!root)
            return;
        tree->setCurrentItem(root);
        m_tree->trvCard_NodeClick(root);
    };
    v.nodeExists = [node](const QString &key) { return node(key) != nullptr; };
    v.hasChildren = [node](const QString &key) {
        QTreeWidgetItem *n = node(key);
        return n && n->childCount() > 0;
    };
    v.isSelected = [this, node](const QString &key) {
        return node(key) && node(key) == m_tree->SelectedNode();
    };
    v.isExpanded = [node](const QString &key) { return node(key) && node(key)->isExpanded(); };
    v.expand = [node](const QString &key) {
        if (QTreeWidgetItem *n = node(key))
            n->setExpanded(true);
    };
    v.select = [tree, node](const QString &key) {
        if (QTreeWidgetItem *n = node(key))
            tree->setCurrentItem(n);
    };
    v.nodeClickSelected = [this] { m_tree->trvCard_NodeClick(m_tree->SelectedNode()); };
    v.ensureVisible = [tree, node](const QString &key) {
        if (QTreeWidgetItem *n = node(key))
            tree->scrollToItem(n);
    };
    v.gridRowCount = [this] { return m_grid->Proxy().rowCount(); };
    v.rowOfParcel = [this](long id) { return viewRowOfParcel(id); };
    v.clearGridSelection = [this] { m_grid->SelectRows({}, -1); };
    v.selectGridRows = [this](const QList<int> &rows) {
        m_grid->SelectRows(rows, rows.isEmpty() ? -1 : rows.last());
        if (!rows.isEmpty())
            m_controls.dgCards->scrollTo(m_grid->Proxy().index(rows.last(), 0));
    };
    v.updateGridSelection = [this] { UpdateGridSelection(); };
    return ParcelLocator(m_state, v, m_mapSelection);
}

void ParcelBrowser::showNewParcel(const QString &pin, bool gridWasEmpty)
{
    if (gridWasEmpty) {
        m_grid->OpenTreeViewFolder(m_tree->SelectedNode(), QString(), -1);
        return;
    }
    GridRefresh grid = refresh();
    const GridRefresh::Place before = grid.Remember();
    m_grid->ReloadRows(m_grid->Model().SourceText());
    // The new parcel is the row with its PIN: the one row selected. Where the
    // grid does not show it (a filter hides it) the clerk's place stays.
    const ParcelGridModel &model = m_grid->Model();
    for (int r = 0; r < model.rowCount(); ++r) {
        if (m_state.sqlDialect->PinToText(model.Value(r, m_state.colPin)) != pin)
            continue;
        const int row = m_grid->Proxy().mapFromSource(model.index(r, 0)).row();
        if (row < 0)
            break;
        m_grid->SelectRows({row}, row);
        m_controls.dgCards->scrollTo(m_grid->Proxy().index(row, 0));
        UpdateGridSelection();
        return;
    }
    grid.Restore(before);
}

void ParcelBrowser::showSearchRows(QSqlQuery &rows, const QString &sql)
{
    // As a folder does, the search starts with the filter texts emptied: the
    // grid shows every parcel found, the number the status bar gives.
    m_grid->ClearFilterTexts();
    m_grid->LoadRows(rows, sql);
    m_tree->ShowOpenFolderClosed();
    m_grid->SelectRows({0}, 0);
    UpdateGridSelection();
}
