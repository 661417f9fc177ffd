#include "platform/report/ReportEngine.h"

#include "platform/system/ProgramError.h"
#include "platform/report/ReportDefinitionReader.h"
#include "platform/report/ReportRecordset.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <functional>

namespace {

constexpr long ItemNotFound = ErrorNumber::ItemNotFound;
constexpr long PathNotFound = ErrorNumber::PathNotFound;
constexpr long NoCurrentRecord = ErrorNumber::NoCurrentRecord;

const QString FormFeed = QStringLiteral("\f");
const QString Crlf = QStringLiteral("\r\n");

QString cellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

// Between two events the rows hold nothing open: a statement left in the
// middle of its result would keep a read lock on a shared SQLite file, and a
// PostgreSQL connection could run nothing else meanwhile. Each read that
// leaves its rows in the middle lets them go at its end.
struct RowsLetGo {
    ReportRecordset *rows;
    ~RowsLetGo()
    {
        if (rows)
            rows->Release();
    }
};

QString pageLine(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

// The lines of a header or footer line: its labels joined by a blank, a
// text with line breaks giving several lines. Empty lines are left out.
QList<std::pair<QString, bool>> linesOf(const ReportLine &line)
{
    QString text;
    bool title = false;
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

// A column's heading: its caption, or the text put into it by name.
QString headingOf(const ReportItem &column) { return column.text.isEmpty() ? column.caption : column.text; }

QString padded(const QString &text, int width, bool right)
{
    return right ? text.rightJustified(width, u' ') : text.leftJustified(width, u' ');
}

} // namespace

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

void ReportEngine::Load(const QString &file, const QString &reportName)
{
    m_definition = ReportDefinitionReader::Read(ReportDefinitionReader::ReadFile(file), reportName);
    m_items = m_definition.Items();
    m_starts.clear();
    m_kept.clear();
}

int ReportEngine::FieldCount() const { return static_cast<int>(m_items.size()); }
QString ReportEngine::FieldName(int index) const { return m_items.at(index)->name; }
QString ReportEngine::FieldText(int index) const { return m_items.at(index)->text; }
void ReportEngine::SetFieldText(int index, const QString &text) { m_items.at(index)->text = text; }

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
    for (int i = 0; i < m_rows->GetFieldCount(); ++i)
        columnOf.insert(m_rows->GetFieldName(i).toLower(), i);
    for (const ReportItem *item : m_shown) {
        const QString source = (item ? item->source : m_definition.groupSource).toLower();
        if (item && item->kind == ReportItem::Kind::Label) {
            m_sourceColumns << -1;
            continue;
        }
        if (!columnOf.contains(source))
            throw ProgramError(ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding "
                                                            "to the requested name or ordinal (%1).")
                                                 .arg(item ? item->source : m_definition.groupSource));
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
    if (grouped)
        shown.key = cellText(m_rows->GetFieldValue(m_sourceColumns.at(0)));
    if (what == Read::Key)
        return shown;
    QStringList row;
    for (int i = 0; i < m_shown.size(); ++i)
        row << (m_sourceColumns[i] < 0 ? m_shown[i]->text : cellText(m_rows->GetFieldValue(m_sourceColumns[i])));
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
    QStringList values;
    for (const int column : m_sourceColumns)
        if (column >= 0)
            values << cellText(m_rows->GetFieldValue(column));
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
    struct Done {
        bool &busy;
        ~Done() { busy = false; }
    } done{m_busy};
    m_starts.clear();
    m_kept.clear();

    m_header.clear();
    for (const ReportLine &line : m_definition.header)
        m_header << linesOf(line);
    m_footer.clear();
    for (const ReportLine &line : m_definition.footer)
        for (const auto &[text, title] : linesOf(line))
            m_footer << text;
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
        const bool keep = m_starts.size() <= firstPagesKept;
        const ShownRow row = readRow(keep ? Read::All : grouped ? Read::Key : Read::Nothing);
        auto place = [&](const Page::Row &line, bool groupLine) {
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
        if (grouped && (r == 0 || row.key != lastKey))
            place(row.group, true);
        lastKey = row.key;
        place(row.detail, false);
    }
    if (m_starts.isEmpty()) {
        m_starts << PageStart{-1, false, 0}; // no rows: the page has none to read
        m_kept.insert(0, Page{m_header, {}, {}});
    }
    if (m_kept.contains(PageCount() - 1))
        m_kept[PageCount() - 1].footer = m_footer;
}

ReportEngine::Page ReportEngine::LayOutPage(int page) const
{
    if (const auto kept = m_kept.constFind(page); kept != m_kept.constEnd())
        return *kept;
    Page laidOut = emptyPage(page);
    const PageStart start = m_starts.at(page);
    const bool grouped = !m_definition.groupSource.isEmpty();
    QString lastKey;
    const int perPage = m_definition.rowsPerPage;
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
        if (laidOut.rows.size() < perPage)
            laidOut.rows << row.detail;
    }
    return laidOut;
}

