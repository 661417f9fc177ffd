/*
 * Reads and writes the link status of parcels and closes their link transactions, a batch of ids
 * or PINs at a time. UpdateParcelStatus, StatusesOf and UnlinkAsAsked each run a recording of
 * their own, and a write is announced only after that recording succeeded. The methods that return
 * a Step do no work themselves: the caller puts the steps in a recording, and their results reach
 * the caller through referenced arguments. LinkedStatusStep must run before
 * RecordedLinkTransactionStep on the same LinkedParcels, because the second closes transactions
 * only for the parcels the first recorded.
 */
#include "maplink/LinkStatusRecords.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/HeldRow.h"
#include "base/text/TaskVocabulary.h"

#include <QDateTime>
#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <utility>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

LinkStatusRecords::LinkStatusRecords(ProgramState &state, ReplyRecording::ShownPin shownPin)
    : m_state(state), m_sql(state), m_shownPin(std::move(shownPin))
{
}

ReplyRecording::Step LinkStatusRecords::step(const QString &procedure, std::function<void()> work)
{
    // These name the running program and its four-part version instead of
    // the product title and version.
    return {procedure, {.title = ErrorBoundary::Title::Program}, std::move(work)};
}

void LinkStatusRecords::UpdateParcelStatus(const QString &idList, bool unlink, const QString &command)
{
    if (!ReplyRecording(m_state, idList, ReplyRecording::MapReport::None, ReplyRecording::Named::ByIds,
                        m_shownPin)
             .Run({ParcelStatusStep(idList, unlink)}))
        return;
    // The announced ids are those of the list, not those of the rows changed: an id that matches
    // no parcel is announced too.
    QSet<long> written;
    for (qint64 id : ParseIds(idList))
        written.insert(long(id));
    m_state.registerWrites->AnnounceParcels(written, command);
}

bool LinkStatusRecords::StatusesOf(const QString &idList, QHash<qint64, AsAsked> &asked,
                                   ReplyRecording::MapReport mapReport)
{
    // Left open after "IN (": each batch adds its own ids and the closing bracket, so the names
    // are filled in once for all batches.
    const QString read = m_sql.Filled(
        "SELECT {colParcelID}, {colPin}, {colStatus} FROM {tblParcels} WHERE {colParcelID} IN (");
    return ReplyRecording(m_state, idList, mapReport, ReplyRecording::Named::ByIds, m_shownPin)
        .Run({step("modUtilities.UpdateParcelStatus", [&] {
            ForEachBatch(idList, [&](const QList<qint64> &ids) {
                QSqlQuery query = m_sql.Select(m_sql.Convert(read + ProjectSql::IdList(ids) + ")"));
                while (QueryRows::Next(query)) {
                    // An id without a row gets no entry in `asked`, and entries already there
                    // stay, as the hash is not cleared first.
                    const QString status = m_state.sqlDialect->VariantToText(query.value(2));
                    asked.insert(query.value(0).toLongLong(), {m_state.sqlDialect->PinToText(query.value(1)),
                                                               status == NullText ? QString() : status});
                }
            });
        })});
}

