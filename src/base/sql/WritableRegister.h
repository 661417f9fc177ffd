#pragma once

// Before a command asks the map to change what the register must then
// record (retire, link, unlink a parcel): the map is not asked when the
// program can tell at once that the register cannot keep the answer. That is
// a server found out of reach in the event being handled, a server that
// cannot be reached now (one read tells, a lost connection opened again for
// it), and a SQLite register that may only be read (its file, its folder or
// its disk may not be written: a write begun and taken back at once tells,
// without waiting for another program's lock), and a server that may only be
// read (a standby reached in place of its primary). A register busy with another
// program's work is no reason: that work may have ended by the time the map
// answers.

#include <QString>

class ProjectSql;
struct ProgramState;

class WritableRegister {
public:
    // What the command records of the map's answer, on a server asked for
    // the right to write it: the parcels' link status alone (an unlink), or
    // with their tasks and transactions (a link closes its transactions, a
    // retirement opens and closes them).
    enum class Records { Parcels, ParcelsAndTasks };

    // Throws the refusal (a DatabaseError in the program's plain words) when
    // the register cannot keep what the map would do.
    static void Check(ProgramState &state, Records records = Records::ParcelsAndTasks);
    // Check, the refusal reported by the procedure's error text (one box,
    // saying that nothing was sent to the map, or, for a command that sent
    // part of its work already, `unsent`: what it leaves unsent); false
    // when refused. Every command that asks
    // the map to change calls it right before its message goes, after every
    // question it asks the clerk.
    static bool Before(ProgramState &state, const QString &procedure, const QString &unsent = QString(),
                       Records records = Records::ParcelsAndTasks);

    static QString NothingSentText();
    // True when the register's server is reached and may only be read (a
    // PostgreSQL standby, or a server whose transactions are read only by
    // default); false for a SQLite file. Throws when it cannot be read.
    static bool ServerMayOnlyBeRead(ProgramState &state);

private:
    static void checkPostgresRights(const ProjectSql &sql, Records records);
};
