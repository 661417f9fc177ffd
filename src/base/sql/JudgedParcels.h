#pragma once

// A command that judged parcels by the rows a page read writes, inside its
// own database transaction, only those still as it judged them: the parcel
// rows are held and read again a chunk at a time (HeldRow::ParcelRecords, a
// few statements for thousands of parcels), and one that another
// clerk or command changed since (linked meanwhile, already retired, another
// type) or deleted is passed over with the reason. The clerk is told which
// parcels were passed over, by parcel number, and why.

#include "base/sql/HeldRecord.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

struct ProgramState;

class JudgedParcels {
public:
    // A parcel as the command judged it.
    struct Parcel {
        qint64 id;
        QString pin;
    };
    // A parcel passed over and why ("linked meanwhile", "gone").
    struct PassedOver {
        QString pin;
        QString reason;
    };
    // The reason of a parcel whose row is gone.
    static const QString Gone;

    // Why a held row is no longer as judged; empty when it still is.
    using Judge = std::function<QString(const HeldRecord &row)>;

    // Holds and reads the parcels in the caller's transaction; gives those
    // still as judged, in their order, and adds the others to `passedOver`.
    static QList<Parcel> StillAsJudged(const ProgramState &state, const QList<Parcel> &parcels,
                                       const Judge &judge, QList<PassedOver> &passedOver);
    // A field of a held row as text; NULL reads as the empty text.
    static QString Text(const ProgramState &state, const HeldRecord &row, const QString &field);
    // The message naming the parcels passed over, one line each; empty when
    // there are none.
    static QString Message(const QList<PassedOver> &passedOver);
};
