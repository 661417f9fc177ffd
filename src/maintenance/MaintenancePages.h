#pragma once

// Record maintenance in the main window: the grid view and the controls
// view, both showing the parcel that is current in the parcel grid, their
// save buttons "cmdMaintSave0" and "cmdMaintSave1" (frmStart.cmdMaintSave_Click)
// and the view toggle. The other subsystems it reaches are its peers.

#include "base/services/MaintenanceServices.h"
#include "maintenance/MaintenanceSave.h"
#include "maintenance/ParcelRead.h"

#include <QObject>

#include <memory>

class MainChrome;
class MaintenanceControlsView;
class MaintenanceGridView;
class QPushButton;
class QTableView;
class QWidget;
class TabControl;
struct ProgramState;

class MaintenancePages : public QObject, public MaintenanceServices {
    Q_OBJECT
public:
    struct Controls {
        TabControl *tabPlugIns = nullptr;
        QTableView *grdMaintenance = nullptr;
        QWidget *elaMaintControls = nullptr;
        QPushButton *cmdMaintSave[2] = {nullptr, nullptr};
    };
    // The parcel browser gives the parcel grid's current parcel, and after
    // a save re-reads the grid with that parcel current (its selection hub
    // binds the shown page again); the save reaches the map link and the
    // outside data (see MaintenanceSave).
    MaintenancePages(ProgramState &state, const Controls &controls, const MainChrome &chrome,
                     const ServicePeers &peers, QObject *parent = nullptr);
    ~MaintenancePages() override;

    void ClearDynamicControls() override;
    void BuildMaintenanceControls(const FieldDefinitions *fields, const ControlPosition *saveButton) override;
    void BuildMaintenanceGrid(const FieldDefinitions *fields) override;
    void BindMaintenanceGrid() override;
    void BindMaintenanceControls() override;
    void mnuToggleView_Click(const QString &caption) override;

    // A click of save button 0 (grid view) or 1 (controls view).
    MaintenanceSave::Outcome cmdMaintSave_Click(int index);

    MaintenanceGridView &GridView() const { return *m_grid; }
    MaintenanceControlsView &ControlsView() const { return *m_controls; }

private:
    // The current parcel's row, read afresh; empty after a reported error.
    ParcelRead currentRow(const char *procedure);
    // The fields a view collected, each with the comparison copy read.
    static void attachCopies(QList<MaintenanceField> &fields, const ParcelRead &read);
    bool linked(const ParcelRows &row) const;
    qint64 parcelId(const ParcelRows &row) const;

    ProgramState &m_state;
    Controls m_c;
    const MainChrome &m_chrome;
    ServicePeers m_peers;
    MaintenanceGridView *m_grid = nullptr;
    MaintenanceControlsView *m_controls = nullptr;
    // The row each view (grid 0, controls 1) was bound from: the values the
    // clerk read, which a save expects the parcel still to hold.
    ParcelRead m_read[2];
};
