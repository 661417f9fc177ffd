#include "maintenance/MaintenancePages.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/modMessaging.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterCopy.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/ParcelServices.h"
#include "maintenance/MaintenanceControlsView.h"
#include "maintenance/MaintenanceGridView.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WaitCursor.h"

#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

MaintenancePages::MaintenancePages(ProgramState &state, const Controls &controls, const MainChrome &chrome,
                                   const ServicePeers &peers, QObject *parent)
    : QObject(parent), m_state(state), m_c(controls), m_chrome(chrome), m_peers(peers)
{
    m_grid = new MaintenanceGridView(m_state, *m_c.grdMaintenance, *m_c.cmdMaintSave[0], this);
    m_controls = new MaintenanceControlsView(m_state, *m_c.elaMaintControls, *m_c.cmdMaintSave[1], this);
    const void *owners[2] = {m_grid, m_controls};
    for (int i = 0; i < 2; ++i) {
        m_c.cmdMaintSave[i]->setEnabled(false);
        connect(m_c.cmdMaintSave[i], &QPushButton::clicked, this, [this, i] { cmdMaintSave_Click(i); });
        m_copy[i] = new RegisterCopy(*m_state.registerWrites, owners[i], this);
        connect(m_copy[i], &RegisterCopy::Touched, this, [this, i] { written(i); });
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

ParcelRead MaintenancePages::readRow(qint64 parcelId, const char *procedure, bool *refused)
{
    try {
        return ParcelRowReader::Read(m_state, parcelId);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, procedure, {.notShown = QStringLiteral("the parcel's record")});
        if (refused)
            *refused = true;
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

bool MaintenancePages::hasEdits(int index) const
{
    return index == 0 ? m_grid->HasEdits() : m_controls->HasEdits();
}

QStringList MaintenancePages::editedFields(int index) const
{
    return index == 0 ? m_grid->EditedFields() : m_controls->EditedFields();
}

bool MaintenancePages::merge(ParcelRead &read, const ParcelRead &earlier, const QStringList &edited) const
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    bool current = true;
    for (const QString &field : edited) {
        const QVariant before = earlier.compared.Value(0, field);
        const QVariant now = read.compared.Value(0, field);
        if (before.isNull() == now.isNull() && dialect.VariantToText(before) == dialect.VariantToText(now))
            continue;
        read.values.SetValue(0, field, earlier.values.Value(0, field));
        read.compared.SetValue(0, field, before);
        current = false;
    }
    return current;
}

bool MaintenancePages::shownParcelGone(int index, qint64 id, const ParcelRead &read, const char *procedure)
{
    const qint64 shownId = parcelId(m_read[index].values);
    if (shownId <= 0 || !hasEdits(index))
        return false;
    if (id == shownId)
        return read.IsEmpty();
    // The page leaves the parcel for another: it was deleted meanwhile when
    // a write touched it and it can no longer be read.
    return m_copy[index]->Changed() && readRow(shownId, procedure).IsEmpty();
}

QList<MaintenanceField> MaintenancePages::collect(int index) const
{
    const ParcelRead &read = m_read[index];
    return index == 0
               ? m_grid->CollectFields([&read](const QString &name) { return read.values.Value(0, name); })
               : m_controls->CollectFields(read.values);
}

void MaintenancePages::tellEditsLost(int index)
{
    const ParcelRead &read = m_read[index];
    const QList<MaintenanceField> fields = collect(index);
    QStringList lines;
    for (const MaintenanceField &f : fields) {
        if (!f.edited || !f.field)
            continue;
        const QString name = f.field->Caption().isEmpty() ? f.field->ColumnName() : f.field->Caption();
        lines << name + ": \"" + f.shown + "\"";
    }
    const QString pin = m_state.sqlDialect->PinToText(read.values.Value(0, m_state.colPin));
    modMessaging::ShowWarning(m_state, GoneEditsMessage(pin, lines, m_copy[index]->ChangedBy()),
                              QStringLiteral("Parcel Deleted"));
}

QString MaintenancePages::GoneEditsMessage(const QString &pin, const QStringList &fieldLines,
                                           const QStringList &changedBy)
{
    QString text = MaintenanceSave::ChangedByText(changedBy) + QStringLiteral(" has deleted the parcel ") +
                   pin +
                   QStringLiteral(" since it was shown here. What was typed in these fields could not be "
                                  "saved, because the parcel is gone:");
    for (const QString &line : fieldLines)
        text += QStringLiteral("\r\n") + line;
    return text;
}

void MaintenancePages::bind(int index, qint64 id, const char *procedure)
{
    bool refused = false;
    ParcelRead read = readRow(id, procedure, &refused);
    // A parcel that could not be read (the register was busy; the clerk was
    // told) is not taken for deleted: the page showing it stays as it is,
    // the clerk's edits with it, and the next look reads it again.
    if (refused && id > 0 && id == parcelId(m_read[index].values))
        return;
    // The edits of a parcel deleted meanwhile cannot be saved: the clerk is
    // told what was typed before the page lets it go.
    if (!refused && shownParcelGone(index, id, read, procedure))
        tellEditsLost(index);
    const bool same = id > 0 && id == parcelId(m_read[index].values) && !read.IsEmpty();
    // Another look at the parcel the user is editing (a refresh, another
    // page and back, another command's write) keeps the edits: an edited
    // field changed meanwhile keeps the value the user saw, and its save
    // is refused with what changed.
    const bool keep = same && hasEdits(index);
    const bool isLinked = linked(read.values);
    QList<MaintenanceField> dropped;
    if (index == 0 && keep)
        dropped = m_grid->RebindMaintenanceGrid(read.values, isLinked);
    else if (index == 0)
        m_grid->BindMaintenanceGrid(read.values, isLinked);
    else if (keep)
        dropped = m_controls->RebindMaintenanceControls(read.values, isLinked);
    else
        m_controls->BindMaintenanceControls(read.values, isLinked);
    const bool current = !keep || merge(read, m_read[index], editedFields(index));
    RegisterCopy &copy = *m_copy[index];
    if (!dropped.isEmpty())
        showDropped(dropped, copy.ChangedBy());
    m_read[index] = read;
    if (!same)
        copy.Release();
    copy.HoldParcels(read.IsEmpty() ? QSet<long>() : QSet<long>{long(id)});
    if (current)
        copy.Refreshed();
}

void MaintenancePages::showDropped(const QList<MaintenanceField> &dropped, const QStringList &changedBy)
{
    QStringList lines;
    for (const MaintenanceField &f : dropped) {
        const QString name = !f.field                       ? QString()
                             : f.field->Caption().isEmpty() ? f.field->ColumnName()
                                                            : f.field->Caption();
        lines << name + ": \"" + f.shown + "\"";
    }
    modMessaging::ShowWarning(m_state, DroppedEditsMessage(lines, changedBy),
                              QStringLiteral("Parcel Changed"));
}

QString MaintenancePages::DroppedEditsMessage(const QStringList &fieldLines, const QStringList &changedBy)
{
    QString text = MaintenanceSave::ChangedByText(changedBy) +
                   QStringLiteral(" has changed this parcel since it was shown here. These fields can no "
                                  "longer be edited, and what was typed in them was not kept:");
    for (const QString &line : fieldLines)
        text += QStringLiteral("\r\n") + line;
    return text;
}

bool MaintenancePages::shown(int index) const
{
    const TabControl *tabs = m_c.tabPlugIns;
    return tabs && tabs->TabKey(tabs->CurrTab()) == (index == 0 ? QLatin1String("MaintenanceGridTab")
                                                                : QLatin1String("MaintenanceControlsTab"));
}

void MaintenancePages::written(int index)
{
    // A hidden view reads the parcel again when it is shown.
    const qint64 id = parcelId(m_read[index].values);
    if (id > 0 && shown(index))
        bind(index, id, bindProcedure(index));
}

const char *MaintenancePages::bindProcedure(int index)
{
    return index == 0 ? "frmStart.BindMaintenanceGrid" : "frmStart.BindMaintenanceControls";
}

void MaintenancePages::BindMaintenanceGrid()
{
    bind(0, m_peers.parcels ? qint64(m_peers.parcels->CurrentParcelId()) : 0, bindProcedure(0));
}

void MaintenancePages::BindMaintenanceControls()
{
    bind(1, m_peers.parcels ? qint64(m_peers.parcels->CurrentParcelId()) : 0, bindProcedure(1));
}

bool MaintenancePages::MayLeavePage()
{
    return mayLeave(0) && mayLeave(1);
}

QString MaintenancePages::LeaveQuestion(const QString &pin)
{
    return QStringLiteral("Save the changes to parcel %1?").arg(pin);
}

bool MaintenancePages::holdsUnsaved(int index)
{
    QWidget *focus = QApplication::focusWidget();
    if (index == 0 && focus && m_c.grdMaintenance->viewport()->isAncestorOf(focus))
        focus->clearFocus();
    if (!hasEdits(index))
        return false;
    const QList<MaintenanceField> fields = collect(index);
    return std::any_of(fields.begin(), fields.end(),
                       [](const MaintenanceField &f) { return f.field && f.edited && f.stored != f.shown; });
}

bool MaintenancePages::mayLeave(int index)
{
    const qint64 id = parcelId(m_read[index].values);
    if (id <= 0 || !holdsUnsaved(index))
        return true;
    // A parcel deleted meanwhile cannot be saved: the clerk is told which
    // and what was typed, while the page still shows it, and the page lets
    // it go.
    if (parcelGone(id)) {
        tellEditsLost(index);
        discard(index);
        return true;
    }
    const QString pin = m_state.sqlDialect->PinToText(m_read[index].values.Value(0, m_state.colPin));
    switch (m_state.prompter->askSaveDiscardCancel(m_state.productTitle, LeaveQuestion(pin))) {
    case DialogResult::Yes:
        // A save that kept nothing or only part (refused, declined, a map
        // that would not let a field be edited) keeps the clerk on the page
        // with every typed value it did not write.
        cmdMaintSave_Click(index);
        return m_allWritten[index];
    case DialogResult::No:
        discard(index);
        return true;
    default:
        return false;
    }
}

bool MaintenancePages::parcelGone(qint64 id) const
{
    // A read that fails says nothing here: the save the clerk may choose
    // reads the parcel again and tells.
    try {
        return ParcelRowReader::Read(m_state, id).IsEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

void MaintenancePages::discard(int index)
{
    const qint64 id = parcelId(m_read[index].values);
    QWidget *focus = QApplication::focusWidget();
    const QWidget *page = index == 0 ? static_cast<QWidget *>(m_c.grdMaintenance) : m_c.elaMaintControls;
    if (focus && page->isAncestorOf(focus))
        focus->clearFocus();
    m_read[index] = {};
    bind(index, id, bindProcedure(index));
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
    if (index != 0 && index != 1)
        return MaintenanceSave::Outcome::Unchanged;
    m_allWritten[index] = false;
    // The save writes the parcel the view shows, wherever the parcel grid's
    // cursor went since.
    const qint64 id = parcelId(m_read[index].values);
    if (id <= 0)
        return MaintenanceSave::Outcome::Unchanged;
    const ParcelRead row = readRow(id, "frmStart.cmdMaintSave_Click");
    // An edit still open in a cell is handed to the grid when its editor
    // loses the focus.
    QWidget *focus = QApplication::focusWidget();
    if (index == 0 && focus && m_c.grdMaintenance->viewport()->isAncestorOf(focus))
        focus->clearFocus();
    // The edits are compared with the row as the view read it, and written
    // only while the parcel still holds those values.
    const ParcelRead &read = m_read[index];
    QList<MaintenanceField> fields = collect(index);
    attachCopies(fields, read);
    // Its own write is announced with the view as the writer: the other
    // view hears it.
    MaintenanceSave save(m_state, m_chrome, m_peers,
                         index == 0 ? static_cast<const void *>(m_grid) : m_controls);
    save.SetChangedBy(m_copy[index]->ChangedBy());
    const MaintenanceSave::Outcome outcome =
        save.Save(id, linked(row.IsEmpty() ? read.values : row.values), fields);
    afterSave(index, save, outcome);
    return outcome;
}

void MaintenancePages::afterSave(int index, const MaintenanceSave &save, MaintenanceSave::Outcome outcome)
{
    using Outcome = MaintenanceSave::Outcome;
    const qint64 id = parcelId(m_read[index].values);
    const bool wrote = outcome == Outcome::Written || outcome == Outcome::Unchanged;
    m_allWritten[index] = wrote && save.LeftOut().isEmpty();
    // Another clerk's or command's change was shown: the edits stay on the
    // page, and the next save expects what is stored now.
    if (outcome == Outcome::Changed) {
        m_read[index] = save.CurrentRow();
        m_copy[index]->Refreshed();
    }
    // A refused, failed or declined save keeps every typed value on the page.
    if (!wrote)
        return;
    if (m_allWritten[index]) {
        // The page shows what is stored, bound afresh.
        m_read[index] = {};
    } else {
        // What the save left out stays typed; the fields written take the
        // stored values as the parcel is read again.
        QStringList written = editedFields(index);
        for (const QString &field : save.LeftOut())
            written.removeAll(field);
        if (index == 0)
            m_grid->Unedit(written);
        else
            m_controls->Unedit(written);
    }
    if (m_peers.parcels)
        m_peers.parcels->RequeryAndSelectParcels({long(id)});
}
