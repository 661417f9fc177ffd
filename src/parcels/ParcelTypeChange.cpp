#include "parcels/ParcelTypeChange.h"

#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "parcels/CardGrid.h"
#include "parcels/ParcelGridModel.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"
#include "base/sql/modSQL.h"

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
        throw ProgramError(ErrorNumber::TypeMismatch);
    return value;
}

} // namespace

bool ParcelTypeChange::GetUnitParentByTrans(ProgramState &state, long unitId, long &parentId,
                                            QString &parentPin)
{
    const SqlDialect &d = *state.sqlDialect;
    const ProjectSql sql(state);
    const QString masterId = sql.Quoted(state.colTransactionsMasterID);
    const QString pin = sql.Quoted(state.colTransactionsPIN);
    const QString role = sql.Quoted(state.colTransactionsRole);
    const QString taskId = sql.Quoted(state.colTransactionsTaskID);
    const QString table = sql.Quoted(state.tblTransactions);
    const QString tr = sql.Quoted(QStringLiteral("TR"));
    const QString dtr = sql.Quoted(QStringLiteral("DTR"));
    try {
        QSqlQuery query =
            sql.FailingAs(ErrorNumber::NoSuchTable)
                .Select(sql.Convert(QStringLiteral("SELECT ") + tr + u'.' + masterId + u',' + tr + u'.' +
                                    pin + QStringLiteral(" FROM ") + table + QStringLiteral(" AS ") + tr +
                                    QStringLiteral(" WHERE ") + tr + u'.' + role +
                                    QStringLiteral(" = ? AND ") + tr + u'.' + taskId +
                                    QStringLiteral(" IN (SELECT DISTINCT ") + dtr + u'.' + taskId +
                                    QStringLiteral(" FROM ") + table + QStringLiteral(" AS ") + dtr +
                                    QStringLiteral(" WHERE ") + dtr + u'.' + masterId +
                                    QStringLiteral("=? AND ") + dtr + u'.' + role + QStringLiteral("=?)")),
                        {QString(Code(TransactionRole::CondoHeader)), qlonglong(unitId),
                         QString(Code(TransactionRole::Child))});
        if (!query.next())
            return false;
        parentId = d.VariantToText(query.value(0)).toLong();
        parentPin = d.PinToText(query.value(1));
        return true;
    } catch (const DatabaseError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function,
                              QStringLiteral("frmStart.GetUnitParentByTrans"));
        return false;
    }
}

void ParcelTypeChange::ChangeParcelType(ProgramState &state, long newType, QList<SelectedRow> &selection,
                                        const std::function<void()> &refreshGrids)
{
    try {
        dropRowsOfType(selection, newType);
        if (selection.isEmpty())
            return;

        const ProjectSql sql(state);
        const QVariant modDate = modSQL::ModDateValue(state);
        const QString update = QStringLiteral("UPDATE ") + sql.Quoted(state.tblParcels) +
                               QStringLiteral(" SET ") + sql.Quoted(state.colParcelType) +
                               QStringLiteral("=") + QString::number(newType) + QStringLiteral(",") +
                               sql.Quoted(state.colParentID);
        const QString parentPin = sql.Quoted(state.colParentPin);
        const QString modDateSet = QStringLiteral(",") + sql.Quoted(state.colModDate) +
                                   QStringLiteral("=? WHERE ") + sql.Quoted(state.colParcelID);

        // The parent's id and PIN and the date are bound; the units' ids are
        // whole numbers parsed here, so that an error names the unit.
        QList<Statement> statements;
        if (newType == 2) {
            for (const SelectedRow &row : selection) {
                const qlonglong id = wholeNumber(row.parcelId);
                long parentId = 0;
                QString pin;
                if (!GetUnitParentByTrans(state, static_cast<long>(id), parentId, pin))
                    continue;
                statements << Statement{update + QStringLiteral("=?,") + parentPin + QStringLiteral("=?") +
                                            modDateSet + QStringLiteral("=") + QString::number(id),
                                        {qlonglong(parentId), pin, modDate}};
            }
        } else {
            QList<qlonglong> ids;
            for (const SelectedRow &row : selection)
                ids << wholeNumber(row.parcelId);
            statements << Statement{update + QStringLiteral("=NULL,") + parentPin + QStringLiteral("=NULL") +
                                        modDateSet + QStringLiteral(" IN (") + ProjectSql::IdList(ids) +
                                        QStringLiteral(")"),
                                    {modDate}};
        }

        TransactionGuard guard(state.adoConnection, state.databaseType);
        for (const Statement &statement : statements)
            sql.FailingAs(ErrorNumber::StatementFailed).Change(sql.Convert(statement.sql), statement.values);
        guard.Commit();
        if (refreshGrids)
            refreshGrids();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.ChangeParcelType"));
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

QList<ParcelTypeChange::SelectedRow> ParcelTypeChange::SelectedRows(const ProgramState &state,
                                                                    const CardGrid &dgCards)
{
    QList<SelectedRow> rows;
    const ParcelGridModel &model = dgCards.Model();
    for (long id : dgCards.SelectedParcelIds())
        rows << SelectedRow{QString::number(id), state.sqlDialect->VariantToText(model.Value(
                                                     model.RowOfParcel(id), state.colParcelType))};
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
