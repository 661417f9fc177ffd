#pragma once

#include <QRect>
#include <QSizeF>
#include <QString>

#include <functional>

// The main window's place and size in twips, as the load event restores them
// from the settings "FormWidth", "FormHeight", "FormLeft" and "FormTop" and
// then keeps on the desktop.
struct WindowPlacement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    // A stored value of a key, or the default when the key is missing.
    using Setting = std::function<QString(const QString &key, const QString &defaultValue)>;

    // The stored place and size; a missing place centres the window on the
    // screen (the primary screen, in twips). Throws std::invalid_argument
    // when a stored value is not a number.
    static WindowPlacement Restore(const Setting &setting, const QSizeF &screen);

    // Moves a window that lies off the desktop (the virtual screen across all
    // monitors, in twips) back onto the screen.
    void KeepOnDesktop(const QSizeF &screen, const QSizeF &desktop);

    // The window's frame (pixels) as it opens: the wanted frame grown to the
    // least size its contents take, then shrunk and moved as needed to lie
    // within the free area of the screen it starts on.
    static QRect OnScreen(const QRect &wanted, const QSize &least, const QRect &available);
};
