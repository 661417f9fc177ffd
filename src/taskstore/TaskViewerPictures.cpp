#include "taskstore/TaskViewerPictures.h"
#include "base/TaskVocabulary.h"

#include <QPainter>

#include <functional>

namespace {

constexpr int Size = 16;

QPixmap draw(const std::function<void(QPainter &)> &paint)
{
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pm;
}

// A head and shoulders, its top-left corner at (x, y), scaled.
void figure(QPainter &p, qreal x, qreal y, qreal scale, const QColor &colour)
{
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(QRectF(x + 2 * scale, y, 4 * scale, 4 * scale));
    p.drawRoundedRect(QRectF(x, y + 4.5 * scale, 8 * scale, 5 * scale), 2 * scale, 2 * scale);
}

void twoFigures(QPainter &p)
{
    figure(p, 0, 2, 1.0, QColor(80, 120, 200));
    figure(p, 7, 4, 1.1, QColor(200, 120, 60));
}

void oneFigure(QPainter &p)
{
    figure(p, 3, 1, 1.3, QColor(80, 120, 200));
}

void grownUpWithChild(QPainter &p)
{
    figure(p, 0, 0, 1.3, QColor(80, 120, 200));
    figure(p, 10, 7, 0.7, QColor(220, 160, 60));
}

void mapSheet(QPainter &p)
{
    p.setPen(QColor(40, 100, 60));
    p.setBrush(QColor(170, 215, 160));
    p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(5.5, 1), QPointF(10.5, 3), QPointF(15, 1), QPointF(15, 13),
                             QPointF(10.5, 15), QPointF(5.5, 13), QPointF(1, 15)}));
    p.drawLine(QPointF(5.5, 1), QPointF(5.5, 13));
    p.drawLine(QPointF(10.5, 3), QPointF(10.5, 15));
}

void moneyBag(QPainter &p)
{
    p.setPen(QColor(110, 80, 30));
    p.setBrush(QColor(210, 170, 90));
    p.drawEllipse(QRectF(2, 5, 12, 10));
    p.drawPolygon(QPolygonF({QPointF(5, 1), QPointF(11, 1), QPointF(9, 5), QPointF(7, 5)}));
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(60, 110, 40));
    p.drawText(QRectF(2, 5, 12, 10), Qt::AlignCenter, "$");
}

void chainLink(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 90, 100), 2));
    p.drawRoundedRect(QRectF(1, 5, 8, 6), 3, 3);
    p.drawRoundedRect(QRectF(7, 5, 8, 6), 3, 3);
}

void hub(QPainter &p)
{
    p.setPen(QPen(QColor(90, 60, 140), 1.5));
    const QPointF centre(8, 8);
    for (const QPointF &end : {QPointF(2, 2), QPointF(14, 2), QPointF(2, 14), QPointF(14, 14)}) {
        p.drawLine(centre, end);
        p.setBrush(QColor(190, 170, 230));
        p.drawEllipse(end, 1.8, 1.8);
    }
    p.setBrush(QColor(90, 60, 140));
    p.drawEllipse(centre, 3, 3);
}

void building(QPainter &p)
{
    p.setPen(QColor(90, 70, 60));
    p.setBrush(QColor(200, 170, 140));
    p.drawRect(QRectF(3, 1, 10, 14));
    p.setBrush(QColor(120, 170, 220));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(QRectF(5 + col * 4, 3 + row * 4, 2, 2));
}

void clockFace(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(QColor(255, 250, 220));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(11.5, 8));
}

void checkMark(QPainter &p)
{
    p.setPen(QPen(QColor(0, 140, 40), 2.5));
    p.drawLine(QPointF(3, 8), QPointF(7, 12));
    p.drawLine(QPointF(7, 12), QPointF(13, 3));
}

} // namespace

QPixmap TaskViewerPictures::Origin(const QString &genesis)
{
    const QString value = genesis.toUpper();
    if (value == "CAMA")
        return draw(twoFigures);
    if (value == "BRENVIK")
        return draw(mapSheet);
    if (value == "TAX")
        return draw(moneyBag);
    return {};
}

QPixmap TaskViewerPictures::Role(const QString &role)
{
    if (role == TransactionRole::Link)
        return draw(chainLink);
    if (role == TransactionRole::Child)
        return draw(twoFigures);
    if (role == TransactionRole::Parent)
        return draw(oneFigure);
    if (role == TransactionRole::Pivot)
        return draw(hub);
    if (role == TransactionRole::CondoHeader)
        return draw(building);
    if (role == TransactionRole::Both)
        return draw(grownUpWithChild);
    return {};
}

QPixmap TaskViewerPictures::Status(const QString &status)
{
    if (status == "0")
        return draw(clockFace);
    if (status == "1" || status == "-1")
        return draw(checkMark);
    return {};
}
