#pragma once

// Another program holding the whole register so that reads wait for it too.
// SQLite: an exclusive transaction (which stops readers only in the rollback
// journal modes). PostgreSQL: every table of the project locked against
// readers.

#include "OtherProgramHold.h"
#include "SampleProject.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<OtherProgramHold> HoldEvenReads(const SampleProject &sample, const QString &like)
{
    if (sample.Database().driverName() != QLatin1String("QPSQL"))
        return std::make_unique<OtherProgramHold>(like, false, QStringList{"COMMIT", "BEGIN EXCLUSIVE"});
    const QString schema = sample.Table("PARCELS").section('.', 0, -2);
    QSqlQuery q(sample.Database());
    EXPECT_TRUE(q.exec("SELECT tablename FROM pg_tables WHERE schemaname = '" + schema + "'"));
    QStringList tables;
    while (q.next())
        tables << '"' + schema + "\".\"" + q.value(0).toString() + '"';
    return std::make_unique<OtherProgramHold>(
        like, false, QStringList{"LOCK TABLE " + tables.join(", ") + " IN ACCESS EXCLUSIVE MODE"});
}
