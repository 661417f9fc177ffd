/*
 * Measures row headings once for each number of digits and reuses that size, leaving other
 * headings to QHeaderView. sectionSizeFromContents decides which way a heading goes, with
 * evenDigits testing the font. Both keep their results in mutable members, which changeEvent drops
 * when the font or style changes.
 */
#include "platform/grid/RowNumberHeader.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>

RowNumberHeader::RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // As a table view's own row heading.
    setSectionsClickable(true);
    setHighlightSections(true);
}

bool RowNumberHeader::evenDigits() const
{
    // Three states: -1 not yet asked, 0 digits differ, 1 all alike. The font is thus measured once
    // until changeEvent resets it.
    if (m_evenDigits < 0) {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetricsF metrics(bold);
        const qreal zero = metrics.horizontalAdvance(QChar(u'0'));
        m_evenDigits = 1;
        for (char16_t d = u'1'; d <= u'9'; ++d)
            if (metrics.horizontalAdvance(QChar(d)) != zero)
                m_evenDigits = 0;
    }
    return m_evenDigits == 1;
}

QSize RowNumberHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *headings = model();
    // A sort indicator's room depends on the text's.
    if (!headings || isSortIndicatorShown() || !evenDigits())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // A heading with a size, picture or font of its own may differ from others of the same length,
    // so it must not fill or use the shared sizes.
    for (const int role : {int(Qt::SizeHintRole), int(Qt::DecorationRole), int(Qt::FontRole)})
        if (headings->headerData(logicalIndex, orientation(), role).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString text = headings->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (text.isEmpty() || text.size() > 32)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Only the digits 0 to 9 were compared in evenDigits; a sign or separator may have another
    // width.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return QHeaderView::sectionSizeFromContents(logicalIndex);
    if (m_sizeOfLength.size() <= text.size())
        m_sizeOfLength.resize(text.size() + 1);
    // The index is the text's length: "1234" uses slot 4. A default QSize is invalid, which marks
    // a length not yet measured.
    QSize &size = m_sizeOfLength[text.size()];
    if (!size.isValid())
        size = QHeaderView::sectionSizeFromContents(logicalIndex);
    return size;
}

void RowNumberHeader::changeEvent(QEvent *event)
{
    // A new font or style measures anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_evenDigits = -1;
        m_sizeOfLength.clear();
    }
    QHeaderView::changeEvent(event);
}
