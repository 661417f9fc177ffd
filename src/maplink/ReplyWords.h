#pragma once

// The map listener's reply words, one row each: what the reply is (a bare
// reply status, a map selection, or a reply that acts), the reply status it
// sets, the command words whose questions it answers, the parcels it names,
// and what the reply dispatch does with it (Act; ReplyDispatcher binds each
// to its handler). The reply dispatch, the queue of replies and the waits
// of MapLink all read these rows; a new reply is one row here and its
// handler there.

#include "maplink/MapLinkReply.h"

#include <QList>
#include <QString>
#include <QStringList>

class ReplyWords {
public:
    enum class Kind {
        // Sets its reply status and does nothing else; taken out of turn
        // while a reply handler waits.
        Status,
        // A map selection: waits its turn; a flood of them is dropped.
        Selection,
        // Acts in its turn; the status it sets is taken ahead for a wait.
        Acts
    };
    // Whose questions the reply answers: only the commands listed, or every
    // command but those listed.
    enum class Scope { Only, AllBut };
    // The parcels a reply names in its parameters: none, their ids, or their PINs.
    enum class Parcels { None, Ids, Pins };
    // What the reply dispatch does with a reply; None for a bare status.
    enum class Act {
        None,
        Linked,
        SnakeLinked,
        CtGeoLinked,
        Disconnect,
        UnlinkedByPins,
        UnlinkedByIds,
        SelectedByIds,
        SelectedByPins,
        SelectedGeoParcels,
        Located,
        HistoricalLocated,
        Version
    };

    struct Row {
        QString word; // lower case, as MapLinkReply reads it
        Kind kind;
        // The reply status it sets (0 none), set before its handler runs.
        long status;
        // None for a bare status: setting it is all the reply does.
        Act handler;
        Scope scope;
        QStringList commands; // command words, in capitals
        // The parcels it names: a question takes it only when it names its own.
        Parcels parcels = Parcels::None;
        // Whether the reply's parameters let it set its status; always when null.
        bool (*setsStatus)(const QString &parameters) = nullptr;

        // The reply status a reply of this word with these parameters sets; 0 none.
        long StatusSetBy(const QString &parameters) const;
        // Whether the reply answers a question of this command word (any case).
        bool Answers(const QString &command) const;
        // Whether it answers a question of any command.
        bool AnswersSome() const { return scope == Scope::AllBut || !commands.isEmpty(); }
        // Whether it selects parcels or may ask the clerk (a map selection,
        // a located reply naming parcels the map lacks): such a reply waits
        // while a box stands, and is handled once it is answered.
        bool WaitsForBoxes() const
        {
            return kind == Kind::Selection || handler == Act::Located || handler == Act::HistoricalLocated;
        }
    };

    static const QList<Row> &Rows();
    // The row of a reply word (lower case); null for a word the program
    // ignores.
    static const Row *Find(const QString &word);

    // A text of the map as it is shown: longer ones are cut to maxLength
    // characters, the last three "...".
    static QString Shown(const QString &text, qsizetype maxLength);
    static constexpr qsizetype MaxCaptionLength = 200;
    static constexpr qsizetype MaxMessageLength = 2000;

    // "selectedgeoparcels": "SUCCESS" (any case), "||" and a text.
    static bool SucceededWithText(const QString &parameters);
};
