#include "maplink/ParcelLifeCycle.h"

#include "maplink/MapLink.h"
#include "base/text/MapLinkMessage.h"
#include "platform/linking/MapReplyStatus.h"
#include "maplink/ParcelRowValues.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/db/BusyEvent.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LostConnection.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "platform/db/QueryRows.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/sql/HeldRow.h"
#include "base/sql/modSQL.h"
#include "base/sql/JudgedParcels.h"
#include "base/sql/WritableRegister.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>
#include <utility>

namespace {

const char *const LineBreak = ErrorText::LineBreak;
// The command that asks the map, as the refusal of another's question names it.
const QString RetireCommand = QStringLiteral("Retire");
// The other tools, as their announced writes name them.
const QString UnRetireCommand = QStringLiteral("Unretire");
const QString DeleteCommand = QStringLiteral("Delete Unknown");
// Why a parcel read by the grid is no longer as a command judged it.
const QString AlreadyRetired = QStringLiteral("already retired");
const QString AlreadyUnRetired = QStringLiteral("already un-retired");
const QString LinkedMeanwhile = QStringLiteral("linked meanwhile");
const QString GenealogyMeanwhile = QStringLiteral("in a task with genealogy meanwhile");

} // namespace

ParcelLifeCycle::ParcelLifeCycle(ProgramState &state, MapLink &link, MapLinkWindow &window)
    : m_state(state), m_sql(state), m_link(link), m_window(window)
{
}

QList<ParcelLifeCycle::Parcel>
ParcelLifeCycle::stillAsJudged(const QList<Parcel> &parcels, const JudgedParcels::Judge &judge,
                               QList<JudgedParcels::PassedOver> &passedOver) const
{
    QList<JudgedParcels::Parcel> judged;
    for (const Parcel &p : parcels)
        judged << JudgedParcels::Parcel{p.id, p.pin};
    QList<Parcel> still;
    for (const JudgedParcels::Parcel &p : JudgedParcels::StillAsJudged(m_state, judged, judge, passedOver))
        still << Parcel{p.id, p.pin};
    return still;
}

QString ParcelLifeCycle::withPassedOver(const QString &message,
                                        const QList<JudgedParcels::PassedOver> &passedOver)
{
    if (passedOver.isEmpty())
        return message;
    const QString passed = JudgedParcels::Message(passedOver);
    return message.isEmpty() ? passed : message + LineBreak + passed;
}

QString ParcelLifeCycle::idList(const QList<Parcel> &parcels) const
{
    QList<qint64> ids;
    for (const Parcel &p : parcels)
        ids << p.id;
    return ProjectSql::IdList(ids);
}

void ParcelLifeCycle::checkTaken(const QList<Parcel> &parcels,
                                 const QList<std::pair<QString, QVariant>> &written,
                                 const QString &lastQuery) const
{
    if (written.isEmpty())
        return;
    const SqlDialect &dialect = *m_state.sqlDialect;
    // The parcels that hold every value written, a chunk at a time; only the
    // others are read again field by field, for the message.
    QStringList terms;
    QVariantList values;
    for (const auto &[column, value] : written) {
        terms << m_sql.Quoted(column) + (value.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral("=?"));
        if (!value.isNull())
            values << value;
    }
    QList<qint64> ids;
    for (const Parcel &p : parcels)
        ids << p.id;
    QSet<qint64> holding;
    for (const QList<qint64> &chunk : HeldRow::Chunks(ids)) {
        QSqlQuery rows = m_sql.Select(
            m_sql.Convert(m_sql.Filled("SELECT {colParcelID} FROM {tblParcels} WHERE {colParcelID} IN (") +
                          ProjectSql::IdList(chunk) + ") AND " + terms.join(" AND ")),
            values);
        while (QueryRows::Next(rows))
            holding.insert(rows.value(0).toLongLong());
    }
    QStringList pins, lines;
    for (const Parcel &p : parcels) {
        if (holding.contains(p.id))
            continue;
        QSqlRecord now;
        QStringList kept;
        for (const auto &[column, value] : written) {
            if (HeldRow::Holds(m_state, "{tblParcels}", "{colParcelID}", p.id, m_sql.Quoted(column), value))
                continue;
            if (now.isEmpty())
                now = HeldRow::ParcelRecord(m_state, p.id);
            const QVariant held = now.value(column);
            kept << column + (parcels.size() > 1 ? " of " + p.pin : QString()) + " is still " +
                        (held.isNull() ? QString(NullText) : "\"" + dialect.VariantToText(held) + "\"") +
                        ", not \"" + dialect.VariantToText(value) + "\".";
        }
        if (!kept.isEmpty()) {
            pins << p.pin;
            lines << kept;
        }
    }
    if (pins.isEmpty())
        return;
    throw DatabaseError(
        ErrorNumber::Unnumbered,
        HeldRow::KeptText((pins.size() > 1 ? "the parcels " : "the parcel ") + pins.join(", "), lines),
        lastQuery);
}

