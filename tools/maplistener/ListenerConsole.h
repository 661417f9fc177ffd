#pragma once

// The typed commands of marrowby-maplistener, with which a person plays the
// map: open or close the edit session, switch the version, select or draw
// parcels, make the listener refuse, stall or fail, and cut its replies.

#include <QString>

class MapListener;

class ListenerConsole {
public:
    explicit ListenerConsole(MapListener &listener) : m_listener(listener) {}

    // Carries out one typed line; returns what to print.
    QString Execute(const QString &line);
    static QString Help();

private:
    QString describe() const;

    MapListener &m_listener;
};
