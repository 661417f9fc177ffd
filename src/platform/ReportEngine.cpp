/*
 * Turns a report definition and a set of rows into laid-out pages, and writes those pages as text,
 * HTML, PDF or painter output. The order of calls is Load, then SetFieldText and SetDataSource as
 * needed, then Render, then any of the outputs. Render reads the rows through readRows and leaves
 * its result in m_pages; the outputs do not touch the rows again. They do still take the columns,
 * with their headings, widths and alignment, from m_definition, so pages and definition have to
 * belong together.
 */
#include "platform/ReportEngine.h"

#include "platform/ProgramError.h"
#include "platform/ReportDefinitionReader.h"
#include "platform/ReportRecordset.h"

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

namespace {

constexpr long ItemNotFound = ErrorNumber::ItemNotFound;
constexpr long PathNotFound = ErrorNumber::PathNotFound;

const QString FormFeed = QStringLiteral("\f");
const QString Crlf = QStringLiteral("\r\n");

// A null value gives an empty cell. Dates follow the short format of the default locale, so the
// same rows can print differently on another machine.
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

// Takes the page number counted from 1, while the callers count pages from 0 and add one.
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
        // Only labels add text here; an item of another kind counts as empty and is skipped, so it
        // leaves no double blank.
        const QString part = item.kind == ReportItem::Kind::Label ? item.text : QString();
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += part;
        // One title label makes the whole line a title, including the pieces it is split into
        // below. A title label "Sales" followed by a plain "May\nDraft" gives the title lines
        // "Sales May" and "Draft".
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

// Text longer than the width is kept whole, not cut: "abc" in width 5 gets two blanks, while
// "abcdefg" stays as it is and pushes the columns after it to the right.
QString padded(const QString &text, int width, bool right)
{
    return right ? text.rightJustified(width, u' ') : text.leftJustified(width, u' ');
}

} // namespace

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

void ReportEngine::Load(const QString &file, const QString &reportName)
{
    // If reading throws, the assignment does not happen, and the report loaded before stays with
    // its pages.
    m_definition = ReportDefinitionReader::Read(ReportDefinitionReader::ReadFile(file), reportName);
    m_items = m_definition.Items();
    // Pages of the earlier report would otherwise be written with the new report's columns.
    m_pages.clear();
}

int ReportEngine::FieldCount() const { return static_cast<int>(m_items.size()); }
// The index has to lie between 0 and FieldCount() - 1, here and in the two methods below; at()
// does not handle others.
QString ReportEngine::FieldName(int index) const { return m_items.at(index)->name; }
QString ReportEngine::FieldText(int index) const { return m_items.at(index)->text; }
void ReportEngine::SetFieldText(int index, const QString &text) { m_items.at(index)->text = text; }

// Gives each row as texts in a fixed order that Render relies on: the group key if the report is
// grouped, then the group items, then the columns. Without a data source there are no rows, and
// Render still makes a page.
QList<QStringList> ReportEngine::readRows() const
{
    QList<QStringList> rows;
    if (!m_rows)
        return rows;
    QList<const ReportItem *> shown;
    if (!m_definition.groupSource.isEmpty())
        shown << nullptr; // the group key
    for (const ReportItem &item : m_definition.group)
        shown << &item;
    for (const ReportItem &item : m_definition.columns)
        shown << &item;
    // Names are compared in lower case, so "Name" in the definition finds "NAME" in the rows. When
    // two columns share a name, the later one wins.
    QHash<QString, int> columnOf;
    for (int i = 0; i < m_rows->GetFieldCount(); ++i)
        columnOf.insert(m_rows->GetFieldName(i).toLower(), i);
    QList<int> columns;
    for (const ReportItem *item : shown) {
        const QString source = (item ? item->source : m_definition.groupSource).toLower();
        if (item && item->kind == ReportItem::Kind::Label) {
            // A label has no column; -1 marks it, and its own text is repeated in each row.
            columns << -1;
            continue;
        }
        // Checked before the first row is read, so a missing column is reported even when there
        // are no rows.
        if (!columnOf.contains(source))
            throw ProgramError(ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding "
                                                            "to the requested name or ordinal (%1).")
                                                 .arg(item ? item->source : m_definition.groupSource));
        columns << columnOf.value(source);
    }
    const int count = m_rows->RowCount();
    m_rows->MoveFirst();
    for (int r = 0; r < count; ++r) {
        // MoveFirst already stands on row 0, so the step forward is made only from the second row
        // on.
        if (r > 0)
            m_rows->MoveNext();
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << (columns[i] < 0 ? shown[i]->text : cellText(m_rows->GetFieldValue(columns[i])));
        rows << row;
    }
    return rows;
}

