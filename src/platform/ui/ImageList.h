#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's pictures, known by their picture keys ("ArcOn", "ArcOff",
// "world", "cardgridselection", the tool names of the main window's bars ...).
// The tools' pictures and those of the image lists (the parcel selector's
// ticks, the genealogy tree's nodes) are our own drawings in the program's
// resources (platform/pictures/KEY.svg, drawn by the SVG icon engine at any
// size); a few of them give way to the desktop theme's standard icon of the
// same meaning. The others are painted by the program itself.
class ImageList {
public:
    // The picture of the key, 16 by 16 pixels. An empty key has none; for an
    // unknown key a null pixmap, and a warning of the category
    // "marrowby.pictures" (the test programs fail on it).
    static QPixmap Picture(const QString &key);
    static QIcon Icon(const QString &key);
    // Whether the key has a picture; asks without a warning.
    static bool HasKey(const QString &key);
    static QStringList Keys();
    // Whether the key's picture is one of the resource drawings.
    static bool IsDrawing(const QString &key);

private:
    static void LoadDrawings();
    static QIcon makeIcon(const QString &key);
};