ParcelLifeCycle::Recorded ParcelLifeCycle::closeEarlierTransactions(const QList<Parcel> &parcels,
                                                                    long transTypeId)
{
    Recorded recorded;
    // The tasks whose transactions are closed here, for the announcement.
    {
        QSqlQuery read = m_sql.Select(
            m_sql.Convert(
                m_sql.Filled("SELECT DISTINCT {colTransactionsTaskID} FROM {tblTransactions} WHERE "
                             "{colTransactionsTypeID} = ? AND {colTransactionsTimeClose} IS NULL AND "
                             "{colTransactionsMasterID} IN (") +
                idList(parcels) + ")"),
            {qlonglong(transTypeId)});
        while (QueryRows::Next(read))
            recorded.tasks.insert(long(read.value(0).toLongLong()));
    }
    QList<qint64> ids;
    for (const Parcel &p : parcels)
        ids << p.id;
    const QSet<qint64> had = m_window.CloseOpenTransactions(transTypeId, ids, recorded.completedTasks);
    for (const Parcel &p : parcels) {
        if (had.contains(p.id))
            recorded.pendingPins << p.pin;
        else
            recorded.taskPins << p.pin;
    }
    return recorded;
}

void ParcelLifeCycle::notifyRecorded(const QList<Parcel> &parcels, const Recorded &recorded, long taskTypeId,
                                     const QString &command)
{
    RegisterWrite write;
    for (const Parcel &p : parcels)
        write.parcels.insert(long(p.id));
    write.tasks = recorded.tasks;
    for (long task : recorded.completedTasks)
        write.tasks.insert(task);
    if (!recorded.taskPins.isEmpty())
        write.tasks.insert(recorded.taskId);
    write.command = command;
    m_state.registerWrites->Announce(write);
    m_window.AnnounceCompletedTasks(recorded.completedTasks);
    if (!recorded.taskPins.isEmpty())
        m_window.LegacyTaskWritten(recorded.taskId, taskTypeId);
}

// ---- Retire

QString ParcelLifeCycle::RemovalQuestion(int failures, int total)
{
    if (total == 1)
        return QString("Unable to remove the parcel to be retired from the map.") + LineBreak +
               "Would you like to retire it anyway?";
    if (failures != 0 && failures != total)
        return "Unable to remove " + QString::number(failures) + " of the " + QString::number(total) +
               " parcels to be retired from the map." + LineBreak + "Would you like to retire them anyway?";
    return QString("Unable to remove the parcels to be retired from the map.") + LineBreak +
           "Would you like to retire them anyway?";
}

QString ParcelLifeCycle::RetireMessage(const QStringList &pending, int taskCount)
{
    if (pending.isEmpty())
        return taskCount == 1 ? "Parcel retired successfully." : "Parcels retired successfully.";
    if (pending.size() == 1) {
        if (taskCount != 0)
            return QString("Parcels retired successfully.") + LineBreak + "The parcel, " + pending.first() +
                   ", was not included in this task because it had an open retire transaction from a "
                   "previous task.";
        return QString("Parcel retired successfully.") + LineBreak +
               "A retire task was not created because the parcel had an open retire transaction from a "
               "previous "
               "task.";
    }
    if (taskCount != 0)
        return QString("Parcels retired successfully.") + LineBreak +
               "A retire task was not created for the following parcels because they all had open retire "
               "transactions from previous tasks:" +
               LineBreak + pending.join(", ");
    return QString("Parcels retired successfully.") + LineBreak +
           "A retire task was not created for any of the selected parcels because they all had open retire "
           "transactions from previous tasks.";
}

