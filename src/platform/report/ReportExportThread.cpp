/*
 * Runs one write on a QThread and hands its outcome to Done. The worker touches only the shared
 * State, which outlives the owner if need be. Both the finished signal and Finish call report, and
 * its flag lets Done run once.
 */
#include "platform/report/ReportExportThread.h"

#include "platform/system/ProgramError.h"

#include <QObject>
#include <QThread>

#include <exception>

// Shared by the owner and the queued call that reports the end, which may
// come after the owner has gone.
struct ReportExportThread::State {
    std::optional<QString> error; // written by the thread before it ends
    Done done;
    bool reported = false;

    void report()
    {
        if (reported)
            return;
        // Set before the call, so IsRunning is already false inside Done.
        reported = true;
        if (Done call = std::move(done))
            call(error);
    }
};

ReportExportThread::ReportExportThread() = default;

ReportExportThread::~ReportExportThread()
{
    // Cleared before the wait, so a report still queued finds nothing to call.
    if (m_state)
        m_state->done = nullptr;
    if (m_thread)
        m_thread->wait();
}

void ReportExportThread::Start(std::function<void()> write, QObject *context, Done done)
{
    if (m_thread) {
        Finish();
        m_thread.reset();
    }
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    m_state = state;
    m_thread.reset(QThread::create([state, write = std::move(write)] {
        try {
            write();
        } catch (const ProgramError &error) {
            state->error = error.Description();
        } catch (const std::exception &error) {
            state->error = QString::fromUtf8(error.what());
        }
    }));
    // Connected before the start, so a quick end is not missed.
    QObject::connect(m_thread.get(), &QThread::finished, context, [state] { state->report(); });
    m_thread->start();
}

bool ReportExportThread::IsRunning() const
{
    return m_state && !m_state->reported;
}

void ReportExportThread::Finish()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_state->report();
}
