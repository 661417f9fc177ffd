#pragma once

#include "platform/report/ReportPage.h"

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <exception>
#include <optional>

// Laid-out pages on their way from the thread that lays them out (the one
// that owns the report's rows) to the thread that writes them. At most
// `capacity` pages wait: what an export holds stays bounded whatever the
// number of pages, and the layout waits only when the writer is that far
// behind. A report of no more pages than that is laid out whole before the
// writer begins.
class ReportPageQueue {
public:
    explicit ReportPageQueue(int capacity) : m_capacity(capacity) {}

    // The layout's side. Push waits while the queue is full; false when the
    // writer has stopped and wants no more pages.
    bool Push(ReportPage page);
    // Every page has been pushed.
    void Close();
    // The layout failed: the writer writes nothing and ends with this error.
    void Abort(std::exception_ptr error);

    // The writer's side: the next page, or nothing once the pages have
    // ended. The first page is handed over once the layout has ended or
    // filled the queue. Rethrows the layout's error when it failed.
    std::optional<ReportPage> Pop();
    // The writer has ended, whether or not it took every page.
    void Stop();

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::deque<ReportPage> m_pages;
    const int m_capacity;
    bool m_closed = false;
    bool m_stopped = false;
    bool m_flowing = false; // the writer has begun taking pages
    std::exception_ptr m_error;
};
