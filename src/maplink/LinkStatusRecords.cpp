#include "maplink/LinkStatusRecords.h"

#include "platform/SqlDialect.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/modMessaging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

QList<qint64> LinkStatusRecords::ParseIds(const QString &idList)
{
    QList<qint64> ids;
    for (const QString &piece : idList.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

namespace {

QString joinIds(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

LinkStatusRecords::LinkStatusRecords(ProgramState &state) : m_state(state), m_sql(state) {}

QString LinkStatusRecords::nowLiteral() const
{
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    return m_state.sqlDialect->DateLiteral(m_state.databaseType, now, true);
}

void LinkStatusRecords::reportError(const QString &procedure, long number, const QString &description,
                                    const QString &sql)
{
    // These three name the application and its four-part version instead of
    // the product title and version.
    QString text = ErrorText::Standard(m_state, number, description, ErrorText::Kind::Sub, procedure, sql);
    const QStringList version = QString(MARROWBY_VERSION_TEXT).split(QLatin1Char('.'));
    const QString appVersion =
        version.value(0, "0") + "." + version.value(1, "0") + ".0." + version.value(2, "0");
    text.replace(", of " + m_state.productTitle + " " + m_state.productVersion + ".",
                 ", of " + QCoreApplication::applicationName() + " " + appVersion + ".");
    modMessaging::ShowError(m_state, text, true);
}

bool LinkStatusRecords::run(QSqlQuery &query, const QString &procedure, const QString &sql)
{
    if (query.exec())
        return true;
    const QSqlError error = query.lastError();
    bool numeric = false;
    const long number = error.nativeErrorCode().toLong(&numeric);
    reportError(procedure, numeric ? number : -1, error.text(), sql);
    return false;
}

void LinkStatusRecords::UpdateParcelStatus(const QString &idList, bool unlink)
{
    const QList<qint64> ids = ParseIds(idList);
    if (ids.isEmpty())
        return;
    const QString value = unlink ? "NULL" : "'L'";
    const QString sql = m_sql.Convert("UPDATE " + m_sql.Quoted(m_state.tblParcels) + " SET " +
                                      m_sql.Quoted(m_state.colStatus) + " = " + value + " WHERE " +
                                      m_sql.Quoted(m_state.colParcelID) + " IN (" + joinIds(ids) + ")");
    QSqlQuery query(QSqlDatabase::database(m_state.adoConnection, false));
    query.prepare(sql);
    run(query, "modUtilities.UpdateParcelStatus", sql);
}

void LinkStatusRecords::UpdateParcelStatusByPins(const QString &pinList, bool unlink)
{
    if (pinList.trimmed().isEmpty())
        return;
    const QStringList pins = pinList.split(QLatin1Char(','));
    QStringList marks;
    for (qsizetype i = 0; i < pins.size(); ++i)
        marks << "?";
    const QString sql = "SELECT " + m_sql.Quoted(m_state.colParcelID) + " FROM " +
                        m_sql.Quoted(m_state.tblParcels) + " WHERE " + m_sql.Quoted(m_state.colPin) +
                        " IN (" + marks.join(QLatin1Char(',')) + ")";
    QList<qint64> ids;
    {
        QSqlQuery query(QSqlDatabase::database(m_state.adoConnection, false));
        query.setForwardOnly(true);
        query.prepare(sql);
        for (const QString &pin : pins)
            query.addBindValue(pin);
        if (!run(query, "modUtilities.UpdateParcelStatusByPins", sql))
            return;
        while (query.next())
            ids << query.value(0).toLongLong();
    }
    if (!ids.isEmpty())
        UpdateParcelStatus(joinIds(ids), unlink);
}

void LinkStatusRecords::CloseLinkTransaction(const QString &idList)
{
    const QList<qint64> ids = ParseIds(idList);
    if (ids.isEmpty())
        return;
    const QString timeClose = m_sql.Quoted(m_state.colTransactionsTimeClose);
    const QString sql = m_sql.Convert(
        "UPDATE " + m_sql.Quoted(m_state.tblTransactions) + " SET " + timeClose + "=" + nowLiteral() + "," +
        m_sql.Quoted(m_state.colTransactionsUserCloseID) + "=" + QString::number(m_state.currentUserID) +
        " WHERE " + m_sql.Quoted(m_state.colTransactionsMasterID) + " IN (" + joinIds(ids) + ") AND " +
        m_sql.Quoted(m_state.colTransactionsRole) + "='L' AND " + timeClose + " IS NULL");
    QSqlQuery query(QSqlDatabase::database(m_state.adoConnection, false));
    query.prepare(sql);
    run(query, "modUtilities.CloseLinkTransaction", sql);
}
