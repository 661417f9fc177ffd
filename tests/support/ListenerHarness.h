#pragma once

// Runs the map listener stand-in in-process on a free port of 127.0.0.1 and
// points MARROWBY_MAPLINK_PORT at it for as long as the harness lives.

#include "HangGuard.h"
#include "MapListener.h"

#include <QByteArray>

#include <functional>

class ListenerHarness {
public:
    ListenerHarness();
    ~ListenerHarness();
    ListenerHarness(const ListenerHarness &) = delete;
    ListenerHarness &operator=(const ListenerHarness &) = delete;

    MapListener &listener() { return m_listener; }
    MapListener *operator->() { return &m_listener; }
    quint16 port() const { return m_listener.Port(); }

    // Turns the event loop until the condition holds or the time is up;
    // returns the condition. Only a wait for what must not come (or a pause
    // that lets a stray line in) names a short time.
    static bool WaitFor(const std::function<bool()> &condition, int timeoutMs = HangGuardMs);
    // What the listener heard, with each getting in step's "LOCATE" of its
    // mark (a number the map link chose) written "LOCATE|mark".
    QStringList Heard() const;
    // The mark a logged getting in step names (0 when it is none).
    static qint64 MarkOf(const QString &logged);
    // Waits until the listener has logged this many commands.
    bool WaitForLog(int count, int timeoutMs = HangGuardMs);
    // A port of 127.0.0.1 on which nothing listens.
    static quint16 UnusedPort();

private:
    MapListener m_listener;
    QByteArray m_previousPort;
    bool m_hadPort = false;
};
