#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's pictures, known by their picture keys ("ArcOn", "ArcOff",
// "world", "cardgridselection", the tool names of the main window's bars ...).
// Some are drawn by the program itself, the others are our own SVG drawings
// in the resources (pictures/KEY.svg), so nothing has to be shipped.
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
};