void ReportEngine::Render()
{
    m_busy = true;
    // Clears the busy flag on every way out, also when readRows throws. The pages are emptied
    // before the rows are read, so a failed Render leaves none of the old ones behind.
    struct Done {
        bool &busy;
        ~Done() { busy = false; }
    } done{m_busy};
    m_pages.clear();

    QList<std::pair<QString, bool>> header;
    for (const ReportLine &line : m_definition.header)
        header << linesOf(line);
    QStringList footer;
    for (const ReportLine &line : m_definition.footer)
        for (const auto &[text, title] : linesOf(line))
            footer << text;

    const bool grouped = !m_definition.groupSource.isEmpty();
    const int groupItems = static_cast<int>(m_definition.group.size());
    Page page;
    page.header = header;
    QString lastKey;
    bool first = true;
    // A full page is stored only when another row arrives, so no empty page follows the last row:
    // with 40 rows per page, 40 rows make one page and 41 make two. Group lines count as rows too.
    // Only the rows are cleared, so the header carries over to the next page.
    auto add = [&](const Page::Row &row) {
        if (page.rows.size() >= m_definition.rowsPerPage) {
            m_pages << page;
            page.rows.clear();
        }
        page.rows << row;
    };
    for (const QStringList &row : readRows()) {
        int at = 0;
        if (grouped) {
            // Steps through the order set by readRows. With two group items the key is at 0, the
            // items at 1 and 2, and the columns start at 3.
            const QString key = row.at(at++);
            // The key is compared with the previous row only, so the rows should come sorted by
            // group: keys A, B, A give three group lines. The flag is needed because a first key
            // that is empty would equal the initial lastKey and get no group line.
            if (first || key != lastKey) {
                QStringList parts;
                for (int g = 0; g < groupItems; ++g) {
                    const ReportItem &item = m_definition.group.at(g);
                    const QString value = row.at(at + g);
                    parts << (item.caption.isEmpty() ? value : item.caption + u' ' + value);
                }
                add({{parts.join(QStringLiteral("   "))}, true});
            }
            lastKey = key;
            at += groupItems;
        }
        first = false;
        add({row.mid(at), false});
    }
    // The footer is set after the loop, so only the last page has it. That page is added without a
    // condition, which gives a report with no rows one page with header and footer.
    page.footer = footer;
    m_pages << page;
}

