/*
 * Lays a loaded report out over a recordset in two steps. Render resolves the columns, then passes
 * over the rows once and records a PageStart for each page. LayOutPage later moves back to such a
 * start and builds that page from the rows, unless m_kept already holds it. Load must come before
 * Render, and Render before the calls that take a page number. Text, HTML, painting and export
 * draw their pages from LayOutPage, so both steps must break pages by the same rules.
 */
#include "platform/report/ReportEngine.h"

#include "platform/system/ProgramError.h"
#include "platform/report/ReportDefinitionReader.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportRecordset.h"
#include "platform/system/RegionalDate.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <thread>

namespace {

constexpr long ItemNotFound = ErrorNumber::ItemNotFound;
constexpr long NoCurrentRecord = ErrorNumber::NoCurrentRecord;

// Null gives an empty cell; a value RegionalDate recognises shows as its date text, any other as
// its plain string.
QString cellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const QString date = RegionalDate::OfValue(value);
    return date.isEmpty() ? value.toString() : date;
}

// Between two events the rows hold nothing open: a statement left in the
// middle of its result would keep a read lock on a shared SQLite file, and a
// PostgreSQL connection could run nothing else meanwhile. Each read that
// leaves its rows in the middle lets them go at its end.
struct RowsLetGo {
    ReportRecordset *rows;
    ~RowsLetGo()
    {
        // Runs on a throw as well, so an error in the middle of the rows also lets them go.
        if (rows)
            rows->Release();
    }
};

// The lines of a header or footer line: its labels joined by a blank, a
// text with line breaks giving several lines. Empty lines are left out.
QList<std::pair<QString, bool>> linesOf(const ReportLine &line)
{
    QString text;
    bool title = false;
    // Only labels add text; a field in a header or footer line is skipped. One title label makes
    // the whole joined line a title: "County:" and a title "Lake" give "County: Lake", drawn as a
    // title.
    for (const ReportItem &item : line.items) {
        const QString part = item.kind == ReportItem::Kind::Label ? item.text : QString();
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += part;
        title = title || item.title;
    }
    QList<std::pair<QString, bool>> lines;
    for (QString piece : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        piece = piece.trimmed();
        if (!piece.isEmpty())
            lines.append({piece, title});
    }
    return lines;
}

} // namespace

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

void ReportEngine::Load(const QString &file, const QString &reportName)
{
    // The definition is replaced only once Read has returned, so a failed Load leaves the former
    // report as it was. The item pointers are then fetched anew, and with the starts cleared
    // PageCount is 0 until Render runs.
    m_definition = ReportDefinitionReader::Read(ReportDefinitionReader::ReadFile(file), reportName);
    m_items = m_definition.Items();
    m_starts.clear();
    m_kept.clear();
}

int ReportEngine::FieldCount() const
{
    return static_cast<int>(m_items.size());
}
QString ReportEngine::FieldName(int index) const
{
    return m_items.at(index)->name;
}
QString ReportEngine::FieldText(int index) const
{
    return m_items.at(index)->text;
}
void ReportEngine::SetFieldText(int index, const QString &text)
{
    m_items.at(index)->text = text;
}

// Fills m_shown and m_sourceColumns in step: entry i of one belongs to entry i of the other, and
// readRow relies on that. A grouped report with one group item and two columns gives four entries:
// the key (null), the group item, then the columns.
void ReportEngine::resolveColumns()
{
    m_shown.clear();
    m_sourceColumns.clear();
    if (!m_definition.groupSource.isEmpty())
        m_shown << nullptr; // the group key
    for (const ReportItem &item : m_definition.group)
        m_shown << &item;
    for (const ReportItem &item : m_definition.columns)
        m_shown << &item;
    if (!m_rows)
        return;
    QHash<QString, int> columnOf;
    // Names are matched in lower case. When two columns share a name, the later one replaces the
    // earlier in the hash.
    for (int i = 0; i < m_rows->GetFieldCount(); ++i)
        columnOf.insert(m_rows->GetFieldName(i).toLower(), i);
    for (const ReportItem *item : m_shown) {
        const QString source = (item ? item->source : m_definition.groupSource).toLower();
        if (item && item->kind == ReportItem::Kind::Label) {
            // The -1 keeps both lists the same length and tells readRow to take the label's own
            // text.
            m_sourceColumns << -1;
            continue;
        }
        if (!columnOf.contains(source))
            throw ProgramError(
                ItemNotFound,
                ErrorNumber::TextNaming(ItemNotFound, item ? item->source : m_definition.groupSource));
        m_sourceColumns << columnOf.value(source);
    }
}

