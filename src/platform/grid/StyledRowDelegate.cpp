/*
 * Paints grid cells, and where a cell's text and back colours are too close to read, draws the
 * text with an outline. paint hands selected cells, cells without both colours, readable pairs and
 * empty texts to the base class; for the rest it lets the style draw the cell without text and
 * places the text itself. The event filter also passes an Enter in a cell editor on to
 * EnterMovesOn.
 */
#include "platform/grid/StyledRowDelegate.h"

#include "platform/grid/EnterMovesOn.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

constexpr double kReadableContrast = 2.0;

double luminance(const QColor &c)
{
    // Undoes the sRGB gamma, so that the weighted sum below is the relative luminance, from 0 for
    // black to 1 for white.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double StyledRowDelegate::Contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Ranges from 1 for equal luminance to 21 for black on white: 1.05 / 0.05. The order of the
    // colours does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool StyledRowDelegate::Outlined(const QColor &text, const QColor &back)
{
    // Yellow (255, 255, 0) on white has a contrast of about 1.07 and is outlined; black on white
    // is not.
    return text.isValid() && back.isValid() && Contrast(text, back) < kReadableContrast;
}

QColor StyledRowDelegate::OutlineOf(const QColor &text)
{
    // A light text gets a dark outline and a dark text a white one; yellow, at about 0.93, gets
    // the dark one.
    return luminance(text) > 0.4 ? QColor(70, 60, 0) : QColor(255, 255, 255);
}

void StyledRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QVariant fore = index.data(Qt::ForegroundRole);
    const QVariant back = index.data(Qt::BackgroundRole);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected || !fore.canConvert<QColor>() || !back.canConvert<QColor>() ||
        !Outlined(fore.value<QColor>(), back.value<QColor>())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    if (text.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell without its text, then the text outlined where the style puts it.
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Emptied for the drawing only: the text must be back before subElementRect, which works out
    // the text's place from the option.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    opt.text = text;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    const QFontMetrics fm(opt.font);
    const QString shown = fm.elidedText(text, opt.textElideMode, room.width());
    const int width = fm.horizontalAdvance(shown);
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    // QRect::right() is the last pixel inside, hence the + 1: a room from 10 to 59 and a text 20
    // wide give x = 40.
    const int x = align & Qt::AlignRight     ? room.right() + 1 - width
                  : align & Qt::AlignHCenter ? room.left() + (room.width() - width) / 2
                                             : room.left();
    // drawText takes the baseline, not the top: in a room 20 high at top 0, a font of height 16
    // and ascent 12 gives 2 + 12 = 14.
    const int baseline = room.top() + (room.height() - fm.height()) / 2 + fm.ascent();
    // The outline is the text drawn a pixel off in each direction under the
    // text itself: glyphs from the font cache, no path to stroke per cell.
    painter->save();
    // The outline reaches a pixel beyond the text and must not spill into neighbouring cells.
    painter->setClipRect(option.rect);
    painter->setFont(opt.font);
    const QColor colour = fore.value<QColor>();
    painter->setPen(OutlineOf(colour));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0)
                painter->drawText(QPoint(x + dx, baseline + dy), shown);
    painter->setPen(colour);
    painter->drawText(QPoint(x, baseline), shown);
    painter->restore();
}

bool StyledRowDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Asked before the base class handles the event, which may end the edit; the follow-up then
    // runs whatever the base class returned.
    const bool enter = EnterMovesOn::IsEnter(event);
    const bool taken = QStyledItemDelegate::eventFilter(editor, event);
    if (enter)
        EnterMovesOn::AfterEditorCloses(qobject_cast<QWidget *>(editor));
    return taken;
}
