#pragma once

#include <QSet>
#include <QString>

// What one command wrote to the register: the parcels and the tasks whose rows
// it changed. A task's transactions (its members) and its attachments count as
// the task; a parcel's link status counts as the parcel. A write that cannot
// name its rows (a bulk statement) says so with everything, and every holder
// of a copy reads again.
struct RegisterWrite {
    QSet<long> parcels;
    QSet<long> tasks;
    bool everything = false;
    // The caption of the command that wrote, for the holder's message.
    QString command;
    // Who wrote: a holder passes itself so that it does not hear its own write.
    const void *writer = nullptr;

    bool Names(const QSet<long> &heldParcels, const QSet<long> &heldTasks) const
    {
        return everything || parcels.intersects(heldParcels) || tasks.intersects(heldTasks);
    }
    bool IsEmpty() const { return !everything && parcels.isEmpty() && tasks.isEmpty(); }
};
