#pragma once

// The parcel grid "dgCards": loads a folder's parcels (OpenTreeViewFolder),
// sorts them by a heading click in three states, filters them through the
// filter bar in its heading, and offers the parcel commands on a right
// click. Rows are told apart by parcel id: a new sort or filter keeps the
// selection on the same parcels.

#include "parcels/FolderGrid.h"
#include "parcels/SelectionOrder.h"

#include <QItemSelectionModel>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BackgroundCount;
class CardServices;
class FilterHeader;
class MainChrome;
class GridFilterProxy;
class KeptChoice;
class ParcelGridModel;
class QSqlQuery;
class QTableView;
class QTreeWidgetItem;
struct ParcelGridColumn;
struct MapSelection;
struct ProgramState;

class CardGrid : public QObject, public FolderGrid {
    Q_OBJECT
public:
    // mapSelection: what the "Map Selection" folder lists; it outlives this.
    CardGrid(ProgramState &state, QTableView &dgCards, CardServices &services,
             const MapSelection &mapSelection, QObject *parent = nullptr);
    ~CardGrid() override;

    // The folder the tree has selected: a heading sort reads it again.
    void SetTree(std::function<QTreeWidgetItem *()> selectedNode)
    {
        m_selectedNode = std::move(selectedNode);
    }
    void SetStatusBar(MainChrome *chrome) { m_status = chrome; }
    void SetColumns(const QList<ParcelGridColumn> &columns);

    ParcelGridModel &Model() const { return *m_model; }
    GridFilterProxy &Proxy() const { return *m_proxy; }
    FilterHeader &Header() const { return *m_header; }

    // Fills the grid with the folder's parcels, ordered by sortField
    // (sortMode 0 ascending, 1 descending, other values the folder's own
    // order), selects the first row and counts the folder in the status bar.
    // False when the folder could not be read (the clerk was told): the grid
    // and the status bar still show the folder they showed. Opened in the
    // folder's own order, no heading shows a sort picture.
    bool OpenTreeViewFolder(QTreeWidgetItem *node, const QString &sortField, int sortMode) override;

    void dgCards_HeadClick(int column);
    void dgCards_FilterChange(int column);
    bool BuildGridsFilter();
    void ToggleGridFilterBar(bool show);
    void ClearFilterTexts() override;
    void dgCards_MouseDown(Qt::MouseButton button, const QPoint &pos);
    void dgCards_MouseUp(Qt::MouseButton button, const QPoint &pos);

    // The sort memory: the last sort key and its state (0, 1, -1).
    QString SortKey() const { return m_sortKey; }
    int SortState() const { return m_sortState; }

    // Parcel ids of the selected rows, in the order they were selected; of
    // the current row.
    QList<long> SelectedParcelIds() const;
    long CurrentParcelId() const;
    // Selects the parcels the grid shows among `ids`, selected in that order
    // (the first becomes the current row); the selection hub is not run.
    // A choice made anew lets go of the clerk's parcels a filter hides.
    void SelectParcels(const QList<long> &ids, bool anew = true);
    // The current row becomes the one selected row where it is selected;
    // else nothing changes (a row the clerk did not select is never
    // selected). True when the selection changed.
    bool SelectCurrentRowOnly();

