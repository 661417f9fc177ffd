#include "platform/db/JournalMode.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqliteFile.h"
#include "platform/db/UnchangingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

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

enum class Reading { Read, Busy, Failed };

// Whether the connection reads the file; Busy when another program's lock
// stopped it (it may read later).
Reading readingOf(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return Reading::Read;
    return DatabaseError::IsBusy(query.lastError(), db.driver()) ? Reading::Busy : Reading::Failed;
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

// True when a journal a save cut short left beside path cannot be rolled
// back here (the file, its folder or the disk may not be written), so nothing
// of the register can be read here. It is found by a look that may only read,
// so the file is never written where it cannot be made whole: a journal the
// reader could roll back into the file but not remove after (a folder that
// may not be written) would leave it unreadable all the same. A save another
// program has in progress is busy, not this.
bool interruptedSaveStays(const QString &path)
{
    const QString journal = path + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return false;
    const QString name = QStringLiteral("journal-look-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool cutShort = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery query(db);
            constexpr int ReadOnlyRollback = 776;
            cutShort = !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) &&
                       query.lastError().nativeErrorCode().toInt() == ReadOnlyRollback;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!cutShort)
        return false;
    return SqliteFile::MayNotBeWritten(path);
}

} // namespace

bool JournalMode::FileIsWriteAhead(const QString &path)
{
    return SqliteFile::FileIsWriteAhead(path);
}

QString JournalMode::Apply(QSqlDatabase &db, const QString &path, const QString &forcedMode)
{
    setBusyTimeoutZero(db);
    if (interruptedSaveStays(path))
        return InterruptedSaveText();
    bool ok = false;
    if (!forcedMode.isEmpty()) {
        firstValue(db, QStringLiteral("PRAGMA journal_mode = %1").arg(forcedMode), ok);
        return {};
    }
    if (!FileIsWriteAhead(path))
        return {};
    if (firstValue(db, QStringLiteral("PRAGMA journal_mode = delete"), ok) == QLatin1String("delete"))
        return {};
    // Another program has the file open, or the file or its folder may not
    // be written: it keeps its mode, and is read as it is where it can be.
    const Reading reading = readingOf(db);
    if (reading != Reading::Failed)
        return {};
    // Saved work the file lacks lies in the write-ahead file beside it, which
    // only a connection that may write there can take in.
    if (writeAheadFileHoldsMore(path))
        return UnfinishedWriteAheadText();
    const QString options = db.connectOptions();
    db.close();
    db.setDatabaseName(ImmutableUri(path));
    db.setConnectOptions(ReadOnlyUriOptions(options));
    if (UnchangingFile::Open(db)) {
        setBusyTimeoutZero(db);
        return {};
    }
    db.setDatabaseName(path);
    db.setConnectOptions(options);
    UnchangingFile::Open(db);
    return {};
}

QString JournalMode::ApplyBeforeOpening(const QString &path, const QString &forcedMode)
{
    if (!QFileInfo(path).isFile() || (forcedMode.isEmpty() && !FileIsWriteAhead(path) &&
                                      !QFileInfo::exists(path + QStringLiteral("-journal"))))
        return {};
    const QString name = QStringLiteral("journal-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString refusal;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            refusal = Apply(db, path, forcedMode);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return refusal;
}

QString JournalMode::UnfinishedWriteAheadText()
{
    return SqliteFile::UnfinishedWriteAheadText();
}

QString JournalMode::InterruptedSaveText()
{
    return SqliteFile::InterruptedSaveText();
}

QString JournalMode::ReadOnlyUriOptions(const QString &options)
{
    return SqliteFile::ReadOnlyUriOptions(options);
}

QString JournalMode::ImmutableUri(const QString &path)
{
    return SqliteFile::ImmutableUri(path);
}
