#pragma once

#include "platform/report/ReportPage.h"
#include "platform/report/ReportPageQueue.h"
#include "platform/report/ReportPageWriter.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPagedPaintDevice;

// One export of a report: the file it goes to, the format, and the pages
// as the report lays them out into `Pages()`. The layout runs where the
// report's rows are read; `Write` takes the pages as they come and reads
// nothing else, so it may run on a thread of its own meanwhile.
class ReportExport {
public:
    // How many laid-out pages may wait for the writer.
    static constexpr int PagesAhead = 256;

    ReportExport(ReportPageWriter writer, QString path, int format);

    const QString &Path() const { return m_path; }
    int Format() const { return m_format; }
    ReportPageQueue &Pages() const { return *m_pages; }

    // Writes the file (paged HTML: a file a page), whole or not at all, from
    // the pages as they come; stops the pages when it ends. Throws
    // ProgramError with the reason when it cannot, and the layout's error
    // when the layout failed.
    void Write() const;

    // Paints each page on a page of the device, from the first to the last.
    static void PaintPages(QPagedPaintDevice &device, const ReportPageWriter &writer,
                           const std::function<ReportPage(int)> &page);

private:
    ReportPage nextPage() const;
    void write() const;
    void writePages(QIODevice &out) const;
    void writePdf(QIODevice &file) const;

    ReportPageWriter m_writer;
    QString m_path;
    int m_format;
    std::shared_ptr<ReportPageQueue> m_pages;
};
