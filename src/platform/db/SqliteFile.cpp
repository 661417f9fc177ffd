/*
 * Judges a SQLite file from outside, by its first bytes and the system's access rights, and builds
 * the options and URI for opening it read-only.
 */
#include "platform/db/SqliteFile.h"

#include "platform/system/ErrorNumbers.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <unistd.h>

bool SqliteFile::FileIsWriteAhead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The versions lie in bytes 18 and 19, so 20 bytes are enough; a shorter file, even an empty
    // one, gives false.
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

bool SqliteFile::MayNotBeWritten(const QString &path)
{
    // SQLite lays its journal beside the file, so the folder counts too; a missing file also gives
    // true.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(file.constData(), W_OK) != 0 || ::access(folder.constData(), W_OK) != 0;
}

QString SqliteFile::UnfinishedWriteAheadText()
{
    return ErrorNumber::Text(ErrorNumber::UnfinishedWriteAhead);
}

QString SqliteFile::InterruptedSaveText()
{
    return ErrorNumber::Text(ErrorNumber::InterruptedSaveReadOnly);
}

QString SqliteFile::ReadOnlyUriOptions(const QString &options)
{
    // Empty parts are skipped so that empty options give no leading semicolon; "A=1" becomes
    // "A=1;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI".
    QStringList parts = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const char *wanted : {"QSQLITE_OPEN_READONLY", "QSQLITE_OPEN_URI"})
        if (!parts.contains(QLatin1String(wanted)))
            parts << QLatin1String(wanted);
    return parts.join(QLatin1Char(';'));
}

QString SqliteFile::ImmutableUri(const QString &path)
{
    // Full encoding keeps a ? or # in the name from ending the path: a#b.db is written a%23b.db,
    // then ?immutable=1.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("immutable"), QStringLiteral("1"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}
