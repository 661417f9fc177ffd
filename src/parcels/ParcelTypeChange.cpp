#include "parcels/ParcelTypeChange.h"

#include "platform/DatabaseError.h"
#include "platform/ProgramError.h"
#include "platform/SqlDialect.h"
#include "platform/TransactionGuard.h"
#include "parcels/CardGrid.h"
#include "parcels/ParcelGridModel.h"
#include "base/ErrorBoundary.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/modMessaging.h"
#include "base/modSQL.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// A statement with the values it binds.
struct Statement {
    QString sql;
    QVariantList values;
};

qlonglong wholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ProgramError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return value;
}

} // namespace

QString ParcelTypeChange::GetModDateSqlValue(const ProgramState &state)
{
    return modSQL::GetModDateSqlValue(state);
}

bool ParcelTypeChange::GetUnitParentByTrans(ProgramState &state, long unitId, long &parentId, QString &parentPin)
{
    const SqlDialect &d = *state.sqlDialect;
    const long type = state.databaseType;
    const QString masterId = d.QuoteIdentifier(type, state.colTransactionsMasterID);
    const QString pin = d.QuoteIdentifier(type, state.colTransactionsPIN);
    const QString role = d.QuoteIdentifier(type, state.colTransactionsRole);
    const QString taskId = d.QuoteIdentifier(type, state.colTransactionsTaskID);
    const QString table = d.QuoteIdentifier(type, state.tblTransactions);
    const QString sql = QStringLiteral("SELECT [TR].") + masterId + QStringLiteral(",[TR].") + pin +
                        QStringLiteral(" FROM ") + table + QStringLiteral(" AS [TR] WHERE [TR].") + role +
                        QStringLiteral(" = 'XH' AND [TR].") + taskId + QStringLiteral(" IN (SELECT DISTINCT [DTR].") +
                        taskId + QStringLiteral(" FROM ") + table + QStringLiteral(" AS [DTR] WHERE [DTR].") +
                        masterId + QStringLiteral("=") + QString::number(unitId) + QStringLiteral(" AND [DTR].") +
                        role + QStringLiteral("='C')");
    const QString converted = d.ConvertSql(type, sql);
    QSqlQuery query(QSqlDatabase::database(state.adoConnection, false));
    query.setForwardOnly(true);
    if (!query.exec(converted)) {
        modMessaging::ShowError(
            state, ErrorText::Standard(state, ErrorNumber::NoSuchTable, query.lastError().text(),
                                       ErrorText::Kind::Function,
                                       QStringLiteral("frmStart.GetUnitParentByTrans"), converted));
        return false;
    }
    if (!query.next())
        return false;
    parentId = d.VariantToText(query.value(0)).toLong();
    parentPin = d.PinToText(query.value(1));
    return true;
}

void ParcelTypeChange::ChangeParcelType(ProgramState &state, long newType, QList<SelectedRow> &selection,
                                        const std::function<void()> &refreshGrids)
{
    QString lastQuery;
    try {
        dropRowsOfType(selection, newType);
        if (selection.isEmpty())
            return;

        const SqlDialect &d = *state.sqlDialect;
        const long type = state.databaseType;
        const QString modDate = GetModDateSqlValue(state);
        const QString update = QStringLiteral("UPDATE ") + d.QuoteIdentifier(type, state.tblParcels) +
                               QStringLiteral(" SET ") + d.QuoteIdentifier(type, state.colParcelType) +
                               QStringLiteral("=") + QString::number(newType) + QStringLiteral(",") +
                               d.QuoteIdentifier(type, state.colParentID);
        const QString parentPin = d.QuoteIdentifier(type, state.colParentPin);
        const QString modDateSet = QStringLiteral(",") + d.QuoteIdentifier(type, state.colModDate) +
                                   QStringLiteral("=") + modDate + QStringLiteral(" WHERE ") +
                                   d.QuoteIdentifier(type, state.colParcelID);

        // Ids are whole numbers; the parent PIN, a value read from the
        // database, is bound rather than written into the statement.
        QList<Statement> statements;
        if (newType == 2) {
            for (const SelectedRow &row : selection) {
                const qlonglong id = wholeNumber(row.parcelId);
                long parentId = 0;
                QString pin;
                if (!GetUnitParentByTrans(state, static_cast<long>(id), parentId, pin))
                    continue;
                statements << Statement{update + QStringLiteral("=") + QString::number(parentId) +
                                            QStringLiteral(",") + parentPin + QStringLiteral("=?") + modDateSet +
                                            QStringLiteral("=") + QString::number(id),
                                        {pin}};
            }
        } else {
            QStringList ids;
            for (const SelectedRow &row : selection)
                ids << QString::number(wholeNumber(row.parcelId));
            statements << Statement{update + QStringLiteral("=NULL,") + parentPin + QStringLiteral("=NULL") +
                                        modDateSet + QStringLiteral(" IN (") + ids.join(QLatin1Char(',')) +
                                        QStringLiteral(")"),
                                    {}};
        }

        TransactionGuard guard(state.adoConnection, type);
        for (const Statement &statement : statements) {
            lastQuery = d.ConvertSql(type, statement.sql);
            QSqlQuery query(QSqlDatabase::database(state.adoConnection, false));
            query.prepare(lastQuery);
            for (const QVariant &value : statement.values)
                query.addBindValue(value);
            if (!query.exec())
                throw DatabaseError(-2147217900, query.lastError().text(), lastQuery);
        }
        guard.Commit();
        lastQuery.clear();
        if (refreshGrids)
            refreshGrids();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.ChangeParcelType"),
                              lastQuery);
    }
}

bool ParcelTypeChange::dropRowsOfType(QList<SelectedRow> &selection, long newType)
{
    const qsizetype before = selection.size();
    for (qsizetype i = selection.size() - 1; i >= 0; --i)
        if (selection[i].parcelType.trimmed().toLong() == newType)
            selection.removeAt(i);
    return selection.size() != before;
}

QList<ParcelTypeChange::SelectedRow> ParcelTypeChange::SelectedRows(const ProgramState &state, const CardGrid &dgCards)
{
    QList<SelectedRow> rows;
    const ParcelGridModel &model = dgCards.Model();
    for (long id : dgCards.SelectedParcelIds())
        rows << SelectedRow{QString::number(id),
                            state.sqlDialect->VariantToText(model.Value(model.RowOfParcel(id), state.colParcelType))};
    return rows;
}

void ParcelTypeChange::ChangeParcelType(ProgramState &state, long newType, CardGrid &dgCards,
                                        const std::function<void()> &refreshGrids)
{
    QList<SelectedRow> selection = SelectedRows(state, dgCards);
    if (selection.isEmpty())
        return;
    if (dropRowsOfType(selection, newType)) {
        QList<long> kept;
        for (const SelectedRow &row : selection)
            kept << row.parcelId.toLong();
        dgCards.SelectParcels(kept);
    }
    if (!selection.isEmpty())
        ChangeParcelType(state, newType, selection, refreshGrids);
}