QString ReportEngine::ToText() const
{
    QStringList pages;
    for (int p = 0; p < m_pages.size(); ++p) {
        const Page &page = m_pages.at(p);
        QStringList lines;
        for (const auto &[text, title] : page.header)
            lines << text;
        lines << QString();
        QStringList heading, rule;
        for (const ReportItem &column : m_definition.columns) {
            heading << padded(headingOf(column), column.width, column.alignRight);
            rule << QString(column.width, u'-');
        }
        lines << heading.join(QStringLiteral("  ")).trimmed() << rule.join(QStringLiteral("  "));
        for (const Page::Row &row : page.rows) {
            if (row.group) {
                // A group line has a single cell and runs across the columns without padding.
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
        if (!page.footer.isEmpty())
            lines << QString() << page.footer;
        lines << QString() << pageLine(p + 1, static_cast<int>(m_pages.size()));
        pages << lines.join(Crlf);
    }
    // The form feed stands directly before the first line of the next page; nothing follows the
    // last page.
    return pages.join(Crlf + FormFeed);
}

void ReportEngine::PaintPage(QPainter &painter, const QRectF &area, int page) const
{
    const Page &p = m_pages.at(page);
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(9);
    QFont bold = plain;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSizeF(14);
    // The metrics are taken for the painter's device, so the line heights fit the screen as well
    // as a printer or PDF resolution.
    const qreal line = QFontMetricsF(plain, painter.device()).lineSpacing() * 1.2;
    const qreal titleLine = QFontMetricsF(title, painter.device()).lineSpacing() * 1.1;
    qreal y = area.top();
    // Draws at the current y, which is captured by reference. It does not move y; the callers add
    // the height after a line, or after all the cells of a row.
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
        // Widths of 10 and 30 characters on an area 800 wide give 200 and 600. The qMax avoids a
        // division by zero when all widths are 0.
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
    // The page number is placed from the bottom of the area, wherever the rows ended.
    y = area.bottom() - line;
    text(plain, area.left(), area.width(), line, pageLine(page + 1, static_cast<int>(m_pages.size())), Qt::AlignRight);
}

void ReportEngine::Print(QPagedPaintDevice &device) const
{
    QPainter painter(&device);
    // Only the size of the printable area is used: the painter's origin is already its top left
    // corner, so adding the margins again would shift the page.
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRectF area(0, 0, paint.width(), paint.height());
    for (int p = 0; p < m_pages.size(); ++p) {
        // The device starts with its first page open; calling newPage for it as well would put a
        // blank page in front.
        if (p > 0)
            device.newPage();
        PaintPage(painter, area, p);
    }
}

// Both page numbers count from 0 and the last is included. Names, headings and cells are escaped,
// so a "<" in the data shows as text and does not become markup.
QString ReportEngine::ToHtml(int first, int last) const
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                   m_definition.name.toHtmlEscaped() +
                   QStringLiteral("</title><style>body{font-family:sans-serif;font-size:9pt}"
                                  "table{border-collapse:collapse;width:100%}th,td{padding:1px 6px;text-align:left}"
                                  "th{border-bottom:1px solid}.r{text-align:right}.g{font-weight:bold}"
                                  ".t{font-size:14pt;font-weight:bold}.n{text-align:right}"
                                  ".page{page-break-after:always}</style></head><body>\n");
    for (int p = first; p <= last; ++p) {
        const Page &page = m_pages.at(p);
        html += QStringLiteral("<div class=\"page\">\n");
        for (const auto &[value, isTitle] : page.header)
            html += (isTitle ? QStringLiteral("<div class=\"t\">") : QStringLiteral("<div>")) + value.toHtmlEscaped() +
                    QStringLiteral("</div>\n");
        html += QStringLiteral("<table>\n<tr>");
        for (const ReportItem &column : m_definition.columns)
            html += (column.alignRight ? QStringLiteral("<th class=\"r\">") : QStringLiteral("<th>")) +
                    headingOf(column).toHtmlEscaped() + QStringLiteral("</th>");
        html += QStringLiteral("</tr>\n");
        for (const Page::Row &row : page.rows) {
            if (row.group) {
                // The number is filled in before the cell text is joined on, so a "%1" in the data
                // is left alone.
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
        for (const QString &value : page.footer)
            html += QStringLiteral("<div class=\"g\">") + value.toHtmlEscaped() + QStringLiteral("</div>\n");
        html += QStringLiteral("<div class=\"n\">") + pageLine(p + 1, static_cast<int>(m_pages.size())) +
                QStringLiteral("</div>\n</div>\n");
    }
    return html + QStringLiteral("</body></html>\n");
}

// For "/tmp/a.b.html" and 3 pages this gives "/tmp/a.b.html", "/tmp/a.b_2.html" and
// "/tmp/a.b_3.html": only the last suffix is split off. A name without a suffix gets just the
// number.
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

// QSaveFile writes to a temporary file and puts it in place of the target on commit. If a step
// before that fails, the file already at the path is left as it was.
void ReportEngine::writeFile(const QString &path, const QByteArray &bytes) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
}

void ReportEngine::RenderToFile(const QString &path, int format) const
{
    switch (format) {
    case Html:
        writeFile(path, ToHtml(0, static_cast<int>(m_pages.size()) - 1).toUtf8());
        return;
    case PagedHtml: {
        const QStringList paths = PagedHtmlPaths(path, static_cast<int>(m_pages.size()));
        // Each page becomes a complete HTML document of its own, and its number still counts all
        // pages of the report.
        for (int p = 0; p < paths.size(); ++p)
            writeFile(paths.at(p), ToHtml(p, p).toUtf8());
        return;
    }
    case Pdf: {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
        {
            // The inner block ends the writer's life before the commit, so nothing can write to
            // the file once it is closed.
            QPdfWriter pdf(&file);
            pdf.setPageSize(QPageSize(QPageSize::Letter));
            pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pdf.setTitle(m_definition.name);
            pdf.setCreator(QStringLiteral("Marrowby Administrator"));
            Print(pdf);
        }
        if (!file.commit())
            throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return;
    }
    case Text:
        writeFile(path, ToText().toUtf8());
        return;
    default:
        // Reached for codes that Format does not name, such as 3; no file has been opened by then.
        throw ProgramError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("Unknown export format %1.").arg(format));
    }
}
