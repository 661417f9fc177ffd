/*
 * Turns one saved attribute change into the entries of the task collections. Gather first settles
 * the parcel's id and PIN, then adds the task entries, then reads the parcel's column texts and
 * adds the transaction and the item entries. Failures are thrown, and the column read comes after
 * the task entries are in, so the collections are complete only when Gather returns normally.
 */
#include "outside/AttributeGathering.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "outside/GeneralDate.h"
#include "outside/ParcelColumnTexts.h"
#include "outside/TaskGathering.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

void AttributeGathering::Gather(const QString &attributeId, long eventType, const QString &taskType,
                                const QStringList &columns, const QString &acresColumn, const QDateTime &now,
                                const QString &guid, const QString &machineUser, TaskCollections &collections)
{
    const ProgramState &s = m_state;
    // Types 1 and 3 to 6 bring a PIN, and parcelId stays 0 for them. Other types bring a parcel
    // id, from which the PIN is looked up.
    const bool byPin = eventType == 1 || (eventType >= 3 && eventType <= 6);
    qint64 parcelId = 0;
    QString pin;
    const QString unknown = QStringLiteral("] in table[") + s.tblParcels +
                            QStringLiteral("] ... Aborting SendAttributeToVendors");
    if (byPin) {
        pin = attributeId;
    } else {
        bool whole = false;
        parcelId = attributeId.trimmed().toLongLong(&whole);
        // " 42 " passes as 42 after trimming, while "4.5" or an empty id stops here, before the
        // database is asked.
        if (!whole)
            throw ProgramError(ErrorNumber::TypeMismatch);
        ProjectSql sql(m_state);
        const QString statement = sql.Statement("SELECT {colPin} FROM {tblParcels} WHERE {colParcelID} = ?");
        QSqlQuery find = sql.Select(statement, {parcelId});
        if (!QueryRows::Next(find))
            throw ProgramError(ErrorNumber::UnknownTask,
                               QStringLiteral("Unknown ID[") + QString::number(parcelId) + unknown);
        // A NULL PIN stops the gathering, but an empty one is carried on.
        if (find.value(0).isNull())
            throw ProgramError(ErrorNumber::InvalidUseOfNull);
        pin = find.value(0).toString();
    }

    const QString type = taskType.isEmpty() ? QStringLiteral("Attribute") : taskType;
    const QString when = GeneralDate::Text(now);
    // The entries are told apart by position alone, so their order must stay as it is.
    collections.Task.Add(QStringLiteral("-1"));
    collections.Task.Add(type);
    collections.Task.Add(QStringLiteral("Brenvik"));
    collections.Task.Add(guid);
    collections.Task.Add(machineUser);
    collections.Task.Add(when);
    collections.Task.Add(QStringLiteral("False"));
    collections.Task.Add(QStringLiteral("C"));

    ParcelColumnTexts parcels(m_state, columns, acresColumn);
    ParcelColumnTexts::Texts texts;
    if (!parcels.Read(parcelId, texts))
        throw ProgramError(ErrorNumber::UnknownParcel,
                           QStringLiteral("Unknown ID[") + QString::number(parcelId) + unknown);

    const QString role = QStringLiteral("B");
    // Carries the same -1 as the task's first entry, and the same moment text, so that the record
    // and the task agree.
    const QString record = TaskGathering::TransactionRecord(-1, parcelId, QStringLiteral("Modify"), pin, role,
                                                            machineUser, when);
    collections.Parents.Add(record);
    collections.Children.Add(record);
    collections.AddParcelItems(role, pin, texts.commons, texts.blobs, texts.acres);
}
