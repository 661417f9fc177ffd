#pragma once

#include <QString>

// One project of the project list file and the source of its database
// connection. The connection source names the driver:
//   sqlite:PATH, pgsql:host=...;port=...;dbname=..., odbc:DSN-or-connection-string,
//   a bare text (an ODBC DSN), or a path ending in ".udl" (a file holding one source).
class ProjectConnection {
public:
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

private:
    QString m_name;
    QString m_dataSource;
    QString m_userName;
    QString m_password;
    QString m_schema;
};
