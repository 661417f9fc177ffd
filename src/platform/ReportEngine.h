#pragma once

#include "platform/ReportDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QRectF;
class ReportRecordset;

// Lays a report of the definition file out in pages and writes them: the
// preview's document, printing, and the four export formats.
class ReportEngine {
public:
    // The export formats, by the codes the viewer passes.
    enum Format { Html = 1, PagedHtml = 2, Pdf = 4, Text = 5 };

    // One laid-out page: its header lines, its table rows (a group line is a
    // row of one cell) and, on the last page, the footer lines.
    struct Page {
        struct Row {
            QStringList cells;
            bool group = false;
        };
        QList<std::pair<QString, bool>> header; // text, drawn as a title
        QList<Row> rows;
        QStringList footer;
    };

    ReportEngine();
    ~ReportEngine();

    // Loads the report of that name from the definition file. Throws
    // ProgramError when the file cannot be read or lacks the report.
    void Load(const QString &file, const QString &reportName);

    // The items of the loaded report, labels and fields, in layout order.
    int FieldCount() const;
    QString FieldName(int index) const;
    void SetFieldText(int index, const QString &text);
    QString FieldText(int index) const;

    // The rows the report reads when it is rendered; not owned.
    void SetDataSource(ReportRecordset *rows) { m_rows = rows; }

    // Reads the rows and lays the pages out. Throws ProgramError when the
    // rows lack a column a field shows.
    void Render();
    bool IsBusy() const { return m_busy; }

    const QList<Page> &Pages() const { return m_pages; }
    // Paints one page into the area (in the painter's device units).
    void PaintPage(QPainter &painter, const QRectF &area, int page) const;
    // Paints every page, each on a page of the device.
    void Print(QPagedPaintDevice &device) const;
    // The pages from first to last as an HTML document.
    QString ToHtml(int first, int last) const;

    // Writes the rendered report to the file, whole or not at all. Throws
    // ProgramError with the reason when it cannot.
    void RenderToFile(const QString &path, int format) const;

    // The text form: lines ended by CRLF, pages parted by a form feed.
    QString ToText() const;
    // The paths paged HTML writes: the chosen one for the first page, then
    // "name_2.html" and on beside it.
    static QStringList PagedHtmlPaths(const QString &path, int pages);

private:
    QList<QStringList> readRows() const;
    void writeFile(const QString &path, const QByteArray &bytes) const;

    ReportDefinition m_definition;
    QList<ReportItem *> m_items;
    ReportRecordset *m_rows = nullptr;
    QList<Page> m_pages;
    bool m_busy = false;
};