void ReportEngine::KeepPages(int first, int last) const
{
    first = std::max(first, 0);
    last = std::min({last, PageCount() - 1, first + KeptPagesMax - 1});
    for (auto it = m_kept.begin(); it != m_kept.end();)
        it = it.key() < first || it.key() > last ? m_kept.erase(it) : std::next(it);
    const RowsLetGo letGo{m_rows};
    for (int page = first; page <= last; ++page)
        if (!m_kept.contains(page))
            m_kept.insert(page, LayOutPage(page));
}

int ReportEngine::KeptRowCount() const
{
    int rows = 0;
    for (const Page &page : m_kept)
        rows += static_cast<int>(page.rows.size());
    return rows;
}

void ReportEngine::Release() const
{
    m_kept.clear();
    if (m_rows)
        m_rows->Release();
}

QString ReportEngine::textOf(int page, const Page &laidOut) const
{
    QStringList lines;
    for (const auto &[text, title] : laidOut.header)
        lines << text;
    lines << QString();
    QStringList heading, rule;
    for (const ReportItem &column : m_definition.columns) {
        heading << padded(headingOf(column), column.width, column.alignRight);
        rule << QString(column.width, u'-');
    }
    lines << heading.join(QStringLiteral("  ")).trimmed() << rule.join(QStringLiteral("  "));
    for (const Page::Row &row : laidOut.rows) {
        if (row.group) {
            lines << row.cells.value(0);
            continue;
        }
        QStringList cells;
        for (int c = 0; c < m_definition.columns.size(); ++c) {
            const ReportItem &column = m_definition.columns.at(c);
            cells << padded(row.cells.value(c), column.width, column.alignRight);
        }
        lines << cells.join(QStringLiteral("  ")).trimmed();
    }
    if (!laidOut.footer.isEmpty())
        lines << QString() << laidOut.footer;
    lines << QString() << pageLine(page + 1, PageCount());
    return lines.join(Crlf);
}

QString ReportEngine::ToText() const
{
    const RowsLetGo letGo{m_rows};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePages(buffer, Text);
    return QString::fromUtf8(buffer.data());
}

void ReportEngine::PaintPage(QPainter &painter, const QRectF &area, int page) const
{
    PaintPage(painter, area, page, LayOutPage(page));
}

void ReportEngine::PaintPage(QPainter &painter, const QRectF &area, int page, const Page &p) const
{
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(9);
    QFont bold = plain;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSizeF(14);
    const qreal line = QFontMetricsF(plain, painter.device()).lineSpacing() * 1.2;
    const qreal titleLine = QFontMetricsF(title, painter.device()).lineSpacing() * 1.1;
    qreal y = area.top();
    auto text = [&](const QFont &font, qreal x, qreal width, qreal height, const QString &value, int flags) {
        painter.setFont(font);
        painter.drawText(QRectF(x, y, width, height), flags | Qt::AlignVCenter | Qt::TextSingleLine, value);
    };
    for (const auto &[value, isTitle] : p.header) {
        const qreal h = isTitle ? titleLine : line;
        text(isTitle ? title : plain, area.left(), area.width(), h, value, Qt::AlignLeft);
        y += h;
    }
    y += line / 2;

    // The columns share the width by their widths in characters.
    QList<qreal> left, width;
    int total = 0;
    for (const ReportItem &column : m_definition.columns)
        total += column.width;
    qreal x = area.left();
    for (const ReportItem &column : m_definition.columns) {
        left << x;
        width << area.width() * column.width / qMax(total, 1);
        x += width.last();
    }
    const qreal pad = line / 4;
    if (!m_definition.columns.isEmpty()) {
        for (int c = 0; c < m_definition.columns.size(); ++c)
            text(bold, left[c] + pad, width[c] - 2 * pad, line, headingOf(m_definition.columns.at(c)),
                 m_definition.columns.at(c).alignRight ? Qt::AlignRight : Qt::AlignLeft);
        y += line;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    for (const Page::Row &row : p.rows) {
        if (row.group) {
            text(bold, area.left() + pad, area.width() - 2 * pad, line, row.cells.value(0), Qt::AlignLeft);
        } else {
            for (int c = 0; c < m_definition.columns.size(); ++c)
                text(plain, left[c] + pad, width[c] - 2 * pad, line, row.cells.value(c),
                     m_definition.columns.at(c).alignRight ? Qt::AlignRight : Qt::AlignLeft);
        }
        y += line;
    }
    if (!p.footer.isEmpty())
        y += line / 2;
    for (const QString &value : p.footer) {
        text(bold, area.left(), area.width(), line, value, Qt::AlignLeft);
        y += line;
    }
    y = area.bottom() - line;
    text(plain, area.left(), area.width(), line, pageLine(page + 1, PageCount()), Qt::AlignRight);
}

void ReportEngine::Print(QPagedPaintDevice &device) const
{
    const RowsLetGo letGo{m_rows};
    QPainter painter(&device);
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRectF area(0, 0, paint.width(), paint.height());
    for (int p = 0; p < PageCount(); ++p) {
        if (p > 0)
            device.newPage();
        PaintPage(painter, area, p);
    }
}

namespace {

QString htmlHead(const QString &name)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + name.toHtmlEscaped() +
           QStringLiteral("</title><style>body{font-family:sans-serif;font-size:9pt}"
                          "table{border-collapse:collapse;width:100%}th,td{padding:1px 6px;text-align:left}"
                          "th{border-bottom:1px solid}.r{text-align:right}.g{font-weight:bold}"
                          ".t{font-size:14pt;font-weight:bold}.n{text-align:right}"
                          ".page{page-break-after:always}</style></head><body>\n");
}

const QString HtmlTail = QStringLiteral("</body></html>\n");

} // namespace

