#include "platform/ui/ImageList.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(imageListLog, "marrowby.pictures")

namespace {

constexpr int Size = 16;

// The drawings in the program's resources (pictures/*.svg), named by their keys.
const QString &drawingFolder()
{
    static const QString folder = QStringLiteral(":/pictures/");
    return folder;
}

QString drawingFile(const QString &key)
{
    return drawingFolder() + key + QStringLiteral(".svg");
}

bool isDrawing(const QString &key)
{
    return !key.isEmpty() && QFile::exists(drawingFile(key));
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
    // A grid asks for a cell's picture at every repaint: each is drawn once.
    static QHash<QString, QPixmap> drawn;
    if (const auto done = drawn.constFind(key); done != drawn.constEnd())
        return *done;
    LoadDrawings();
    if (!isDrawing(key)) {
        // A key the program asks for and no picture: a fault of the program,
        // which the tests turn into a failure.
        qCWarning(imageListLog).noquote() << "No picture for the key" << key;
        return {};
    }
    return drawn.insert(key, QIcon(drawingFile(key)).pixmap(Size, Size)).value();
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
    if (!isDrawing(key)) {
        // Asked for the warning of a missing picture.
        Picture(key);
        return {};
    }
    const QIcon drawing(drawingFile(key));
    const QString theme = themeName(key);
    return theme.isEmpty() ? drawing : QIcon::fromTheme(theme, drawing);
}

bool ImageList::HasKey(const QString &key)
{
    LoadDrawings();
    return isDrawing(key);
}

QStringList ImageList::Keys()
{
    LoadDrawings();
    QStringList keys;
    for (const QString &file : QDir(drawingFolder()).entryList({QStringLiteral("*.svg")}, QDir::Files))
        keys << file.chopped(4);
    return keys;
}

bool ImageList::IsDrawing(const QString &key)
{
    return HasKey(key);
}
