#pragma once

#include <QSqlDatabase>
#include <QString>

// A project's connection source taken apart into what QtSql needs:
//   sqlite:PATH                       QSQLITE on an existing file
//   pgsql:host=..;port=..;dbname=..   QPSQL; user= and password= are taken as
//                                     login defaults, other options pass through
//   odbc:DSN-or-connection-string     QODBC
//   a bare text                       an ODBC data source name
//   a path ending in ".udl"           a file holding one connection source
class ConnectionSource {
public:
    // Parses a source; on failure IsValid() is false and ErrorText() says why.
    static ConnectionSource Parse(const QString &source);
    // Reads the source held by a data-link file, whatever the file's name;
    // only a regular file of at most MaxUdlFileSize bytes is read.
    static ConnectionSource FromUdlFile(const QString &path);
    static constexpr qint64 MaxUdlFileSize = 1024 * 1024;

    bool IsValid() const { return m_error.isEmpty() && !m_driver.isEmpty(); }
    QString ErrorText() const { return m_error; }

    QString Driver() const { return m_driver; }             // QSQLITE, QPSQL or QODBC
    QString DatabaseName() const { return m_databaseName; } // file, dbname, DSN or connection string
    QString HostName() const { return m_hostName; }
    int Port() const { return m_port; }
    QString UserName() const { return m_userName; }
    QString Password() const { return m_password; }
    QString ConnectOptions() const { return m_connectOptions; } // "k=v;k=v"
    // True when the source, or the ODBC data source it names, sets its own
    // wait for a server that does not answer; a caller adds no wait of its
    // own then (PostgreSQL's ODBC driver refuses a login timeout beside it).
    bool SetsOwnConnectWait() const { return m_ownConnectWait; }
    // The SQLite file an ODBC source reaches through the SQLite3 ODBC driver
    // (its Database= setting, in the connection text or the data source it
    // names); empty for any other source.
    QString OdbcSqliteFile() const;

    // Why the source cannot be opened before any attempt: its own fault, a
    // missing SQLite file (QSQLITE would create one) or a driver not
    // available; empty when it may be tried.
    QString ProblemBeforeOpening() const;
    // A new connection of that name with the driver, database, host and
    // port set; the login and options are the caller's.
    QSqlDatabase AddDatabase(const QString &connectionName) const;

private:
    static ConnectionSource FromPgsql(const QString &options);
    static ConnectionSource Failed(const QString &error);

    QString m_error;
    QString m_driver;
    QString m_databaseName;
    QString m_hostName;
    int m_port = -1;
    QString m_userName;
    QString m_password;
    QString m_connectOptions;
    bool m_ownConnectWait = false;
};
