/*
 * Carries a set of parcels, each an id with its PIN, through the database and message steps of a
 * life cycle command. StillAsJudged narrows the set, CheckTaken reads the rows back after the
 * caller's update and throws if a value did not stay, and CloseEarlierTransactions sorts the PINs
 * into a Recorded. The caller hands that Recorded to NotifyRecorded, which turns it into one
 * register write and the news signals. The object keeps no result between calls, so the caller
 * carries the lists from step to step.
 */
#include "maplink/LifeCycleRecording.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/ErrorNumbers.h"
#include "base/errors/ErrorText.h"
#include "base/sql/HeldRow.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"

#include <QSqlQuery>
#include <QSqlRecord>

LifeCycleRecording::LifeCycleRecording(ProgramState &state, MapLinkWindow &window, MapLinkNews &news)
    : m_state(state), m_sql(state), m_window(window), m_news(news)
{
}

QList<LifeCycleRecording::Parcel>
LifeCycleRecording::StillAsJudged(const QList<Parcel> &parcels, const JudgedParcels::Judge &judge,
                                  QList<JudgedParcels::PassedOver> &passedOver) const
{
    // JudgedParcels has a parcel type of its own, so the list is copied into it and the survivors
    // are copied back; passedOver goes straight through for the callee to fill.
    QList<JudgedParcels::Parcel> judged;
    for (const Parcel &p : parcels)
        judged << JudgedParcels::Parcel{p.id, p.pin};
    QList<Parcel> still;
    for (const JudgedParcels::Parcel &p : JudgedParcels::StillAsJudged(m_state, judged, judge, passedOver))
        still << Parcel{p.id, p.pin};
    return still;
}

QString LifeCycleRecording::WithPassedOver(const QString &message,
                                           const QList<JudgedParcels::PassedOver> &passedOver)
{
    if (passedOver.isEmpty())
        return message;
    const QString passed = JudgedParcels::Message(passedOver);
    // With no message the passed-over text stands alone, so the result never starts with a line
    // break.
    return message.isEmpty() ? passed : message + ErrorText::LineBreak + passed;
}

QString LifeCycleRecording::IdList(const QList<Parcel> &parcels) const
{
    QList<qint64> ids;
    for (const Parcel &p : parcels)
        ids << p.id;
    return ProjectSql::IdList(ids);
}

void LifeCycleRecording::CheckTaken(const QList<Parcel> &parcels,
                                    const QList<std::pair<QString, QVariant>> &written,
                                    const QString &lastQuery) const
{
    // Without this return the query below would end in a bare AND, as there would be no terms to
    // join.
    if (written.isEmpty())
        return;
    const SqlDialect &dialect = *m_state.sqlDialect;
    // The parcels that hold every value written, a chunk at a time; only the
    // others are read again field by field, for the message.
    QStringList terms;
    QVariantList values;
    for (const auto &[column, value] : written) {
        // In SQL "= NULL" matches no row, so a null needs IS NULL. It binds nothing, which keeps
        // placeholders and values in step: A = 5 and B null give "A=? AND B IS NULL" with one
        // bound value.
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
        // A parcel missing from the set is not yet a failure: it is reported only if
        // HeldRow::Holds also denies one of its fields below.
        if (holding.contains(p.id))
            continue;
        QSqlRecord now;
        QStringList kept;
        for (const auto &[column, value] : written) {
            if (HeldRow::Holds(m_state, "{tblParcels}", "{colParcelID}", p.id, m_sql.Quoted(column), value))
                continue;
            // The row is read at the first field that differs and reused for the parcel's further
            // fields.
            if (now.isEmpty())
                now = HeldRow::ParcelRecord(m_state, p.id);
            const QVariant held = now.value(column);
            // The PIN is added to a line only when several parcels were checked; with one, the
            // heading of the error already names it.
            kept << column + (parcels.size() > 1 ? " of " + p.pin : QString()) + " is still " +
                        (held.isNull() ? QString(NullText) : "\"" + dialect.VariantToText(held) + "\"") +
                        ", not \"" + dialect.VariantToText(value) + "\".";
        }
        if (!kept.isEmpty()) {
            pins << p.pin;
            lines << kept;
        }
    }
    // Every parcel the chunk query missed passed the field by field check, so nothing is thrown.
    if (pins.isEmpty())
        return;
    throw DatabaseError(
        ErrorNumber::Unnumbered,
        HeldRow::KeptText((pins.size() > 1 ? "the parcels " : "the parcel ") + pins.join(", "), lines),
        lastQuery);
}

LifeCycleRecording::Recorded LifeCycleRecording::CloseEarlierTransactions(const QList<Parcel> &parcels,
                                                                          long transTypeId)
{
    Recorded recorded;
    // The tasks whose transactions are closed here, for the announcement.
    {
        // This read must come before the closing: it finds the tasks by their transactions' null
        // close time. DISTINCT gives a task shared by several parcels once.
        QSqlQuery read = m_sql.Select(
            m_sql.Convert(
                m_sql.Filled("SELECT DISTINCT {colTransactionsTaskID} FROM {tblTransactions} WHERE "
                             "{colTransactionsTypeID} = ? AND {colTransactionsTimeClose} IS NULL AND "
                             "{colTransactionsMasterID} IN (") +
                IdList(parcels) + ")"),
            {qlonglong(transTypeId)});
        while (QueryRows::Next(read))
            recorded.tasks.insert(long(read.value(0).toLongLong()));
    }
    QList<qint64> ids;
    for (const Parcel &p : parcels)
        ids << p.id;
    const QSet<qint64> had = m_window.CloseOpenTransactions(transTypeId, ids, recorded.completedTasks);
    // Each parcel lands in exactly one list, in the order given: with parcels 1, 2, 3 and had =
    // {2}, pendingPins gets the PIN of 2 and taskPins those of 1 and 3. taskId stays 0 here, so
    // the caller must set it before NotifyRecorded when taskPins is not empty.
    for (const Parcel &p : parcels) {
        if (had.contains(p.id))
            recorded.pendingPins << p.pin;
        else
            recorded.taskPins << p.pin;
    }
    return recorded;
}

void LifeCycleRecording::NotifyRecorded(const QList<Parcel> &parcels, const Recorded &recorded,
                                        long taskTypeId, const QString &command)
{
    RegisterWrite write;
    for (const Parcel &p : parcels)
        write.parcels.insert(long(p.id));
    write.tasks = recorded.tasks;
    // The set merges a task that was both closed and completed: tasks {4, 5} with completed 5, 6
    // announce 4, 5 and 6.
    for (long task : recorded.completedTasks)
        write.tasks.insert(task);
    // The new task counts only when parcels were put on it; otherwise taskId may still be its
    // default 0, which must not be announced as a task.
    if (!recorded.taskPins.isEmpty())
        write.tasks.insert(recorded.taskId);
    write.command = command;
    m_state.registerWrites->Announce(write);
    // Sent even when the list is empty, unlike the signal below, so receivers must accept an empty
    // list.
    emit m_news.TasksCompleted(recorded.completedTasks);
    if (!recorded.taskPins.isEmpty())
        emit m_news.LegacyTaskWritten(recorded.taskId, taskTypeId);
}
