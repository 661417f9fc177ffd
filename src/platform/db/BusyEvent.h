#pragma once

// The event being handled (a click, a key, a map reply) that met a busy
// register: a statement of the program's main thread gave up after the lock
// wait because another program held what it needed. Until the event ends
// (HandledEvent: control returns to the event loop it began in), the rest of its register steps wait no
// longer (each connection they run on gets the shortest wait, given back as
// the event ends) and only the first report of a busy register is shown, so
// one click or command waits one lock wait in all and is told it once.
//
// A busy register met inside a command's SameEvent holds for the rest of the
// command. Statements on other threads (the background counts) are not
// marked.

#include "platform/db/HandledEvent.h"

#include <QString>

class QSqlDatabase;

class BusyEvent {
public:
    // A statement gave up on a busy register.
    static void Met();
    // True while the event being handled has met a busy register.
    static bool Stands();
    // True for the first report of a busy register in the event, false for
    // every further one (also marks the event as one that met it).
    static bool FirstReport();
    // Gives the connection the shortest wait while the event has met a busy
    // register, outside a transaction (on PostgreSQL a setting made inside
    // one would go with its rollback); the event's end gives it back. False
    // when the connection's wait cannot be shortened while it is open (SQLite
    // behind ODBC): the step would wait in full again, so it is not run.
    static bool Shorten(QSqlDatabase &db);
    // Ends the event's mark now (HandledEvent::End) and gives the shortened
    // connections back their wait.
    static void End();

    // A command waiting for something of its own (HandledEvent).
    using SameEvent = HandledEvent::SameEvent;
};

// One step on the register that may wait for another program's lock (a
// statement, the begin of a transaction): it waits no longer than the event
// allows (BusyEvent::Shorten; where the wait cannot be shortened the step
// throws ErrorNumber::RegisterBusy at once, a DatabaseError), and while it
// runs the clerk sees the wait cursor, on the window's thread, given back as
// the step ends (by an error too).
class RegisterStep {
public:
    explicit RegisterStep(QSqlDatabase &db, bool theRegister = true);
    ~RegisterStep();
    RegisterStep(const RegisterStep &) = delete;
    RegisterStep &operator=(const RegisterStep &) = delete;

private:
    bool m_cursor = false;
};
