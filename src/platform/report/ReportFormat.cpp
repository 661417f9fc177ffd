/*
 * Derives the file names of a paged HTML export from the chosen path.
 */
#include "platform/report/ReportFormat.h"

#include <QFileInfo>

QStringList ReportFormat::PagedHtmlPaths(const QString &path, int pages)
{
    QStringList paths{path};
    const QFileInfo info(path);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // For "out/a.html" and 3 pages this adds "out/a_2.html" and "out/a_3.html".
    for (int p = 2; p <= pages; ++p)
        paths << QStringLiteral("%1_%2%3").arg(stem).arg(p).arg(suffix);
    return paths;
}
