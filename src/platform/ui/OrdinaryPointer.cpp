/*
 * Empties the application's stack of override cursors and later refills it, doing nothing off the
 * GUI thread or without a GUI application.
 */
#include "platform/ui/OrdinaryPointer.h"

#include <QGuiApplication>
#include <QThread>

namespace {

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication *>(app) && QThread::currentThread() == app->thread();
}

} // namespace

OrdinaryPointer::OrdinaryPointer()
{
    if (!onWindowThread())
        return;
    while (const QCursor *pointer = QGuiApplication::overrideCursor()) {
        // Taken from the top down, so prepending leaves the lowest first, ready to be set again in
        // order.
        m_taken.prepend(*pointer);
        QGuiApplication::restoreOverrideCursor();
    }
}

OrdinaryPointer::~OrdinaryPointer()
{
    for (const QCursor &pointer : std::as_const(m_taken))
        QGuiApplication::setOverrideCursor(pointer);
}
