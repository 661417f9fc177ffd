#include "platform/db/SqliteWriteProbe.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool SqliteWriteProbe::RefusesWrites(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return DatabaseError::IsReadOnly(query.lastError(), db.driver());
    // The header's own user version written back: the first page goes to
    // the journal, which a folder that may not be written refuses too.
    bool readOnly = false;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && QueryRows::Next(query)) {
        const qlonglong version = query.value(0).toLongLong();
        query.finish();
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)))
            readOnly = DatabaseError::IsReadOnly(query.lastError(), db.driver());
    }
    query.finish();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return readOnly;
}

bool SqliteWriteProbe::RefusesWritesUnwaited(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("PRAGMA query_only")) && QueryRows::Next(query) &&
        query.value(0).toInt() != 0)
        return true;
    query.finish();
    // The main database's file, as SQLite names it.
    QString file;
    if (query.exec(QStringLiteral("PRAGMA database_list"))) {
        while (QueryRows::Next(query))
            if (query.value(1).toString() == QLatin1String("main"))
                file = query.value(2).toString();
    }
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    return !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
}
