/*
 * Works out where the main window opens, in twips from the settings and in pixels for the final
 * frame. Restore reads the stored numbers and KeepOnDesktop then corrects them in place. OnScreen
 * stands apart and works only on the rectangles it is given.
 */
#include "app/WindowPlacement.h"

#include "platform/system/ErrorNumbers.h"

#include <algorithm>
#include <stdexcept>

namespace {

double number(const QString &key, const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(
            (ErrorNumber::Text(ErrorNumber::TypeMismatch) + QStringLiteral(" in the setting ") + key)
                .toStdString());
    return value;
}

} // namespace

WindowPlacement WindowPlacement::Restore(const Setting &setting, const QSizeF &screen)
{
    WindowPlacement p;
    // Size comes before place because the default place is worked out from it: a screen 20000 wide
    // and a width of 13170 give a left of 3415.
    p.width = number("FormWidth", setting("FormWidth", "13170"));
    p.height = number("FormHeight", setting("FormHeight", "9300"));
    p.left = number("FormLeft", setting("FormLeft", QString::number((screen.width() - p.width) / 2)));
    p.top = number("FormTop", setting("FormTop", QString::number((screen.height() - p.height) / 2)));
    return p;
}

void WindowPlacement::KeepOnDesktop(const QSizeF &screen, const QSizeF &desktop)
{
    if (left > desktop.width())
        left = (screen.width() - width) / 2;
    if (top > desktop.height())
        top = (screen.height() - height) / 2;
    // Comes after the centring, which goes negative for a window wider than the screen.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (width > desktop.width())
        width = screen.width();
    if (height > desktop.height())
        height = screen.height();
}

QRect WindowPlacement::OnScreen(const QRect &wanted, const QSize &least, const QRect &available)
{
    // The available size is applied last and wins over the least size, which keeps the upper limit
    // of each clamp from falling below the lower one.
    const QSize size = wanted.size().expandedTo(least).boundedTo(available.size());
    const int left = std::clamp(wanted.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(wanted.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}
