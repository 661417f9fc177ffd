#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportPage.h"
#include "platform/report/ReportPageWriter.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QRectF;
class ReportExport;
class ReportPageQueue;
class ReportRecordset;

// Lays a report of the definition file out in pages and writes them: the
// preview's document, printing, and the four export formats.
class ReportEngine {
public:
    // The export formats, by the codes the viewer passes.
    using Format = ReportFormat::Format;
    using enum ReportFormat::Format;

    using Page = ReportPage;

    // The laid-out pages as a list, each page laid out when it is asked for
    // (the engine keeps where each page begins, not its rows).
    class PageList {
    public:
        explicit PageList(const ReportEngine &engine) : m_engine(engine) {}
        int size() const { return m_engine.PageCount(); }
        bool isEmpty() const { return size() == 0; }
        Page at(int page) const { return m_engine.LayOutPage(page); }

        class const_iterator {
        public:
            const_iterator(const ReportEngine &engine, int page) : m_engine(&engine), m_page(page) {}
            Page operator*() const { return m_engine->LayOutPage(m_page); }
            const_iterator &operator++()
            {
                ++m_page;
                return *this;
            }
            bool operator!=(const const_iterator &other) const { return m_page != other.m_page; }

        private:
            const ReportEngine *m_engine;
            int m_page;
        };
        const_iterator begin() const { return {m_engine, 0}; }
        const_iterator end() const { return {m_engine, size()}; }

    private:
        const ReportEngine &m_engine;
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

    // The rows the report reads when it is rendered and when a page is laid
    // out; not owned.
    void SetDataSource(ReportRecordset *rows) { m_rows = rows; }

    // Reads the rows once from first to last and notes where each page
    // begins; the first pages are kept laid out. Throws ProgramError when
    // the rows lack a column a field shows.
    void Render();
    bool IsBusy() const { return m_busy; }

    int PageCount() const { return static_cast<int>(m_starts.size()); }
    PageList Pages() const { return PageList(*this); }
    // The page laid out from its rows: kept when it is, else read from the
    // rows (which may run their statement). Throws what the rows throw, and
    // ProgramError when the page's first row is no longer what the pass read
    // (another clerk changed the register meanwhile).
    Page LayOutPage(int page) const;
    // Keeps the pages from first to last laid out, reading their rows now,
    // and lets the others go: a view asks for what it is about to show, so
    // that painting reads no rows.
    void KeepPages(int first, int last) const;
    bool IsPageKept(int page) const { return m_kept.contains(page); }
    // How many pages are kept laid out, and their rows: bounded by what is
    // shown, whatever the number of rows.
    int KeptPageCount() const { return static_cast<int>(m_kept.size()); }
    int KeptRowCount() const;
    // Lets go of the kept pages and of what the rows hold open.
    void Release() const;

    // Paints one page into the area (in the painter's device units).
    void PaintPage(QPainter &painter, const QRectF &area, int page) const;
    void PaintPage(QPainter &painter, const QRectF &area, int page, const Page &laidOut) const;
    // Paints every page, each on a page of the device, one page at a time.
    void Print(QPagedPaintDevice &device) const;
    // The pages from first to last as an HTML document.
    QString ToHtml(int first, int last) const;

    // Writes the rendered report to the file, whole or not at all. Throws
    // ProgramError with the reason when it cannot.
    void RenderToFile(const QString &path, int format) const;
    // An export of the rendered report to the file in the format, its pages
    // still to be laid out (LayOutPages). Its write refuses a format it does
    // not know.
    ReportExport Export(const QString &path, int format) const;
    // Lays out every page into the queue, first to last, on the thread that
    // reads the rows, while the export's write takes them on its own. Stops
    // when the writer has stopped; an error of the rows aborts the queue,
    // and the writer ends with it.
    void LayOutPages(ReportPageQueue &pages) const;
    // What the pages' outputs need of the report, as it stands now.
    ReportPageWriter Writer() const;

    // The text form: lines ended by CRLF, pages parted by a form feed.
    QString ToText() const;

    // How many laid-out pages the engine keeps at most.
    static constexpr int KeptPagesMax = 8;

private:
    // Where a page begins: its first row, and whether the page opens with
    // that row's group line (else with its detail line).
    // A hash of the first row's values tells, when the page is read again,
    // whether the rows are still those of the pass.
    struct PageStart {
        int row = 0;
        bool groupLine = false;
        size_t mark = 0;
    };
    // What the engine reads of a row: nothing, the group key, or all.
    enum class Read { Nothing, Key, All };
    struct ShownRow {
        QString key;
        Page::Row group;
        Page::Row detail;
    };

    void resolveColumns();
    ShownRow readRow(Read what) const;
    size_t markOfRow() const;
    Page emptyPage(int page) const;

    ReportDefinition m_definition;
    QList<ReportItem *> m_items;
    ReportRecordset *m_rows = nullptr;
    QList<const ReportItem *> m_shown; // the group key (null), group items, columns
    QList<int> m_sourceColumns;        // each shown item's column in the rows; -1 for a label
    QList<std::pair<QString, bool>> m_header;
    QStringList m_footer;
    QList<PageStart> m_starts;
    int m_rowCount = 0; // the rows the pass read
    mutable QMap<int, Page> m_kept;
    bool m_busy = false;
};
