#include "platform/db/RegisterFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <sys/stat.h>

namespace {

// What every refusal ends with: nothing was done to the file, and the way on.
QString closing()
{
    return QStringLiteral(" The program did not open it and changed nothing. Please put the register's file, "
                          "or its latest backup, in that place, then open the project again.");
}

// The first bytes of every SQLite database file.
const QByteArray kHeader("SQLite format 3", 16);

// What lies in the register's place, in one sentence naming it.
QString folderSentence(const QString &path)
{
    return QStringLiteral("In the register's place, %1, there is a folder, not a register file.").arg(path);
}

QString emptySentence(const QString &path)
{
    return QStringLiteral("The register's file, %1, is empty: it holds no register.").arg(path);
}

QString damagedSentence(const QString &path)
{
    return QStringLiteral("The register's file, %1, is damaged or is not a register.").arg(path);
}

QString notRegisterSentence(const QString &path)
{
    return QStringLiteral("The file in the register's place, %1, is another program's SQLite database, not a "
                          "register: it holds none of the register's tables.")
        .arg(path);
}

QString missingSentence(const QString &path)
{
    return QStringLiteral("Nothing lies in the register's place, %1: the register's file is gone.").arg(path);
}

// What every refusal of a connection opened again ends with: the same
// command works once the register is back.
QString closingAgain()
{
    return QStringLiteral(
        " Nothing was read or changed. Please put the register's file, or its latest backup, "
        "in that place; the same command can then be given again.");
}

// True when SQLite, reading a file known to be a SQLite file's place (natively
// or through ODBC), found it damaged (11) or no database (26), with their
// extended codes.
bool sqliteFoundDamaged(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().trimmed().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26);
}

// The register's own table, which every register holds under this name.
const QLatin1String kSetupTable("Setup");

// Set on a connection's driver once known: its file holds the register's table.
const char *const kRegisterMark = "marrowbyHoldsRegister";

} // namespace

QString RegisterFileCheck::FolderText(const QString &path)
{
    return folderSentence(path) + closing();
}

QString RegisterFileCheck::CannotOpenText(const QString &path)
{
    return QStringLiteral(
               "The register's file, %1, cannot be opened here: this clerk may not read it or the "
               "folder that holds it. Nothing was read or changed. Please ask for the file and its "
               "folder to be opened to this clerk, then open the project again.")
        .arg(path);
}

QString RegisterFileCheck::EmptyText(const QString &path)
{
    return emptySentence(path) + closing();
}

QString RegisterFileCheck::DamagedText(const QString &path)
{
    return damagedSentence(path) + closing();
}

QString RegisterFileCheck::RefusalBeforeOpening(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == EACCES ? CannotOpenText(path) : QString();
    if (S_ISDIR(info.st_mode))
        return FolderText(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpenText(path);
    // An empty file is SQLite's new database: the tools that build a
    // register open one; a project is not opened on it (RefusalOfEmpty).
    if (file.size() > 0 && file.read(kHeader.size()) != kHeader)
        return DamagedText(path);
    return {};
}

QString RegisterFileCheck::RefusalOfEmpty(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.size() == 0 ? EmptyText(path) : QString();
}

QString RegisterFileCheck::RefusalOfOpened(QSqlDatabase &db, const QString &path)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return {};
    return sqliteFoundDamaged(query.lastError()) ? DamagedText(path) : QString();
}

QString RegisterFileCheck::NotRegisterText(const QString &path)
{
    return notRegisterSentence(path) + closing();
}

bool RegisterFileCheck::HoldsRegisterTables(QSqlDatabase &db, bool &read)
{
    // Reads none of the table's rows: only whether the table is there.
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT 1 FROM \"%1\" WHERE 1 = 0").arg(kSetupTable))) {
        read = true;
        return true;
    }
    // SQLite's plain error: no such table. Any other (a lock, a damaged
    // catalogue) leaves the question open.
    bool ok = false;
    read = query.lastError().nativeErrorCode().trimmed().toInt(&ok) == 1 && ok;
    return false;
}

QString RegisterFileCheck::RefusalOfForeign(QSqlDatabase &db, const QString &path)
{
    bool read = false;
    return !HoldsRegisterTables(db, read) && read && QFileInfo(path).size() > 0 ? NotRegisterText(path)
                                                                                : QString();
}

QString RegisterFileCheck::RefusalBeforeOpeningAgain(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == EACCES ? CannotOpenText(path) : missingSentence(path) + closingAgain();
    if (S_ISDIR(info.st_mode))
        return folderSentence(path) + closingAgain();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpenText(path);
    if (file.size() == 0)
        return emptySentence(path) + closingAgain();
    if (file.read(kHeader.size()) != kHeader)
        return damagedSentence(path) + closingAgain();
    return {};
}

bool RegisterFileCheck::IsRegister(QSqlDatabase &db)
{
    QSqlDriver *driver = db.driver();
    if (!driver)
        return false;
    const QVariant known = driver->property(kRegisterMark);
    if (known.isValid() || !db.isOpen())
        return known.toBool();
    bool read = false;
    const bool holds = HoldsRegisterTables(db, read);
    if (read)
        driver->setProperty(kRegisterMark, holds);
    return holds;
}

QString RegisterFileCheck::RefusalOfOpenedAgain(QSqlDatabase &db, const QString &path, bool wasRegister)
{
    bool read = false;
    if (HoldsRegisterTables(db, read))
        return {};
    if (read && wasRegister)
        return notRegisterSentence(path) + closingAgain();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) &&
        sqliteFoundDamaged(query.lastError()))
        return damagedSentence(path) + closingAgain();
    return {};
}
