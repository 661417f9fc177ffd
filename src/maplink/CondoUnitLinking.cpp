/*
 * Turns selected grid rows into link queue entries for condominium units, writing missing parent
 * references first. GetCondoUnitsInBulk gathers unit ids in Groups by parent and a ParentWrite for
 * each unit whose row has no numeric parent; run judges those again and updates them in one
 * transaction. Units that run did not write are then taken out of the groups, and what is left is
 * queued. The UnknownParent group has to be resolved before queueing, because there each key is
 * converted to a parcel id.
 */
#include "maplink/CondoUnitLinking.h"

#include "maplink/LinkQueue.h"
#include "base/text/MapLinkMessage.h"
#include "maplink/ParcelRowValues.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "base/state/RegisterWrites.h"
#include "parcels/ParcelTypeChange.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/text/NumberText.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/sql/modSQL.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/JudgedParcels.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

void CondoUnitLinking::Groups::Add(const QString &key, const QString &unitId)
{
    Append(key, {unitId});
}

void CondoUnitLinking::Groups::Append(const QString &key, const QStringList &unitIds)
{
    // keys and units run in parallel, so one index serves both. Appending unit 5 and later unit 6
    // under key "70" leaves one key with the units 5 and 6.
    const qsizetype at = keys.indexOf(key);
    if (at >= 0) {
        units[at] << unitIds;
        return;
    }
    keys << key;
    units << unitIds;
}

QStringList CondoUnitLinking::Groups::Take(const QString &key)
{
    const qsizetype at = keys.indexOf(key);
    if (at < 0)
        return {};
    // Both lists lose the same index, or later keys would point at another group's units.
    keys.removeAt(at);
    return units.takeAt(at);
}

void CondoUnitLinking::Groups::Remove(const QSet<QString> &unitIds)
{
    // Runs backwards so that removing a group does not shift the indexes still to be visited.
    for (qsizetype at = keys.size() - 1; at >= 0; --at) {
        units[at].removeIf([&](const QString &unit) { return unitIds.contains(unit); });
        if (units[at].isEmpty()) {
            keys.removeAt(at);
            units.removeAt(at);
        }
    }
}

QString CondoUnitLinking::judgeUnit(const HeldRecord &row) const
{
    // An empty result means the unit may still be written. The checks stop at the first reason, so
    // a unit both retired and linked is reported as retired.
    if (JudgedParcels::Text(m_state, row, m_state.colActive) != Code(ParcelActive::Yes))
        return QStringLiteral("retired");
    if (IsLinked(JudgedParcels::Text(m_state, row, m_state.colStatus)))
        return QStringLiteral("already linked");
    if (NumberText::Val(JudgedParcels::Text(m_state, row, m_state.colParcelType)) != 2)
        return QStringLiteral("parcel type changed");
    return QString();
}

QList<CondoUnitLinking::ParentWrite> CondoUnitLinking::run(const QList<ParentWrite> &writes,
                                                           const QVariant &modDate,
                                                           QList<JudgedParcels::PassedOver> &passedOver)
{
    const ProjectSql sql(m_state);
    const QString update = sql.Convert(sql.Filled(QStringLiteral(
        "UPDATE {tblParcels} SET {colParentID}=?,{colParentPin}=?,{colModDate}=? WHERE {colParcelID} IN (")));
    // Opened before the units are judged, so that the check and the updates belong to the same
    // transaction.
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    // The units as judged from the grid's rows: another clerk may have
    // retired, linked, retyped or deleted one while the dialog stood.
    QList<JudgedParcels::Parcel> judged;
    for (const ParentWrite &w : writes)
        judged << JudgedParcels::Parcel{w.unitId, w.unitPin};
    QSet<qint64> still;
    for (const JudgedParcels::Parcel &p : JudgedParcels::StillAsJudged(
             m_state, judged, [this](const HeldRecord &row) { return judgeUnit(row); }, passedOver))
        still.insert(p.id);
    // One statement per parent, its units' ids whole numbers, the rest bound.
    QList<ParentWrite> written;
    QList<long> parents;
    QHash<long, QList<qint64>> unitsOf;
    QHash<long, QString> pinOf;
    // Groups the surviving writes by parent: units 11 to 70, 12 to 80 and 13 to 70 give two
    // statements, one for 11 and 13 and one for 12. The parents list keeps the order first met,
    // which a QHash does not.
    for (const ParentWrite &w : writes) {
        if (!still.contains(w.unitId))
            continue;
        written << w;
        if (!unitsOf.contains(w.parentId))
            parents << w.parentId;
        unitsOf[w.parentId] << w.unitId;
        pinOf.insert(w.parentId, w.parentPin);
    }
    // The update text ends in an open "IN (", closed here after the ids. The bound values must
    // follow the order of its placeholders: parent id, parent PIN, modification date.
    for (long parent : parents)
        sql.Change(update + ProjectSql::IdList(unitsOf[parent]) + QLatin1Char(')'),
                   {qlonglong(parent), pinOf[parent], modDate});
    guard.Commit();
    return written;
}

