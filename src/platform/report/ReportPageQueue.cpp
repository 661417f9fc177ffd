#include "platform/report/ReportPageQueue.h"

#include <QMutexLocker>

bool ReportPageQueue::Push(ReportPage page)
{
    QMutexLocker lock(&m_mutex);
    while (!m_stopped && static_cast<int>(m_pages.size()) >= m_capacity)
        m_changed.wait(&m_mutex);
    if (m_stopped)
        return false;
    m_pages.push_back(std::move(page));
    // A writer that has not begun waits for a full queue or the end: waking
    // it for each page would only send it back to sleep.
    if (m_flowing || static_cast<int>(m_pages.size()) >= m_capacity)
        m_changed.wakeAll();
    return true;
}

void ReportPageQueue::Close()
{
    QMutexLocker lock(&m_mutex);
    m_closed = true;
    m_changed.wakeAll();
}

void ReportPageQueue::Abort(std::exception_ptr error)
{
    QMutexLocker lock(&m_mutex);
    m_error = std::move(error);
    m_closed = true;
    m_pages.clear();
    m_changed.wakeAll();
}

std::optional<ReportPage> ReportPageQueue::Pop()
{
    QMutexLocker lock(&m_mutex);
    // The writer begins once the layout has ended or filled the queue: a
    // report that fits is laid out without the writer competing with it.
    auto ready = [this] {
        return m_flowing ? !m_pages.empty() : static_cast<int>(m_pages.size()) >= m_capacity;
    };
    while (!m_closed && !ready())
        m_changed.wait(&m_mutex);
    m_flowing = true;
    if (m_error)
        std::rethrow_exception(m_error);
    if (m_pages.empty())
        return std::nullopt;
    ReportPage page = std::move(m_pages.front());
    m_pages.pop_front();
    m_changed.wakeAll();
    return page;
}

void ReportPageQueue::Stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_pages.clear();
    m_changed.wakeAll();
}
