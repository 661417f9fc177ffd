#include "platform/report/ReportCellPainter.h"

#include <QPainter>
#include <QRectF>

#include <cmath>

namespace {

// The painter's layout places a line at 1/64 of a unit, cut toward zero; the
// fast form places the baseline the same way, so both give the same positions.
qreal toLayoutUnits(qreal value)
{
    return std::trunc(value * 64) / 64;
}

} // namespace

ReportCellPainter::ReportCellPainter(QPainter &painter) : m_painter(painter) {}

ReportCellPainter::Metrics &ReportCellPainter::metricsOf(const QFont &font)
{
    for (Metrics &known : m_metrics)
        if (known.font == font)
            return known;
    Metrics metrics{font, QFontMetricsF(font, m_painter.device())};
    metrics.ascent = metrics.metrics.ascent();
    metrics.height = metrics.ascent + metrics.metrics.descent();
    // Kerning moves a pair by a small part of the font's size; a quarter of
    // its height a character is far more than any font's pairs.
    metrics.spare = metrics.height / 4;
    metrics.widths.fill(-1);
    m_metrics.append(metrics);
    return m_metrics.last();
}

bool ReportCellPainter::fitsAtOnce(Metrics &metrics, const QRectF &rect, const QString &text) const
{
    if (metrics.height > rect.height() || m_painter.layoutDirection() == Qt::RightToLeft)
        return false;
    qreal width = 0;
    for (const QChar c : text) {
        if (c.unicode() < u' ' || c.unicode() > u'~')
            return false;
        qreal &advance = metrics.widths[c.unicode() - u' '];
        if (advance < 0)
            advance = metrics.metrics.horizontalAdvance(c);
        width += advance + metrics.spare;
    }
    return width <= rect.width();
}

void ReportCellPainter::use(const QFont &font)
{
    if (m_fontSet && m_current == font)
        return;
    m_painter.setFont(font);
    m_current = font;
    m_fontSet = true;
}

bool ReportCellPainter::Draw(const QFont &font, const QRectF &rect, const QString &text, bool alignRight)
{
    use(font);
    if (text.isEmpty())
        return false; // the rect form draws nothing either
    Metrics &metrics = metricsOf(font);
    if (alignRight || !fitsAtOnce(metrics, rect, text)) {
        m_painter.drawText(
            rect, (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
            text);
        return false;
    }
    // The rect form centres the line's height (ascent and descent) in the rect.
    const qreal top = rect.top() + (rect.height() - metrics.height) / 2;
    m_painter.drawText(QPointF(toLayoutUnits(rect.left()), toLayoutUnits(top) + metrics.ascent), text);
    return true;
}
