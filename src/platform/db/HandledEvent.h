#pragma once

// The event being handled on the program's main thread (a click, a key, a
// map reply) marked by what it met on the register: a busy register
// (BusyEvent), a lost connection or a server out of reach (LostConnection).
// The mark ends when control returns to the event loop the event began in
// (a box's own loop is deeper), and each holder of a mark is then called to
// let go of what it kept for the event. Both marks end together: they belong
// to the same event.
//
// A command that runs the event loop while it waits for something of its own
// (the map's answer) holds a SameEvent: what is handled inside belongs to the
// command, and a mark made there holds for the rest of it.
//
// Statements on other threads (the background counts) have a loop of their
// own and are not marked. Without an application object nothing ends the
// mark but End.

class HandledEvent {
public:
    using Ender = void (*)();
    // Marks the event being handled; ender is called once at its end. False
    // off the main thread (nothing is marked).
    static bool Mark(Ender ender);
    // True while the event being handled is marked.
    static bool Marked();
    // Ends the event's mark now: every holder's ender is called.
    static void End();

    class SameEvent {
    public:
        SameEvent();
        ~SameEvent();
        SameEvent(const SameEvent &) = delete;
        SameEvent &operator=(const SameEvent &) = delete;
    };
};
