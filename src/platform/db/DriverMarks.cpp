/*
 * Keeps two marks as dynamic properties on the connection's QSqlDriver, so they go when that
 * driver object does.
 */
#include "platform/db/DriverMarks.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QVariant>

namespace {

constexpr const char *OpenMark = "marrowbyTransactionOpen";
constexpr const char *PathMark = "marrowbyWatchedPath";

} // namespace

bool DriverMarks::TransactionOpen(const QSqlDriver *driver)
{
    // A driver never marked gives an invalid QVariant, which reads as false.
    return driver && driver->property(OpenMark).toBool();
}

void DriverMarks::SetTransactionOpen(QSqlDriver *driver, bool open)
{
    if (driver)
        driver->setProperty(OpenMark, open);
}

QString DriverMarks::WatchedPath(const QSqlDriver *driver)
{
    return driver ? driver->property(PathMark).toString() : QString();
}

void DriverMarks::SetWatchedPath(QSqlDriver *driver, const QString &path)
{
    // An invalid QVariant removes the property, so an empty path unwatches the connection.
    if (driver)
        driver->setProperty(PathMark, path.isEmpty() ? QVariant() : QVariant(path));
}

bool DriverMarks::JournalBeside(const QSqlDriver *driver)
{
    const QString path = WatchedPath(driver);
    // Without the empty check, an unwatched connection would look for "-journal" in the working
    // folder.
    return !path.isEmpty() && QFileInfo::exists(path + QStringLiteral("-journal"));
}
