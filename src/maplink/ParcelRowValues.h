#pragma once

// What the map link's commands read of one row of the parcel grid's copy:
// the id, the PIN, the parcel type (its whole-number value; empty counts as
// 0), the link status and the active flag, each through the SQL dialect's
// text form (NULL reads as the empty text).

#include <QList>
#include <QString>

class ParcelRows;
struct ProgramState;

struct ParcelRowValues {
    QString id;
    QString pin;
    long type = 0;
    QString status;
    QString active;

    static ParcelRowValues Read(const ProgramState &state, const ParcelRows &rows, int row);
    // The selected rows, in the order of the selection.
    static QList<ParcelRowValues> Selected(const ProgramState &state, const ParcelRows &rows);
    // A row field as text ("<Null>" read as empty).
    static QString Text(const ProgramState &state, const ParcelRows &rows, int row, const QString &field);

    // Link status "L" or "B".
    bool Linked() const { return status == QLatin1String("L") || status == QLatin1String("B"); }
    bool Active() const { return active == QLatin1String("Y"); }
    // Parcel type 1 or 2: a condominium common area or unit.
    bool Condo() const { return type == 1 || type == 2; }
    // The id as a whole number; throws ProgramError 13 when it is none.
    qint64 WholeId() const;
};
