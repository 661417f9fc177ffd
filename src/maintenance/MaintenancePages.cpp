#include "maintenance/MaintenancePages.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/ParcelServices.h"
#include "maintenance/MaintenanceControlsView.h"
#include "maintenance/MaintenanceGridView.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

MaintenancePages::MaintenancePages(ProgramState &state, const Controls &controls, const MainChrome &chrome,
                                   const ServicePeers &peers, QObject *parent)
    : QObject(parent), m_state(state), m_c(controls), m_chrome(chrome), m_peers(peers)
{
    m_grid = new MaintenanceGridView(m_state, *m_c.grdMaintenance, *m_c.cmdMaintSave[0], this);
    m_controls = new MaintenanceControlsView(m_state, *m_c.elaMaintControls, *m_c.cmdMaintSave[1], this);
    for (int i = 0; i < 2; ++i) {
        m_c.cmdMaintSave[i]->setEnabled(false);
        connect(m_c.cmdMaintSave[i], &QPushButton::clicked, this, [this, i] { cmdMaintSave_Click(i); });
    }
}

MaintenancePages::~MaintenancePages() = default;

void MaintenancePages::ClearDynamicControls()
{
    m_controls->ClearDynamicControls();
}

void MaintenancePages::BuildMaintenanceControls(const FieldDefinitions *fields,
                                                const ControlPosition *saveButton)
{
    m_controls->BuildMaintenanceControls(fields, saveButton);
}

void MaintenancePages::BuildMaintenanceGrid(const FieldDefinitions *fields)
{
    m_grid->BuildMaintenanceGrid(fields);
}

bool MaintenancePages::linked(const ParcelRows &row) const
{
    if (row.IsEmpty() || !m_state.sqlDialect)
        return false;
    const QString status = m_state.sqlDialect->VariantToText(row.Value(0, m_state.colStatus));
    return IsLinked(status);
}

qint64 MaintenancePages::parcelId(const ParcelRows &row) const
{
    if (row.IsEmpty())
        return 0;
    bool whole = false;
    const qint64 id = row.Value(0, m_state.colParcelID).toLongLong(&whole);
    return whole ? id : 0;
}

ParcelRows MaintenancePages::currentRow(const char *procedure)
{
    try {
        const qint64 current = m_peers.parcels ? qint64(m_peers.parcels->CurrentParcelId()) : 0;
        return ParcelRowReader::Read(m_state, current);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, procedure);
        return {};
    }
}

void MaintenancePages::BindMaintenanceGrid()
{
    const ParcelRows row = currentRow("frmStart.BindMaintenanceGrid");
    m_read[0] = row;
    m_grid->BindMaintenanceGrid(row, linked(row));
}

void MaintenancePages::BindMaintenanceControls()
{
    const ParcelRows row = currentRow("frmStart.BindMaintenanceControls");
    m_read[1] = row;
    m_controls->BindMaintenanceControls(row, linked(row));
}

void MaintenancePages::mnuToggleView_Click(const QString &caption)
{
    TabControl *tabs = m_c.tabPlugIns;
    int shown = -1;
    if (caption == "Show Maintenance Controls View")
        shown = 1;
    else if (caption == "Show Maintenance Grid View")
        shown = 0;
    if (shown < 0 || !tabs)
        return;
    tabs->SetTabVisible(shown, true);
    tabs->SetTabVisible(1 - shown, false);
    tabs->SetCurrTab(shown);
}

MaintenanceSave::Outcome MaintenancePages::cmdMaintSave_Click(int index)
{
    const WaitCursor wait;
    const ParcelRows row = currentRow("frmStart.cmdMaintSave_Click");
    const qint64 id = parcelId(row);
    if (id <= 0 || (index != 0 && index != 1))
        return MaintenanceSave::Outcome::Unchanged;
    // An edit still open in a cell is handed to the grid when its editor
    // loses the focus.
    QWidget *focus = QApplication::focusWidget();
    if (index == 0 && focus && m_c.grdMaintenance->viewport()->isAncestorOf(focus))
        focus->clearFocus();
    // The edits are compared with the row as the view read it, and written
    // only while the parcel still holds those values.
    const ParcelRows &read = parcelId(m_read[index]) == id ? m_read[index] : row;
    const QList<MaintenanceField> fields =
        index == 0 ? m_grid->CollectFields([&read](const QString &name) { return read.Value(0, name); })
                   : m_controls->CollectFields(read);
    MaintenanceSave save(m_state, m_chrome, m_peers);
    const MaintenanceSave::Outcome outcome = save.Save(id, linked(row), fields);
    // Another clerk's change was shown: the edits stay on the page, and the
    // next save expects what is stored now.
    if (outcome == MaintenanceSave::Outcome::Changed)
        m_read[index] = save.CurrentRow();
    // A failed save keeps the user's edits on the page; otherwise the page
    // shows what is stored.
    if (outcome != MaintenanceSave::Outcome::Failed && outcome != MaintenanceSave::Outcome::Changed &&
        m_peers.parcels)
        m_peers.parcels->RequeryAndSelectParcels({long(id)});
    return outcome;
}
