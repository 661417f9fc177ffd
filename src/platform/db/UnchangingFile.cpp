#include "platform/db/UnchangingFile.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/JournalMode.h"
#include "platform/db/LockWait.h"
#include "platform/db/SerialPlans.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace {

const char *const StampMark = "marrowbyUnchangingStamp";
const char *const PathMark = "marrowbyUnchangingPath";

// What the file is now: its header (the journal mode, the change counter,
// the size in pages), its size and time, and the files beside it.
QByteArray stampOf(const QString &path)
{
    QByteArray stamp;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        stamp = file.read(100);
    const QFileInfo info(path);
    const QFileInfo wal(path + QStringLiteral("-wal"));
    stamp += '|' + QByteArray::number(info.size()) + '|' +
             QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '|' +
             QByteArray::number(wal.exists() ? wal.size() : -1) + '|' +
             (QFileInfo::exists(path + QStringLiteral("-journal")) ? '1' : '0');
    return stamp;
}

// True when a write-ahead file beside path holds work the file lacks.
bool walHoldsMore(const QString &path)
{
    const QFileInfo wal(path + QStringLiteral("-wal"));
    return wal.exists() && wal.size() > 0;
}

// Read as a file nothing changes only while it is at rest in write-ahead
// mode: a file that has left it, or that a save is changing (a journal
// beside it), is read by its path with the locks every reader takes.
bool restsInWriteAheadMode(const QString &path)
{
    return JournalMode::FileIsWriteAhead(path) && !QFileInfo::exists(path + QStringLiteral("-journal"));
}

// The connect options without the two a file nothing changes is opened with.
QString plainOptions(const QString &options)
{
    QStringList parts = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("QSQLITE_OPEN_READONLY"));
    parts.removeAll(QStringLiteral("QSQLITE_OPEN_URI"));
    return parts.join(QLatin1Char(';'));
}

void forget(QSqlDatabase &db)
{
    db.driver()->setProperty(StampMark, QVariant());
    db.driver()->setProperty(PathMark, QVariant());
}

} // namespace

QString UnchangingFile::PathOf(const QString &databaseName)
{
    if (!databaseName.startsWith(QLatin1String("file:")))
        return {};
    const QUrl url(databaseName);
    if (QUrlQuery(url).queryItemValue(QStringLiteral("immutable")) != QLatin1String("1"))
        return {};
    return url.toLocalFile();
}

bool UnchangingFile::Is(const QSqlDatabase &db)
{
    return db.isValid() && db.driver() && db.driver()->property(StampMark).isValid();
}

bool UnchangingFile::Open(QSqlDatabase &db)
{
    const QString path = PathOf(db.databaseName());
    if (path.isEmpty() || !restsInWriteAheadMode(path)) {
        if (!path.isEmpty()) {
            db.setDatabaseName(path);
            db.setConnectOptions(plainOptions(db.connectOptions()));
        }
        forget(db);
        return db.open();
    }
    // What the file holds is not the register as it stands.
    if (walHoldsMore(path))
        return false;
    // Taken before the opening: a change while it opens is seen at the
    // first statement.
    const QByteArray stamp = stampOf(path);
    if (!db.open())
        return false;
    db.driver()->setProperty(StampMark, stamp);
    db.driver()->setProperty(PathMark, path);
    return true;
}

bool UnchangingFile::Changed(const QSqlDatabase &db)
{
    if (!Is(db))
        return false;
    const QString path = db.driver()->property(PathMark).toString();
    return stampOf(path) != db.driver()->property(StampMark).toByteArray();
}

bool UnchangingFile::ReopenIfChanged(QSqlDatabase &db, const QString &statement)
{
    if (!Is(db))
        return false;
    const QString path = db.driver()->property(PathMark).toString();
    // Another program's saved work the file lacks: what the file holds is
    // not the register as it stands.
    if (JournalMode::FileIsWriteAhead(path) && walHoldsMore(path))
        throw DatabaseError(ErrorNumber::UnfinishedWriteAhead, JournalMode::UnfinishedWriteAheadText(),
                            statement);
    if (!Changed(db))
        return false;
    const QString options = db.connectOptions();
    db.close();
    forget(db);
    db.setDatabaseName(JournalMode::ImmutableUri(path));
    db.setConnectOptions(options);
    if (!Open(db)) {
        // Tried again at the next statement.
        const QSqlError error = db.lastError();
        db.setDatabaseName(JournalMode::ImmutableUri(path));
        db.setConnectOptions(options);
        db.driver()->setProperty(StampMark, QByteArray());
        db.driver()->setProperty(PathMark, path);
        if (walHoldsMore(path))
            throw DatabaseError(ErrorNumber::UnfinishedWriteAhead, JournalMode::UnfinishedWriteAheadText(),
                                statement);
        throw DatabaseError::FromSqlError(error, statement, db.driver());
    }
    SerialPlans::Apply(db);
    LockWait::Apply(db);
    return true;
}

void UnchangingFile::CheckRowsRead(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    if (!driver || !driver->property(StampMark).isValid())
        return;
    const QString path = driver->property(PathMark).toString();
    if (stampOf(path) != driver->property(StampMark).toByteArray())
        throw DatabaseError::Of(ErrorNumber::RegisterBusyReading, query.lastQuery());
}
