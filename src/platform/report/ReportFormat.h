#pragma once

#include <QString>
#include <QStringList>

// The formats a report is exported in, by the codes the viewer passes, and
// the files each writes.
class ReportFormat {
public:
    enum Format { Html = 1, PagedHtml = 2, Pdf = 4, Text = 5 };

    // The paths paged HTML writes: the chosen one for the first page, then
    // "name_2.html" and on beside it.
    static QStringList PagedHtmlPaths(const QString &path, int pages);
};
