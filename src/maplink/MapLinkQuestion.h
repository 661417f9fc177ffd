#pragma once

// One question to the map on its way: the command word the listener hears,
// the parcels its message names, the command that asks, and the answer it
// receives. Replies name no question, so a question takes only a reply that
// can only be its own: one read after the question was written, of a word
// its command gets, and, where the reply names parcels, naming one of the
// question's. Every such reply answers it, also one that sets no reply
// status ("selectedgeoparcels,NOSELECTION||...").

#include "maplink/MapLinkReply.h"
#include "maplink/ReplyWords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class MapLinkQuestion {
public:
    MapLinkQuestion(const QString &message, const QString &command, int limitSeconds);

    const QString &Word() const { return m_word; }
    const QString &Command() const { return m_command; }
    int LimitSeconds() const { return m_limitSeconds; }
    // The parcel ids its message names, in the message's order.
    const QList<qint64> &Parcels() const { return m_parcels; }
    // The PINs the asking command holds for them, by id (may be empty): the
    // clerk is told these without reading the register again.
    const QHash<qint64, QString> &Pins() const { return m_pins; }
    void SetPins(const QHash<qint64, QString> &pins) { m_pins = pins; }
    // Whether the map answers this question at the clerk's pace, so that a
    // wait that runs out leaves it open: the snake link.
    bool AnsweredLate() const;

    // The question is written now: replies read from the one numbered
    // `firstReply` on may be its answer, none read before.
    void Written(qint64 firstReply) { m_firstReply = firstReply; }

    // The parcel ids a reply names, worked out only when they are needed.
    using NamedParcels = std::function<QList<qint64>()>;
    // Whether this reply of this row can only be its answer.
    bool Takes(const MapLinkReply &reply, const ReplyWords::Row &row, const NamedParcels &named) const;

    // Its own answer, with the reply status it sets (0 none).
    void Receive(long status);

    bool Answered() const { return m_answered; }
    long Status() const { return m_status; }

private:
    QString m_word;
    QList<qint64> m_parcels;
    QSet<qint64> m_parcelSet;
    QHash<qint64, QString> m_pins;
    QString m_command;
    int m_limitSeconds;
    qint64 m_firstReply = -1;
    long m_status = 0;
    bool m_answered = false;
};
