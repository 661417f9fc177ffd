#include "platform/db/UnchangingFile.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DriverMarks.h"
#include "platform/db/SqliteFile.h"
#include "platform/db/LockWait.h"
#include "platform/db/RegisterFileCheck.h"
#include "platform/db/RegisterGone.h"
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

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every watched connection's driver holds the register file's path
// (DriverMarks::WatchedPath).
// Set on a connection opened as a file nothing changes: what the file was.
const char *const StampMark = "marrowbyUnchangingStamp";
// Set on a watched connection that reads by the path: which file it opened.
const char *const FileMark = "marrowbyWatchedFile";
// Set on a connection that may write its file: which file it opened, or
// NoRegisterOpened while what lies in its place is no register.
const char *const WriterFileMark = "marrowbyWriterFile";
// Set with it: the path it opened.
const char *const WriterPathMark = "marrowbyWriterPath";
const QByteArray NoRegisterOpened("none");

const QLatin1String ReadOnlyOption("QSQLITE_OPEN_READONLY");

// Which file the path names now (a backup put in its place is another).
QByteArray fileIdOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino));
}

// What the file is now: which file, its header (the journal mode, the change
// counter, the size in pages), its size and time, and the files beside it.
QByteArray stampOf(const QString &path)
{
    QByteArray stamp = fileIdOf(path) + '|';
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        stamp += file.read(100);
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
    return SqliteFile::FileIsWriteAhead(path) && !QFileInfo::exists(path + QStringLiteral("-journal"));
}

// The connect options without the two a file nothing changes is opened with.
QString plainOptions(const QString &options)
{
    QStringList parts = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    parts.removeAll(ReadOnlyOption);
    parts.removeAll(QStringLiteral("QSQLITE_OPEN_URI"));
    return parts.join(QLatin1Char(';'));
}

QString readOnlyOptions(const QString &options)
{
    QStringList parts = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!parts.contains(ReadOnlyOption))
        parts << ReadOnlyOption;
    return parts.join(QLatin1Char(';'));
}

void forget(QSqlDatabase &db)
{
    DriverMarks::SetWatchedPath(db.driver(), QString());
    for (const char *mark : {StampMark, FileMark, WriterFileMark, WriterPathMark})
        db.driver()->setProperty(mark, QVariant());
}

bool isSqliteFile(const QSqlDatabase &db)
{
    const QString name = db.databaseName();
    return db.driverName() == QLatin1String("QSQLITE") && !name.isEmpty() &&
           name != QLatin1String(":memory:") && !name.startsWith(QLatin1String("file:"));
}

// Opens the file by its path: only to read where the clerk may not write it
// (nothing there may be written, not even a journal rolled back), and then
// watched. A connection that was read as a file nothing changes stays
// watched wherever it lies.
bool openByPath(QSqlDatabase &db, const QString &path, bool watched)
{
    const QString options = watched ? plainOptions(db.connectOptions()) : db.connectOptions();
    const bool mayNotWrite = UnchangingFile::MayNotBeWritten(path);
    db.setDatabaseName(path);
    db.setConnectOptions(mayNotWrite ? readOnlyOptions(options) : options);
    const QByteArray file = fileIdOf(path);
    forget(db);
    if (!db.open())
        return false;
    if (watched || mayNotWrite) {
        DriverMarks::SetWatchedPath(db.driver(), path);
        db.driver()->setProperty(FileMark, file);
    } else {
        db.driver()->setProperty(WriterFileMark, file);
        db.driver()->setProperty(WriterPathMark, path);
    }
    return true;
}

// True when a watched connection that reads by the path should be opened
// again: the path names another file now (a backup put in its place), or
// the file is back at rest in write-ahead mode with nothing beside it, where
// only the opening as a file nothing changes reads it.
bool byPathOutOfDate(const QSqlDriver *driver, const QString &path)
{
    if (fileIdOf(path) != driver->property(FileMark).toByteArray())
        return true;
    return restsInWriteAheadMode(path) && !walHoldsMore(path);
}

