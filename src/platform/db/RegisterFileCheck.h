#pragma once

// What lies in a SQLite register's place, looked at as the register is
// opened, before anything reads or writes it: a folder, a file this clerk
// may not read, a file that is damaged or is no register, and, as a project
// is opened for the clerk, an empty file.
// Each is refused in plain words that name the place, say that nothing was
// changed and what the clerk can do; the file is left exactly as it was. A
// place where nothing lies is not refused here (the project's connection is
// then checked as for any missing database).

#include <QString>

class QSqlDatabase;

class RegisterFileCheck {
public:
    // Why the file at path cannot be opened as a register, looked at
    // without opening it as a database; empty when nothing is wrong that
    // can be seen so, or when nothing lies there.
    static QString RefusalBeforeOpening(const QString &path);
    // Why a project cannot be opened on the file at path: it is empty, so it
    // holds no register (SQLite would take it for a new, empty database,
    // which only the tools that build a register open); empty otherwise.
    static QString RefusalOfEmpty(const QString &path);
    // Why the file at path, now open on db (natively or through ODBC),
    // cannot be read as a register: SQLite finds it damaged or no database;
    // empty when it reads its catalogue (or when another program's lock
    // keeps it from reading now: that is told where it is met).
    static QString RefusalOfOpened(QSqlDatabase &db, const QString &path);

    // Why the file at path, now open on db, cannot be read as a register: it
    // holds SQLite's catalogue but not the register's tables (another
    // program's database); empty otherwise, an empty file included.
    static QString RefusalOfForeign(QSqlDatabase &db, const QString &path);

    // The same looks for a register's connection opened again while the
    // program runs (its file changed, another was put in its place): a
    // place where nothing lies and an empty file are refused too. Each
    // refusal says the same command works once the register is back.
    // Another program's database is refused only where the file it took
    // the place of was a register (wasRegister): a watched file that is no
    // register (a linked view's) may hold any tables.
    static QString RefusalBeforeOpeningAgain(const QString &path);
    static QString RefusalOfOpenedAgain(QSqlDatabase &db, const QString &path, bool wasRegister);
    // True when the file open on db holds the register's table; known once
    // read, and kept on the connection while it is opened again.
    static bool IsRegister(QSqlDatabase &db);

    static QString FolderText(const QString &path);
    static QString NotRegisterText(const QString &path);
    static QString CannotOpenText(const QString &path);
    static QString EmptyText(const QString &path);
    static QString DamagedText(const QString &path);

private:
    // True when db's file holds the register's own table; read is false when
    // its catalogue could not be read.
    static bool HoldsRegisterTables(QSqlDatabase &db, bool &read);
};
