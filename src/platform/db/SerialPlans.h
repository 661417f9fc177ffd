#pragma once

// The program's connections to PostgreSQL run each statement in the one
// server process that serves them. Every statement the program runs serves a
// screen or a count beside it; parallel workers take longer to start than
// such a statement takes alone (25 ms of start against 2 ms of work for a
// page of the task viewer, 130-190 ms against 16 for a count of 300,000
// parcels), and a busy server makes the start longer still.

class QSqlDatabase;

class SerialPlans {
public:
    // Turns parallel plans off for the session of an open PostgreSQL
    // connection; other databases are left as they are.
    static void Apply(QSqlDatabase &db);
};
