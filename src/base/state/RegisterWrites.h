#pragma once

#include "base/state/RegisterWrite.h"

#include <QObject>

// The one way a write to the register is announced. Every command that writes
// parcel or task rows announces what it wrote once its transaction has
// committed (a rolled-back write changed nothing and is not announced); every
// page, list or queue that keeps a copy of such rows beyond one call hears it
// through a RegisterCopy and reads again, or refuses its own later write.
//
// Writes made by another clerk are not heard here: a holder's own write is
// conditional on the values it read, so that such a write is refused too.
class RegisterWrites : public QObject {
    Q_OBJECT
public:
    RegisterWrites() = default;

    void Announce(const RegisterWrite &write);
    // Shorthands for the common writes.
    void AnnounceParcels(const QSet<long> &parcels, const QString &command, const void *writer = nullptr);
    void AnnounceTasks(const QSet<long> &tasks, const QString &command, const void *writer = nullptr);
    void AnnounceEverything(const QString &command, const void *writer = nullptr);

signals:
    void Written(const RegisterWrite &write);
};