int ParcelLifeCycle::retireOnMap(QList<Parcel> &mapSet, QList<Parcel> &retireSet, QStringList &retiredOnMap,
                                 bool &failed, bool &stopped)
{
    LinkingModel &linking = m_link.Linking();
    if (!m_link.IsConnected()) {
        failed = true;
        return 0;
    }
    m_link.SendToMRLWait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit, QString(),
                         RetireCommand);
    if (linking.ReplyStatus() != MapReplyStatus::Editable) {
        failed = true;
        return 0;
    }
    const int limit =
        linking.Model() == 4 ? MapLinkMessage::FabricRetireWaitLimit : MapLinkMessage::WaitLimit;
    int failures = 0;
    // The last selected first; the set is read again from its end because
    // retired parcels leave it.
    bool sentOne = false;
    for (qsizetype i = mapSet.size() - 1; i >= 0; --i) {
        const Parcel parcel = mapSet.at(i);
        // Checked again before each further parcel: the register may have
        // become unable to keep the retirement while the map took the last.
        if (std::exchange(sentOne, true) &&
            !WritableRegister::Before(m_state, "frmStart.RetirePins",
                                      stoppedText(retiredOnMap, mapSet.mid(0, i + 1)))) {
            stopped = true;
            return failures;
        }
        m_link.SendToMRLWait(MapLinkMessage::Retire(parcel.id), limit, QString(), RetireCommand,
                             {{parcel.id, parcel.pin}});
        if (linking.ReplyStatus() == MapReplyStatus::Success) {
            mapSet.removeAt(i);
            retireSet << parcel;
            retiredOnMap << parcel.pin;
        } else {
            ++failures;
            failed = true;
        }
    }
    return failures;
}

QString ParcelLifeCycle::stoppedText(const QStringList &retiredOnMap, const QList<Parcel> &unsent)
{
    QStringList pins;
    // Named in the order they would have been sent.
    for (qsizetype i = unsent.size() - 1; i >= 0; --i)
        pins << unsent.at(i).pin;
    const QString retired = RetiredOnMapText(retiredOnMap);
    return (retired.isEmpty() ? QString() : retired + LineBreak) +
           "Retiring stopped, so these parcels were not sent to the map: " + pins.join(", ") + ".";
}

QString ParcelLifeCycle::RetiredOnMapText(const QStringList &pins)
{
    if (pins.isEmpty())
        return QString();
    return "These parcels were retired on the map but stay active here:" + QString(LineBreak) +
           pins.join(", ");
}

void ParcelLifeCycle::tellRetiredOnMap(const QStringList &pins)
{
    if (!pins.isEmpty())
        modMessaging::ShowInfo(m_state, RetiredOnMapText(pins));
}