QString watchedPath(const QSqlDriver *driver)
{
    return DriverMarks::WatchedPath(driver);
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

bool UnchangingFile::MayNotBeWritten(const QString &path)
{
    return SqliteFile::MayNotBeWritten(path);
}

bool UnchangingFile::Is(const QSqlDatabase &db)
{
    return db.isValid() && db.driver() && db.driver()->property(StampMark).isValid();
}

bool UnchangingFile::IsWatched(const QSqlDatabase &db)
{
    return db.isValid() && db.driver() && !DriverMarks::WatchedPath(db.driver()).isEmpty();
}

bool UnchangingFile::Open(QSqlDatabase &db)
{
    const QString path = PathOf(db.databaseName());
    if (path.isEmpty()) {
        if (isSqliteFile(db) && QFileInfo::exists(db.databaseName()))
            return openByPath(db, db.databaseName(), false);
        forget(db);
        return db.open();
    }
    if (!restsInWriteAheadMode(path))
        return openByPath(db, path, true);
    // What the file holds is not the register as it stands.
    if (walHoldsMore(path))
        return false;
    // Taken before the opening: a change while it opens is seen at the
    // first statement.
    const QByteArray stamp = stampOf(path);
    forget(db);
    if (!db.open())
        return false;
    db.driver()->setProperty(StampMark, stamp);
    DriverMarks::SetWatchedPath(db.driver(), path);
    return true;
}

bool UnchangingFile::Changed(const QSqlDatabase &db)
{
    if (!IsWatched(db))
        return Replaced(db);
    const QString path = watchedPath(db.driver());
    if (!Is(db))
        return byPathOutOfDate(db.driver(), path);
    return stampOf(path) != db.driver()->property(StampMark).toByteArray();
}

bool UnchangingFile::Replaced(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return false;
    const QVariant opened = db.driver()->property(WriterFileMark);
    return opened.isValid() &&
           fileIdOf(db.driver()->property(WriterPathMark).toString()) != opened.toByteArray();
}

bool UnchangingFile::reopenReplaced(QSqlDatabase &db, const QString &statement)
{
    if (!Replaced(db))
        return false;
    const QString path = db.driver()->property(WriterPathMark).toString();
    // Refused before (closed): a register stood there.
    const bool wasRegister = !db.isOpen() || RegisterFileCheck::IsRegister(db);
    db.close();
    // Looked at again at the next statement, until a register lies there.
    const auto keepLooking = [&] {
        db.driver()->setProperty(WriterFileMark, NoRegisterOpened);
        db.driver()->setProperty(WriterPathMark, path);
    };
    const auto refuse = [&](const QString &words) {
        keepLooking();
        RegisterGone::Tell(db.connectionName());
        throw DatabaseError(ErrorNumber::RegisterFileRefused, words, statement);
    };
    const QString before = RegisterFileCheck::RefusalBeforeOpeningAgain(path);
    if (!before.isEmpty())
        refuse(before);
    db.setDatabaseName(path);
    if (!Open(db)) {
        const QSqlError error = db.lastError();
        keepLooking();
        throw DatabaseError::FromSqlError(error, statement, db.driver());
    }
    const QString opened = RegisterFileCheck::RefusalOfOpenedAgain(db, path, wasRegister);
    if (!opened.isEmpty()) {
        db.close();
        forget(db);
        refuse(opened);
    }
    SerialPlans::Apply(db);
    LockWait::Apply(db);
    return true;
}

bool UnchangingFile::ReopenIfChanged(QSqlDatabase &db, const QString &statement)
{
    // Another file put in the place of a register this clerk may write: its
    // saves would go to the file no longer there.
    if (reopenReplaced(db, statement))
        return true;
    if (!IsWatched(db))
        return false;
    const QString path = watchedPath(db.driver());
    // Another program's saved work the file lacks: what the file holds as
    // one nothing changes is not the register as it stands.
    if (Is(db) && SqliteFile::FileIsWriteAhead(path) && walHoldsMore(path))
        throw DatabaseError(ErrorNumber::UnfinishedWriteAhead, SqliteFile::UnfinishedWriteAheadText(),
                            statement);
    if (!Changed(db))
        return false;
    // Asked of the file as it was, before it is let go.
    const bool wasRegister = RegisterFileCheck::IsRegister(db);
    const QString options = db.connectOptions();
    db.close();
    forget(db);
    // Looked at again at the next statement, until it opens as a register.
    const auto keepWatching = [&] {
        db.setDatabaseName(SqliteFile::ImmutableUri(path));
        db.setConnectOptions(SqliteFile::ReadOnlyUriOptions(plainOptions(options)));
        db.driver()->setProperty(StampMark, QByteArray());
        DriverMarks::SetWatchedPath(db.driver(), path);
    };
    // What lies in the register's place is looked at as at the start: a
    // file put there may be no register at all.
    const QString before = RegisterFileCheck::RefusalBeforeOpeningAgain(path);
    if (!before.isEmpty()) {
        keepWatching();
        RegisterGone::Tell(db.connectionName());
        throw DatabaseError(ErrorNumber::RegisterFileRefused, before, statement);
    }
    db.setDatabaseName(SqliteFile::ImmutableUri(path));
    db.setConnectOptions(SqliteFile::ReadOnlyUriOptions(plainOptions(options)));
    if (!Open(db)) {
        const QSqlError error = db.lastError();
        keepWatching();
        if (walHoldsMore(path))
            throw DatabaseError(ErrorNumber::UnfinishedWriteAhead, SqliteFile::UnfinishedWriteAheadText(),
                                statement);
        throw DatabaseError::FromSqlError(error, statement, db.driver());
    }
    const QString opened = RegisterFileCheck::RefusalOfOpenedAgain(db, path, wasRegister);
    if (!opened.isEmpty()) {
        db.close();
        forget(db);
        keepWatching();
        RegisterGone::Tell(db.connectionName());
        throw DatabaseError(ErrorNumber::RegisterFileRefused, opened, statement);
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
    const QString path = DriverMarks::WatchedPath(driver);
    if (stampOf(path) != driver->property(StampMark).toByteArray())
        throw DatabaseError::Of(ErrorNumber::RegisterBusyReading, query.lastQuery());
}

bool UnchangingFile::JournalBeside(const QSqlDriver *driver)
{
    return DriverMarks::JournalBeside(driver);
}
