/*
 * Gives the selected parcels a new type in the register and keeps their parent columns in step
 * with it. The CardGrid overload reads the selection, drops the rows that already have the type
 * and passes the rest to the overload that writes. That one compares each parcel with the type the
 * grid showed, builds its updates, runs them in one transaction, and only after the commit
 * announces the changes and refreshes the grids. Parcels changed to type 2 take their parent from
 * the transactions table through GetUnitParentByTrans(); for other types the parent is cleared.
 */
#include "parcels/ParcelTypeChange.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "parcels/CardGrid.h"
#include "parcels/ParcelGridModel.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/JudgedParcels.h"
#include "base/errors/modMessaging.h"
#include "base/sql/modSQL.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QStringList>

namespace {

// A statement with the values it binds.
struct Statement {
    QString sql;
    // One value for each "?" in sql, in the same order.
    QVariantList values;
};

// A parcel type's text as its whole-number value (0 when it is none).
long typeOf(const QString &text)
{
    // Blank or unreadable text counts as type 0, so such a row also matches a new type of 0.
    return text.trimmed().toLong();
}

qlonglong wholeNumber(const QString &text)
{
    // Text such as "" or "12x" would otherwise turn into 0 and be used as a parcel id in the WHERE
    // clause; the exception stops the change instead.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ProgramError(ErrorNumber::TypeMismatch);
    return value;
}

} // namespace

// The inner SELECT finds the tasks in which the unit takes part as a child; the outer one finds
// the condo header of those tasks, and its first row gives the parent. On false the two outputs
// are left untouched. A DatabaseError is reported here and also ends in false, so the caller
// treats it like a unit without a parent.
bool ParcelTypeChange::GetUnitParentByTrans(ProgramState &state, long unitId, long &parentId,
                                            QString &parentPin)
{
    const SqlDialect &d = *state.sqlDialect;
    const ProjectSql sql(state);
    try {
        QSqlQuery query =
            sql.FailingAs(ErrorNumber::NoSuchTable)
                .Select(sql.Statement("SELECT [TR].{colTransactionsMasterID},[TR].{colTransactionsPIN}"
                                      " FROM {tblTransactions} AS [TR]"
                                      " WHERE [TR].{colTransactionsRole} = ?"
                                      " AND [TR].{colTransactionsTaskID} IN"
                                      " (SELECT DISTINCT [DTR].{colTransactionsTaskID}"
                                      " FROM {tblTransactions} AS [DTR]"
                                      " WHERE [DTR].{colTransactionsMasterID}=?"
                                      " AND [DTR].{colTransactionsRole}=?)"),
                        {QString(Code(TransactionRole::CondoHeader)), qlonglong(unitId),
                         QString(Code(TransactionRole::Child))});
        if (!QueryRows::Next(query))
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
        // This shortens the caller's own list. After the CardGrid overload it finds nothing more
        // to drop, but a direct caller relies on it.
        dropRowsOfType(selection, newType);
        if (selection.isEmpty())
            return;

        const ProjectSql sql(state);
        const QVariant modDate = modSQL::ModDateValue(state);
        // The common start of each update; the branches below add the parent columns, the date and
        // the WHERE clause.
        const QString update =
            sql.Filled("UPDATE {tblParcels} SET {colParcelType}=") + QString::number(newType);

        // The ids are whole numbers parsed here, so that an error names the row.
        QList<JudgedParcels::Parcel> judged;
        // The type the grid showed for each parcel, by id, for the comparison inside the
        // transaction.
        QHash<qint64, long> judgedType;
        for (const SelectedRow &row : selection) {
            // An id that is no whole number throws here, before the transaction is opened and
            // anything is written.
            judged << JudgedParcels::Parcel{wholeNumber(row.parcelId), row.pin};
            judgedType.insert(judged.last().id, typeOf(row.parcelType));
        }

        // The comparison of types and the updates share this transaction, and Commit() is reached
        // only when every update has run.
        TransactionGuard guard(state.adoConnection, state.databaseType);
        // Only parcels still of the type the grid showed: another clerk's
        // change of type stays.
        QList<JudgedParcels::PassedOver> passedOver;
        // The function answers with an empty text for a parcel that may be changed, else with the
        // reason to pass it over: shown as type 1 but now 3, it is left alone and named in the
        // message at the end.
        const QList<JudgedParcels::Parcel> still = JudgedParcels::StillAsJudged(
            state, judged,
            [&state, &judgedType](const HeldRecord &row) {
                const qint64 id = row.value(state.colParcelID).toLongLong();
                return typeOf(JudgedParcels::Text(state, row, state.colParcelType)) == judgedType.value(id)
                           ? QString()
                           : QStringLiteral("type changed meanwhile");
            },
            passedOver);

        // The parent's id and PIN and the date are bound.
        QList<Statement> statements;
        // Only parcels that get an update go in here, as this is the set announced after the
        // commit.
        QSet<long> written;
        if (newType == 2) {
            for (const JudgedParcels::Parcel &parcel : still) {
                long parentId = 0;
                QString pin;
                // A parcel without a condo header keeps its old type and parent and is not
                // announced; the others go on.
                if (!GetUnitParentByTrans(state, static_cast<long>(parcel.id), parentId, pin))
                    continue;
                written.insert(long(parcel.id));
                // Each unit can have a different parent, so each gets a statement of its own.
                statements << Statement{update +
                                            sql.Filled(",{colParentID}=?,{colParentPin}=?,{colModDate}=?"
                                                       " WHERE {colParcelID}=") +
                                            QString::number(parcel.id),
                                        {qlonglong(parentId), pin, modDate}};
            }
        } else if (!still.isEmpty()) {
            // All parcels get the same values here, so one statement serves them. The branch is
            // skipped when none are left, which would make an empty IN list.
            QList<qlonglong> ids;
            for (const JudgedParcels::Parcel &parcel : still) {
                ids << parcel.id;
                written.insert(long(parcel.id));
            }
            statements << Statement{update +
                                        sql.Filled(",{colParentID}=NULL,{colParentPin}=NULL,{colModDate}=?"
                                                   " WHERE {colParcelID} IN (") +
                                        ProjectSql::IdList(ids) + QStringLiteral(")"),
                                    {modDate}};
        }

        for (const Statement &statement : statements)
            sql.FailingAs(ErrorNumber::StatementFailed).Change(sql.Convert(statement.sql), statement.values);
        guard.Commit();
        // Announced after the commit, so that whoever reads the register in answer finds the new
        // types.
        if (state.registerWrites && !written.isEmpty())
            state.registerWrites->AnnounceParcels(written, QStringLiteral("Change Parcel Type"));
        // Shown once the transaction has ended, so that it is not held open while the clerk reads.
        if (!passedOver.isEmpty())
            modMessaging::ShowInfo(state, JudgedParcels::Message(passedOver));
        // Runs even when nothing was written: parcels passed over have another type by now than
        // the grid shows.
        if (refreshGrids)
            refreshGrids();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.ChangeParcelType"));
    }
}