void ParcelLifeCycle::RetirePins()
{
    const QList<ParcelRowValues> rows = ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
    if (rows.isEmpty())
        return;
    WaitCursor hourglass;
    QStringList retiredOnMap;
    try {
        const bool condoUnitsLinked =
            m_state.condoLinkingModel && m_state.condoLinkingModel->LinkCondoUnits();
        QList<Parcel> mapSet, retireSet;
        QSet<qint64> unlinkedIds;
        for (const ParcelRowValues &row : rows) {
            if (row.Linked()) {
                if (!row.Condo() || condoUnitsLinked)
                    mapSet << Parcel{row.WholeId(), row.pin};
            } else if ((row.status == "H" || row.status.isEmpty()) && row.active != "N") {
                retireSet << Parcel{row.WholeId(), row.pin};
                unlinkedIds.insert(row.WholeId());
            }
        }
        const int total = int(mapSet.size() + retireSet.size());
        if (total == 0)
            return;
        const long model = m_link.Linking().Model();
        if (model != 0 && !mapSet.isEmpty()) {
            // Another command's question waits: this one cannot wait its turn inside it.
            if (m_link.IsConnected() && !m_link.MayAsk())
                return;
            // The map is not asked for what the register cannot keep.
            if (!WritableRegister::Before(m_state, "frmStart.RetirePins"))
                return;
            bool failed = false;
            bool stopped = false;
            const int failures = retireOnMap(mapSet, retireSet, retiredOnMap, failed, stopped);
            if (stopped)
                return;
            if (failed && !modMessaging::AskYesNo(m_state, RemovalQuestion(failures, total),
                                                  "Parcel Removal Unsuccessful")) {
                tellRetiredOnMap(retiredOnMap);
                return;
            }
        }
        // The parcels the map did not retire, or all linked ones when no map
        // step ran, are retired here all the same.
        for (qsizetype i = mapSet.size() - 1; i >= 0; --i)
            retireSet << mapSet.at(i);

        m_window.SetProgressText(total > 1 ? "Retiring Pins" : "Retiring Pin");
        const QString status = (model & 4) ? "H" : "";
        Recorded recorded;
        QList<JudgedParcels::PassedOver> passedOver;
        {
            TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
            // A parcel retired meanwhile is not stamped again; one judged off
            // the map that was linked meanwhile is not retired behind the map.
            retireSet = stillAsJudged(
                retireSet,
                [this, &unlinkedIds](const HeldRecord &row) {
                    if (JudgedParcels::Text(m_state, row, m_state.colActive) == Code(ParcelActive::No))
                        return AlreadyRetired;
                    const QString now = JudgedParcels::Text(m_state, row, m_state.colStatus);
                    if (unlinkedIds.contains(row.value(m_state.colParcelID).toLongLong()) &&
                        (now == Code(ParcelStatus::Linked) || now == Code(ParcelStatus::AlsoLinked)))
                        return LinkedMeanwhile;
                    return QString();
                },
                passedOver);
            if (retireSet.isEmpty()) {
                guard.Commit();
                modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
                m_window.RefreshGrids();
                return;
            }
            recorded = closeEarlierTransactions(retireSet, m_state.retireTransTypeID);
            const QString retire =
                m_sql.Convert(m_sql.Filled("UPDATE {tblParcels} SET {colActive} = ?, {colStatus} = ?,"
                                           " {colModDate} = ? WHERE {colParcelID} IN (") +
                              idList(retireSet) + ")");
            m_sql.Change(retire, {QString(Code(ParcelActive::No)), status, modSQL::ModDateValue(m_state)});
            checkTaken(retireSet,
                       {{m_state.colActive, QString(Code(ParcelActive::No))}, {m_state.colStatus, status}},
                       retire);
            if (!recorded.taskPins.isEmpty())
                recorded.taskId = m_window.WriteLegacyTask(m_state.retireTaskTypeID, recorded.taskPins);
            guard.Commit();
        }
        notifyRecorded(retireSet, recorded, m_state.retireTaskTypeID, RetireCommand);
        modMessaging::ShowInfo(
            m_state,
            withPassedOver(RetireMessage(recorded.pendingPins, int(recorded.taskPins.size())), passedOver));
        m_window.RefreshGrids();
        return;
    } catch (...) {
        // Nothing was written; what the map did stays, told in the same box.
        ErrorBoundary::ReportCurrent(
            m_state, "frmStart.RetirePins",
            {.notShown = QStringLiteral("the parcels to retire"), .mapNote = RetiredOnMapText(retiredOnMap)});
    }
}

// ---- Un-retire

