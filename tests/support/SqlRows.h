#pragma once

// The rows a statement reads, each as its cells joined by "|" (a null as
// "<Null>"): a compact way to compare table contents in a test.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

inline QStringList SqlRows(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.value(c).isNull() ? "<Null>" : q.value(c).toString());
        out << cells.join('|');
    }
    return out;
}
