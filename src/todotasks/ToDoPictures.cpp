/*
 * Paints the picture anew on each call, in antialiased strokes over a transparent pixmap, and
 * keeps no copy.
 */
#include "todotasks/ToDoPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

QPixmap ToDoPictures::Picture(const QString &key)
{
    // The last branch below draws for whatever key is left over, so a new picture needs its key
    // here and a branch ahead of that one; keys match by exact letter case.
    if (key != "TI_OPEN" && key != "TI_LOCKED" && key != "ToDoFilter")
        return {};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (key == "TI_OPEN") {
        // A tray that waits for work.
        p.setPen(QPen(QColor(40, 90, 160), 1.4));
        p.setBrush(QColor(200, 220, 245));
        p.drawPolygon(QPolygon({QPoint(2, 8), QPoint(5, 3), QPoint(11, 3), QPoint(14, 8), QPoint(14, 13),
                                QPoint(2, 13)}));
        p.drawLine(QPoint(2, 8), QPoint(14, 8));
    } else if (key == "TI_LOCKED") {
        // A padlock.
        p.setPen(QPen(QColor(120, 80, 10), 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half; it ends at
        // height 5.5, where the two lines carry it down to the body.
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
        p.setBrush(QColor(230, 180, 40));
        p.drawRoundedRect(QRectF(3, 7.5, 10, 7), 1.5, 1.5);
    } else {
        // A funnel.
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(170, 170, 170));
        p.drawPolygon(QPolygon({QPoint(2, 3), QPoint(14, 3), QPoint(9, 9), QPoint(9, 14), QPoint(7, 13),
                                QPoint(7, 9)}));
    }
    return pm;
}