QString ParcelLifeCycle::UnRetireMessage(const QStringList &pending, int taskCount, const QString &pinName)
{
    if (pending.isEmpty())
        return taskCount == 1 ? "Parcel un-retired successfully." : "Parcels un-retired successfully.";
    if (pending.size() == 1) {
        if (taskCount != 0)
            return QString("Parcels un-retired successfully.") + LineBreak + "The " + pinName + " '" +
                   pending.first() +
                   "' was not included in this task because it had an open un-retire transaction from a "
                   "previous "
                   "task.";
        return QString("Parcel un-retired successfully.") + LineBreak +
               "An un-retire task was not created because the " + pinName +
               " had an open un-retire transaction from a previous task.";
    }
    if (taskCount != 0)
        return QString("Parcels un-retired successfully.") + LineBreak +
               "An un-retire task was not created for the following " + pinName +
               "s because they all had open un-retire transactions from previous tasks:" + LineBreak +
               pending.join(", ");
    return QString("Parcels un-retired successfully.") + LineBreak +
           "An un-retire task was not created for any of the selected records because they all had open "
           "un-retire "
           "transactions from previous tasks.";
}

void ParcelLifeCycle::UnRetirePins()
{
    const QList<ParcelRowValues> rows = ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
    if (rows.isEmpty())
        return;
    WaitCursor hourglass;
    try {
        QList<Parcel> parcels;
        for (const ParcelRowValues &row : rows)
            if (row.active == "N")
                parcels << Parcel{row.WholeId(), row.pin};
        if (parcels.isEmpty()) {
            modMessaging::ShowInfo(
                m_state, rows.size() == 1
                             ? "The selected record cannot be un-retired because it is already un-retired."
                             : "The selected records cannot be un-retired because they are already "
                               "un-retired.");
            return;
        }
        m_window.SetProgressText(rows.size() > 1 ? "Un-Retiring Pins" : "Un-Retiring Pin");
        Recorded recorded;
        QList<JudgedParcels::PassedOver> passedOver;
        {
            TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
            parcels = stillAsJudged(
                parcels,
                [this](const HeldRecord &row) {
                    return JudgedParcels::Text(m_state, row, m_state.colActive) == Code(ParcelActive::No)
                               ? QString()
                               : AlreadyUnRetired;
                },
                passedOver);
            if (parcels.isEmpty()) {
                guard.Commit();
                modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
                m_window.RefreshGrids();
                return;
            }
            recorded = closeEarlierTransactions(parcels, m_state.unretireTransTypeID);
            // STATUS stays: a parcel retired under a parcel-fabric model keeps "H".
            const QString unretire =
                m_sql.Convert(m_sql.Filled("UPDATE {tblParcels} SET {colActive} = ?, {colModDate} = ?"
                                           " WHERE {colParcelID} IN (") +
                              idList(parcels) + ")");
            m_sql.Change(unretire, {QString(Code(ParcelActive::Yes)), modSQL::ModDateValue(m_state)});
            checkTaken(parcels, {{m_state.colActive, QString(Code(ParcelActive::Yes))}}, unretire);
            if (!recorded.taskPins.isEmpty())
                recorded.taskId = m_window.WriteLegacyTask(m_state.unretireTaskTypeID, recorded.taskPins);
            guard.Commit();
        }
        notifyRecorded(parcels, recorded, m_state.unretireTaskTypeID, UnRetireCommand);
        modMessaging::ShowInfo(m_state,
                               withPassedOver(UnRetireMessage(recorded.pendingPins,
                                                              int(recorded.taskPins.size()), m_state.colPin),
                                              passedOver));
        m_window.RefreshGrids();
    } catch (...) {
        ErrorBoundary::ReportCurrent(m_state, "frmStart.UnRetirePins",
                                     {.notShown = QStringLiteral("the retired parcels to restore")});
    }
}

// ---- Delete

QString ParcelLifeCycle::NotUnlinkedMessage(int selected)
{
    return selected == 1 ? "The selected record cannot be deleted until it is unlinked."
                         : "The selected records cannot be deleted until they are unlinked.";
}

QString ParcelLifeCycle::GenealogyMessage(int parcels)
{
    return parcels < 2
               ? QString("The selected parcel participates in one or more tasks that have genealogy.") +
                     LineBreak + "This parcel cannot be deleted until it is removed from the task(s)."
               : QString("The selected parcels participate in one or more tasks that have genealogy.") +
                     LineBreak + "These parcels cannot be deleted until they are removed from the task(s).";
}

