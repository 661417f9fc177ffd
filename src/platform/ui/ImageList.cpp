#include "platform/ui/ImageList.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <functional>

Q_LOGGING_CATEGORY(imageListLog, "marrowby.pictures")

namespace {

constexpr int Size = 16;

using Painter = std::function<void(QPainter &)>;

// A plug: connected (green, closed) or not (red, apart).
void plug(QPainter &p, bool on)
{
    const QColor c = on ? QColor(0, 150, 60) : QColor(200, 30, 30);
    p.setPen(QPen(c, 2));
    p.setBrush(c);
    if (on) {
        p.drawRect(3, 6, 5, 4);
        p.drawRect(8, 6, 5, 4);
        p.drawLine(0, 8, 3, 8);
        p.drawLine(13, 8, 16, 8);
    } else {
        p.drawRect(1, 6, 4, 4);
        p.drawRect(11, 6, 4, 4);
        p.drawLine(7, 4, 9, 12);
    }
}

void globe(QPainter &p)
{
    p.setPen(QPen(QColor(20, 70, 160), 1));
    p.setBrush(QColor(120, 180, 240));
    p.drawEllipse(1, 1, 14, 14);
    p.drawLine(1, 8, 15, 8);
    p.drawEllipse(5, 1, 6, 14);
}

void folder(QPainter &p, bool open)
{
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 10);
    p.drawRect(1, 2, 5, 2);
    if (open) {
        p.setBrush(QColor(255, 225, 130));
        QPolygon flap({QPoint(3, 7), QPoint(15, 7), QPoint(13, 14), QPoint(1, 14)});
        p.drawPolygon(flap);
    }
}

// A folder with a mark of what its parcels are: linked (yellow) or retired (grey).
void markedFolder(QPainter &p, bool open, const QColor &mark)
{
    folder(p, open);
    if (!mark.isValid())
        return;
    p.setPen(mark.darker(160));
    p.setBrush(mark);
    p.drawEllipse(9, 8, 6, 6);
}

void check(QPainter &p)
{
    p.setPen(QPen(QColor(0, 140, 40), 2.5));
    p.drawLine(3, 8, 7, 12);
    p.drawLine(7, 12, 13, 3);
}

void cross(QPainter &p)
{
    p.setPen(QPen(QColor(200, 30, 30), 2.5));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
}

void arrow(QPainter &p, bool up)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    if (up)
        p.drawPolygon(QPolygon({QPoint(8, 4), QPoint(13, 11), QPoint(3, 11)}));
    else
        p.drawPolygon(QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 12)}));
}

void selection(QPainter &p)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 14, 14);
    p.setBrush(QColor(60, 110, 200));
    p.drawRect(1, 5, 14, 3);
    p.setPen(Qt::gray);
    p.drawLine(1, 11, 15, 11);
}

// A rounded square in a colour with a short sign on it.
Painter sign(const QColor &colour, const QString &text)
{
    return [colour, text](QPainter &p) {
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, Size - 1, Size - 1), 3, 3);
        QFont f = p.font();
        f.setPixelSize(text.size() > 1 ? 8 : 11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter, text);
    };
}

