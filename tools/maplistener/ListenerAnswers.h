#pragma once

// What the listener answers to each command, worked out on its map. The map
// changes as a real map would: linking adds features, unlinking removes them,
// retiring moves them into history.

#include "ListenerCommand.h"
#include "ListenerMap.h"

#include <QHash>
#include <QStringList>

#include <utility>

class ListenerAnswers {
public:
    explicit ListenerAnswers(ListenerMap &map) : m_map(map) {}

    // The reply lines (without CR LF) for one command; none for commands
    // that get no answer.
    QStringList Answer(const ListenerCommand &command);

    // How many ids one "SNAKELINK" links; 0 links them all.
    int snakeBatch = 0;

    // What a scripted command word gets in place of its answer: "failed",
    // or nothing at all, leaving the map as it is; or the map's answer held
    // back until the listener catches up (Held), given twice in one piece of
    // text (Twice), or nothing, the listener going away at once (GoAway), or
    // going away at once with the map's answer kept in its queue for
    // CatchUp (GoAwayOwing); or "failed" or "noteditable" held back until the
    // listener catches up (LateFailed, LateNotEditable), leaving the map as
    // it is.
    enum class Scripted { Failed, Nothing, Held, Twice, GoAway, GoAwayOwing, LateFailed, LateNotEditable };
    // Answers the command word normally `after` more times, then as scripted.
    void Script(const QString &word, Scripted answer, int after = 0)
    {
        m_scripts.insert(word, {answer, after});
    }
    void ClearScripts() { m_scripts.clear(); }
    // The scripted answer the last command got beyond its lines (Held,
    // Twice or GoAway), taken once; Failed when none.
    Scripted TakeEffect() { return std::exchange(m_effect, Scripted::Failed); }

private:
    QString located(const QString &word, const QString &idField, bool historical) const;
    QStringList selected();
    QString buildGeoParcels() const;
    QString ctGeoLink(const QString &pairs);
    QString snakeLink(const QString &idField);
    QString unlink(const QString &idField);
    QString link(const ListenerCommand &command);
    QString retire(const QString &idField);

    static QList<qint64> ids(const QString &field);
    static QString field(const ListenerCommand &command, int index);

    struct ScriptedAnswer {
        Scripted answer;
        int after;
    };
    // The scripted answer due for this command, if any.
    bool scripted(const ListenerCommand &command, QStringList &lines);

    ListenerMap &m_map;
    QHash<QString, ScriptedAnswer> m_scripts;
    Scripted m_effect = Scripted::Failed;
};
