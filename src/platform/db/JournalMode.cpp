#include "platform/db/JournalMode.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The first row's value of statement, or empty when it fails.
QString firstValue(QSqlDatabase &db, const QString &statement, bool &ok)
{
    QSqlQuery query(db);
    ok = false;
    try {
        ok = query.exec(statement) && QueryRows::Next(query);
    } catch (const DatabaseError &) {
    }
    return ok ? query.value(0).toString().toLower() : QString();
}

bool canRead(QSqlDatabase &db)
{
    bool ok = false;
    firstValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), ok);
    return ok;
}

// True when a write-ahead file beside path holds frames the main file may lack.
bool writeAheadFileHoldsMore(const QString &path)
{
    const QFileInfo wal(path + QStringLiteral("-wal"));
    return wal.exists() && wal.size() > 0;
}

void setBusyTimeoutZero(QSqlDatabase &db)
{
    bool ok = false;
    firstValue(db, QStringLiteral("PRAGMA busy_timeout = 0"), ok);
}

} // namespace

bool JournalMode::FileIsWriteAhead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

void JournalMode::Apply(QSqlDatabase &db, const QString &path, const QString &forcedMode)
{
    setBusyTimeoutZero(db);
    bool ok = false;
    if (!forcedMode.isEmpty()) {
        firstValue(db, QStringLiteral("PRAGMA journal_mode = %1").arg(forcedMode), ok);
        return;
    }
    if (!FileIsWriteAhead(path))
        return;
    if (firstValue(db, QStringLiteral("PRAGMA journal_mode = delete"), ok) == QLatin1String("delete"))
        return;
    // Another program has the file open, or the file or its folder may not
    // be written: it keeps its mode, and is read as it is where it can be.
    if (canRead(db) || writeAheadFileHoldsMore(path))
        return;
    const QString options = db.connectOptions();
    db.close();
    db.setDatabaseName(ImmutableUri(path));
    db.setConnectOptions(ReadOnlyUriOptions(options));
    if (db.open()) {
        setBusyTimeoutZero(db);
        return;
    }
    db.setDatabaseName(path);
    db.setConnectOptions(options);
    db.open();
}

QString JournalMode::ReadOnlyUriOptions(const QString &options)
{
    QStringList parts = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const char *wanted : {"QSQLITE_OPEN_READONLY", "QSQLITE_OPEN_URI"})
        if (!parts.contains(QLatin1String(wanted)))
            parts << QLatin1String(wanted);
    return parts.join(QLatin1Char(';'));
}

QString JournalMode::ImmutableUri(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("immutable"), QStringLiteral("1"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}