// The current row as the pages show it: its group key, its group line and
// its detail line, read as far as asked.
ReportEngine::ShownRow ReportEngine::readRow(Read what) const
{
    ShownRow shown;
    if (what == Read::Nothing)
        return shown;
    const bool grouped = !m_definition.groupSource.isEmpty();
    // The key's column is entry 0 because resolveColumns puts it ahead of the group items.
    if (grouped)
        shown.key = cellText(m_rows->GetFieldValue(m_sourceColumns.at(0)));
    if (what == Read::Key)
        return shown;
    QStringList row;
    // The null key entry never reaches the text branch: its column is 0 or more, or resolveColumns
    // has thrown.
    for (int i = 0; i < m_shown.size(); ++i)
        row << (m_sourceColumns[i] < 0 ? m_shown[i]->text
                                       : cellText(m_rows->GetFieldValue(m_sourceColumns[i])));
    // Steps past the key and the group items to the first detail cell. With one group item and two
    // columns the row has four cells, and the detail is row.mid(2).
    int at = 0;
    if (grouped) {
        ++at;
        const int groupItems = static_cast<int>(m_definition.group.size());
        QStringList parts;
        for (int g = 0; g < groupItems; ++g) {
            const ReportItem &item = m_definition.group.at(g);
            const QString value = row.at(at + g);
            parts << (item.caption.isEmpty() ? value : item.caption + u' ' + value);
        }
        shown.group = {{parts.join(QStringLiteral("   "))}, true};
        at += groupItems;
    }
    shown.detail = {row.mid(at), false};
    return shown;
}

size_t ReportEngine::markOfRow() const
{
    // Labels stay out of the mark, since SetFieldText can change them while the rows stay the
    // same.
    QStringList values;
    for (const int column : m_sourceColumns)
        if (column >= 0)
            values << cellText(m_rows->GetFieldValue(column));
    // The separator keeps cell borders in the hash: "ab", "c" and "a", "bc" would otherwise join
    // to the same text.
    return qHash(values.join(QChar(0x1f)));
}

ReportEngine::Page ReportEngine::emptyPage(int page) const
{
    Page laidOut;
    laidOut.header = m_header;
    if (page == PageCount() - 1)
        laidOut.footer = m_footer;
    return laidOut;
}

void ReportEngine::Render()
{
    m_busy = true;
    // Clears the flag on a throw too; otherwise IsBusy would stay true after a failed pass.
    struct Done {
        bool &busy;
        ~Done() { busy = false; }
    } done{m_busy};
    m_starts.clear();
    m_kept.clear();

    // Header and footer are copied from the label texts as they stand now, so a SetFieldText meant
    // for them has to come before Render.
    m_header.clear();
    for (const ReportLine &line : m_definition.header)
        m_header << linesOf(line);
    m_footer.clear();
    for (const ReportLine &line : m_definition.footer)
        for (const auto &[text, title] : linesOf(line))
            m_footer << text;
    // Has to run before the pass, because readRow and markOfRow go through the lists it fills.
    resolveColumns();

    // One pass from the first row to the last notes where each page begins.
    // The rows of the first pages are kept laid out, so that the preview
    // shows them without reading the rows again; of the others only the
    // group key is read, and nothing at all when the report has no groups.
    constexpr int firstPagesKept = 3;
    const RowsLetGo letGo{m_rows};
    const bool grouped = !m_definition.groupSource.isEmpty();
    int items = 0;
    QString lastKey;
    m_rowCount = 0;
    for (int r = 0; m_rows && m_rows->MoveToRow(r); ++r, ++m_rowCount) {
        // The size is taken before the row is placed: 3 means the third page is still filling, so
        // its rows must be read in full. The row that opens the fourth page is read in full too,
        // but the page check in place keeps it out.
        const bool keep = m_starts.size() <= firstPagesKept;
        const ShownRow row = readRow(keep ? Read::All : grouped ? Read::Key : Read::Nothing);
        auto place = [&](const Page::Row &line, bool groupLine) {
            // Group lines count towards rowsPerPage like detail lines. With 50 a page, a group
            // line in place 50 ends its page, and its detail line opens the next one with
            // groupLine false.
            if (m_starts.isEmpty() || items >= m_definition.rowsPerPage) {
                m_starts << PageStart{r, groupLine, markOfRow()};
                items = 0;
            }
            ++items;
            const int page = static_cast<int>(m_starts.size()) - 1;
            if (keep && page < firstPagesKept) {
                if (!m_kept.contains(page))
                    m_kept.insert(page, Page{m_header, {}, {}});
                m_kept[page].rows << line;
            }
        };
        // The test for row 0 is needed because lastKey starts empty: a first group with an empty
        // key would otherwise get no group line.
        if (grouped && (r == 0 || row.key != lastKey))
            place(row.group, true);
        lastKey = row.key;
        place(row.detail, false);
    }
    if (m_starts.isEmpty()) {
        // A report without rows still has one page, with header and footer. Row -1 exempts it from
        // LayOutPage's check of the first row.
        m_starts << PageStart{-1, false, 0}; // no rows: the page has none to read
        m_kept.insert(0, Page{m_header, {}, {}});
    }
    // Which page is last is known only after the pass, so a kept page gets its footer here; for
    // other pages emptyPage adds it.
    if (m_kept.contains(PageCount() - 1))
        m_kept[PageCount() - 1].footer = m_footer;
}

