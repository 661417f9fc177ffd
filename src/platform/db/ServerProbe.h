#pragma once

// Whether the PostgreSQL server of a connection that would not open answers
// at all, asked without logging in: the protocol's startup message alone,
// never a password. A server that answers it asks for the login's password
// or turns the login away itself; one that does not answer, or answers that
// it is not ready for connections (starting, too many), is out of reach for
// now. The server's reply carries its SQLSTATE in every language, where its
// drivers give an opening that failed only the server's words.

#include <QByteArray>
#include <QString>

class QSqlDatabase;

class ServerProbe {
public:
    enum class Answer {
        None,         // nothing that speaks the protocol answered
        NotReady,     // answered, but takes no connection now
        LetsIn,       // answered and took the login without a password
        AsksForLogin, // answered and asks for the login's password
        RefusesLogin, // answered and refused the login (SQLSTATE class 28)
        Other,        // answered with another refusal
    };

    // Asks the server db names (QPSQL, or QODBC to a PostgreSQL data
    // source), waiting at most waitMs for each step.
    static Answer Ask(const QSqlDatabase &db, int waitMs);
    // True when the answer says the server is there and the login is what it
    // would not let in.
    static bool RefusesLogin(Answer answer);

    // The startup message for user and database.
    static QByteArray StartupMessage(const QString &user, const QString &database);
    // What the server's replies to the startup say, read in order.
    static Answer OfReply(const QByteArray &reply);

private:
    // whole: the replies tell (more bytes would not change the answer).
    static Answer answerOf(const QByteArray &reply, bool &whole);
    static Answer answerOfError(const QByteArray &body);
    static Answer askAt(const QString &host, int port, const QString &user, const QString &database,
                        int waitMs);
};
