#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;

// Runs an export's write on a thread of its own, so that the window stays
// with the clerk while the pages are painted and packed, and tells the
// window's thread when it has ended. One write at a time.
class ReportExportThread {
public:
    // What the write came to: nothing when it ended well, else the reason.
    using Done = std::function<void(const std::optional<QString> &error)>;

    ReportExportThread();
    // Waits for a write still running, so that its file is finished; its
    // Done is not called any more.
    ~ReportExportThread();
    ReportExportThread(const ReportExportThread &) = delete;
    ReportExportThread &operator=(const ReportExportThread &) = delete;

    // Starts `write` (which reports a failure by throwing). `done` is called
    // on `context`'s thread when the write has ended, unless `context` is
    // gone by then. A write still running is finished first.
    void Start(std::function<void()> write, QObject *context, Done done);
    // From Start until its Done has been called.
    bool IsRunning() const;
    // Waits for the running write to end and calls its Done now, when it has
    // not been called yet.
    void Finish();

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QThread> m_thread;
};
