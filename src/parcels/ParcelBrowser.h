#pragma once

// The parcel subsystem in the main window: the folder tree "trvCard" and the
// parcel grid "dgCards" with the selection hub, the grid refresh, locating,
// the increment, the search and the commands of their pop-up menus. It
// serves the main window (ParcelServices) and is what the tree and the grid
// reach of the rest of the program (CardServices).

#include "parcels/CardServices.h"
#include "parcels/ParcelServices.h"
#include "parcels/SelectionHub.h"
#include "taskstore/LegacyTaskRecorder.h"
#include "base/RecordStyles.h"

#include <QObject>

#include <memory>

class CardGrid;
class CardTree;
class GridRefresh;
class QSqlQuery;
class ParcelIncrement;
class ParcelLocator;
class frmStart;
struct ProgramState;

class ParcelBrowser : public QObject, public ParcelServices, public CardServices {
    Q_OBJECT
public:
    ParcelBrowser(ProgramState &state, frmStart &window);
    ~ParcelBrowser() override;

    CardTree &Tree() const { return *m_tree; }
    CardGrid &Grid() const { return *m_grid; }

    // ParcelServices
    void SetGridColumns(QTableView &dgCards, const QList<ParcelGridColumn> &columns) override;
    void InitCardTree() override;
    void CreateRecordStyles() override;
    void UpdateGridSelection() override;
    void RefreshGrids() override;
    void ParcelsSelectedFromMap(const QString &list, bool isPinList) override;
    void ParcelSelectSingleRow(const QString &value, bool byPin) override;
    QString GetSelectedTreePin() override;
    void ToggleGridFilterBar(bool show) override;
    void DoParcelIncrement() override;
    void ShowSearch() override;
    QString CurrentPin() override;
    QList<ToolCommands::SelectedParcel> SelectedParcels() override;

    // CardServices
    void UpdateTaskTabGrid(int tabIndex, bool askFilter) override;
    bool ParcelHasGenealogy(long parcelId) override;
    QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override;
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
    SelectionHub::Hooks hubHooks();
    LegacyTaskRecorder::Hooks recorderHooks();
    GridRefresh refresh();
    ParcelLocator locator();
    ParcelIncrement increment();
    int viewRowOfParcel(long parcelId) const;
    long parcelIdAtViewRow(int row) const;
    QString rowText(int sourceRow, const QString &column) const;
    void showNewParcel(const QString &pin, bool gridWasEmpty);
    void showSearchRows(QSqlQuery &rows, const QString &sql);

    ProgramState &m_state;
    frmStart &m_window;
    std::unique_ptr<CardTree> m_tree;
    std::unique_ptr<CardGrid> m_grid;
    std::unique_ptr<SelectionHub> m_hub;
    std::unique_ptr<LegacyTaskRecorder> m_recorder;
    RecordStyles m_styles;
};
