/*
 * Queues each report of a lost register to one notifier object, and the event loop of that
 * object's thread emits the signal.
 */
#include "platform/db/RegisterGone.h"

#include <QCoreApplication>

RegisterGone &RegisterGone::Notifier()
{
    static RegisterGone *notifier = [] {
        auto *made = new RegisterGone;
        // Without an application object the notifier stays on the thread that made it.
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *notifier;
}

void RegisterGone::Tell(const QString &connectionName)
{
    RegisterGone &notifier = Notifier();
    QMetaObject::invokeMethod(
        &notifier, [&notifier, connectionName] { emit notifier.gone(connectionName); }, Qt::QueuedConnection);
}
