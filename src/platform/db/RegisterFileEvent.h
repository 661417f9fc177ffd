#pragma once

// The event being handled (a click, a command) whose statements the
// register's file refused: it may only be read, its disk is full, it is
// damaged, a save cut short or another program's unfinished work lies beside
// it, or what lies in its place is no register (IsFileNumber). Every later
// step of the event meets the same file, so the clerk is told once an event,
// as a busy register and a lost connection are (HandledEvent).

class RegisterFileEvent {
public:
    // True for the first report of the register's file in the event, false
    // for every further one.
    static bool FirstReport();
    // True while the event being handled has told the register's file.
    static bool Told();
    // True for the numbers that tell what the register's file refused.
    static bool IsFileNumber(long number);
};
