#pragma once

// File tests and paths.

#include <QString>

namespace modFile {

// The temporary folder, ending in the path separator; empty when there is none.
QString GetTempFolder();
// The file exists (a folder is no file); false on any failure.
bool FileExists(const QString &path);
// The folder, a separator unless the folder already ends in one ("/" or
// "\"), and the file name. An empty folder gives a separator and the name.
QString BuildPath(const QString &folder, const QString &fileName);

} // namespace modFile
