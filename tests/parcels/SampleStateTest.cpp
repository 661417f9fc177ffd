/*
 * Runs single-value queries on the fixture's sample database; count quotes its table through table
 * and reads the number through scalar.
 */
#include "SampleStateTest.h"

#include <QSqlQuery>

QVariant SampleStateTest::scalar(const QString &sql) const
{
    QSqlQuery q(sample->Database());
    if (!q.exec(sql))
        ADD_FAILURE() << qPrintable(sql);
    // After a failed statement this returns an invalid QVariant, which count turns into 0, beside
    // the recorded failure.
    return q.next() ? q.value(0) : QVariant();
}

QString SampleStateTest::table(const QString &name) const
{
    // Each part is quoted separately: a.b becomes "a"."b".
    return '"' + sample->Table(name).replace(".", "\".\"") + '"';
}

long SampleStateTest::count(const QString &tableName, const QString &where) const
{
    return scalar("SELECT COUNT(*) FROM " + table(tableName) + (where.isEmpty() ? "" : " WHERE " + where))
        .toLongLong();
}
