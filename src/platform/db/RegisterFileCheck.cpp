#include "platform/db/RegisterFileCheck.h"

#include "platform/db/DatabaseError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

} // namespace

QString RegisterFileCheck::FolderText(const QString &path)
{
    return QStringLiteral("In the register's place, %1, there is a folder, not a register file.").arg(path) +
           closing();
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
    return QStringLiteral("The register's file, %1, is empty: it holds no register.").arg(path) + closing();
}

QString RegisterFileCheck::DamagedText(const QString &path)
{
    return QStringLiteral("The register's file, %1, is damaged or is not a register.").arg(path) + closing();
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
    return DatabaseError::IsDamaged(query.lastError(), db.driver()) ? DamagedText(path) : QString();
}