QString ParcelLifeCycle::DeleteQuestion(int parcels)
{
    return parcels == 1 ? QString("Are you sure you want to permanently delete this parcel?")
                        : "Are you sure you want to permanently delete these " + QString::number(parcels) +
                              " parcels?";
}

QList<ParcelLifeCycle::Parcel> ParcelLifeCycle::unlinked(const QList<ParcelRowValues> &rows)
{
    QList<Parcel> parcels;
    for (const ParcelRowValues &row : rows)
        if (row.status.isEmpty())
            parcels << Parcel{row.WholeId(), row.pin};
    return parcels;
}

bool ParcelLifeCycle::mayDelete(const QList<Parcel> &parcels)
{
    QList<qint64> ids;
    for (const Parcel &p : parcels)
        ids << p.id;
    if (m_window.TaskHasComplexGenealogy(ids)) {
        // A register that could not be read (its server out of reach, busy)
        // was told already: the parcels are not said to have genealogy.
        if (!LostConnection::UnreachableStands() && !BusyEvent::Stands())
            modMessaging::ShowInfo(m_state, GenealogyMessage(int(parcels.size())), "Delete Not Allowed");
        return false;
    }
    return modMessaging::AskYesNo(m_state, DeleteQuestion(int(parcels.size())), "Confirm Delete");
}

QSet<qint64> ParcelLifeCycle::inTasksWithGenealogy(const QString &ids)
{
    QSet<qint64> found;
    if (ids.isEmpty())
        return found;
    QSqlQuery read = m_sql.Select(m_sql.Convert(
        m_sql.Filled("SELECT DISTINCT {tblTransactions}.{colTransactionsMasterID}, {tblTasks}.{colTasksType}"
                     " FROM {tblTransactions} INNER JOIN {tblTasks}"
                     " ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
                     " WHERE {tblTransactions}.{colTransactionsMasterID} IN (") +
        ids + ")"));
    const SqlDialect &dialect = *m_state.sqlDialect;
    while (QueryRows::Next(read)) {
        const long type = long(dialect.VariantToText(read.value(1)).toDouble());
        if (type != m_state.addTaskTypeID && type != m_state.retireTaskTypeID &&
            type != m_state.unretireTaskTypeID)
            found.insert(dialect.VariantToText(read.value(0)).toLongLong());
    }
    return found;
}

// The open link rows of the open ADD tasks the parcels were added by.
void ParcelLifeCycle::deleteAddLinkRows(const QString &ids)
{
    m_sql.Change(
        m_sql.Convert(m_sql.Filled("DELETE FROM {tblTransactions} WHERE {colTransactionsMasterID} IN (") +
                      ids +
                      m_sql.Filled(") AND {colTransactionsRole} = ? AND {colTransactionsTaskID} IN"
                                   " (SELECT {colTasksID} FROM {tblTasks}"
                                   " WHERE {colTasksType} = ? AND {colTasksStatus} = ?)")),
        {QString(Code(TransactionRole::Link)), qlonglong(m_state.addTaskTypeID),
         QString(Code(TaskStatus::Open))});
}

QSet<long> ParcelLifeCycle::addTasksOf(const QString &ids)
{
    QSet<long> tasks;
    QSqlQuery read = m_sql.Select(
        m_sql.Convert(
            m_sql.Filled("SELECT DISTINCT {tblTasks}.{colTasksID} FROM {tblTransactions} INNER JOIN "
                         "{tblTasks} ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
                         " WHERE {tblTransactions}.{colTransactionsMasterID} IN (") +
            ids + m_sql.Filled(") AND {tblTasks}.{colTasksType} = ? AND {tblTasks}.{colTasksStatus} = ?")),
        {qlonglong(m_state.addTaskTypeID), QString(Code(TaskStatus::Open))});
    while (QueryRows::Next(read))
        tasks.insert(long(read.value(0).toLongLong()));
    return tasks;
}

