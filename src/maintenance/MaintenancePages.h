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
class RegisterCopy;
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
    bool MayLeavePage() override;

    // A click of save button 0 (grid view) or 1 (controls view).
    MaintenanceSave::Outcome cmdMaintSave_Click(int index);

    MaintenanceGridView &GridView() const { return *m_grid; }
    MaintenanceControlsView &ControlsView() const { return *m_controls; }

    // The warning when the parcel read again takes edits from the page: the
    // fields that can no longer be edited, each with what was typed.
    static QString DroppedEditsMessage(const QStringList &fieldLines, const QStringList &changedBy);
    // The warning when the shown parcel, with edits on the page, was deleted
    // by another command or clerk: a line per edited field with what was
    // typed ("Old Number: \"12\"").
    // The question before the page leaves a parcel with typed values.
    static QString LeaveQuestion(const QString &pin);
    static QString GoneEditsMessage(const QString &pin, const QStringList &fieldLines,
                                    const QStringList &changedBy);

private:
    // The parcel's row, read afresh; empty after a reported error, which
    // sets refused when given.
    ParcelRead readRow(qint64 parcelId, const char *procedure, bool *refused = nullptr);
    // Binds a view (grid 0, controls 1) to the parcel. The parcel it shows
    // already, with the user's edits on it, is read again keeping them.
    void bind(int index, qint64 parcelId, const char *procedure);
    bool hasEdits(int index) const;
    // Whether a typed value of the view differs from the value stored; an
    // edit still open in a grid cell is handed to the grid first.
    bool holdsUnsaved(int index);
    // Asks about the view's typed values; true when the page may go on.
    bool mayLeave(int index);
    // Whether the parcel can no longer be found in the register.
    bool parcelGone(qint64 id) const;
    // The view shows its parcel as stored, its typed values given up.
    void discard(int index);
    // The save's outcome on the view: what it did not write stays typed.
    void afterSave(int index, const MaintenanceSave &save, MaintenanceSave::Outcome outcome);
    static const char *bindProcedure(int index);
    QStringList editedFields(int index) const;
    // The row read again, but for each edited field whose value another
    // write changed meanwhile: that one keeps the value the user saw, so
    // that the save is refused with what changed. False when there is one.
    bool merge(ParcelRead &read, const ParcelRead &earlier, const QStringList &edited) const;
    // Another command wrote the view's parcel: the shown view reads it again.
    void written(int index);
    void showDropped(const QList<MaintenanceField> &dropped, const QStringList &changedBy);
    // Whether the parcel the view shows, with edits on it, is gone: the read
    // for the bind found nothing, or the view leaves it for another after a
    // write touched it and it can no longer be read.
    bool shownParcelGone(int index, qint64 id, const ParcelRead &read, const char *procedure);
    // Tells the clerk which parcel went and what was typed on the view.
    void tellEditsLost(int index);
    // The view's typed fields, each as the save would take it.
    QList<MaintenanceField> collect(int index) const;
    bool shown(int index) const;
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
    // Each view's parcel as a copy of the register: it hears the writes of
    // other commands and of the other view.
    RegisterCopy *m_copy[2] = {nullptr, nullptr};
    // Whether each view's last save wrote every typed value.
    bool m_allWritten[2] = {false, false};
};