bool LinkStatusRecords::UnlinkAsAsked(const QString &idList, const QHash<qint64, AsAsked> &asked,
                                      const QString &command, QList<JudgedParcels::PassedOver> &passedOver,
                                      ReplyRecording::MapReport mapReport)
{
    // The parcels to unlink come from the keys of `asked`; idList goes only to the recording. A
    // hash has no fixed order, so the keys are sorted: 12, 5, 9 are judged as 5, 9, 12.
    QList<qint64> ids = asked.keys();
    std::sort(ids.begin(), ids.end());
    QList<JudgedParcels::Parcel> judged;
    for (qint64 id : ids)
        judged << JudgedParcels::Parcel{id, asked[id].pin};
    QSet<long> written;
    const bool recorded =
        ReplyRecording(m_state, idList, mapReport, ReplyRecording::Named::ByIds, m_shownPin)
            .Run({step("modUtilities.UpdateParcelStatus", [&] {
                // Collected locally and handed over only after the update, so a throw from the
                // judging or the update leaves the caller's passedOver as it was.
                QList<JudgedParcels::PassedOver> passed;
                QList<qint64> still;
                for (const JudgedParcels::Parcel &p : JudgedParcels::StillAsJudged(
                         m_state, judged,
                         [&](const HeldRecord &row) {
                             // An empty reason keeps the parcel. Asked about as "L" and still "L",
                             // or empty by now, it is kept; asked about as empty and now "L", it
                             // is passed over, since another link was made since.
                             const qint64 id =
                                 JudgedParcels::Text(m_state, row, m_state.colParcelID).toLongLong();
                             const QString status = JudgedParcels::Text(m_state, row, m_state.colStatus);
                             // Unlinked already (the map's own reply to UNLINK writes
                             // first): as the unlink leaves it.
                             return status == asked.value(id).status || status.isEmpty()
                                        ? QString()
                                        : QStringLiteral("link status changed meanwhile");
                         },
                         passed))
                    still << p.id;
                if (!still.isEmpty())
                    writeParcelStatus(ProjectSql::IdList(still), true);
                passedOver = passed;
                for (qint64 id : still)
                    written.insert(long(id));
            })});
    // Announced only when the recording succeeded and at least one parcel was unlinked.
    if (recorded && !written.isEmpty())
        m_state.registerWrites->AnnounceParcels(written, command);
    // Also true when every parcel was passed over, so the caller has to look at passedOver to
    // learn what was left alone.
    return recorded;
}

ReplyRecording::Step LinkStatusRecords::ParcelStatusStep(const QString &idList, bool unlink)
{
    // The list is captured by value because the step runs after this method has returned; this
    // object must still exist by then.
    return step("modUtilities.UpdateParcelStatus",
                [this, idList, unlink] { writeParcelStatus(idList, unlink); });
}

ReplyRecording::Step LinkStatusRecords::ParcelStatusByPinsStep(const QString &pinList, bool unlink,
                                                               QList<qint64> &written)
{
    // `written` is captured by reference and must outlive the step. It is emptied when the step
    // starts, so ids the caller put there before are lost.
    return step("modUtilities.UpdateParcelStatusByPins", [this, pinList, unlink, &written] {
        written.clear();
        writeParcelStatusByPins(pinList, unlink, written);
    });
}

ReplyRecording::Step LinkStatusRecords::LinkTransactionStep(const QString &idList, QSet<long> &tasks)
{
    return step("modUtilities.CloseLinkTransaction", [this, idList, &tasks] {
        tasks.clear();
        closeLinkTransactions(idList, tasks);
    });
}

ReplyRecording::Step LinkStatusRecords::LinkedStatusStep(const QString &idList, LinkedParcels &parcels)
{
    // Only the two parcel lists are emptied here; `tasks` belongs to RecordedLinkTransactionStep,
    // which empties it itself.
    return step("modUtilities.UpdateParcelStatus", [this, idList, &parcels] {
        parcels.recorded.clear();
        parcels.notRecorded.clear();
        writeLinkedStatus(idList, parcels);
    });
}

ReplyRecording::Step LinkStatusRecords::RecordedLinkTransactionStep(LinkedParcels &parcels)
{
    // `recorded` is read when the step runs, not when it is made, so both steps can be made
    // together before either has run. With nothing recorded, `tasks` ends empty and no transaction
    // is touched.
    return step("modUtilities.CloseLinkTransaction", [this, &parcels] {
        parcels.tasks.clear();
        if (!parcels.recorded.isEmpty())
            closeLinkTransactions(ProjectSql::IdList(parcels.recorded), parcels.tasks);
    });
}

