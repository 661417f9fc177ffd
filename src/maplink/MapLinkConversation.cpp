/*
 * Holds the link's place in its talk with the map as a table of moves that is searched on each
 * event. A getting in step runs through it: AskStep picks a negative mark and raises StepAsked,
 * then TakeStepAnswer reads the reply and raises StepAnswered or StepRefused. The late snake flag
 * is kept beside the state, so a drop of the connection does not clear it.
 */
#include "maplink/MapLinkConversation.h"

namespace {

using State = MapLinkConversation::State;
using Event = MapLinkConversation::Event;

// Ended belongs here: the wait ran out, but the connection still counts as open until Dropped or
// Renewed.
constexpr State Connected[] = {State::Greeted, State::GettingInStep, State::InStep, State::OutOfStep,
                               State::Ended};

} // namespace

const std::vector<MapLinkConversation::Move> &MapLinkConversation::Moves()
{
    static const std::vector<Move> moves = [] {
        std::vector<Move> m;
        for (State from : {State::Closed, State::Greeted, State::GettingInStep, State::InStep,
                           State::OutOfStep, State::Ended})
            m.push_back({from, Event::ConnectStarted, State::Connecting});
        m.push_back({State::Connecting, Event::ConnectGivenUp, State::Closed});
        m.push_back({State::Connecting, Event::Greeted, State::Greeted});
        // An attempt under way ends by its own outcome, not by the old socket's close.
        for (State from : Connected)
            m.push_back({from, Event::Dropped, State::Closed});
        // Out of step, the next question tries again: it is written only once
        // a mark's own "located" is read.
        for (State from : {State::Greeted, State::GettingInStep, State::InStep, State::OutOfStep})
            m.push_back({from, Event::StepAsked, State::GettingInStep});
        m.push_back({State::GettingInStep, Event::StepAnswered, State::InStep});
        m.push_back({State::GettingInStep, Event::StepRefused, State::OutOfStep});
        for (State from : {State::Greeted, State::GettingInStep, State::InStep})
            m.push_back({from, Event::WaitRanOut, State::Ended});
        // The snake's words may still come: out of step, the conversation kept.
        for (State from : {State::Greeted, State::GettingInStep, State::InStep})
            m.push_back({from, Event::SnakeLate, State::Greeted});
        // Connecting has no Renewed row, so a renewal met during an attempt leaves that attempt's
        // state alone.
        for (State from : Connected)
            m.push_back({from, Event::Renewed, State::Closed});
        m.push_back({State::Closed, Event::Renewed, State::Closed});
        return m;
    }();
    return moves;
}

// A first mark of zero or more becomes -1, since MarkOf takes only negative numbers for marks.
MapLinkConversation::MapLinkConversation(qint64 firstMark) : m_nextMark(firstMark < 0 ? firstMark : -1) {}

void MapLinkConversation::On(Event event)
{
    // The flag changes before the table is searched, so it follows the event even where no row
    // matches the state.
    if (event == Event::SnakeLate)
        m_snakeLate = true;
    if (event == Event::Renewed)
        m_snakeLate = false;
    for (const Move &move : Moves())
        if (move.from == m_state && move.event == event) {
            m_state = move.to;
            return;
        }
}

bool MapLinkConversation::Greeted() const
{
    for (State state : Connected)
        if (m_state == state)
            return true;
    return false;
}

qint64 MapLinkConversation::AskStep()
{
    // Asking again replaces the awaited mark: after -5 and then -6, a "located" of -5 no longer
    // brings the link in step.
    m_awaited = m_nextMark;
    // Marks run down; past the lowest a 32-bit id can hold they start again.
    m_nextMark = m_nextMark > -2147483647LL ? m_nextMark - 1 : -1;
    On(Event::StepAsked);
    return m_awaited;
}

std::optional<qint64> MapLinkConversation::MarkOf(const MapLinkReply &reply)
{
    if (reply.word != QLatin1String("located"))
        return std::nullopt;
    // " -7 " gives -7; "12", an empty text and a list such as "-7,-8" give no mark.
    bool ok = false;
    const qint64 mark = reply.parameters.trimmed().toLongLong(&ok);
    if (!ok || mark >= 0)
        return std::nullopt;
    return mark;
}

bool MapLinkConversation::TakeStepAnswer(const MapLinkReply &reply, bool locateOwed)
{
    const std::optional<qint64> mark = MarkOf(reply);
    if (!mark) {
        if (m_state != State::GettingInStep || locateOwed || reply.word != QLatin1String("located") ||
            !reply.parameters.trimmed().isEmpty())
            return false;
        On(Event::StepRefused);
        return true;
    }
    // An older mark's reply is still taken as the link's own, returning true, but leaves the state
    // as it was.
    if (m_state == State::GettingInStep && *mark == m_awaited)
        On(Event::StepAnswered);
    return true;
}
