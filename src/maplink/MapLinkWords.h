#pragma once

// The words the conversation with the map tells the clerk: a question the
// map did not answer, one not sent, a map that went away or is out of step,
// and what the map still owes when the window closes. Parcels are named by
// the PINs the asking command holds, the register read only for the others.

#include "maplink/MapLinkQuestion.h"

#include <QList>
#include <QString>
#include <QStringList>

class LinkingRuns;
struct ProgramState;

class MapLinkWords {
public:
    MapLinkWords(ProgramState &state, LinkingRuns &runs) : m_state(state), m_runs(runs) {}

    // What the clerk is told once when the map did not answer a command's
    // question within its limit; `parcels` are the PINs (or ids) the
    // question named.
    static QString NotAnsweredText(const QString &command, const QStringList &parcels);
    // The map did not answer the getting in step within the question's
    // limit: the question was not sent.
    static QString NotSentText(const QString &command);
    // The map answered the getting in step's mark as found: the question
    // was not sent.
    static QString OutOfStepText(const QString &command);
    // What the "Not Connected" box adds when the map went away while a
    // command's question, sent, waited for its answer.
    static QString WentAwayText(const QString &command, const QStringList &parcels);
    // The "Not Connected" box: the listener does not appear to run in the
    // map program named `title`; `more` (may be empty) follows.
    static QString NotRunningText(const QString &title, const QString &more);
    // The parcel grid's caption for the linking model: "Linking Model: ...".
    static QString LinkingModelText(long model);

    // A message the map owes an answer for: its command word and the PINs
    // of its parcels.
    struct OwedParcels {
        QString word;
        QStringList pins;
        // Of a link, those the register shows linked already: the map may
        // now show another location for them.
        QStringList linkedAlready;
    };
    // The message's parcels, those a link names that the register shows
    // linked already told apart (when the register cannot be read, none).
    OwedParcels OwedOf(const MapLinkQuestion &question) const;
    // The box before the window closes: the parcels the map may show
    // otherwise than the register, by what it may show, and what sets each
    // right; empty when nothing is owed.
    static QString OwedAtCloseText(const QList<OwedParcels> &owed);

    // The PINs of the question's parcels, in their order (an id whose PIN
    // cannot be read stands for itself).
    QStringList PinsOf(const MapLinkQuestion &question) const;

private:
    ProgramState &m_state;
    LinkingRuns &m_runs;
};
