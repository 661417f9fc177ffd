/*
 * Paints a status bar panel whose width grows with its contents but does not shrink until the font
 * or style changes. New text or a new picture is stored, fit() raises the remembered width if
 * needed, and a repaint is scheduled.
 */
#include "platform/ui/StatusPanel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kMargin = 4;  // left and right of the contents
constexpr int kSpacing = 4; // between the picture and the text
constexpr int kPicture = 16;

} // namespace

StatusPanel::StatusPanel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_width = neededWidth();
}

int StatusPanel::neededWidth() const
{
    int width = 2 * kMargin;
    if (!m_picture.isNull())
        width += kPicture + kSpacing;
    if (!m_text.isEmpty())
        width += fontMetrics().horizontalAdvance(m_text);
    return width;
}

void StatusPanel::fit()
{
    // The hint is compared, not m_width: growing from 40 to 60 under a minimum width of 100 leaves
    // the hint at 100, and the layout is not disturbed.
    const int before = sizeHint().width();
    m_width = std::max(m_width, neededWidth());
    if (sizeHint().width() != before)
        updateGeometry();
}

void StatusPanel::SetText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    fit();
    update();
}

void StatusPanel::SetPicture(const QPixmap &picture)
{
    if (picture.isNull() && m_picture.isNull())
        return;
    // Equal cache keys mean the same picture contents, so there is nothing to repaint.
    if (!picture.isNull() && !m_picture.isNull() && picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    fit();
    update();
}

QSize StatusPanel::sizeHint() const
{
    return {std::max(m_width, minimumWidth()), std::max(kPicture, fontMetrics().height())};
}

void StatusPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Widths measured in the old font no longer hold, so the record starts again from the
        // present contents.
        m_width = 0;
        fit();
    }
    QWidget::changeEvent(event);
}

void StatusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect room = rect().adjusted(kMargin, 0, -kMargin, 0);
    if (!m_picture.isNull()) {
        // Each side is limited separately: a picture of 12 by 20 is drawn 12 by 16.
        const QSize size = m_picture.deviceIndependentSize().toSize().boundedTo(QSize(kPicture, kPicture));
        painter.drawPixmap(QRect(QPoint(room.left(), room.top() + (room.height() - size.height()) / 2), size),
                           m_picture);
        // The text starts after the full 16 pixels even beside a narrower picture, as
        // neededWidth() counts it.
        room.setLeft(room.left() + kPicture + kSpacing);
    }
    if (!m_text.isEmpty())
        style()->drawItemText(&painter, room, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                              m_text, QPalette::WindowText);
}
