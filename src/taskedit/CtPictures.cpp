/*
 * Draws small pictures on demand and keeps them for later calls. A table maps each key to a
 * painter function, and many of these combine a base shape, such as a table, form or window, with
 * a mark such as a plus, a check or an arrow. The helpers leave the pen and brush they set in
 * force, so the order of calls within a painter matters, both for what covers what and for the
 * colours that later shapes take over.
 */
#include "taskedit/CtPictures.h"

#include <QHash>
#include <QPainter>

#include <functional>

namespace {

using Painter = std::function<void(QPainter &)>;

const QColor Green(0, 150, 60), Red(200, 30, 30), Blue(30, 90, 200), Yellow(240, 200, 0);

// The figure is 8 by 9.5 units times the scale. At 1.2 it takes 9.6 by 11.4 pixels, so at (4, 2)
// it still fits the 16 pixel canvas.
void person(QPainter &p, int x, int y, double scale, const QColor &colour)
{
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(QRectF(x + 2 * scale, y, 4 * scale, 4 * scale));
    p.drawRoundedRect(QRectF(x, y + 4.5 * scale, 8 * scale, 5 * scale), 2, 2);
}

void table(QPainter &p)
{
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 11, 10);
    p.setBrush(QColor(150, 180, 220));
    p.drawRect(1, 2, 11, 3);
    p.drawLine(1, 8, 12, 8);
    p.drawLine(6, 5, 6, 12);
}

void form(QPainter &p)
{
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(1, 1, 13, 13);
}

void window(QPainter &p)
{
    form(p);
    p.setBrush(QColor(40, 80, 170));
    p.drawRect(1, 1, 13, 3);
}

void plus(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2.5));
    p.drawLine(12, 8, 12, 15);
    p.drawLine(9, 12, 15, 12);
}

void cross(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2.2));
    p.drawLine(9, 9, 15, 15);
    p.drawLine(15, 9, 9, 15);
}

void check(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c, 2.2));
    p.drawLine(8, 11, 11, 14);
    p.drawLine(11, 14, 15, 7);
}

void star(QPainter &p)
{
    p.setPen(Red);
    p.setBrush(Yellow);
    p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(13.3, 10), QPointF(16, 10), QPointF(13.8, 12.3),
                             QPointF(14.8, 16), QPointF(12, 13.8), QPointF(9.2, 16), QPointF(10.2, 12.3),
                             QPointF(8, 10), QPointF(10.7, 10)}));
}

// Either direction fills the same box, 8 wide around x and from y 7 to 15; only head and stem
// change places.
void arrow(QPainter &p, int x, bool up, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    if (up)
        p.drawPolygon(QPolygon({QPoint(x, 7), QPoint(x + 4, 11), QPoint(x - 4, 11)}));
    else
        p.drawPolygon(QPolygon({QPoint(x - 4, 11), QPoint(x + 4, 11), QPoint(x, 15)}));
    p.drawRect(x - 1, up ? 11 : 7, 2, 4);
}

void dashedFrame(QPainter &p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 1, 13, 13);
}

