/*
 * Binds the SQL dialect to the open connection and runs statements on it. Callers build a
 * statement from quoted names and escaped texts, pass it through Convert, then give the result to
 * Execute, which does not convert again.
 */
#include "base/ProjectSql.h"

#include "base/OpenConnection.h"
#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QString ProjectSql::Quoted(const QString &name) const
{
    return m_connection.sqlDialect->QuoteIdentifier(m_connection.databaseType, name);
}

QString ProjectSql::Convert(const QString &sql) const
{
    return m_connection.sqlDialect->ConvertSql(m_connection.databaseType, sql);
}

QString ProjectSql::Escaped(const QString &text) const
{
    return m_connection.sqlDialect->EscapeText(m_connection.databaseType, text);
}

QString ProjectSql::LikeStart(const QString &text) const
{
    return Escaped(QString(text).replace(QLatin1String("_"), QLatin1String("{_}"))) + QLatin1Char('%');
}

QString ProjectSql::LikePrefix(const QString &prefix) const
{
    QString pattern = Escaped(prefix);
    // Backslashes are doubled first; later, the one added before "%" would be doubled too. With
    // nothing else to escape, A_5% becomes 'A{_}5\%%' ESCAPE '\', where only the last "%" is a
    // wildcard.
    pattern.replace(u'\\', QLatin1String("\\\\"));
    pattern.replace(u'%', QLatin1String("\\%"));
    pattern.replace(u'_', QLatin1String("{_}"));
    return QLatin1Char('\'') + pattern + QLatin1String("%' ESCAPE '\\'");
}

QSqlDatabase ProjectSql::Database() const
{
    return QSqlDatabase::database(m_connection.adoConnection, false);
}

void ProjectSql::Execute(QSqlQuery &query, const QString &convertedSql, const QVariantList &values) const
{
    // The hook sees the statement before it is prepared, so even one that fails to prepare reaches
    // it.
    if (m_connection.beforeStatement)
        m_connection.beforeStatement(convertedSql);
    if (!query.prepare(convertedSql))
        throw DatabaseError::FromSqlError(query.lastError(), convertedSql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError::FromSqlError(query.lastError(), convertedSql);
}
