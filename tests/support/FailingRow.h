#pragma once

// A table whose rows fail part-way through a read: the table is renamed and
// a view takes its name, with every column as it stands but one, which cannot be computed on the row where
// the key column holds the key (SQLite: an integer overflow; PostgreSQL: a division by zero; a text column
// gets the failing number as text). A read gets the rows before that one and then the database's error, as it
// would from a parcel table configured as a view whose expression fails.
//     ASSERT_EQ(FailAtRow(db, "PARCELS", "PIN", Lot3, "PARCELTYPE"), "");

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// Empty when the view stands, else what failed.
inline QString FailAtRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                         const QString &key, const QString &failingColumn)
{
    const bool postgres = db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    const auto quoted = [](const QString &name) { return '"' + name + '"'; };
    const QString base = table + "_ROWS";
    QSqlQuery q(db);
    if (!q.exec("ALTER TABLE " + quoted(table) + " RENAME TO " + quoted(base)))
        return q.lastError().text();
    if (!q.exec("SELECT * FROM " + quoted(base) + " WHERE 1=0"))
        return q.lastError().text();
    const QSqlRecord record = q.record();
    const QString length = "length(CAST(" + quoted(keyColumn) + " AS VARCHAR(255)))";
    const QString fails = postgres ? length + " / (" + length + " - " + length + ")"
                                   : "abs(" + length + " - " + length + " - 9223372036854775807 - 1)";
    QStringList columns;
    for (int c = 0; c < record.count(); ++c) {
        const QString name = record.fieldName(c);
        if (name.compare(failingColumn, Qt::CaseInsensitive) != 0) {
            columns << quoted(name);
            continue;
        }
        const bool text = record.field(c).metaType().id() == QMetaType::QString;
        columns << "CASE WHEN CAST(" + quoted(keyColumn) + " AS VARCHAR(255)) = '" + key + "' THEN " +
                       (text ? "CAST(" + fails + " AS VARCHAR(255))" : fails) + " ELSE " + quoted(name) +
                       " END AS " + quoted(name);
    }
    if (!q.exec("CREATE VIEW " + quoted(table) + " AS SELECT " + columns.join(", ") + " FROM " +
                quoted(base)))
        return q.lastError().text();
    return {};
}
