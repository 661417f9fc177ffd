/*
 * Pushes a wait cursor onto the application's override stack and pops it at scope end, on an
 * exception too.
 */
#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shows the hourglass while it lives.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