// Those tasks are completed, but one that still waits for the map to link
// other new parcels stays open.
void ParcelLifeCycle::completeAddTasks(const QString &ids)
{
    const QString addTasks =
        m_sql.Filled("SELECT {tblTasks}.{colTasksID} FROM {tblTransactions} INNER JOIN {tblTasks}"
                     " ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
                     " WHERE {tblTransactions}.{colTransactionsMasterID} IN (") +
        ids + m_sql.Filled(") AND {tblTasks}.{colTasksType} = ? AND {tblTasks}.{colTasksStatus} = ?");
    const QString update =
        m_sql.Filled("UPDATE {tblTasks} SET {colTasksStatus} = ? WHERE {colTasksID} IN (") + addTasks +
        m_sql.Filled(") AND NOT EXISTS (SELECT 1 FROM {tblTransactions}"
                     " WHERE {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
                     " AND {tblTransactions}.{colTransactionsTimeClose} IS NULL)");
    m_sql.Change(m_sql.Convert(update), {QString(Code(TaskStatus::Completed)),
                                         qlonglong(m_state.addTaskTypeID), QString(Code(TaskStatus::Open))});
}

long ParcelLifeCycle::deleteParcels(QList<Parcel> &parcels, QSet<long> &tasks,
                                    QList<JudgedParcels::PassedOver> &passedOver)
{
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    // Only parcels still off the map: one linked meanwhile has a map feature.
    parcels = stillAsJudged(
        parcels,
        [this](const HeldRecord &row) {
            return JudgedParcels::Text(m_state, row, m_state.colStatus).isEmpty() ? QString()
                                                                                  : LinkedMeanwhile;
        },
        passedOver);
    // Nor a parcel another clerk gave genealogy while the question stood (a
    // split, a combination): its task would keep a transaction of no parcel.
    const QSet<qint64> withGenealogy = inTasksWithGenealogy(idList(parcels));
    QList<Parcel> deletable;
    for (const Parcel &p : parcels)
        if (withGenealogy.contains(p.id))
            passedOver << JudgedParcels::PassedOver{p.pin, GenealogyMeanwhile};
        else
            deletable << p;
    parcels = deletable;
    if (parcels.isEmpty()) {
        guard.Commit();
        return 0;
    }
    const QString list = idList(parcels);
    tasks = addTasksOf(list);
    deleteAddLinkRows(list);
    completeAddTasks(list);
    QStringList pins;
    for (const Parcel &p : parcels)
        pins << p.pin;
    const long legacyTaskId = m_window.WriteLegacyTask(m_state.deleteTaskTypeID, pins);
    m_sql.Change(
        m_sql.Convert(m_sql.Filled("DELETE FROM {tblParcels} WHERE {colParcelID} IN (") + list + ")"));
    guard.Commit();
    return legacyTaskId;
}

void ParcelLifeCycle::DeletePin()
{
    const QList<ParcelRowValues> rows = ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
    if (rows.isEmpty())
        return;
    std::unique_ptr<WaitCursor> hourglass;
    try {
        QList<Parcel> parcels = unlinked(rows);
        if (parcels.isEmpty()) {
            modMessaging::ShowInfo(m_state, NotUnlinkedMessage(int(rows.size())));
            return;
        }
        hourglass = std::make_unique<WaitCursor>();
        m_window.SetProgressText(rows.size() > 1 ? "Deleting Pins" : "Deleting Pin");
        if (!mayDelete(parcels)) {
            m_window.SetProgressText(QString());
            return;
        }
        QSet<long> tasks;
        QList<JudgedParcels::PassedOver> passedOver;
        const long taskId = deleteParcels(parcels, tasks, passedOver);
        if (!passedOver.isEmpty())
            modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
        if (parcels.isEmpty()) {
            m_window.RefreshGrids();
            m_window.SetProgressText(QString());
            return;
        }
        RegisterWrite write;
        for (const Parcel &p : parcels)
            write.parcels.insert(long(p.id));
        write.tasks = tasks;
        write.tasks.insert(taskId);
        write.command = DeleteCommand;
        m_state.registerWrites->Announce(write);
        m_window.LegacyTaskWritten(taskId, m_state.deleteTaskTypeID);
        m_window.RefreshGrids();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.DeletePin",
                              {.form = ErrorBoundary::Form::ShortWithQuery,
                               .notShown = QStringLiteral("the parcel to delete")});
    }
    m_window.SetProgressText(QString());
}
