/*
 * Switches parallel query workers off with one session setting, sent over the caller's own
 * connection.
 */
#include "platform/db/SerialPlans.h"

#include <QSqlDatabase>
#include <QSqlQuery>

void SerialPlans::Apply(QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QPSQL") || !db.isOpen())
        return;
    QSqlQuery serial(db);
    serial.exec(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
}
