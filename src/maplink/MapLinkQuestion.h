#pragma once

// One question to the map on its way: the command word the listener hears,
// the parcels its message names, the command that asks, and the answer it
// receives. Every reply its command can give answers it, also one that sets
// no reply status ("selectedgeoparcels,NOSELECTION||..."). A reply that may
// be its own or an earlier question's late answer is kept aside: should no
// later answer follow within its wait, it was its own (the listener answers
// in turn, and it answered nothing after it).

#include "maplink/ReplyWords.h"

#include <QList>
#include <QString>

class MapLinkQuestion {
public:
    MapLinkQuestion(const QString &message, const QString &command, int limitSeconds);

    const QString &Word() const { return m_word; }
    const QString &Command() const { return m_command; }
    int LimitSeconds() const { return m_limitSeconds; }

    // Whether a reply of this row naming these parcels (none when empty) can
    // be its answer: its command gives the word, and a reply that names
    // parcels names one of the question's.
    bool Takes(const ReplyWords::Row &row, const QList<qint64> &named) const;

    // Its own answer, with the reply status it sets (0 none).
    void Receive(long status);
    // A reply it can take that went to an earlier question still owed.
    void MayHaveReceived(long status);
    // Its wait ended without its own answer: the last reply that may have
    // been its own is taken for it.
    void TakeWhatMayHaveBeenIts();

    bool Answered() const { return m_answered; }
    bool MayHaveBeenAnswered() const { return !m_maybe.isEmpty(); }
    long Status() const { return m_status; }
    // Its answer cannot be told from an earlier question's: it was only
    // guessed from a reply that may have been the other one's, or a reply
    // with a different status may have been its own.
    bool Uncertain() const;

private:
    QString m_word;
    QList<qint64> m_parcels;
    QString m_command;
    int m_limitSeconds;
    long m_status = 0;
    bool m_answered = false;
    bool m_guessed = false;
    // The statuses of replies that may have been its own, in the order they came.
    QList<long> m_maybe;
};
