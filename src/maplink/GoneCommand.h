#pragma once

// The command during which the map went away: the clerk was told once, so
// its later questions are not sent. It ends once the event loop is back
// where the command asked, no wait of the link's clock running.

#include <QString>
#include <QTimer>

class MapLinkClock;

class GoneCommand {
public:
    explicit GoneCommand(const MapLinkClock &clock);

    void Mark(const QString &command);
    void End();
    // Whether the map went away during this command.
    bool Is(const QString &command) const { return command == m_command; }

private:
    const MapLinkClock &m_clock;
    QString m_command;
    // The event-loop level the command asked at.
    int m_level = 0;
    QTimer m_end;
};
