#pragma once

// The to-do page's pictures, drawn by the program at 16 by 16 pixels:
// "TI_OPEN" (a pending task: an empty tray), "TI_LOCKED" (an open task: a
// padlock) and "ToDoFilter" (the filter button: a funnel).

#include <QPixmap>
#include <QString>

class ToDoPictures {
public:
    // A null pixmap for an unknown key.
    static QPixmap Picture(const QString &key);
};
