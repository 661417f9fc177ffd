/*
 * Finds the temporary folder, tests for files and joins paths; QFileInfo follows symbolic links,
 * so a link to a file counts as a file and a link to a folder as a folder.
 */
#include "base/files/modFile.h"

#include <QDir>
#include <QFileInfo>

namespace modFile {

QString GetTempFolder()
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString BuildPath(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

} // namespace modFile
