#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's pictures, known by their picture keys ("ArcOn", "check",
// "folderclosed", "TI_OPEN", the tool names of the main window's bars, the
// create-task grid's "PARENTS" and numbered transaction pictures ...). Every
// picture is one of our own drawings in the program's resources
// (platform/pictures/KEY.svg, listed in platform/pictures.qrc, where a
// drawing that shows under two keys is listed under both), drawn by the SVG
// icon engine at any size; a few of the tools' give way to the desktop
// theme's standard icon of the same meaning.
class ImageList {
public:
    // The picture of the key, 16 by 16 pixels, drawn once. An empty key has
    // none; for an unknown key a null pixmap, and a warning of the category
    // "marrowby.pictures" (the test programs fail on it).
    static QPixmap Picture(const QString &key);
    static QIcon Icon(const QString &key);
    // Whether the key has a picture; asks without a warning.
    static bool HasKey(const QString &key);
    static QStringList Keys();
    // Whether the key's picture is one of the resource drawings, as every
    // picture is: the same as HasKey.
    static bool IsDrawing(const QString &key);

private:
    static void LoadDrawings();
    static QIcon makeIcon(const QString &key);
};
