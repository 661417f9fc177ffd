#pragma once

// Waits for a window to come to rest, as a clerk would see it: what it is
// busy with done, no layout request left, and every widget where it stood
// before the events posted meanwhile were handled. A test checks what it
// sees then, however loaded the machine.

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <functional>

namespace settled {

// Where every shown widget of the window stands.
inline QList<QRect> places(const QWidget &root)
{
    QList<QRect> all{QRect(root.pos(), root.size())};
    for (const QWidget *w : root.findChildren<QWidget *>())
        all << (w->isVisible() ? QRect(w->mapTo(&root, QPoint(0, 0)), w->size()) : QRect());
    return all;
}

} // namespace settled

// True once busy() is false, no layout request is left and the widgets stood
// still through a pass of the event loop; false when that did not come
// within the time.
inline bool LayoutSettled(QWidget &root, const std::function<bool()> &busy = {}, int timeoutMs = 30000)
{
    QList<QRect> before;
    bool measured = false;
    return QTest::qWaitFor(
        [&] {
            if (busy && busy()) {
                measured = false;
                return false;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QList<QRect> now = settled::places(root);
            const bool still = measured && now == before;
            before = now;
            measured = true;
            return still;
        },
        timeoutMs);
}
