#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's pictures, known by their picture keys ("ArcOn", "ArcOff",
// "world", "cardgridselection", the tool names of the main window's bars ...).
// They are drawn by the program itself, so nothing has to be shipped.
class ImageList {
public:
    // The picture of the key, 16 by 16 pixels; a null pixmap for an unknown key.
    static QPixmap Picture(const QString &key);
    static QIcon Icon(const QString &key);
    static bool HasKey(const QString &key);
    static QStringList Keys();
};
