#include "platform/report/ReportCellPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

// Cells as a report paints them: each text in its rect, left or right
// aligned, and whether it is drawn at its baseline at once.
struct Cell {
    QString text;
    bool right = false;
    bool bold = false;
    qreal width = 0; // in em of the font's pixel size
    bool atOnce = false;
};

const QList<Cell> Cells = {
    {"0-00-0000-0", false, false, 12, true},
    {"OLD 17/4-B (part)", false, false, 14, true},
    {"Parcel Cross Reference", false, true, 20, true},
    {"Page 12 of 223", true, false, 20, false},
    {"1,234.50", true, false, 8, false},
    {"", false, false, 5, false},
    {"trailing  ", false, false, 10, true},
    {"  leading", false, false, 10, true},
    {"AVAWaTo Ty", false, false, 10, true},           // kerning pairs
    {"0-00-0000-0 and more", false, false, 4, false}, // longer than its column: clipped
    {"WWWWWWWW", false, false, 7, false},             // wide letters near the edge
    {"Grund\u00fcst\u00fcck", false, false, 10, false},
    {"line\nbreak\rand\ttab", false, false, 14, false},
    {"A & B", false, false, 6, true},
};

// Paints the cells one below another at uneven places, either as the
// painter's rect form draws them or through the cell painter.
void paintCells(QPainter &painter, int unit, bool throughCellPainter)
{
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPixelSize(unit);
    QFont bold = plain;
    bold.setBold(true);
    ReportCellPainter cells(painter);
    qreal y = 3.37;
    for (const Cell &cell : Cells) {
        const QFont &font = cell.bold ? bold : plain;
        const QRectF rect(7.29, y, cell.width * unit, unit * 1.45);
        if (throughCellPainter) {
            EXPECT_EQ(cells.Draw(font, rect, cell.text, cell.right), cell.atOnce) << cell.text.toStdString();
        } else {
            painter.setFont(font);
            painter.drawText(
                rect, (cell.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                cell.text);
        }
        y += unit * 1.63;
    }
}

QImage picture(bool throughCellPainter, qreal scale)
{
    QImage image(900, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paintCells(painter, 24, throughCellPainter);
    return image;
}

QByteArray pdf(bool throughCellPainter)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        paintCells(painter, 150, throughCellPainter);
    }
    // Two files written a second apart differ in their date alone.
    QByteArray bytes = buffer.data();
    const qsizetype date = bytes.indexOf("/CreationDate (");
    if (date >= 0)
        bytes.remove(date, bytes.indexOf(')', date) - date + 1);
    return bytes;
}

} // namespace

// The cells come out as the rect form draws them: the same pixels on the
// screen (at the preview's scales) and the same page in a PDF.
TEST(ReportCellPainter, DrawsWhatTheRectFormDraws)
{
    for (const qreal scale : {1.0, 0.61, 1.37}) {
        SCOPED_TRACE(scale);
        const QImage drawn = picture(true, scale);
        EXPECT_TRUE(drawn == picture(false, scale));
        QImage blank(drawn.size(), drawn.format());
        blank.fill(Qt::white);
        EXPECT_FALSE(drawn == blank);
    }
    EXPECT_TRUE(pdf(true) == pdf(false));
}
