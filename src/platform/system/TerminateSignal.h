#pragma once

// SIGTERM as a request to close the program's windows, as the user closing
// them would (the main window's shut-down runs, the start dialog's Exit is
// pressed), instead of ending the process on the spot. Install() at the very
// start of the program catches the signal from then on; a signal that comes
// before the event loop runs waits in a pipe until a TerminateSignal object
// watches it, so one sent while a project opens is not lost.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminateSignal : public QObject {
    Q_OBJECT
public:
    // Catches SIGTERM. False when the pipe or the handler cannot be set up
    // (the signal then ends the process as before).
    static bool Install();

    // Runs onSignal in the event loop for every SIGTERM caught since
    // Install(), also those caught before this object was made.
    explicit TerminateSignal(std::function<void()> onSignal, QObject *parent = nullptr);
    ~TerminateSignal() override;

private:
    void readSignal();

    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};