void CondoUnitLinking::GetCondoUnitsInBulk(const ParcelRows &rows, LinkQueue &queue)
{
    const QString procedure = QStringLiteral("frmStart.GetCondoUnitsInBulk");
    try {
        if (rows.Selected().isEmpty() || rows.IsEmpty())
            return;
        // Read once, so that all units written in this run carry the same modification date.
        const QVariant modDate = modSQL::ModDateValue(m_state);

        Groups groups;
        QSet<QString> selectedParents;
        // The units whose parent is to be written, and the PINs of those
        // whose parent nothing tells yet.
        QList<ParentWrite> writes;
        // Maps unit id to PIN, since Groups holds ids alone and a ParentWrite needs the PIN too.
        QHash<QString, QString> unknownPins;
        for (int row : rows.Selected()) {
            const ParcelRowValues v = ParcelRowValues::Read(m_state, rows, row);
            if (!v.Active() || v.Linked())
                continue;
            // A selected common area is only remembered here. It reaches the queue below if some
            // unit's group has its id as key; without such a group nothing is queued for it.
            if (v.type == 1) {
                selectedParents.insert(v.id);
                continue;
            }
            if (v.type != 2)
                continue;
            const qint64 unitId = v.WholeId();
            const QString unit = QString::number(unitId);
            const QString parent = ParcelRowValues::Text(m_state, rows, row, m_state.colParentID);
            long parentId = 0;
            QString parentPin;
            // A parent already in the row needs no write, so the unit is only grouped. Otherwise
            // the creating transaction is asked, and what it does not tell waits for the user's
            // choice.
            if (NumberText::IsNumeric(parent)) {
                groups.Add(parent, unit);
            } else if (ParcelTypeChange::GetUnitParentByTrans(m_state, static_cast<long>(unitId), parentId,
                                                              parentPin)) {
                groups.Add(QString::number(parentId), unit);
                writes << ParentWrite{unitId, v.pin, parentId, parentPin};
            } else {
                groups.Add(UnknownParent, unit);
                unknownPins.insert(unit, v.pin);
            }
        }

        if (groups.keys.contains(UnknownParent)) {
            // Leaving the dialog without a choice ends the whole run before anything is written or
            // queued, also for units whose parent is known.
            long parentId = -1;
            QString parentPin;
            // The dialog lists the common areas among all the grid's rows.
            if (m_window.SelectCondoCommonParcel(m_window.ParcelGridRows(), parentId, parentPin) != 1)
                return;
            const QStringList unknown = groups.Take(UnknownParent);
            for (const QString &unit : unknown)
                writes << ParentWrite{unit.toLongLong(), unknownPins.value(unit), parentId, parentPin};
            // Joins a group that may already exist: if the user chooses 70 and "70" has units, the
            // unknown ones are added to it and one entry is queued.
            groups.Append(QString::number(parentId), unknown);
        }

        QList<JudgedParcels::PassedOver> passedOver;
        const QList<ParentWrite> written = run(writes, modDate, passedOver);
        QSet<long> writtenIds;
        for (const ParentWrite &w : written)
            writtenIds.insert(long(w.unitId));
        // A unit left as it is gets no parent and is not queued.
        QSet<QString> left;
        for (const ParentWrite &w : writes)
            if (!writtenIds.contains(long(w.unitId)))
                left.insert(QString::number(w.unitId));
        // With units 11 and 12 under "70" and 12 passed over, only 11 stays; if both are passed
        // over, the group goes and its common area is not queued either.
        groups.Remove(left);
        m_state.registerWrites->AnnounceParcels(writtenIds, QStringLiteral("Link"));
        emit m_news.ParcelsChanged();
        if (!passedOver.isEmpty())
            modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));

        // Without a linking model the units are linked, not stacked.
        const bool stack = m_state.condoLinkingModel && m_state.condoLinkingModel->StackCondoUnits();
        for (qsizetype i = 0; i < groups.keys.size(); ++i) {
            const QString &key = groups.keys[i];
            // The common area's own entry is queued ahead of its units.
            if (selectedParents.contains(key))
                queue.Append(MapLinkMessage::LinkCommonArea(key.toLongLong()));
            QList<qint64> units;
            for (const QString &unit : groups.units[i])
                units << unit.toLongLong();
            queue.Append(MapLinkMessage::LinkCondoUnits(units, stack));
        }
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(
            m_state, e, procedure,
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the condominium units to link")});
    }
}
