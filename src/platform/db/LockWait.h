#pragma once

// How long a statement of the program waits for a lock another connection
// holds (another clerk's program, a tool left inside a transaction) before it
// gives up: the clerk's setting "LockWaitSeconds" (section "Settings"), 30
// seconds unless set. Each of the program's connections gets it as it opens:
// SQLite's busy timeout, PostgreSQL's lock_timeout, and the same behind ODBC
// when the data source is PostgreSQL; SQLite's ODBC driver takes it as its
// connection's "Timeout", so such a connection opens again with it. A
// statement that reaches it fails with ErrorNumber::RegisterBusy
// (DatabaseError); no wait has no end.

#include <QString>

class QSqlDatabase;

class LockWait {
public:
    static constexpr int DefaultSeconds = 30;
    static constexpr const char *SettingName = "LockWaitSeconds";

    // The setting in milliseconds: a whole number of seconds above 0 (spaces
    // around it allowed), at most a day, else the default.
    static int SettingMs();
    // Gives an open connection the setting's wait (behind ODBC to SQLite by
    // opening it again).
    static void Apply(QSqlDatabase &db);
    // Gives an open connection a wait of ms (at least 1); false when the
    // database has no wait the program can set while it is open (SQLite
    // behind ODBC keeps the one it opened with).
    static bool Set(QSqlDatabase &db, int ms);
    // True for a connection whose wait is set only as it opens (SQLite
    // behind ODBC): Set cannot shorten it.
    static bool FixedWhileOpen(const QSqlDatabase &db);
    // The wait last set on the connection, or the setting's when none was.
    static int Of(const QSqlDatabase &db);

    // Shortens the connection's wait for a scope and gives it back the one it
    // had as the scope ends. Begin and end it outside a transaction: on
    // PostgreSQL a setting made inside one goes with its rollback.
    class Shortened {
    public:
        Shortened(const QString &connectionName, int ms);
        ~Shortened();
        Shortened(const Shortened &) = delete;
        Shortened &operator=(const Shortened &) = delete;

    private:
        QString m_connectionName;
        int m_before = 0;
        bool m_changed = false;
    };
};
