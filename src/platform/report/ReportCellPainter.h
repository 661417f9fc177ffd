#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <array>

class QPainter;
class QRectF;

// Draws a report's cells, each one line of text in its rect, as
// QPainter::drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
// text) draws it, glyph for glyph and at the same places. That form lays the
// text out once more to place and clip it, about a quarter of the time a PDF's
// text takes; a left-aligned cell of printable ASCII that surely fits its rect
// (by the widths of its characters, with room to spare for kerning) is drawn
// at its baseline straight away. Any other cell takes the rect form.
class ReportCellPainter {
public:
    explicit ReportCellPainter(QPainter &painter);

    // Draws the text in the rect with the font, left or right aligned. True
    // when it was drawn at its baseline straight away.
    bool Draw(const QFont &font, const QRectF &rect, const QString &text, bool alignRight);

private:
    // What the fast form needs of a font on the painter's device.
    struct Metrics {
        QFont font;
        QFontMetricsF metrics;
        qreal ascent = 0;
        qreal height = 0; // ascent and descent: the height of one line without leading
        qreal spare = 0;  // room kept for each character beyond the widths' sum
        std::array<qreal, 95>
            widths; // of the printable ASCII characters, ' ' to '~', as they come (-1: not yet)
    };

    Metrics &metricsOf(const QFont &font);
    bool fitsAtOnce(Metrics &metrics, const QRectF &rect, const QString &text) const;
    void use(const QFont &font);

    QPainter &m_painter;
    QList<Metrics> m_metrics; // a page uses two or three fonts
    QFont m_current;
    bool m_fontSet = false;
};
