/*
 * Permanently deletes the selected parcels that carry no link status, after a genealogy check and
 * the clerk's confirmation. DeletePin filters the selection, asks through mayDelete and passes the
 * list to deleteParcels, which judges the parcels again inside one database transaction, since the
 * register may have changed while the question stood. deleteParcels cuts the list down to the
 * parcels it deleted and hands back their open add tasks and those passed over. DeletePin
 * announces the write and emits the news only after that commit, so that whoever re-reads the
 * register finds the finished state.
 */
#include "maplink/ParcelDeletion.h"

#include "maplink/ParcelRowValues.h"
#include "platform/db/BusyEvent.h"
#include "platform/db/LostConnection.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "platform/ui/WaitCursor.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/errors/modMessaging.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"

#include <QSqlQuery>

#include <exception>
#include <memory>

namespace {

// The tool, as its announced writes name it.
const QString DeleteCommand = QStringLiteral("Delete Unknown");
// Why a parcel read by the grid is no longer as the command judged it.
const QString GenealogyMeanwhile = QStringLiteral("in a task with genealogy meanwhile");

} // namespace

ParcelDeletion::ParcelDeletion(ProgramState &state, MapLinkWindow &window, MapLinkNews &news)
    : m_state(state), m_sql(state), m_window(window), m_news(news), m_recording(state, window, news)
{
}

QString ParcelDeletion::NotUnlinkedMessage(int selected)
{
    return selected == 1 ? "The selected record cannot be deleted until it is unlinked."
                         : "The selected records cannot be deleted until they are unlinked.";
}

QString ParcelDeletion::GenealogyMessage(int parcels)
{
    return parcels < 2
               ? QString("The selected parcel participates in one or more tasks that have genealogy.") +
                     ErrorText::LineBreak +
                     "This parcel cannot be deleted until it is removed from the task(s)."
               : QString("The selected parcels participate in one or more tasks that have genealogy.") +
                     ErrorText::LineBreak +
                     "These parcels cannot be deleted until they are removed from the task(s).";
}

QString ParcelDeletion::DeleteQuestion(int parcels)
{
    return parcels == 1 ? QString("Are you sure you want to permanently delete this parcel?")
                        : "Are you sure you want to permanently delete these " + QString::number(parcels) +
                              " parcels?";
}

QList<ParcelDeletion::Parcel> ParcelDeletion::unlinked(const QList<ParcelRowValues> &rows)
{
    QList<Parcel> parcels;
    // An empty status is what counts as unlinked. Linked rows of a mixed selection are left out
    // here: of three rows with one linked, the question that follows speaks of two parcels.
    for (const ParcelRowValues &row : rows)
        if (row.status.isEmpty())
            parcels << Parcel{row.WholeId(), row.pin};
    return parcels;
}

bool ParcelDeletion::mayDelete(const QList<Parcel> &parcels)
{
    QList<qint64> ids;
    for (const Parcel &p : parcels)
        ids << p.id;
    // One parcel with genealogy refuses the whole list, and the clerk is asked to confirm only
    // once the list has passed.
    if (m_window.TaskHasComplexGenealogy(ids)) {
        // A register that could not be read (its server out of reach, busy)
        // was told already: the parcels are not said to have genealogy.
        if (!LostConnection::UnreachableStands() && !BusyEvent::Stands())
            modMessaging::ShowInfo(m_state, GenealogyMessage(int(parcels.size())), "Delete Not Allowed");
        return false;
    }
    return modMessaging::AskYesNo(m_state, DeleteQuestion(int(parcels.size())), "Confirm Delete");
}

// Gives those of the parcels that have a transaction in a task other than an add, retire or
// un-retire. Where the check in mayDelete gives one answer for the whole list, this names the
// parcels, so that deleteParcels can pass over just those. The ids go into the SQL as text, so
// they must be a comma-separated list of numbers as IdList makes it.
QSet<qint64> ParcelDeletion::inTasksWithGenealogy(const QString &ids)
{
    QSet<qint64> found;
    // All parcels may have dropped out before this call, and an empty "IN ()" is not standard SQL.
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
        // Read by way of a double, so that a type given as the text "4.0" still becomes 4;
        // toLong() would give 0 for it.
        const long type = long(dialect.VariantToText(read.value(1)).toDouble());
        if (type != m_state.addTaskTypeID && type != m_state.retireTaskTypeID &&
            type != m_state.unretireTaskTypeID)
            found.insert(dialect.VariantToText(read.value(0)).toLongLong());
    }
    return found;
}

// The open link rows of the open ADD tasks the parcels were added by.
void ParcelDeletion::deleteAddLinkRows(const QString &ids)
{
    // The three bound values follow the order of the question marks: role, task type, task status.
    // The parcels' rows of other roles stay, as do those in tasks that are no longer open.
    m_sql.Change(
        m_sql.Convert(m_sql.Filled("DELETE FROM {tblTransactions} WHERE {colTransactionsMasterID} IN (") +
                      ids +
                      m_sql.Filled(") AND {colTransactionsRole} = ? AND {colTransactionsTaskID} IN"
                                   " (SELECT {colTasksID} FROM {tblTasks}"
                                   " WHERE {colTasksType} = ? AND {colTasksStatus} = ?)")),
        {QString(Code(TransactionRole::Link)), qlonglong(m_state.addTaskTypeID),
         QString(Code(TaskStatus::Open))});
}