// Built on the first call and not changed after, so iterators into it from separate calls can be
// compared.
const QHash<QString, Painter> &painters()
{
    static const QHash<QString, Painter> table_ = [] {
        QHash<QString, Painter> t;
        t["PARENTS"] = [](QPainter &p) { person(p, 4, 2, 1.2, Blue); };
        t["CHILDREN"] = [](QPainter &p) {
            person(p, 0, 4, 0.9, Green);
            person(p, 8, 4, 0.9, Green);
        };
        t["PARENTCHILD"] = [](QPainter &p) {
            person(p, 0, 1, 1.1, Blue);
            person(p, 9, 7, 0.7, Green);
        };
        t["CONDO"] = [](QPainter &p) {
            p.setPen(QColor(90, 60, 30));
            p.setBrush(QColor(200, 150, 100));
            p.drawRect(3, 1, 10, 14);
            p.setBrush(QColor(160, 210, 250));
            // Rows at 3, 6, 9 and 12 and columns at 5 and 9 give eight windows.
            for (int y = 3; y < 13; y += 3)
                for (int x = 5; x < 12; x += 4)
                    p.drawRect(x, y, 2, 2);
        };
        t["PIVOT"] = [](QPainter &p) {
            p.setPen(QPen(QColor(80, 80, 80), 1.5));
            for (const QPoint &end : {QPoint(1, 8), QPoint(15, 8), QPoint(8, 1), QPoint(8, 15), QPoint(3, 3),
                                      QPoint(13, 13), QPoint(13, 3), QPoint(3, 13)})
                p.drawLine(QPoint(8, 8), end);
            // The hub is drawn last to cover the point where the spokes meet.
            p.setBrush(Yellow);
            p.drawEllipse(5, 5, 6, 6);
        };
        t["1"] = [](QPainter &p) {
            table(p);
            plus(p, Green);
        };
        t["2"] = [](QPainter &p) {
            table(p);
            cross(p, Red);
        };
        t["3"] = [](QPainter &p) {
            table(p);
            p.setPen(QPen(QColor(200, 140, 20), 2.5));
            p.drawLine(9, 15, 15, 9);
        };
        t["4"] = [](QPainter &p) {
            table(p);
            arrow(p, 12, false, Red);
        };
        t["5"] = [](QPainter &p) {
            table(p);
            arrow(p, 12, true, Green);
        };
        t["6"] = [](QPainter &p) {
            form(p);
            p.setPen(QPen(QColor(80, 80, 80), 1.5));
            // Without this the form's grey brush would fill the second ellipse and hide the part
            // of the first that it overlaps, from x 7 to 9.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(3, 6, 6, 4);
            p.drawEllipse(7, 6, 6, 4);
        };
        t["101"] = [](QPainter &p) {
            table(p);
            check(p, Blue);
        };
        t["102"] = [](QPainter &p) {
            table(p);
            star(p);
        };
        t["103"] = [](QPainter &p) {
            table(p);
            arrow(p, 10, true, Green);
            arrow(p, 14, false, Red);
        };
        t["104"] = [](QPainter &p) {
            dashedFrame(p);
            p.setPen(QPen(Green, 2));
            // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and
            // runs 280 counter-clockwise, leaving a gap of 80.
            p.drawArc(4, 4, 8, 8, 30 * 16, 280 * 16);
        };
        t["105"] = [](QPainter &p) {
            dashedFrame(p);
            arrow(p, 5, true, Green);
            arrow(p, 11, false, Red);
        };
        t["106"] = [](QPainter &p) {
            form(p);
            p.setPen(Qt::NoPen);
            p.setBrush(Red);
            p.drawRect(3, 3, 4, 4);
            p.setBrush(Green);
            p.drawRect(9, 3, 4, 4);
            p.setBrush(Blue);
            p.drawRect(3, 9, 10, 3);
        };
        t["107"] = [](QPainter &p) {
            form(p);
            p.setPen(Qt::NoPen);
            p.setBrush(Red);
            p.drawRect(3, 4, 9, 2);
            p.drawRect(3, 9, 9, 2);
        };
        t["108"] = [](QPainter &p) {
            window(p);
            check(p, Green);
        };
        t["109"] = [](QPainter &p) {
            window(p);
            star(p);
        };
        t["110"] = [](QPainter &p) {
            // Translations add up: the second table is shifted by (-1, -1) in all, is drawn over
            // the first at (2, 2), and its fill hides the overlap.
            p.translate(2, 2);
            table(p);
            p.translate(-3, -3);
            table(p);
        };
        return t;
    }();
    return table_;
}

} // namespace

bool CtPictures::Has(const QString &key)
{
    return painters().contains(key);
}

QPixmap CtPictures::Picture(const QString &key)
{
    // The grid asks for a cell's picture at every repaint: each is drawn once.
    static QHash<QString, QPixmap> drawn;
    // A hit returns a cheap copy, as QPixmap shares its data. The hash has no lock, in keeping
    // with QPixmap's use from the GUI thread.
    if (const auto done = drawn.constFind(key); done != drawn.constEnd())
        return *done;
    const auto it = painters().constFind(key);
    // Unknown keys are not cached; they give a null pixmap on each call.
    if (it == painters().constEnd())
        return {};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the hash; a pixmap
        // should not be copied while it is being painted on.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        (*it)(p);
    }
    drawn.insert(key, pm);
    return pm;
}
