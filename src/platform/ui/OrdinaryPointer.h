#pragma once

#include <QCursor>
#include <QList>

// Takes the program's pointers (the hourglass of a command at work) off the
// screen while it lives, so that a box that waits for the clerk shows the
// ordinary pointer; puts them back, in their order, when it ends, so that a
// command that goes on working after the box shows its hourglass again.
class OrdinaryPointer {
public:
    OrdinaryPointer();
    ~OrdinaryPointer();
    OrdinaryPointer(const OrdinaryPointer &) = delete;
    OrdinaryPointer &operator=(const OrdinaryPointer &) = delete;

private:
    // The pointers taken away, the lowest first.
    QList<QCursor> m_taken;
};
