#pragma once

// The seven ordered collections that carry one task, or one attribute change,
// to the vendor plug-ins: Task (eight items: id, type name, genesis, GUID,
// opening machine and user, opening time, IsNumber, status), Parents,
// Children and Pivots (one TransactionRecord each: id|parcel id|transaction
// type|PIN|role|machine:user|time closed or "Null"), and MasterCommons,
// MasterBlobsMemos and Acres (a data text, the separator U+00A5, role|PIN;
// keyed by the role upper-cased, "|" and the PIN, a key at most once).

#include "platform/system/VbCollection.h"

#include <QChar>
#include <QVariant>

struct TaskCollections {
    // Between a data text and the role|PIN it belongs to.
    static constexpr QChar Separator = QChar(0x00A5);

    VbCollection<QVariant> Task;
    VbCollection<QVariant> Parents;
    VbCollection<QVariant> Children;
    VbCollection<QVariant> Pivots;
    VbCollection<QVariant> MasterCommons;
    VbCollection<QVariant> MasterBlobsMemos;
    VbCollection<QVariant> Acres;

    // Adds the three per-parcel items of a row under its key: the commons and
    // acres texts always, the blob text only when it is not empty.
    void AddParcelItems(const QString &role, const QString &pin, const QString &commons, const QString &blobs,
                        const QString &acres)
    {
        const QString tail = Separator + role + QLatin1Char('|') + pin;
        const QString key = role.toUpper() + QLatin1Char('|') + pin;
        MasterCommons.Add(commons + tail, key);
        if (!blobs.isEmpty())
            MasterBlobsMemos.Add(blobs + tail, key);
        Acres.Add(acres + tail, key);
    }
};