bool ParcelTypeChange::dropRowsOfType(QList<SelectedRow> &selection, long newType)
{
    const qsizetype before = selection.size();
    // Runs from the end because removeAt() moves the later rows down: with types 1, 2, 2 and new
    // type 2, rows 2 and 1 go and no row is skipped.
    for (qsizetype i = selection.size() - 1; i >= 0; --i)
        if (typeOf(selection[i].parcelType) == newType)
            selection.removeAt(i);
    return selection.size() != before;
}

QList<ParcelTypeChange::SelectedRow> ParcelTypeChange::SelectedRows(const ProgramState &state,
                                                                    const CardGrid &dgCards)
{
    QList<SelectedRow> rows;
    const ParcelGridModel &model = dgCards.Model();
    // The type is taken from the grid's model, not from the register: it is what the clerk saw,
    // and the writing overload compares the register with it.
    for (long id : dgCards.SelectedParcelIds()) {
        const int row = model.RowOfParcel(id);
        rows << SelectedRow{QString::number(id),
                            state.sqlDialect->VariantToText(model.Value(row, state.colParcelType)),
                            state.sqlDialect->PinToText(model.Value(row, state.colPin))};
    }
    return rows;
}

void ParcelTypeChange::ChangeParcelType(ProgramState &state, long newType, CardGrid &dgCards,
                                        const std::function<void()> &refreshGrids)
{
    QList<SelectedRow> selection = SelectedRows(state, dgCards);
    if (selection.isEmpty())
        return;
    // The grid's selection is narrowed before the change, so it shows just the parcels the command
    // applies to. When every row already has the type, the kept list is empty and nothing is
    // written.
    if (dropRowsOfType(selection, newType)) {
        QList<long> kept;
        for (const SelectedRow &row : selection)
            kept << row.parcelId.toLong();
        // The command is no choice of the clerk's: the parcels a filter
        // hides stay chosen.
        dgCards.SelectParcels(kept, false);
    }
    if (!selection.isEmpty())
        ChangeParcelType(state, newType, selection, refreshGrids);
}
