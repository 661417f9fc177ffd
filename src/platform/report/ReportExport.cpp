/*
 * Writes an export by taking laid-out pages from the queue in order and passing them through the
 * page writer to a file. Write picks the output by format code; each output takes exactly
 * PageCount pages through nextPage. The layout must fill the same queue meanwhile, or have closed
 * it, or Write waits. Files go through writeFile, which commits only after the content was written
 * without an error.
 */
#include "platform/system/LocalFiles.h"
#include "platform/report/ReportExport.h"

#include "platform/report/ReportFormat.h"
#include "platform/system/ProgramError.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

constexpr long PathNotFound = ErrorNumber::PathNotFound;

void writeBytes(QIODevice &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, for example on a full disk.
    if (out.write(bytes) != bytes.size())
        throw ProgramError(PathNotFound, out.errorString());
}

// Writes one file through a save file: the file appears whole when the
// write ends, and an old one of that name stays as it was when it fails.
void writeFile(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
    try {
        write(file);
    } catch (...) {
        // A file error is reported with its path; any other, such as a layout error from the
        // queue, goes on unchanged. Either way the save file is destroyed without a commit and
        // drops what was written.
        if (file.error() != QFileDevice::NoError)
            throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
        throw;
    }
    if (!LocalFiles::CommitWhole(file))
        throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
}

} // namespace

ReportExport::ReportExport(ReportPageWriter writer, QString path, int format)
    : m_writer(std::move(writer)), m_path(std::move(path)), m_format(format),
      m_pages(std::make_shared<ReportPageQueue>(PagesAhead))
{
}

void ReportExport::Write() const
{
    // However the write ends, the layout is told to stop waiting.
    struct Stop {
        ReportPageQueue &pages;
        // Without this a layout waiting in Push on a full queue would never wake after a failed
        // write.
        ~Stop() { pages.Stop(); }
    } stop{*m_pages};
    write();
}

ReportPage ReportExport::nextPage() const
{
    std::optional<ReportPage> page = m_pages->Pop();
    // The queue was closed early. Throwing here keeps a short report from being committed as a
    // whole one.
    if (!page)
        throw ProgramError(ErrorNumber::NoCurrentRecord,
                           QStringLiteral("The report ended before its last page."));
    return std::move(*page);
}

void ReportExport::write() const
{
    switch (m_format) {
    case ReportFormat::Html:
    case ReportFormat::Text:
        writeFile(m_path, [this](QIODevice &file) { writePages(file); });
        return;
    case ReportFormat::PagedHtml: {
        const QStringList paths = ReportFormat::PagedHtmlPaths(m_path, m_writer.PageCount());
        for (int p = 0; p < paths.size(); ++p) {
            // Taken before the file is opened, so a layout error at this page leaves its path
            // untouched.
            const ReportPage page = nextPage();
            writeFile(paths.at(p), [&](QIODevice &file) {
                writeBytes(file, m_writer.HtmlHead() + m_writer.Html(p, page) + ReportPageWriter::HtmlTail());
            });
        }
        return;
    }
    case ReportFormat::Pdf:
        writeFile(m_path, [this](QIODevice &file) { writePdf(file); });
        return;
    // The format is a plain int, so a code outside the enum, such as 3, ends here before a file is
    // opened.
    default:
        throw ProgramError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("Unknown export format %1.").arg(m_format));
    }
}

void ReportExport::writePages(QIODevice &out) const
{
    const bool html = m_format == ReportFormat::Html;
    if (html)
        writeBytes(out, m_writer.HtmlHead());
    for (int p = 0; p < m_writer.PageCount(); ++p) {
        const ReportPage page = nextPage();
        if (html)
            writeBytes(out, m_writer.Html(p, page));
        else
            writeBytes(out, (p > 0 ? QStringLiteral("\r\n\f") : QString()) + m_writer.Text(p, page));
    }
    if (html)
        writeBytes(out, ReportPageWriter::HtmlTail());
}

void ReportExport::writePdf(QIODevice &file) const
{
    QPdfWriter pdf(&file);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setTitle(m_writer.Name());
    pdf.setCreator(QStringLiteral("Marrowby Administrator"));
    // The page number is ignored: the queue yields pages in the order PaintPages asks for them.
    // The painter ends inside that call, which completes the PDF before writeFile commits.
    PaintPages(pdf, m_writer, [this](int) { return nextPage(); });
}

void ReportExport::PaintPages(QPagedPaintDevice &device, const ReportPageWriter &writer,
                              const std::function<ReportPage(int)> &page)
{
    QPainter painter(&device);
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRectF area(0, 0, paint.width(), paint.height());
    for (int p = 0; p < writer.PageCount(); ++p) {
        // The device starts with its first page open, so a new one is needed only between pages.
        if (p > 0)
            device.newPage();
        writer.Paint(painter, area, p, page(p));
    }
}