QString ReportEngine::htmlOf(int page, const Page &laidOut) const
{
    QString html = QStringLiteral("<div class=\"page\">\n");
    for (const auto &[value, isTitle] : laidOut.header)
        html += (isTitle ? QStringLiteral("<div class=\"t\">") : QStringLiteral("<div>")) + value.toHtmlEscaped() +
                QStringLiteral("</div>\n");
    html += QStringLiteral("<table>\n<tr>");
    for (const ReportItem &column : m_definition.columns)
        html += (column.alignRight ? QStringLiteral("<th class=\"r\">") : QStringLiteral("<th>")) +
                headingOf(column).toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const Page::Row &row : laidOut.rows) {
        if (row.group) {
            html += QStringLiteral("<tr><td class=\"g\" colspan=\"%1\">").arg(m_definition.columns.size()) +
                    row.cells.value(0).toHtmlEscaped() + QStringLiteral("</td></tr>\n");
            continue;
        }
        html += QStringLiteral("<tr>");
        for (int c = 0; c < m_definition.columns.size(); ++c)
            html += (m_definition.columns.at(c).alignRight ? QStringLiteral("<td class=\"r\">")
                                                            : QStringLiteral("<td>")) +
                    row.cells.value(c).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    for (const QString &value : laidOut.footer)
        html += QStringLiteral("<div class=\"g\">") + value.toHtmlEscaped() + QStringLiteral("</div>\n");
    return html + QStringLiteral("<div class=\"n\">") + pageLine(page + 1, PageCount()) +
           QStringLiteral("</div>\n</div>\n");
}

QString ReportEngine::ToHtml(int first, int last) const
{
    QString html = htmlHead(m_definition.name);
    for (int p = first; p <= last; ++p)
        html += htmlOf(p, LayOutPage(p));
    return html + HtmlTail;
}

// The whole report into the device, one page laid out at a time.
void ReportEngine::writePages(QIODevice &out, int format) const
{
    auto write = [&out](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        if (out.write(bytes) != bytes.size())
            throw ProgramError(PathNotFound, out.errorString());
    };
    if (format == Html)
        write(htmlHead(m_definition.name));
    for (int p = 0; p < PageCount(); ++p) {
        const Page page = LayOutPage(p);
        if (format == Html) {
            write(htmlOf(p, page));
        } else {
            if (p > 0)
                write(Crlf + FormFeed);
            write(textOf(p, page));
        }
    }
    if (format == Html)
        write(HtmlTail);
}

QStringList ReportEngine::PagedHtmlPaths(const QString &path, int pages)
{
    QStringList paths{path};
    const QFileInfo info(path);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int p = 2; p <= pages; ++p)
        paths << QStringLiteral("%1_%2%3").arg(stem).arg(p).arg(suffix);
    return paths;
}

void ReportEngine::writeFile(const QString &path, const std::function<void(QIODevice &)> &write) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
    try {
        write(file);
    } catch (...) {
        // A failed write names the file; what the rows threw goes on as it is.
        if (file.error() != QFileDevice::NoError)
            throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
        throw;
    }
    if (!file.commit())
        throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
}

void ReportEngine::RenderToFile(const QString &path, int format) const
{
    const RowsLetGo letGo{m_rows};
    switch (format) {
    case Html:
    case Text:
        writeFile(path, [&](QIODevice &file) { writePages(file, format); });
        return;
    case PagedHtml: {
        const QStringList paths = PagedHtmlPaths(path, PageCount());
        for (int p = 0; p < paths.size(); ++p)
            writeFile(paths.at(p), [&](QIODevice &file) {
                const QByteArray bytes = ToHtml(p, p).toUtf8();
                if (file.write(bytes) != bytes.size())
                    throw ProgramError(PathNotFound, file.errorString());
            });
        return;
    }
    case Pdf:
        writeFile(path, [&](QIODevice &file) {
            QPdfWriter pdf(&file);
            pdf.setPageSize(QPageSize(QPageSize::Letter));
            pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pdf.setTitle(m_definition.name);
            pdf.setCreator(QStringLiteral("Marrowby Administrator"));
            Print(pdf);
        });
        return;
    default:
        throw ProgramError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("Unknown export format %1.").arg(format));
    }
}
