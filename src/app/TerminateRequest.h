#pragma once

// What a SIGTERM asks of the program: that its windows close as their user
// would close them. A box on top is closed first, as its close button does
// (the answer the box gives to Escape), and so is every box that comes up
// after it. The windows close (QApplication::closeAllWindows: the main
// window's shut-down, the start dialog's Exit) only once the program's own
// event loop runs and no command is running: a commit waiting for the map,
// a box's own loop, the start-up. Until then the request is kept.

#include <QObject>
#include <QTimer>

#include <functional>

class TerminateRequest : public QObject {
    Q_OBJECT
public:
    // True while a command runs that the windows' close must wait for; by
    // default a main window's writing command (frmStart::WritingCommandRunning).
    using CommandRunning = std::function<bool()>;

    explicit TerminateRequest(QObject *parent = nullptr);
    explicit TerminateRequest(CommandRunning commandRunning, QObject *parent = nullptr);
    ~TerminateRequest() override;

    // A SIGTERM: acts at once where it can, and keeps the rest.
    void Request();
    // The program's event loop is about to run at the current level plus
    // one; before that (the start-up) no window closes, only boxes.
    void EventLoopRuns();
    // A request is kept that has not yet closed the windows.
    bool Pending() const { return m_pending; }

    // How often a kept request looks again, in milliseconds.
    static constexpr int RetryMs = 50;

private:
    void act();
    bool mayCloseWindows() const;

    CommandRunning m_commandRunning;
    QTimer m_retry;
    bool m_pending = false;
    // The event loop level the windows close at; -1 before the loop runs.
    int m_loopLevel = -1;
};
