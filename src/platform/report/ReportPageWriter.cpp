/*
 * Renders one laid-out page in three forms: painted, as HTML and as plain text. All three go
 * through the page in the same order: header, column headings, rows, footer, page number. They
 * take the headings, alignment and relative widths from the writer's own columns and match a row's
 * cells to them by position. The page index counts from 0 and is printed from 1. No method changes
 * the writer, so pages can be rendered in whatever order the caller likes.
 */
#include "platform/report/ReportPageWriter.h"

#include "platform/report/ReportCellPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

namespace {

const QString Crlf = QStringLiteral("\r\n");

QString pageLine(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

// A column's heading: its caption, or the text put into it by name.
QString headingOf(const ReportItem &column)
{
    return column.text.isEmpty() ? column.caption : column.text;
}

// Fills up with blanks but never cuts: "7" at width 4 on the right gives three blanks and the 7,
// while a text longer than the width stays whole and pushes the cells after it along.
QString padded(const QString &text, int width, bool right)
{
    return right ? text.rightJustified(width, u' ') : text.leftJustified(width, u' ');
}

} // namespace

void ReportPageWriter::Paint(QPainter &painter, const QRectF &area, int page, const ReportPage &p) const
{
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPointSizeF(9);
    QFont bold = plain;
    bold.setBold(true);
    QFont title = bold;
    title.setPointSizeF(14);
    // Measured on the painter's own device, because 9 points are more units on a printer than on a
    // screen; screen metrics would make printed lines overlap.
    const qreal line = QFontMetricsF(plain, painter.device()).lineSpacing() * 1.2;
    const qreal titleLine = QFontMetricsF(title, painter.device()).lineSpacing() * 1.1;
    qreal y = area.top();
    ReportCellPainter cells(painter);
    // Draws at the current y, which it captures by reference and does not move: each caller adds
    // the height of its line afterwards.
    auto text = [&](const QFont &font, qreal x, qreal width, qreal height, const QString &value, bool right) {
        cells.Draw(font, QRectF(x, y, width, height), value, right);
    };
    for (const auto &[value, isTitle] : p.header) {
        const qreal h = isTitle ? titleLine : line;
        text(isTitle ? title : plain, area.left(), area.width(), h, value, false);
        y += h;
    }
    y += line / 2;

    // The columns share the width by their widths in characters.
    QList<qreal> left, width;
    int total = 0;
    for (const ReportItem &column : m_columns)
        total += column.width;
    qreal x = area.left();
    for (const ReportItem &column : m_columns) {
        left << x;
        // Columns of 10 and 30 characters in an area 400 wide get 100 and 300. The lower bound of
        // 1 prevents a division by zero when the widths add up to nothing.
        width << area.width() * column.width / qMax(total, 1);
        x += width.last();
    }
    const qreal pad = line / 4;
    if (!m_columns.isEmpty()) {
        for (int c = 0; c < m_columns.size(); ++c)
            text(bold, left[c] + pad, width[c] - 2 * pad, line, headingOf(m_columns.at(c)),
                 m_columns.at(c).alignRight);
        y += line;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    for (const ReportPage::Row &row : p.rows) {
        // A group row has its one text in cell 0 and runs across all columns. Cells are read with
        // value(), so a row with fewer cells than columns leaves the rest empty.
        if (row.group) {
            text(bold, area.left() + pad, area.width() - 2 * pad, line, row.cells.value(0), false);
        } else {
            for (int c = 0; c < m_columns.size(); ++c)
                text(plain, left[c] + pad, width[c] - 2 * pad, line, row.cells.value(c),
                     m_columns.at(c).alignRight);
        }
        y += line;
    }
    if (!p.footer.isEmpty())
        y += line / 2;
    for (const QString &value : p.footer) {
        text(bold, area.left(), area.width(), line, value, false);
        y += line;
    }
    // The page number goes on the last line of the area, wherever the rows ended. Rows and footer
    // have to end above it, since nothing here moves them to another page.
    y = area.bottom() - line;
    text(plain, area.left(), area.width(), line, pageLine(page + 1, m_pageCount), true);
}

QString ReportPageWriter::HtmlHead() const
{
    // The one-letter classes are used by Html: t for the title, g for group rows and footers, r
    // for right-aligned cells, n for the page number. The page class starts a new sheet after each
    // page when the document is printed.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
           m_name.toHtmlEscaped() +
           QStringLiteral("</title><style>body{font-family:sans-serif;font-size:9pt}"
                          "table{border-collapse:collapse;width:100%}th,td{padding:1px 6px;text-align:left}"
                          "th{border-bottom:1px solid}.r{text-align:right}.g{font-weight:bold}"
                          ".t{font-size:14pt;font-weight:bold}.n{text-align:right}"
                          ".page{page-break-after:always}</style></head><body>\n");
}

QString ReportPageWriter::HtmlTail()
{
    return QStringLiteral("</body></html>\n");
}

QString ReportPageWriter::Html(int page, const ReportPage &laidOut) const
{
    QString html = QStringLiteral("<div class=\"page\">\n");
    for (const auto &[value, isTitle] : laidOut.header)
        html += (isTitle ? QStringLiteral("<div class=\"t\">") : QStringLiteral("<div>")) +
                value.toHtmlEscaped() + QStringLiteral("</div>\n");
    html += QStringLiteral("<table>\n<tr>");
    for (const ReportItem &column : m_columns)
        html += (column.alignRight ? QStringLiteral("<th class=\"r\">") : QStringLiteral("<th>")) +
                headingOf(column).toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const ReportPage::Row &row : laidOut.rows) {
        if (row.group) {
            // The column count is filled in before the cell's text is joined on, so a percent sign
            // in that text is not taken for a place marker.
            html += QStringLiteral("<tr><td class=\"g\" colspan=\"%1\">").arg(m_columns.size()) +
                    row.cells.value(0).toHtmlEscaped() + QStringLiteral("</td></tr>\n");
            continue;
        }
        html += QStringLiteral("<tr>");
        for (int c = 0; c < m_columns.size(); ++c)
            html +=
                (m_columns.at(c).alignRight ? QStringLiteral("<td class=\"r\">") : QStringLiteral("<td>")) +
                row.cells.value(c).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    for (const QString &value : laidOut.footer)
        html += QStringLiteral("<div class=\"g\">") + value.toHtmlEscaped() + QStringLiteral("</div>\n");
    return html + QStringLiteral("<div class=\"n\">") + pageLine(page + 1, m_pageCount) +
           QStringLiteral("</div>\n</div>\n");
}

QString ReportPageWriter::Text(int page, const ReportPage &laidOut) const
{
    QStringList lines;
    for (const auto &[text, title] : laidOut.header)
        lines << text;
    lines << QString();
    QStringList heading, rule;
    for (const ReportItem &column : m_columns) {
        heading << padded(headingOf(column), column.width, column.alignRight);
        // The rule has one dash for each character of the column's width and the same two blanks
        // between columns as the rows.
        rule << QString(column.width, u'-');
    }
    lines << heading.join(QStringLiteral("  ")).trimmed() << rule.join(QStringLiteral("  "));
    for (const ReportPage::Row &row : laidOut.rows) {
        if (row.group) {
            lines << row.cells.value(0);
            continue;
        }
        QStringList cells;
        for (int c = 0; c < m_columns.size(); ++c) {
            const ReportItem &column = m_columns.at(c);
            cells << padded(row.cells.value(c), column.width, column.alignRight);
        }
        lines << cells.join(QStringLiteral("  ")).trimmed();
    }
    // A blank line sets the footer apart; without a footer there is just the one before the page
    // number.
    if (!laidOut.footer.isEmpty())
        lines << QString() << laidOut.footer;
    lines << QString() << pageLine(page + 1, m_pageCount);
    return lines.join(Crlf);
}
