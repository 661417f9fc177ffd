/*
 * Measures controls in their current font and style and widens those too narrow for their
 * contents; none is made narrower.
 */
#include "platform/ui/TextFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

int TextFit::DigitsWidth(const QLineEdit &box, int digits)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    const QFontMetrics fm = box.fontMetrics();
    const QMargins margins = box.textMargins();
    // The box's own inner margin (two pixels each side) and a cursor's room.
    const int text = fm.horizontalAdvance(QString(digits, QLatin1Char('0'))) + fm.averageCharWidth() +
                     margins.left() + margins.right() + 4;
    // The style adds its frame, so the result is the width of the whole box.
    return box.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, box.height()), &box)
        .width();
}

int TextFit::Widen(QWidget &control)
{
    const int wanted = control.sizeHint().width();
    const int extra = wanted - control.width();
    if (extra <= 0)
        return 0;
    const auto *label = qobject_cast<const QLabel *>(&control);
    if (label && label->alignment().testFlag(Qt::AlignRight)) {
        // Its right edge stays beside what it names, unless the parent's
        // left edge stops it.
        const int left = std::max(0, control.x() - extra);
        // A label at 100, 50 wide and wanting 80, moves to 70 and still ends at 150. At 10 it can
        // only move to 0 and ends at 80 instead of 60.
        control.setGeometry(left, control.y(), std::max(wanted, control.x() + control.width() - left),
                            control.height());
        return extra;
    }
    control.resize(wanted, control.height());
    return extra;
}

void TextFit::WidenFixed(QWidget &control)
{
    const int wanted = control.sizeHint().width();
    // setFixedWidth() sets the minimum width at once, while width() may wait for the layout.
    if (wanted > control.minimumWidth())
        control.setFixedWidth(wanted);
}
