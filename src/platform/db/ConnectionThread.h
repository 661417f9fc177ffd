#pragma once

// A thread of its own with a copy of an open connection (ThreadConnection)
// that lives and dies on it: the background count's and ids'. The thread is
// started by the first work posted; the object closes the copy on it and
// ends it when it is destroyed, after the work posted before.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QThread;
class ThreadConnection;

class ConnectionThread {
public:
    // name names the thread and the copies ("background-count-1", ...).
    explicit ConnectionThread(QString name);
    ~ConnectionThread();
    ConnectionThread(const ConnectionThread &) = delete;
    ConnectionThread &operator=(const ConnectionThread &) = delete;

    // Runs work on the thread, with its copy, after the work posted before.
    void Post(std::function<void(ThreadConnection &)> work);
    // Waits until the work posted so far has run.
    void Wait();

private:
    QString m_name;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;
    ThreadConnection *m_connection = nullptr; // lives and dies on m_thread
};
