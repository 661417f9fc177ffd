/*
 * Counts the living StandingBox objects in one shared counter and runs the registered callbacks
 * whenever that count falls back to zero.
 */
#include "platform/ui/StandingBox.h"

#include <QList>

#include <utility>

namespace {

struct Waiting {
    const void *owner;
    std::function<void()> answered;
};

int &standing()
{
    static int count = 0;
    return count;
}

QList<Waiting> &waiting()
{
    static QList<Waiting> list;
    return list;
}

} // namespace

StandingBox::StandingBox()
{
    ++standing();
}

StandingBox::~StandingBox()
{
    // With two boxes nested, the inner one takes the count from 2 to 1 and tells no one.
    if (--standing() > 0)
        return;
    // A copy: one told may forget itself or another.
    const QList<Waiting> told = waiting();
    for (const Waiting &w : told)
        w.answered();
}

bool StandingBox::Any()
{
    return standing() > 0;
}

void StandingBox::WhenAllAnswered(const void *owner, std::function<void()> answered)
{
    waiting().append({owner, std::move(answered)});
}

void StandingBox::Forget(const void *owner)
{
    // An owner that registered twice loses both entries.
    waiting().removeIf([owner](const Waiting &w) { return w.owner == owner; });
}
