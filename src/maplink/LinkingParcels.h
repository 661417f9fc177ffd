#pragma once

// The parcels a link command has taken from the parcel grid and not yet seen
// linked: the link queue's, or the snake link's pending ones. They are a
// copy of register rows, held through a RegisterCopy: another command's write
// to one of them is passed on (Touched), and before the command asks the map
// to link a parcel it judges the parcel again by the register as it stands
// (Judge): the parcel must still be there, active, not linked (unless the
// clerk chose to link linked parcels again) and of the kind of parcel type it
// was taken as (a standard parcel, or the same condominium type).
//
// The map's link replies are recorded with the map link's window as writer,
// the same owner these copies are made with: they answer what was asked and
// are no change to hear.

#include "base/state/RegisterCopy.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramState;

class LinkingParcels {
public:
    // What a parcel was when taken.
    struct Taken {
        qint64 id = 0;
        QString pin;
        long type = 0;
        // Taken with "link linked parcels again" answered Yes.
        bool mayBeLinked = false;
    };
    // Why a parcel no longer passes; None when it does.
    enum class Change { None, Deleted, Retired, Linked, TypeChanged };

    // owner: the map link's window (see above); touched: called with every
    // write another command made to the held parcels.
    LinkingParcels(ProgramState &state, const void *owner,
                   std::function<void(const RegisterWrite &)> touched);

    // Forgets every parcel taken before.
    void Clear();
    void Take(const Taken &parcel);
    // The parcels still waiting to be linked: those the copy holds.
    void Hold(const QList<qint64> &ids);

    // The parcels' verdicts by the register as it stands (one read of their
    // rows); a parcel not taken is judged as one taken unlinked. Throws
    // DatabaseError when the read fails.
    QHash<qint64, Change> Judge(const QList<qint64> &ids) const;
    // The PIN the parcel was taken with; empty when not taken.
    QString PinOf(qint64 id) const { return m_taken.value(id).pin; }
    // "0104001006000 (retired)", or the id where no PIN is known.
    QString Named(qint64 id, Change change) const;
    // The parcels named by PIN, joined by ", ".
    QString Pins(const QList<qint64> &ids) const;
    static QString ChangeText(Change change);

private:
    static long kindOfType(long type);

    ProgramState &m_state;
    RegisterCopy m_copy;
    QHash<qint64, Taken> m_taken;
};
