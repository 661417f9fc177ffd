/*
 * Passes each non-empty write to the listeners through Written. The shorthands fill a
 * RegisterWrite and go through Announce, so an empty id set is dropped there.
 */
#include "base/state/RegisterWrites.h"

void RegisterWrites::Announce(const RegisterWrite &write)
{
    if (!write.IsEmpty())
        emit Written(write);
}

void RegisterWrites::AnnounceParcels(const QSet<long> &parcels, const QString &command, const void *writer)
{
    RegisterWrite write;
    write.parcels = parcels;
    write.command = command;
    write.writer = writer;
    Announce(write);
}

void RegisterWrites::AnnounceTasks(const QSet<long> &tasks, const QString &command, const void *writer)
{
    RegisterWrite write;
    write.tasks = tasks;
    write.command = command;
    write.writer = writer;
    Announce(write);
}

// Both id sets stay empty; the flag alone makes Names true, even for a copy that holds nothing.
void RegisterWrites::AnnounceEverything(const QString &command, const void *writer)
{
    RegisterWrite write;
    write.everything = true;
    write.command = command;
    write.writer = writer;
    Announce(write);
}
