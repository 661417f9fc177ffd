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
#include "base/errors/modMessaging.h"
#include "maplink/MapLinkWindow.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

void CondoUnitLinking::Groups::Add(const QString &key, const QString &unitId)
{
    Append(key, {unitId});
}

void CondoUnitLinking::Groups::Append(const QString &key, const QStringList &unitIds)
{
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
    keys.removeAt(at);
    return units.takeAt(at);
}

CondoUnitLinking::Statement CondoUnitLinking::parentUpdate(long parentId, const QString &parentPin,
                                                           const QVariant &modDate,
                                                           const QString &where) const
{
    const ProjectSql sql(m_state);
    // The parent's id and PIN and the date are bound; the units' ids are
    // whole numbers.
    return {sql.Convert(sql.Filled(QStringLiteral("UPDATE {tblParcels} SET {colParentID}=?,{colParentPin}=?,"
                                                  "{colModDate}=? WHERE {colParcelID}")) +
                        where),
            {qlonglong(parentId), parentPin, modDate}};
}

void CondoUnitLinking::run(const QList<Statement> &statements)
{
    const ProjectSql sql(m_state);
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    for (const Statement &statement : statements)
        sql.Change(statement.sql, statement.values);
    guard.Commit();
}

void CondoUnitLinking::GetCondoUnitsInBulk(const ParcelRows &rows, LinkQueue &queue)
{
    const QString procedure = QStringLiteral("frmStart.GetCondoUnitsInBulk");
    try {
        if (rows.Selected().isEmpty() || rows.IsEmpty())
            return;
        const QVariant modDate = modSQL::ModDateValue(m_state);

        Groups groups;
        QSet<QString> selectedParents;
        QList<Statement> statements;
        // The units whose parent is written.
        QSet<long> written;
        for (int row : rows.Selected()) {
            const ParcelRowValues v = ParcelRowValues::Read(m_state, rows, row);
            if (!v.Active() || v.Linked())
                continue;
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
            if (NumberText::IsNumeric(parent)) {
                groups.Add(parent, unit);
            } else if (ParcelTypeChange::GetUnitParentByTrans(m_state, static_cast<long>(unitId), parentId,
                                                              parentPin)) {
                groups.Add(QString::number(parentId), unit);
                statements << parentUpdate(parentId, parentPin, modDate, QLatin1Char('=') + unit);
                written.insert(long(unitId));
            } else {
                groups.Add(UnknownParent, unit);
            }
        }

        if (groups.keys.contains(UnknownParent)) {
            long parentId = -1;
            QString parentPin;
            // The dialog lists the common areas among all the grid's rows.
            if (m_window.SelectCondoCommonParcel(m_window.ParcelGridRows(), parentId, parentPin) != 1)
                return;
            const QStringList unknown = groups.Take(UnknownParent);
            for (const QString &unit : unknown)
                written.insert(unit.toLong());
            groups.Append(QString::number(parentId), unknown);
            statements << parentUpdate(parentId, parentPin, modDate,
                                       QStringLiteral(" IN (") + ProjectSql::IdList(unknown) +
                                           QLatin1Char(')'));
        }

        run(statements);
        m_state.registerWrites->AnnounceParcels(written, QStringLiteral("Link"));
        m_window.RefreshGrids();

        const bool stack = m_state.condoLinkingModel && m_state.condoLinkingModel->StackCondoUnits();
        for (qsizetype i = 0; i < groups.keys.size(); ++i) {
            const QString &key = groups.keys[i];
            if (selectedParents.contains(key))
                queue.Append(MapLinkMessage::LinkCommonArea(key.toLongLong()));
            QList<qint64> units;
            for (const QString &unit : groups.units[i])
                units << unit.toLongLong();
            queue.Append(MapLinkMessage::LinkCondoUnits(units, stack));
        }
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, procedure);
    }
}