    // Rows of a statement run elsewhere (a search, a refresh) in place of
    // the folder's; the selection is left empty for the caller to set.
    void LoadRows(QSqlQuery &query, const QString &statement);
    // Runs the statement again into the grid. Throws DatabaseError.
    void ReloadRows(const QString &statement);
    // Shows no rows and no count of the folder (a register no longer in its
    // place); a read again of the same statement fills it.
    void DropRows();
    // Selects rows of the view (in its filtered order); `current` becomes
    // the current row. The selection hub is not run.
    void SelectRows(const QList<int> &rows, int current);
    // After a re-read: exactly these rows stay selected and `current` is the
    // current row (-1: none), not selected by this. Where the view kept the
    // selection itself (the model told it which rows moved) it is left as it
    // is, with its Shift anchor and the range a next Shift-click replaces;
    // else (rows loaded anew, or Qt's whole-table selection taking rows that
    // came) the rows are selected anew in the order given.
    void KeepRows(const QList<int> &rows, int current);
    // Leaves the selection as the view kept it and `current` the current
    // row, not selected (-1: left as it is).
    void KeepCurrentRow(int current);
    // Counts the folder last opened again into the status bar, after parcels
    // were added to it or taken from it. Throws DatabaseError.
    void RecountOpenedFolder();
    // The root's count follows its folders: true while it is awaited.
    bool CountPending() const;
    // Waits for a count under way and shows it (tests, benchmarks).
    void FinishCount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The drop-down list of a parcel-type cell, under the cell, its value
    // marked. The column is locked: a pick closes the list and changes nothing.
    void showValueList(const QModelIndex &cell);
    // Whether the input would change the selection: a click on a row but the
    // one selected and current, a right click on a row not selected, a key
    // that moves the cursor without Ctrl, a typed letter, Space, Ctrl+A.
    bool changesChoice(const QObject *watched, const QEvent &event) const;
    // keep: the clerk's parcels, taken before by the kept choice, that a
    // sort's read puts back, also none where the clerk left none selected
    // (nullopt: a folder opened anew, its first row selected); current: the
    // cursor's parcel.
    bool load(QTreeWidgetItem *node, const QString &sortField, int sortMode,
              const std::optional<QList<long>> &keep = std::nullopt, long current = 0);
    void selectFirstRow();
    void putChoiceBack(const QList<long> &chosen, long current);
    QString sortKeyOf(int column) const;
    void layOutRows();
    // The first field of the count statement's row, as a plain number.
    QString countOf(const QString &statement) const;
    void countLater(const QString &statement);
    // The count under way or awaiting its turn goes unheard.
    void dropCount();
    void selectUnderPointer(Qt::MouseButton button, const QPoint &pos);
    void showCardMenu(const QPoint &globalPos);
    int rowAt(const QPoint &pos) const;
    int currentSourceRow() const;
    void onSelectionChanged();
    void noteSelectionOrder(const QItemSelection &selected, const QItemSelection &deselected);
    QList<long> idsOf(const QItemSelection &selection) const;
    // Applies the filter bar's texts; the clerk's place stays (see there).
    bool filterKeepingPlace();
    // The view's row of the parcel; -1 where it is not read or hidden.
    int proxyRowOf(long id) const;
    // The parcels selected, and those of the clerk's the filter hides.
    QList<long> chosenIds() const;
    void restCursor(long currentBefore, int currentSourceBefore);
    // A filter put back as it stood (the clerk kept typed values on the
    // pages): the cursor goes back on the parcel it stood on.
    void putCursorBack();

    ProgramState &m_state;
    QTableView &m_view;
    CardServices &m_services;
    const MapSelection &m_mapSelection;
    std::function<QTreeWidgetItem *()> m_selectedNode;
    MainChrome *m_status = nullptr;
    ParcelGridModel *m_model = nullptr;
    BackgroundCount *m_counter = nullptr;
    // The root's count waits for the window's event loop; each new folder
    // or recount takes a new ticket, which leaves a waiting count unstarted.
    quint64 m_countTicket = 0;
    bool m_countWaiting = false;
    GridFilterProxy *m_proxy = nullptr;
    FilterHeader *m_header = nullptr;
    QString m_sortKey;
    int m_sortState = 0;
    // The clerk's parcels a filter hides, by parcel id.
    std::unique_ptr<KeptChoice> m_choice;
    // The clerk's parcels the last re-read brought back into the filter.
    QList<long> m_shownAgain;
    SelectionOrder m_selectionOrder;
    // The selected ids as last walked, until the selection, its order or the
    // rows change: a map reply's hub run, the pages and the tools ask for
    // them several times over a large folder.
    mutable std::optional<QList<long>> m_selectedIdsWalked;
    // The selection hub's run count at a left press on a row while the
    // pages owed a read (-1: none): the release runs the hub again when the
    // press changed nothing.
    long m_retryFromRun = -1;
    bool m_selecting = false;
    bool m_filtering = false;
    // The parcel of the current row a filter hid (0: none) and the row the
    // cursor rests on meanwhile.
    long m_hiddenCurrentId = 0;
    long m_restingId = 0;
    // The parcel the cursor goes back on as a filter is put back (0: none).
    long m_cursorBack = 0;
    // The folder whose count the status bar shows: its key and caption.
    QString m_countedKey;
    QString m_countedCaption;
    // The filter bar's texts as last applied, by column.
    QStringList m_appliedFilters;
};