// A parcel retired or deleted since the map was asked to link it is not
// recorded as linked: the write names only parcels that are there and
// active, and holds that condition itself.
void LinkStatusRecords::writeLinkedStatus(const QString &idList, LinkedParcels &parcels)
{
    const QString read = m_sql.Filled(
        "SELECT {colParcelID}, {colActive}, {colPin} FROM {tblParcels} WHERE {colParcelID} IN (");
    const QString update = m_sql.Filled("UPDATE {tblParcels} SET {colStatus} = ") +
                           Literal(ParcelStatus::Linked) +
                           m_sql.Filled(" WHERE {colActive} = ? AND {colParcelID} IN (");
    const QString active = Code(ParcelActive::Yes);
    ForEachBatch(idList, [&](const QList<qint64> &ids) {
        // Active code and PIN by parcel id; an id missing here has no row in the register.
        QHash<qint64, std::pair<QString, QString>> rows;
        {
            // The block ends the query before the UPDATE on the same table is sent.
            QSqlQuery query = m_sql.Select(m_sql.Convert(read + ProjectSql::IdList(ids) + ")"));
            while (QueryRows::Next(query))
                rows.insert(query.value(0).toLongLong(), {m_state.sqlDialect->VariantToText(query.value(1)),
                                                          m_state.sqlDialect->PinToText(query.value(2))});
        }
        QList<qint64> recorded;
        // Walks the ids rather than the hash, to keep the order of the reply. For 5, 9, 12 with 9
        // retired and 12 deleted: 5 is recorded, 9 is not recorded but keeps its PIN, and 12 is
        // marked gone with an empty PIN.
        for (qint64 id : ids) {
            if (!rows.contains(id))
                parcels.notRecorded << LinkedParcels::NotRecorded{id, QString(), true};
            else if (rows[id].first != active)
                parcels.notRecorded << LinkedParcels::NotRecorded{id, rows[id].second, false};
            else
                recorded << id;
        }
        // No UPDATE is sent for a batch without an active parcel, since standard SQL allows no
        // empty IN list. The active code is the one bound value, however many ids follow.
        if (!recorded.isEmpty())
            m_sql.Change(m_sql.Convert(update + ProjectSql::IdList(recorded) + ")"), {active});
        parcels.recorded << recorded;
    });
}

void LinkStatusRecords::writeParcelStatus(const QString &idList, bool unlink)
{
    // Unlinking writes SQL NULL, not an empty text. Unlike writeLinkedStatus, this update has no
    // condition on the active code, so retired parcels are written too.
    const QString value = unlink ? QStringLiteral("NULL") : Literal(ParcelStatus::Linked);
    const QString update = m_sql.Filled("UPDATE {tblParcels} SET {colStatus} = ") + value +
                           m_sql.Filled(" WHERE {colParcelID} IN (");
    // Each batch is a separate UPDATE; it is the transaction of the surrounding recording that
    // makes them succeed or fail together.
    ForEachBatch(idList, [&](const QList<qint64> &ids) {
        m_sql.Change(m_sql.Convert(update + ProjectSql::IdList(ids) + ")"));
    });
}

void LinkStatusRecords::writeParcelStatusByPins(const QString &pinList, bool unlink, QList<qint64> &written)
{
    // Each batch is looked up and updated before the next is read.
    forEachPinBatch(pinList, [&](const QList<qint64> &ids) {
        // A batch whose PINs match no parcel arrives here empty.
        if (!ids.isEmpty())
            writeParcelStatus(ProjectSql::IdList(ids), unlink);
        // Added after the write, so a batch that throws adds nothing. Ids of earlier batches stay
        // in the list, so it counts only once the recording has succeeded.
        written << ids;
    });
}

QList<qint64> LinkStatusRecords::IdsOfPins(const QString &pinList)
{
    // Within a batch the ids come in the order the database returns them, not in that of the PINs;
    // a PIN held by two parcels gives both ids.
    QList<qint64> ids;
    forEachPinBatch(pinList, [&](const QList<qint64> &batch) { ids << batch; });
    return ids;
}

QStringList LinkStatusRecords::PinsOfIds(const QList<qint64> &ids)
{
    QHash<qint64, QString> pins;
    // mid() stops at the end of the list, so the last batch may be shorter.
    for (qsizetype start = 0; start < ids.size(); start += BatchSize) {
        QStringList list;
        for (qint64 id : ids.mid(start, BatchSize))
            list << QString::number(id);
        QSqlQuery query = m_sql.Select(m_sql.Filled("SELECT {colParcelID}, {colPin} FROM {tblParcels} WHERE "
                                                    "{colParcelID} IN (") +
                                       list.join(QLatin1Char(',')) + ")");
        while (QueryRows::Next(query))
            pins.insert(query.value(0).toLongLong(), query.value(1).toString());
    }
    // Rows come back in no set order, so the result is built from `ids`. For 7, 3, 7 with no
    // parcel 3, the PIN of 7 is given twice.
    QStringList ordered;
    for (qint64 id : ids)
        if (pins.contains(id))
            ordered << pins.value(id);
    return ordered;
}