const QHash<QString, Painter> &painters()
{
    static const QHash<QString, Painter> table = [] {
        QHash<QString, Painter> t;
        t["ArcOn"] = [](QPainter &p) { plug(p, true); };
        t["ArcOff"] = [](QPainter &p) { plug(p, false); };
        t["world"] = globe;
        t["cardgridselection"] = selection;
        t["folderclosed"] = [](QPainter &p) { folder(p, false); };
        t["folderopen"] = [](QPainter &p) { folder(p, true); };
        const QColor linked(250, 220, 0), retired(160, 160, 160);
        t["closed"] = [](QPainter &p) { markedFolder(p, false, QColor()); };
        t["opened"] = [](QPainter &p) { markedFolder(p, true, QColor()); };
        t["closedlinked"] = [linked](QPainter &p) { markedFolder(p, false, linked); };
        t["openedlinked"] = [linked](QPainter &p) { markedFolder(p, true, linked); };
        t["closedretired"] = [retired](QPainter &p) { markedFolder(p, false, retired); };
        t["openedretired"] = [retired](QPainter &p) { markedFolder(p, true, retired); };
        t["check"] = check;
        t["delete"] = cross;
        t["sortUp"] = [](QPainter &p) { arrow(p, true); };
        t["sortDown"] = [](QPainter &p) { arrow(p, false); };
        // The linked views: their pages, and a row whose picture is there.
        t["odbclink"] = sign(QColor(40, 110, 160), "DB");
        t["camera"] = [](QPainter &p) {
            p.setPen(QColor(40, 40, 40));
            p.setBrush(QColor(90, 90, 100));
            p.drawRoundedRect(QRectF(1.5, 4.5, Size - 3, Size - 7), 2, 2);
            p.drawRect(QRectF(5.5, 2.5, 5, 2));
            p.setBrush(QColor(170, 210, 240));
            p.drawEllipse(QPointF(Size / 2.0, Size / 2.0 + 1), 3, 3);
        };
        t["btnConnect"] = [](QPainter &p) { plug(p, true); };
        t["btnDisconnect"] = [](QPainter &p) { plug(p, false); };
        return t;
    }();
    return table;
}

// The drawings in the program's resources (pictures/*.svg), named by their keys.
const QString &drawingFolder()
{
    static const QString folder = QStringLiteral(":/pictures/");
    return folder;
}

bool isDrawing(const QString &key)
{
    return !key.isEmpty() && QFile::exists(drawingFolder() + key + QStringLiteral(".svg"));
}

// The desktop theme's standard icon that shows the same thing, where one fits;
// the drawing stands in where the theme has none.
QString themeName(const QString &key)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("btnExit"), QStringLiteral("application-exit")},
        {QStringLiteral("btnFind"), QStringLiteral("edit-find")},
        {QStringLiteral("btnRefresh"), QStringLiteral("view-refresh")},
        {QStringLiteral("btnHelp"), QStringLiteral("help-contents")},
    };
    return names.value(key);
}

} // namespace

void ImageList::LoadDrawings()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    Q_UNUSED(loaded);
}

QPixmap ImageList::Picture(const QString &key)
{
    if (key.isEmpty())
        return {};
    LoadDrawings();
    if (isDrawing(key))
        return QIcon(drawingFolder() + key + QStringLiteral(".svg")).pixmap(Size, Size);
    const auto it = painters().constFind(key);
    if (it == painters().constEnd()) {
        // A key the program asks for and no picture: a fault of the program,
        // which the tests turn into a failure.
        qCWarning(imageListLog).noquote() << "No picture for the key" << key;
        return {};
    }
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    (*it)(p);
    return pm;
}

QIcon ImageList::Icon(const QString &key)
{
    // A tree asks for the same few pictures once a node: each is made once.
    static QHash<QString, QIcon> made;
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    return made.insert(key, makeIcon(key)).value();
}

QIcon ImageList::makeIcon(const QString &key)
{
    LoadDrawings();
    if (isDrawing(key)) {
        const QIcon drawing(drawingFolder() + key + QStringLiteral(".svg"));
        const QString theme = themeName(key);
        return theme.isEmpty() ? drawing : QIcon::fromTheme(theme, drawing);
    }
    const QPixmap pm = Picture(key);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

bool ImageList::HasKey(const QString &key)
{
    LoadDrawings();
    return isDrawing(key) || painters().contains(key);
}

QStringList ImageList::Keys()
{
    LoadDrawings();
    QStringList keys = painters().keys();
    for (const QString &file : QDir(drawingFolder()).entryList({QStringLiteral("*.svg")}, QDir::Files))
        keys << file.chopped(4);
    return keys;
}

bool ImageList::IsDrawing(const QString &key)
{
    LoadDrawings();
    return isDrawing(key);
}