ReportEngine::Page ReportEngine::LayOutPage(int page) const
{
    if (const auto kept = m_kept.constFind(page); kept != m_kept.constEnd())
        return *kept;
    Page laidOut = emptyPage(page);
    // The page must lie between 0 and PageCount() - 1.
    const PageStart start = m_starts.at(page);
    const bool grouped = !m_definition.groupSource.isEmpty();
    QString lastKey;
    const int perPage = m_definition.rowsPerPage;
    // Only the page's first row is compared with the pass, through the hash of its shown values.
    if (m_rows && start.row >= 0 && (!m_rows->MoveToRow(start.row) || markOfRow() != start.mark))
        throw ProgramError(NoCurrentRecord, QStringLiteral("The rows of the report have changed since it was "
                                                           "laid out. Build the report again."));
    // Rows put in after the last one the pass read are not shown: the pages
    // stay those the pass counted.
    for (int r = start.row; m_rows && r < m_rowCount && laidOut.rows.size() < perPage && m_rows->MoveToRow(r);
         ++r) {
        const ShownRow row = readRow(Read::All);
        // The page's first row opens with its group line only when the line
        // did not end the page before.
        if (grouped && (r == start.row ? start.groupLine : row.key != lastKey))
            laidOut.rows << row.group;
        lastKey = row.key;
        // The group line may just have filled the page. Its detail line then belongs to the next
        // page, as Render counted it.
        if (laidOut.rows.size() < perPage)
            laidOut.rows << row.detail;
    }
    return laidOut;
}

void ReportEngine::KeepPages(int first, int last) const
{
    first = std::max(first, 0);
    // Asked for pages 10 to 30 of 100, this keeps 10 to 17, eight pages. If first ends up above
    // last, every kept page is dropped.
    last = std::min({last, PageCount() - 1, first + KeptPagesMax - 1});
    for (auto it = m_kept.begin(); it != m_kept.end();)
        it = it.key() < first || it.key() > last ? m_kept.erase(it) : std::next(it);
    // One guard spans the whole loop, so the rows are let go after the last page and not between
    // pages.
    const RowsLetGo letGo{m_rows};
    for (int page = first; page <= last; ++page)
        if (!m_kept.contains(page))
            m_kept.insert(page, LayOutPage(page));
}

int ReportEngine::KeptRowCount() const
{
    // Group lines are counted as rows here.
    int rows = 0;
    for (const Page &page : m_kept)
        rows += static_cast<int>(page.rows.size());
    return rows;
}

void ReportEngine::Release() const
{
    // The page starts stay, so LayOutPage can still build any page again from the rows.
    m_kept.clear();
    if (m_rows)
        m_rows->Release();
}

QString ReportEngine::ToText() const
{
    const RowsLetGo letGo{m_rows};
    const ReportPageWriter writer = Writer();
    QString text;
    // The separator goes before every page but the first, as in ReportExport::writePages.
    for (int p = 0; p < PageCount(); ++p)
        text += (p > 0 ? QStringLiteral("\r\n\f") : QString()) + writer.Text(p, LayOutPage(p));
    return text;
}

void ReportEngine::PaintPage(QPainter &painter, const QRectF &area, int page) const
{
    PaintPage(painter, area, page, LayOutPage(page));
}

void ReportEngine::PaintPage(QPainter &painter, const QRectF &area, int page, const Page &p) const
{
    Writer().Paint(painter, area, page, p);
}

void ReportEngine::Print(QPagedPaintDevice &device) const
{
    const RowsLetGo letGo{m_rows};
    ReportExport::PaintPages(device, Writer(), [this](int p) { return LayOutPage(p); });
}

QString ReportEngine::ToHtml(int first, int last) const
{
    const ReportPageWriter writer = Writer();
    QString html = writer.HtmlHead();
    for (int p = first; p <= last; ++p)
        html += writer.Html(p, LayOutPage(p));
    return html + ReportPageWriter::HtmlTail();
}

ReportPageWriter ReportEngine::Writer() const
{
    // The page count is fixed when the writer is made, so a writer taken before Render would not
    // know the pages.
    return ReportPageWriter(m_definition.name, m_definition.columns, PageCount());
}

ReportExport ReportEngine::Export(const QString &path, int format) const
{
    return ReportExport(Writer(), path, format);
}

void ReportEngine::LayOutPages(ReportPageQueue &pages) const
{
    try {
        const RowsLetGo letGo{m_rows};
        // Push waits while the queue is full, so a report longer than the queue needs its writer
        // running on another thread. False means the writer has stopped.
        for (int p = 0; p < PageCount(); ++p)
            if (!pages.Push(LayOutPage(p)))
                break;
        pages.Close();
    } catch (...) {
        // The error does not leave this method; Pop throws it again on the writer's side.
        pages.Abort(std::current_exception());
    }
}

void ReportEngine::RenderToFile(const QString &path, int format) const
{
    const ReportExport job = Export(path, format);
    std::exception_ptr failed;
    std::thread writer([&] {
        try {
            job.Write();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over to the caller. A layout error arrives this way too, through the queue.
            failed = std::current_exception();
        }
    });
    LayOutPages(job.Pages());
    // LayOutPages catches what the rows throw, so the join is reached; only after it may `failed`
    // be read.
    writer.join();
    if (failed)
        std::rethrow_exception(failed);
}
