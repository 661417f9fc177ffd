#pragma once

// The parcel subsystem in the main window: the folder tree "trvCard" and the
// parcel grid "dgCards" with the selection hub, the grid refresh, locating,
// the increment, the search and the commands of their pop-up menus. It
// serves the main window (ParcelServices) and is what the tree and the grid
// reach of the rest of the program (CardServices).

#include "base/grid/RecordStyles.h"
#include "base/services/ParcelServices.h"
#include "base/services/ServicePeers.h"
#include "parcels/CardServices.h"
#include "parcels/MapSelection.h"
#include "parcels/SelectionHub.h"

#include <QObject>

#include <memory>

class CardGrid;
class CardTree;
class GridRefresh;
class MainChrome;
class ParcelIncrement;
class ParcelLocator;
class QSqlQuery;
class QTableView;
class QTreeWidget;
class TabControl;
struct ProgramState;

class ParcelBrowser : public QObject, public ParcelServices, public CardServices {
    Q_OBJECT
public:
    // The main window's controls the parcel subsystem works on.
    struct Controls {
        QTreeWidget *trvCard = nullptr;
        QTableView *dgCards = nullptr;
        TabControl *tabPlugIns = nullptr;
        QTableView *grdMaintenance = nullptr;
        QTableView *grdCtParcels = nullptr;
    };
    // peers: the other subsystems' services it calls; a missing one does
    // nothing.
    ParcelBrowser(ProgramState &state, const Controls &controls, MainChrome &chrome,
                  const ServicePeers &peers);
    ~ParcelBrowser() override;

    CardTree &Tree() const { return *m_tree; }
    CardGrid &Grid() const { return *m_grid; }

    // ParcelServices
    bool SetGridColumns(const QList<ParcelGridColumn> &columns) override;
    void InitCardTree() override;
    void CreateRecordStyles() override;
    void UpdateGridSelection() override;
    bool RequeryAndSelectParcels(const QList<long> &ids) override;
    void CreateBlockFolder(const QString &pin) override;
    void RefreshGrids() override;
    void RefreshParcels(const QSet<long> &parcelIds) override;
    void ParcelsSelectedFromMap(const QString &list, bool isPinList) override;
    void ParcelSelectSingleRow(const QString &value, bool byPin) override;
    QString GetSelectedTreePin() override;
    void ToggleGridFilterBar(bool show) override;
    void DoParcelIncrement() override;
    void ShowSearch() override;
    QString CurrentPin() override;
    QList<SelectedParcel> SelectedParcels() override;
    ParcelRows GridRows() override;
    ParcelRows SelectedRows() override;
    QList<long> SelectedParcelIds() override;
    ParcelRows RowsOfParcels(const QList<long> &parcelIds) override;
    int GridRowCount() override;
    QString SelectedFolderKey() override;
    long CurrentParcelId() override;
    long PickExistingParcels(const QString &caption, QStringList &checkedIds, const QStringList &disabledIds,
                             QString &ids) override;
    QString NextParcelNumber(const QString &pin, int segmentIndex, bool nextAvailable) override;
    bool ReadsPending() const override;

    // CardServices
    bool MayLeaveParcel() override;
    void FollowGridSelection() override;
    void UpdateTaskTabGrid(int tabIndex, bool askFilter) override;
    bool ParcelHasGenealogy(long parcelId) override;
    QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override;
    QSet<long> FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &pinPrefix) override;
    QString FolderParcelsWithGenealogyStatement(const QString &pinPrefix) override;
    QString LinkedViewParentField(int tabIndex) override;
    bool LinkedViewHasRecord(int tabIndex, const QString &value) override;
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override;
    void GenealogyReport(const QString &pin) override;
    // Shows the tree's or the grid's menu through the main window and runs
    // the command of the chosen item.
    void ShowPopup(frmMenus &menu, const QPoint &globalPos) override;

    // The pop-up menus' commands.
    void mnuCreateFolder_Click();
    void mnuIncrementSingle_Click();
    void mnuIncrementMultiple_Click();
    void ChangeParcelType(long newType);

private:
    // What lies in the register's place is no register: its folders and
    // rows are no longer shown.
    void registerGone(const QString &connection);
    void recountOpenedFolder();
    SelectionHub::Hooks hubHooks();
    GridRefresh refresh();
    // Runs the selection hub with the right-hand pages on that parcel.
    void UpdateGridSelection(long shownParcel);
    // The hub after the grid's rows were read again.
    void followGridAfterReading();
    ParcelLocator locator();
    ParcelIncrement increment();
    int viewRowOfParcel(long parcelId) const;
    long parcelIdAtViewRow(int row) const;
    // The PIN of a parcel the grid holds; empty for another.
    QString pinOf(long parcelId) const;
    QString rowText(int sourceRow, const QString &column) const;
    void showNewParcel(const QString &pin, bool gridWasEmpty);
    void showSearchRows(QSqlQuery &rows, const QString &sql);

    ProgramState &m_state;
    Controls m_controls;
    MainChrome &m_chrome;
    ServicePeers m_peers;
    // The window's last map selection; the tree and the grid read it.
    MapSelection m_mapSelection;
    std::unique_ptr<CardTree> m_tree;
    std::unique_ptr<CardGrid> m_grid;
    std::unique_ptr<SelectionHub> m_hub;
    RecordStyles m_styles;
    // The grid's current parcel when the selection hub last ran: the one the
    // right-hand pages show (a move of the cursor alone leaves them on it).
    long m_shownParcel = 0;
};
