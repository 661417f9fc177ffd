/*
 * Holds the swap settings and tries them out on a short-lived ODBC connection of its own.
 */
#include "platform/db/SwapConnection.h"

#include "platform/db/OdbcDriverManager.h"
#include "platform/db/ProjectConnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

// The settings shift down by two: setting2 lies at index 0, setting5 at index 3.
SwapConnection::SwapConnection(const QString &dsnName, const QString &setting2, const QString &setting3,
                               const QString &setting4, const QString &setting5)
    : m_dsnName(dsnName), m_settings{setting2, setting3, setting4, setting5}
{
}

SwapConnection SwapConnection::Of(const ProjectConnection &project)
{
    return SwapConnection(project.SwapPart1(), project.SwapPart2(), project.SwapPassword(),
                          project.SwapPart4(), project.SwapPart5());
}

bool SwapConnection::DsnExists() const
{
    if (IsEmpty())
        return false;
    const QStringList names = OdbcDriverManager::DataSourceNames();
    return names.contains(m_dsnName.trimmed(), Qt::CaseInsensitive);
}

bool SwapConnection::TestConnection()
{
    m_lastError.clear();
    // A fresh name each time, because addDatabase() replaces a connection already registered under
    // the same name.
    const QString name = QStringLiteral("swaptest-") + QUuid::createUuid().toString(QUuid::Id128);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(m_dsnName.trimmed());
        if (!m_settings[0].isEmpty())
            db.setUserName(m_settings[0]);
        if (!m_settings[1].isEmpty())
            db.setPassword(m_settings[1]);
        opened = db.open();
        if (!opened) {
            m_lastError = db.lastError().text();
            // The driver's text may quote the password, so it is masked. An empty password is
            // skipped, as replacing an empty string would put **** between all the characters.
            if (!m_settings[1].isEmpty())
                m_lastError.replace(m_settings[1], QStringLiteral("****"));
        }
        db.close();
    }
    // db must be destroyed by now, or Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(name);
    return opened;
}
