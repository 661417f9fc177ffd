#include "maplink/LinkStatusRecords.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "base/ErrorBoundary.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/TaskVocabulary.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

QList<qint64> LinkStatusRecords::ParseIds(const QString &idList)
{
    QList<qint64> ids;
    ForEachBatch(idList, [&](const QList<qint64> &batch) { ids << batch; });
    return ids;
}

void LinkStatusRecords::ForEachBatch(QStringView idList, const std::function<void(const QList<qint64> &)> &batch)
{
    QList<qint64> ids;
    ids.reserve(qMin<qsizetype>(BatchSize, idList.size() / 2 + 1));
    for (qsizetype start = 0; start <= idList.size();) {
        qsizetype end = idList.indexOf(QLatin1Char(','), start);
        if (end < 0)
            end = idList.size();
        bool ok = false;
        const qint64 id = idList.mid(start, end - start).trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
        if (ids.size() == BatchSize) {
            batch(ids);
            ids.clear();
        }
        start = end + 1;
    }
    if (!ids.isEmpty())
        batch(ids);
}

bool LinkStatusRecords::IsIdList(QStringView idList)
{
    if (idList.trimmed().isEmpty())
        return true;
    for (qsizetype start = 0; start <= idList.size();) {
        qsizetype end = idList.indexOf(QLatin1Char(','), start);
        if (end < 0)
            end = idList.size();
        bool ok = false;
        (void)idList.mid(start, end - start).trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        start = end + 1;
    }
    return true;
}

LinkStatusRecords::LinkStatusRecords(ProgramState &state) : m_state(state), m_sql(state) {}

bool LinkStatusRecords::run(QSqlQuery &query, const QString &procedure, const QString &sql,
                            const QVariantList &values)
{
    try {
        m_sql.Execute(query, sql, values);
        return true;
    } catch (const DatabaseError &e) {
        // These name the running program and its four-part version instead
        // of the product title and version.
        ErrorBoundary::Report(m_state, e, procedure, {.title = ErrorBoundary::Title::Program});
        return false;
    }
}

void LinkStatusRecords::UpdateParcelStatus(const QString &idList, bool unlink)
{
    const QString value = unlink ? QStringLiteral("NULL") : Literal(ParcelStatus::Linked);
    bool failed = false;
    ForEachBatch(idList, [&](const QList<qint64> &ids) {
        if (failed)
            return;
        const QString sql = m_sql.Convert(
            "UPDATE " + m_sql.Quoted(m_state.tblParcels) + " SET " + m_sql.Quoted(m_state.colStatus) + " = " +
            value + " WHERE " + m_sql.Quoted(m_state.colParcelID) + " IN (" + ProjectSql::IdList(ids) + ")");
        QSqlQuery query(m_sql.Database());
        failed = !run(query, "modUtilities.UpdateParcelStatus", sql);
    });
}

void LinkStatusRecords::UpdateParcelStatusByPins(const QString &pinList, bool unlink)
{
    if (pinList.trimmed().isEmpty())
        return;
    // The PINs in batches, each looked up and updated before the next is read.
    const QStringView list(pinList);
    for (qsizetype start = 0; start <= list.size();) {
        QStringList pins;
        while (start <= list.size() && pins.size() < BatchSize) {
            qsizetype end = list.indexOf(QLatin1Char(','), start);
            if (end < 0)
                end = list.size();
            pins << list.mid(start, end - start).toString();
            start = end + 1;
        }
        const QString sql = "SELECT " + m_sql.Quoted(m_state.colParcelID) + " FROM " +
                            m_sql.Quoted(m_state.tblParcels) + " WHERE " + m_sql.Quoted(m_state.colPin) +
                            " IN (" + QStringList(pins.size(), QStringLiteral("?")).join(QLatin1Char(',')) + ")";
        QList<qint64> ids;
        {
            QSqlQuery query(m_sql.Database());
            query.setForwardOnly(true);
            if (!run(query, "modUtilities.UpdateParcelStatusByPins", sql,
                     QVariantList(pins.begin(), pins.end())))
                return;
            while (query.next())
                ids << query.value(0).toLongLong();
        }
        if (!ids.isEmpty())
            UpdateParcelStatus(ProjectSql::IdList(ids), unlink);
    }
}

void LinkStatusRecords::CloseLinkTransaction(const QString &idList)
{
    const QString timeClose = m_sql.Quoted(m_state.colTransactionsTimeClose);
    const QVariant now = m_sql.DateValue(QDateTime::currentDateTime());
    bool failed = false;
    ForEachBatch(idList, [&](const QList<qint64> &ids) {
        if (failed)
            return;
        const QString sql = m_sql.Convert(
            "UPDATE " + m_sql.Quoted(m_state.tblTransactions) + " SET " + timeClose + "=?," +
            m_sql.Quoted(m_state.colTransactionsUserCloseID) + "=? WHERE " +
            m_sql.Quoted(m_state.colTransactionsMasterID) + " IN (" + ProjectSql::IdList(ids) + ") AND " +
            m_sql.Quoted(m_state.colTransactionsRole) + "=? AND " + timeClose + " IS NULL");
        QSqlQuery query(m_sql.Database());
        failed = !run(query, "modUtilities.CloseLinkTransaction", sql,
                      {now, qlonglong(m_state.currentUserID), QString(Code(TransactionRole::Link))});
    });
}
