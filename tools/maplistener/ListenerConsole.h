#pragma once

// The typed commands of marrowby-maplistener, with which a person plays the
// map: open or close the edit session, switch the version, select or draw
// parcels, make the listener refuse, stall or fail, and cut its replies.

#include <QString>

class MapListener;
class QTextStream;

class ListenerConsole {
public:
    explicit ListenerConsole(MapListener &listener) : m_listener(listener) {}

    // Carries out one typed line; returns what to print.
    QString Execute(const QString &line);
    // Carries out a map file before the listener opens its port: the same
    // commands, one a line; blank lines and lines starting with "#" are
    // skipped. False at the first line that is no command, with the line's
    // number and text in error.
    bool ExecuteFile(QTextStream &in, QString &error);
    static QString Help();

private:
    // False when the words are no command.
    bool apply(const QStringList &words);
    QString describe() const;

    MapListener &m_listener;
};
