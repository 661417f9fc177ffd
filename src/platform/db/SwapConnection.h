#pragma once

// A project's outgoing swap connection: the ODBC data source of the outgoing
// swap table and four more settings that only the vendor plug-in reads
// (the sample plug-in takes the second and third as login and password).
// Made from the project's five swap parts; empty when the first is blank.

#include <QString>

class ProjectConnection;

class SwapConnection {
public:
    SwapConnection(const QString &dsnName, const QString &setting2, const QString &setting3,
                   const QString &setting4, const QString &setting5);
    static SwapConnection Of(const ProjectConnection &project);

    bool IsEmpty() const { return m_dsnName.trimmed().isEmpty(); }
    QString DsnName() const { return m_dsnName; }
    QString Setting2() const { return m_settings[0]; }
    QString Setting3() const { return m_settings[1]; }
    QString Setting4() const { return m_settings[2]; }
    QString Setting5() const { return m_settings[3]; }

    // True when the data source is defined on this machine.
    bool DsnExists() const;
    // True when a connection to the data source can be opened (it is closed
    // again at once); LastError() says why not, never with the password.
    bool TestConnection();
    QString LastError() const { return m_lastError; }

private:
    QString m_dsnName;
    QString m_settings[4];
    QString m_lastError;
};
