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

ParcelRead MaintenancePages::currentRow(const char *procedure)
{
    try {
        const qint64 current = m_peers.parcels ? qint64(m_peers.parcels->CurrentParcelId()) : 0;
        return ParcelRowReader::Read(m_state, current);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, procedure);
        return {};
    }
}

void MaintenancePages::attachCopies(QList<MaintenanceField> &fields, const ParcelRead &read)
{
    for (MaintenanceField &f : fields) {
        const QVariant copy = f.field ? read.compared.Value(0, f.field->ColumnName()) : QVariant();
        if (copy.isValid())
            f.read = copy;
    }
}

void MaintenancePages::BindMaintenanceGrid()
{
    m_read[0] = currentRow("frmStart.BindMaintenanceGrid");
    m_grid->BindMaintenanceGrid(m_read[0].values, linked(m_read[0].values));
}

void MaintenancePages::BindMaintenanceControls()
{
    m_read[1] = currentRow("frmStart.BindMaintenanceControls");
    m_controls->BindMaintenanceControls(m_read[1].values, linked(m_read[1].values));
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
    const ParcelRead row = currentRow("frmStart.cmdMaintSave_Click");
    const qint64 id = parcelId(row.values);
    if (id <= 0 || (index != 0 && index != 1))
        return MaintenanceSave::Outcome::Unchanged;
    // An edit still open in a cell is handed to the grid when its editor
    // loses the focus.
    QWidget *focus = QApplication::focusWidget();
    if (index == 0 && focus && m_c.grdMaintenance->viewport()->isAncestorOf(focus))
        focus->clearFocus();
    // The edits are compared with the row as the view read it, and written
    // only while the parcel still holds those values.
    const ParcelRead &read = parcelId(m_read[index].values) == id ? m_read[index] : row;
    QList<MaintenanceField> fields =
        index == 0
            ? m_grid->CollectFields([&read](const QString &name) { return read.values.Value(0, name); })
            : m_controls->CollectFields(read.values);
    attachCopies(fields, read);
    MaintenanceSave save(m_state, m_chrome, m_peers);
    const MaintenanceSave::Outcome outcome = save.Save(id, linked(row.values), fields);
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
