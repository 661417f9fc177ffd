#pragma once

// Where the map link stands in its conversation with the map, and the events
// that move it: one table (Moves) holds every move, so a reader sees every
// state at once.
//
// Replies name no question. After any doubt -- a connection just greeted, a
// wait that ran out, a snake whose wait ran out, a command sent without a
// wait whose answer is still owed -- the link gets in step with a question
// only its own answer fits: "LOCATE" of a mark no parcel has (a negative
// number the link chose, a new one each time), which the map answers with
// "located" naming that mark as not found. Whatever the map says before that
// answer is an older question's word and answers nobody; the "located" of an
// older mark (a map that keeps one queue across connections, or across the
// program's restart) is not the one awaited. Nothing the map owed a closed
// connection is counted or waited for, so a map that forgot it and one that
// kept it are met alike.

#include "maplink/MapLinkReply.h"

#include <optional>
#include <vector>

class MapLinkConversation {
public:
    enum class State {
        Closed,        // no connection
        Connecting,    // an attempt under way; replies wait for its CONNECT
        Greeted,       // connected and CONNECT sent; not in step
        GettingInStep, // the mark sent; its "located" awaited
        InStep,        // the mark's "located" read: the map said before it all it owed
        OutOfStep,     // the map answered the mark as an id it holds: the question was not written
        Ended,         // a wait ran out: closed and connected afresh before the next question
    };
    enum class Event {
        ConnectStarted, // an attempt to connect begins
        ConnectGivenUp, // it was refused or did not complete in time
        Greeted,        // the connection had its CONNECT
        Dropped,        // the connection closed (the map, a reset, Disconnect)
        StepAsked,      // the "LOCATE" of a new mark was written
        StepAnswered,   // its "located" was read
        StepRefused,    // a bare "located" (every id found) was read, no Locate tool's "LOCATE" owed
        WaitRanOut,     // a question's or a getting in step's wait ran out
        SnakeLate,      // the snake link's wait ran out on an open conversation
        Renewed,        // the ended conversation is closed to connect afresh
    };
    struct Move {
        State from;
        Event event;
        State to;
    };
    // Every move; an event without a row from the state it meets changes no
    // state.
    static const std::vector<Move> &Moves();

    explicit MapLinkConversation(qint64 firstMark);

    State Now() const { return m_state; }
    void On(Event event);

    bool Connecting() const { return m_state == State::Connecting; }
    // Connected with its CONNECT sent: a question may be written.
    bool Greeted() const;
    bool InStep() const { return m_state == State::InStep; }
    bool GettingInStep() const { return m_state == State::GettingInStep; }
    bool Ended() const { return m_state == State::Ended; }
    bool OutOfStep() const { return m_state == State::OutOfStep; }

    // A snake link's wait ran out and no "snakelinked" was read since: the
    // next question ends the snake, on this connection or after a drop.
    bool SnakeIsLate() const { return m_snakeLate; }
    void SnakeAnswered() { m_snakeLate = false; }

    // A new mark for a getting in step (StepAsked).
    qint64 AskStep();
    // A reply the link's getting in step asked for ("located" naming one
    // mark): true when it is, and then in step if it is the mark awaited.
    // While getting in step with no Locate tool's "LOCATE" owed
    // (`locateOwed` false), a bare "located" (no list) can only answer the
    // mark, as found: the map cannot get in step this way (OutOfStep), and
    // the reply is the link's own too.
    bool TakeStepAnswer(const MapLinkReply &reply, bool locateOwed);
    // The mark a "located" names, if it names one.
    static std::optional<qint64> MarkOf(const MapLinkReply &reply);

private:
    State m_state = State::Closed;
    bool m_snakeLate = false;
    qint64 m_nextMark;
    qint64 m_awaited = 0;
};
