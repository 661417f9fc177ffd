#pragma once

// Waits for a window to come to rest, as a clerk would see it: what it is
// busy with done, the window painted and every event posted meanwhile
// handled (a grid's columns fitted after it was painted), no layout request
// left, and every widget where it stood at the check before. A test checks what it sees then,
// however loaded the machine.

#include "HangGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <functional>
#include <limits>

namespace settled {

// Told when every event posted before it has been handled: it is posted
// below every other priority.
class LastEvent : public QObject {
public:
    bool delivered = true;
    void post()
    {
        delivered = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), std::numeric_limits<int>::min());
    }
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        delivered = true;
        return true;
    }
};

// Where every shown widget of the window stands.
inline QList<QRect> places(const QWidget &root)
{
    QList<QRect> all{QRect(root.pos(), root.size())};
    for (const QWidget *w : root.findChildren<QWidget *>())
        all << (w->isVisible() ? QRect(w->mapTo(&root, QPoint(0, 0)), w->size()) : QRect());
    return all;
}

} // namespace settled

// True once busy() is false, every event posted meanwhile has been handled
// and the widgets stood still from one check to the next; false when that
// did not come within the time.
inline bool LayoutSettled(QWidget &root, const std::function<bool()> &busy = {}, int timeoutMs = HangGuardMs)
{
    settled::LastEvent last;
    QList<QRect> before;
    bool measured = false;
    return QTest::qWaitFor(
        [&] {
            if (busy && busy()) {
                measured = false;
                return false;
            }
            if (!last.delivered)
                return false;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The painting the screen would ask for at its next frame, now:
            // what follows a paint (a grid's columns fitted) is then posted.
            if (root.isVisible())
                root.repaint();
            const QList<QRect> now = settled::places(root);
            const bool still = measured && now == before;
            before = now;
            measured = true;
            if (!still)
                last.post();
            return still;
        },
        timeoutMs);
}