QSet<qint64> LinkStatusRecords::LinkedOf(const QList<qint64> &ids)
{
    QSet<qint64> linked;
    for (qsizetype start = 0; start < ids.size(); start += BatchSize) {
        QSqlQuery query =
            m_sql.Select(m_sql.Filled("SELECT {colParcelID}, {colStatus} FROM {tblParcels} WHERE "
                                      "{colParcelID} IN (") +
                         ProjectSql::IdList(ids.mid(start, BatchSize)) + ")");
        // The status is trimmed first, so padding round the code does not hide a link. An id
        // without a row is simply not in the set.
        while (QueryRows::Next(query))
            if (IsLinked(query.value(1).toString().trimmed()))
                linked.insert(query.value(0).toLongLong());
    }
    return linked;
}

void LinkStatusRecords::forEachPinBatch(const QString &pinList,
                                        const std::function<void(const QList<qint64> &)> &batch)
{
    // Without this, a blank list would be split into one blank PIN and looked up.
    if (pinList.trimmed().isEmpty())
        return;
    const QStringView list(pinList);
    // The bound includes size() because a list ending in a comma has one more, empty, PIN there.
    // "A1,B2" has size 5: start goes 0, 3, 6 and the loop ends after two PINs. PINs are not
    // trimmed.
    for (qsizetype start = 0; start <= list.size();) {
        QStringList pins;
        while (start <= list.size() && pins.size() < BatchSize) {
            qsizetype end = list.indexOf(QLatin1Char(','), start);
            if (end < 0)
                end = list.size();
            pins << list.mid(start, end - start).toString();
            start = end + 1;
        }
        // One placeholder for each PIN, so three PINs give "?,?,?". The loop above takes at least
        // one PIN on each pass, so the brackets are never empty.
        const QString sql = m_sql.Filled("SELECT {colParcelID} FROM {tblParcels} WHERE {colPin} IN (") +
                            QStringList(pins.size(), QStringLiteral("?")).join(QLatin1Char(',')) + ")";
        QList<qint64> ids;
        {
            // The query ends with this block, before `batch` runs, which may update the same
            // table.
            QSqlQuery query = m_sql.Select(sql, QVariantList(pins.begin(), pins.end()));
            while (QueryRows::Next(query))
                ids << query.value(0).toLongLong();
        }
        // Called even when no PIN matched, so a callback must cope with an empty list.
        batch(ids);
    }
}

void LinkStatusRecords::closeLinkTransactions(const QString &idList, QSet<long> &tasks)
{
    // Taken once, so the transactions of all batches get the same closing time.
    const QVariant now = m_sql.DateValue(QDateTime::currentDateTime());
    const QString update =
        m_sql.Filled("UPDATE {tblTransactions} SET {colTransactionsTimeClose}=?,"
                     "{colTransactionsUserCloseID}=? WHERE {colTransactionsMasterID} IN (");
    // This condition and `open` are shared by the reads and the UPDATE, so the tasks gathered are
    // those of the very transactions being closed.
    const QString parcels = m_sql.Filled("{colTransactionsMasterID} IN (");
    const QString open = m_sql.Filled(") AND {colTransactionsRole}=? AND {colTransactionsTimeClose} IS NULL");
    const QString link = Code(TransactionRole::Link);
    ForEachBatch(idList, [&](const QList<qint64> &ids) {
        // Their tasks first: the completed tasks are looked for after this.
        HeldRow::TasksOfTransactions(m_state, parcels + ProjectSql::IdList(ids) + open, {link});
        {
            // Has to come before the UPDATE: once the closing time is set, `open` no longer
            // matches these rows and their tasks could not be found.
            QSqlQuery query = m_sql.Select(
                m_sql.Convert(
                    m_sql.Filled("SELECT DISTINCT {colTransactionsTaskID} FROM {tblTransactions} WHERE ") +
                    parcels + ProjectSql::IdList(ids) + open),
                {link});
            while (QueryRows::Next(query))
                tasks.insert(long(query.value(0).toLongLong()));
        }
        // The bound values follow the order of the question marks: closing time, user, role.
        // Transactions closed earlier keep their time and user, because `open` asks for a NULL
        // closing time.
        m_sql.Change(m_sql.Convert(update + ProjectSql::IdList(ids) + open),
                     {now, qlonglong(m_state.currentUserID), link});
    });
}
