#include "platform/db/SqliteWriteProbe.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"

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
