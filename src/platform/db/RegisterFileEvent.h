#pragma once

// The event being handled (a click, a command) whose statements the
// register's file refused: it may only be read, its disk is full, it is
// damaged (DatabaseError::IsRegisterFileNumber). Every later step of the
// event meets the same file, so the clerk is told once an event, as a busy
// register and a lost connection are (HandledEvent).

class RegisterFileEvent {
public:
    // True for the first report of the register's file in the event, false
    // for every further one.
    static bool FirstReport();
};