QSet<long> ParcelDeletion::addTasksOf(const QString &ids)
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
void ParcelDeletion::completeAddTasks(const QString &ids)
{
    const QString addTasks =
        m_sql.Filled("SELECT {tblTasks}.{colTasksID} FROM {tblTransactions} INNER JOIN {tblTasks}"
                     " ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
                     " WHERE {tblTransactions}.{colTransactionsMasterID} IN (") +
        ids + m_sql.Filled(") AND {tblTasks}.{colTasksType} = ? AND {tblTasks}.{colTasksStatus} = ?");
    // A task is completed only if none of its transactions lacks a close time. When an add task
    // brought parcels 11 and 12 and only 11 is deleted, an open link row of 12 keeps the task
    // open. deleteAddLinkRows has to run first, or the open link rows of the deleted parcels would
    // themselves hold their task open.
    const QString update =
        m_sql.Filled("UPDATE {tblTasks} SET {colTasksStatus} = ? WHERE {colTasksID} IN (") + addTasks +
        m_sql.Filled(") AND NOT EXISTS (SELECT 1 FROM {tblTransactions}"
                     " WHERE {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
                     " AND {tblTransactions}.{colTransactionsTimeClose} IS NULL)");
    // The new status is bound first, because its question mark stands in SET, ahead of the two in
    // the subquery.
    m_sql.Change(m_sql.Convert(update), {QString(Code(TaskStatus::Completed)),
                                         qlonglong(m_state.addTaskTypeID), QString(Code(TaskStatus::Open))});
}

// Does all its work in one transaction, and an exception from any step leaves before the commit.
// On return, parcels holds only the deleted ones. The result is the id of the delete task, or 0
// when no parcel was left to delete.
long ParcelDeletion::deleteParcels(QList<Parcel> &parcels, QSet<long> &tasks,
                                   QList<JudgedParcels::PassedOver> &passedOver)
{
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    // Only parcels still off the map: one linked meanwhile has a map feature.
    parcels = m_recording.StillAsJudged(
        parcels,
        [this](const HeldRecord &row) {
            // An empty text keeps the parcel; otherwise the text is the reason it is passed over.
            return JudgedParcels::Text(m_state, row, m_state.colStatus).isEmpty()
                       ? QString()
                       : LifeCycleRecording::LinkedMeanwhile();
        },
        passedOver);
    // Nor a parcel another clerk gave genealogy while the question stood (a
    // split, a combination): its task would keep a transaction of no parcel.
    const QSet<qint64> withGenealogy = inTasksWithGenealogy(m_recording.IdList(parcels));
    QList<Parcel> deletable;
    for (const Parcel &p : parcels)
        if (withGenealogy.contains(p.id))
            passedOver << JudgedParcels::PassedOver{p.pin, GenealogyMeanwhile};
        else
            deletable << p;
    parcels = deletable;
    // Ending here keeps an empty id list out of the statements below and writes no delete task
    // without parcels.
    if (parcels.isEmpty()) {
        guard.Commit();
        return 0;
    }
    const QString list = m_recording.IdList(parcels);
    // The tasks are read before the two calls that follow: one removes transactions this query
    // joins through, the other changes the status it filters on.
    tasks = addTasksOf(list);
    deleteAddLinkRows(list);
    completeAddTasks(list);
    QStringList pins;
    for (const Parcel &p : parcels)
        pins << p.pin;
    // Written before the commit, so the record of the deletion and the deletion itself take effect
    // together.
    const long legacyTaskId = m_window.WriteLegacyTask(m_state.deleteTaskTypeID, pins);
    m_sql.Change(
        m_sql.Convert(m_sql.Filled("DELETE FROM {tblParcels} WHERE {colParcelID} IN (") + list + ")"));
    guard.Commit();
    return legacyTaskId;
}

void ParcelDeletion::DeletePin()
{
    const QList<ParcelRowValues> rows = ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
    if (rows.isEmpty())
        return;
    std::unique_ptr<WaitCursor> hourglass;
    try {
        QList<Parcel> parcels = unlinked(rows);
        if (parcels.isEmpty()) {
            // Reached only when no selected row is unlinked, so the count of the whole selection
            // fits the message.
            modMessaging::ShowInfo(m_state, NotUnlinkedMessage(int(rows.size())));
            return;
        }
        // The hourglass starts only now, so the refusal above is shown without it; held outside
        // the try block, it lasts until the method returns.
        hourglass = std::make_unique<WaitCursor>();
        emit m_news.ProgressTextChanged(rows.size() > 1 ? "Deleting Pins" : "Deleting Pin");
        if (!mayDelete(parcels)) {
            emit m_news.ProgressTextChanged(QString());
            return;
        }
        QSet<long> tasks;
        QList<JudgedParcels::PassedOver> passedOver;
        const long taskId = deleteParcels(parcels, tasks, passedOver);
        // The transaction has ended by now, so it is not held open while the clerk reads this box.
        if (!passedOver.isEmpty())
            modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
        // With every parcel passed over there is no write to announce, but the grid was out of
        // date and still has to re-read.
        if (parcels.isEmpty()) {
            emit m_news.ParcelsChanged();
            emit m_news.ProgressTextChanged(QString());
            return;
        }
        // Names the parcels really deleted, not the selection, and joins their add tasks with the
        // new delete task.
        RegisterWrite write;
        for (const Parcel &p : parcels)
            write.parcels.insert(long(p.id));
        write.tasks = tasks;
        write.tasks.insert(taskId);
        write.command = DeleteCommand;
        m_state.registerWrites->Announce(write);
        emit m_news.LegacyTaskWritten(taskId, m_state.deleteTaskTypeID);
        emit m_news.ParcelsChanged();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.DeletePin",
                              {.form = ErrorBoundary::Form::ShortWithQuery,
                               .notShown = QStringLiteral("the parcel to delete")});
    }
    // Reached after a success and after a reported error alike; the returns that follow the
    // setting of the progress text clear it themselves.
    emit m_news.ProgressTextChanged(QString());
}
