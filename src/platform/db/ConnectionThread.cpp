/*
 * Runs posted work in order on one thread's event loop, by queued calls to a context object that
 * lives there.
 */
#include "platform/db/ConnectionThread.h"

#include "platform/db/ThreadConnection.h"

#include <QObject>
#include <QThread>

ConnectionThread::ConnectionThread(QString name) : m_name(std::move(name)) {}

ConnectionThread::~ConnectionThread()
{
    if (!m_thread)
        return;
    // The blocking call queues behind earlier work, so the copy is deleted on its own thread after
    // its last use. It must precede quit, which could leave queued calls unrun.
    QMetaObject::invokeMethod(
        m_context, [connection = m_connection] { delete connection; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

void ConnectionThread::Post(std::function<void(ThreadConnection &)> work)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(m_name);
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        m_connection = new ThreadConnection(m_name);
        m_thread->start();
    }
    QMetaObject::invokeMethod(
        m_context, [connection = m_connection, work = std::move(work)] { work(*connection); },
        Qt::QueuedConnection);
}

void ConnectionThread::Wait()
{
    // Must not be called from the thread itself, which would wait for itself.
    if (m_thread)
        QMetaObject::invokeMethod(
            m_context, [] {}, Qt::BlockingQueuedConnection);
}
