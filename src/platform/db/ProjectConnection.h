#pragma once

#include <QString>

// One project of the project list file and the source of its database
// connection. The connection source names the driver:
//   sqlite:PATH, pgsql:host=...;port=...;dbname=..., odbc:DSN-or-connection-string,
//   a bare text (an ODBC DSN), or a path ending in ".udl" (a file holding one source).
// See ConnectionSource for the details.
//
// Connection() opens one named QSqlDatabase for the project and hands back its
// name; the object closes and removes it when it is closed or destroyed. A
// copy carries the properties only, never the open connection.
class ProjectConnection {
public:
    ProjectConnection() = default;
    ~ProjectConnection();
    ProjectConnection(const ProjectConnection &other);
    ProjectConnection &operator=(const ProjectConnection &other);

    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    QString DataSource() const { return m_dataSource; }
    void setDataSource(const QString &v) { m_dataSource = v; }
    QString UserName() const { return m_userName; }
    void setUserName(const QString &v) { m_userName = v; }
    QString Password() const { return m_password; }
    void setPassword(const QString &v) { m_password = v; }
    QString Schema() const { return m_schema; }
    void setSchema(const QString &v) { m_schema = v; }

    // The outgoing swap connection, five parts as the project list stores them.
    void SetSwapConnection(const QString &part1, const QString &part2, const QString &password,
                           const QString &part4, const QString &part5);
    QString SwapPart1() const { return m_swap[0]; }
    QString SwapPart2() const { return m_swap[1]; }
    QString SwapPassword() const { return m_swap[2]; }
    QString SwapPart4() const { return m_swap[3]; }
    QString SwapPart5() const { return m_swap[4]; }

    // The name of the project's open connection, opening it first when it is
    // not open; empty when none can be made (LastError() then says why, never
    // with the password). A missing SQLite file counts as no connection.
    QString Connection();
    // The name of the open connection, or empty; opens nothing.
    QString ConnectionName() const { return m_connectionName; }
    QString LastError() const { return m_lastError; }
    // When the last Connection() found the register itself unable to be
    // opened here, the reason in plain words for the clerk (also
    // LastError()); empty otherwise.
    QString OpenRefusal() const { return m_openRefusal; }
    // The SQLite file behind the connection source, natively or through
    // ODBC; empty for a server's source.
    QString RegisterFile() const;
    // Closes and removes the connection. Every QSqlQuery on it must have been
    // destroyed before (QODBC needs it).
    void CloseConnection();

    // Closes and removes any named QSqlDatabase connection.
    static void RemoveConnection(const QString &connectionName);

    // Tests' one way to give every SQLite register opened from now on a
    // journal mode of their own ("wal", "delete", ...); empty keeps the
    // rollback journal (JournalMode).
    static void SetJournalModeForTests(const QString &mode);

    // The version of the program that configured the project (the Setup
    // table's MRAVERSION); 0 for a project never configured.
    double Version() const { return m_version; }
    void setVersion(double v) { m_version = v; }
    int ServicePack() const { return m_servicePack; }
    void setServicePack(int v) { m_servicePack = v; }
    int QuickPatch() const { return m_quickPatch; }
    void setQuickPatch(int v) { m_quickPatch = v; }

private:
    QString OpenNew();

    QString m_name;
    QString m_dataSource;
    QString m_userName;
    QString m_password;
    QString m_schema;
    QString m_swap[5];
    QString m_connectionName;
    QString m_lastError;
    QString m_openRefusal;

    double m_version = 0;
    int m_servicePack = 0;
    int m_quickPatch = 0;
};
