#pragma once

#include <functional>

// A box or dialog that waits for the clerk stands while it lives (the
// prompter makes one for each). What must not come over a standing box --
// a map reply that would select parcels or ask the clerk -- asks Any(), and
// is told when the last standing box has been answered.
class StandingBox {
public:
    StandingBox();
    ~StandingBox();
    StandingBox(const StandingBox &) = delete;
    StandingBox &operator=(const StandingBox &) = delete;

    // True while a box stands.
    static bool Any();
    // Runs `answered` each time the last standing box is answered, until
    // Forget(owner).
    static void WhenAllAnswered(const void *owner, std::function<void()> answered);
    static void Forget(const void *owner);
};
