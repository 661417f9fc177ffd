#pragma once

// One database connection given either as an ODBC data source name (type
// "DSN") or as a data-link file (type "UDL", a file holding one connection
// source), with an optional login. It opens the connection or tests it and
// keeps the outcome of the last call in ConnectionValid, ConnectionError and
// ConnectionStatus. It shows no message: the holder decides what to report.
//
// The password is held in memory only; it goes to the driver as the login's
// password, and into the data-shaping text that the holder asks for, never
// into an error text or a status.

#include <QString>

class QSqlError;

class clsDatalink {
public:
    // Opens the connection and asks it for its tables as proof that it
    // answers. Returns the name of the open QSqlDatabase connection, which
    // then belongs to the caller (close it with
    // ProjectConnection::RemoveConnection); empty when the connection could
    // not be opened, and then ConnectionError says why.
    QString GetConnection();
    // Tests the connection: status "Verified", or "Missing DSN",
    // "Missing UDL", "Login Failed", "Error"; "Checking..." is left for a type
    // that is neither "DSN" nor "UDL".
    void testConnection();
    // The data-shaping connection text of a "DSN" source, with the login
    // when there is one; empty for any other type. Marks the definition
    // valid whatever the type. Nothing opens it: the text is for the holder.
    QString getShapeConnectionString();

    QString Project() const { return m_project; }
    void setProject(const QString &vNewValue) { m_project = vNewValue; }
    // "DSN" or "UDL", compared exactly.
    QString ConnectionType() const { return m_connectionType; }
    void setConnectionType(const QString &vNewValue) { m_connectionType = vNewValue; }
    // The data source name, or the path of the data-link file.
    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString &vNewValue) { m_connectionString = vNewValue; }
    // The login; empty or blank means none.
    QString UserName() const { return m_userName; }
    void setUserName(const QString &vNewValue) { m_userName = vNewValue; }
    QString password() const { return m_password; }
    void setPassword(const QString &vNewValue) { m_password = vNewValue; }
    // Held, not used.
    QString Database() const { return m_database; }
    void setDatabase(const QString &vNewValue) { m_database = vNewValue; }

    bool ConnectionValid() const { return m_connectionValid; }
    QString ConnectionError() const { return m_connectionError; }
    QString ConnectionStatus() const { return m_connectionStatus; }

    // The status that a failed open gives: "Login Failed" when the source
    // refused the login (SQLSTATE class 28, invalid authorization), else "Error".
    static QString StatusOfFailure(const QSqlError &error);

private:
    // Opens the source and hands back its connection name; on failure the
    // connection is removed again and `error` tells why.
    struct OpenResult {
        QString connectionName;
        QString status;
        QString description;
    };
    OpenResult open(bool isFile, const QString &source, int timeoutSeconds) const;
    bool TestDSN(const QString &dataSourceName);
    bool TestUDL(const QString &filePath);
    bool testOpen(bool isFile, const QString &source, int timeoutSeconds);
    bool hasLogin() const { return !m_userName.trimmed().isEmpty(); }

    QString m_project;
    QString m_connectionType;
    QString m_connectionString;
    QString m_userName;
    QString m_password;
    QString m_database;
    bool m_connectionValid = false;
    QString m_connectionError;
    QString m_connectionStatus = QStringLiteral("Checking...");
};
