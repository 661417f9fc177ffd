/*
 * Reads a stored task back into the create-task grid, and tells which tasks a parcel takes part
 * in. Loading joins tasks, transactions and parcels into one result, then walks it twice: once for
 * the rows above the child header and once for those below. The stored role, for condominium
 * headers together with the task type, decides where a transaction goes; one with no place in the
 * grid is handed back in a separate list. Attachments are read last, and a standard exception
 * while loading ends as a report and a false result.
 */
#include "taskedit/CtStoredTask.h"

#include "base/ErrorBoundary.h"
#include "base/NumberText.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/TaskVocabulary.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/CtGrid.h"
#include "taskedit/CtGridLayout.h"
#include "taskedit/TaskEditQuery.h"

#include <QLocale>
#include <QSqlRecord>

namespace {

long wholeNumber(const QVariant &value)
{
    return NumberText::RoundToLong(NumberText::Val(value.toString()));
}

// The grid rows a stored role gives among the parents and the children.
QPair<QString, QString> rolesOf(const ProgramState &s, const QString &stored, long taskType)
{
    // The first of the pair is the role above the header, the second the one below; empty means no
    // row on that side.
    if (stored == TransactionRole::Parent)
        return {Code(CtRowRole::Parent), {}};
    // One transaction becomes two grid rows here.
    if (stored == TransactionRole::Both)
        return {Code(CtRowRole::SurvivingParent), Code(CtRowRole::SurvivingChild)};
    if (stored == TransactionRole::Child || stored == TransactionRole::Pivot)
        return {{}, stored};
    if (stored == TransactionRole::CondoHeader) {
        // The task type decides the side: above the header for the add-units type, below it for
        // the two others. With a further type both stay empty and the transaction is carried
        // instead of shown.
        if (taskType == s.addCondoUnitsTaskTypeID)
            return {Code(CtRowRole::CondoParent), {}};
        if (taskType == s.addCondoTaskTypeID || taskType == s.addTaskTypeID)
            return {{}, Code(CtRowRole::CondoChild)};
    }
    return {};
}

// The index of the parcel table's field among the joined columns; -1 when
// there is none.
int parcelField(const QSqlRecord &record, const QString &name)
{
    // Starts past the joined columns, so an alias such as TaskID cannot be taken for a parcel
    // field; case is ignored.
    for (int i = CtStoredTask::FirstParcelField; i < record.count(); ++i)
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString CtStoredTask::Entry::Text() const
{
    // For example Split;15;4;O for the name Split, id 15, type 4 and status O.
    return name + ";" + QString::number(id) + ";" + QString::number(typeId) + ";" + status;
}

bool CtStoredTask::ParcelHasGenealogy(long parcelId) const
{
    TaskEditQuery query(m_state);
    QSqlQuery rows = query.Run(query.Convert("SELECT COUNT(*) FROM " + query.Quote(m_state.tblTransactions) +
                                             " WHERE " + query.Quote(m_state.colTransactionsMasterID) + "=?"),
                               {qlonglong(parcelId)});
    return rows.next() && rows.value(0).toLongLong() > 0;
}

QList<CtStoredTask::Entry> CtStoredTask::TasksOf(long parcelId) const
{
    const ProgramState &s = m_state;
    TaskEditQuery query(m_state);
    auto q = [&query](const QString &table, const QString &column) {
        return query.Quote(table) + "." + query.Quote(column);
    };
    // DISTINCT lists a task once even if several of its transactions name the parcel. The left
    // join keeps a task whose type has no row; its name then ends after the colon.
    const QString sql = query.Convert(
        "SELECT DISTINCT " + q(s.tblTasks, s.colTasksID) + "," + q(s.tblTasks, s.colTasksTimeOpen) + "," +
        q(s.tblTasks, s.colTasksStatus) + "," + q(s.tblTaskTypes, s.colTaskTypesAlias) + "," +
        q(s.tblTasks, s.colTasksType) + " FROM (" + query.Quote(s.tblTasks) + " INNER JOIN " +
        query.Quote(s.tblTransactions) + " ON " + q(s.tblTasks, s.colTasksID) + "=" +
        q(s.tblTransactions, s.colTransactionsTaskID) + ") LEFT JOIN " + query.Quote(s.tblTaskTypes) +
        " ON " + q(s.tblTasks, s.colTasksType) + "=" + q(s.tblTaskTypes, s.colTaskTypesID) + " WHERE " +
        q(s.tblTransactions, s.colTransactionsMasterID) + "=?");
    QSqlQuery rows = query.Run(sql, {qlonglong(parcelId)});
    QList<Entry> entries;
    while (rows.next()) {
        Entry e;
        const QDateTime open = rows.value(1).toDateTime();
        e.name = QLocale().toString(open.date(), QLocale::ShortFormat) + ": " + rows.value(3).toString();
        e.id = wholeNumber(rows.value(0));
        e.typeId = wholeNumber(rows.value(4));
        e.status = rows.value(2).toString();
        entries << e;
    }
    return entries;
}

QList<QVector<QVariant>> CtStoredTask::readTransactions(long taskId, QSqlRecord &record) const
{
    const ProgramState &s = m_state;
    TaskEditQuery query(m_state);
    auto q = [&query](const QString &table, const QString &column) {
        return query.Quote(table) + "." + query.Quote(column);
    };
    // Six joined columns come first and the parcel's after them, and later code reads joined
    // columns by position, so a column added among them shifts what is read. The inner joins drop
    // a transaction without a parcel row. Sorting by PIN orders both passes of Load.
    QSqlQuery result = query.Run(
        query.Convert("SELECT " + q(s.tblTasks, s.colTasksID) + " AS TaskID," +
                      q(s.tblTasks, s.colTasksType) + " AS TaskType," + q(s.tblTasks, s.colTasksTimeOpen) +
                      " AS TaskTimeOpen," + q(s.tblTransactions, s.colTransactionsID) + " AS TransID," +
                      q(s.tblTransactions, s.colTransactionsTypeID) + " AS TransType," +
                      q(s.tblTransactions, s.colTransactionsRole) + " AS TransRole," +
                      query.Quote(s.tblParcels) + ".* FROM (" + query.Quote(s.tblParcels) + " INNER JOIN " +
                      query.Quote(s.tblTransactions) + " ON " + q(s.tblParcels, s.colParcelID) + "=" +
                      q(s.tblTransactions, s.colTransactionsMasterID) + ") INNER JOIN " +
                      query.Quote(s.tblTasks) + " ON " + q(s.tblTransactions, s.colTransactionsTaskID) + "=" +
                      q(s.tblTasks, s.colTasksID) + " WHERE " + q(s.tblTasks, s.colTasksID) + "=? ORDER BY " +
                      q(s.tblParcels, s.colPin)),
        {qlonglong(taskId)});
    // Handed out beside the values because the grid's columns are matched to parcel fields by
    // name.
    record = result.record();
    return ProjectSql::ReadRows(result).values;
}

QList<CtAttachmentList::Row> CtStoredTask::readAttachments(long taskId) const
{
    const ProgramState &s = m_state;
    const SqlDialect &dialect = *s.sqlDialect;
    TaskEditQuery query(m_state);
    auto q = [&query](const QString &table, const QString &column) {
        return query.Quote(table) + "." + query.Quote(column);
    };
    // The type id comes from the joined table, so an attachment whose type is not found there
    // reads null and gets an empty type text.
    QSqlQuery docs = query.Run(query.Convert("SELECT " + q(s.tblAttachments, s.colAttachmentsID) +
                                             " AS AttachID," + q(s.tblAttachments, s.colAttachmentsName) +
                                             "," + q(s.tblAttachments, s.colAttachmentsDateAttached) + "," +
                                             q(s.tblAttachments, s.colAttachmentsImage) + "," +
                                             q(s.tblAttachmentTypes, s.colAttachmentTypesID) +
                                             " AS AttachType FROM " + query.Quote(s.tblAttachments) +
                                             " LEFT JOIN " + query.Quote(s.tblAttachmentTypes) + " ON " +
                                             q(s.tblAttachments, s.colAttachmentsTypeID) + "=" +
                                             q(s.tblAttachmentTypes, s.colAttachmentTypesID) + " WHERE " +
                                             q(s.tblAttachments, s.colAttachmentsTaskID) + "=?"),
                               {qlonglong(taskId)});
    QList<CtAttachmentList::Row> list;
    while (docs.next())
        list << CtAttachmentList::Row{dialect.VariantToText(docs.value(1)),
                                      dialect.VariantToText(docs.value(2)),
                                      docs.value(4).isNull() ? QString() : docs.value(4).toString(),
                                      dialect.VariantToText(docs.value(3)), docs.value(0).toString()};
    return list;
}

void CtStoredTask::appendRow(CtGrid &grid, const QSqlRecord &record, const QVector<QVariant> &values,
                             const QString &role) const
{
    const ProgramState &s = m_state;
    const SqlDialect &dialect = *s.sqlDialect;
    GridArray &rows = grid.Rows();
    const CtGridColumns &columns = grid.Columns();
    rows.AppendRows(1);
    const int row = rows.UpperBound();
    for (int c = 0; c < columns.size(); ++c) {
        const QString field = columns[c].dataField;
        QVariant cell;
        // Four columns are not read from the parcel: the role is passed in, the transaction type
        // comes from the join, and the other two start with fixed values.
        if (field == CtGridLayout::Role) {
            cell = role;
        } else if (field == CtGridLayout::Transaction) {
            cell = QString::number(wholeNumber(values.at(TransTypeField)));
        } else if (field == CtGridLayout::Dirty) {
            cell = false;
        } else if (field == CtGridLayout::FeatureOID) {
            cell = QString();
        } else {
            // The parcel's columns by name; the joined columns come first, so
            // the parcel table's own fields win.
            const int f = parcelField(record, field);
            // A grid column that matches no parcel field ends the whole load, not just this cell.
            if (f < 0)
                throw ProgramError(ErrorNumber::ItemNotFound);
            const QVariant value = values.at(f);
            // PINs go through their own conversion, nulls included, while any other null is shown
            // as NullText.
            if (field == s.colPin)
                cell = dialect.PinToText(value);
            else
                cell = value.isNull() ? QVariant(QString(NullText)) : dialect.VariantToText(value);
        }
        rows.SetValue(row, c, cell);
    }
}

CtStoredTask::Carried CtStoredTask::carriedOf(const QSqlRecord &record, const QVector<QVariant> &values) const
{
    const int parcelIdField = parcelField(record, m_state.colParcelID);
    const int pin = parcelField(record, m_state.colPin);
    Carried c;
    c.transId = wholeNumber(values.at(TransIdField));
    // Unlike in appendRow, a missing column is no error here: it gives 0, and an empty PIN below.
    c.parcelId = parcelIdField >= 0 ? wholeNumber(values.at(parcelIdField)) : 0;
    c.typeId = wholeNumber(values.at(TransTypeField));
    c.role = values.at(TransRoleField).toString();
    c.pin = pin >= 0 ? m_state.sqlDialect->PinToText(values.at(pin)) : QString();
    return c;
}

// False means that the error has been reported. By then the grid, carried and timeOpen may hold
// part of the task, while the attachments are set only as the last step.
bool CtStoredTask::Load(long taskId, CtGrid &grid, CtAttachmentList &attachments, QDateTime &timeOpen,
                        QList<Carried> &carried) const
{
    const ProgramState &s = m_state;
    GridArray &rows = grid.Rows();
    try {
        rows.ReDim(rows.ColumnCount());
        carried.clear();
        QSqlRecord record;
        const QList<QVector<QVariant>> read = readTransactions(taskId, record);
        // Also the case for a task whose transactions match no parcel, as the joins then leave
        // nothing.
        if (read.isEmpty())
            throw ProgramError(ErrorNumber::NoCurrentRecord);
        // The rows all belong to one task, so the first gives the opening time and, below, the
        // type.
        timeOpen = read.first().at(TaskTimeOpenField).toDateTime();
        // The parents (and the transactions the grid does not show), the
        // header row, then the children.
        for (const QVector<QVariant> &values : read) {
            const auto [parent, child] =
                rolesOf(s, values.at(TransRoleField).toString(), wholeNumber(values.at(TaskTypeField)));
            if (!parent.isEmpty())
                appendRow(grid, record, values, parent);
            // Only this pass collects carried transactions; doing so in both would list them
            // twice.
            if (parent.isEmpty() && child.isEmpty())
                carried << carriedOf(record, values);
        }
        clsTaskType stored;
        // Only the id is filled in, so that is all the child header learns from the stored task.
        stored.ID = wholeNumber(read.first().at(TaskTypeField));
        const clsTaskType *type = &stored;
        grid.ctAddChildHeader(rows, type);
        // A second pass is needed because the result is sorted by PIN and not by side, and a
        // transaction with both roles already has a row above.
        for (const QVector<QVariant> &values : read) {
            const QString child =
                rolesOf(s, values.at(TransRoleField).toString(), wholeNumber(values.at(TaskTypeField)))
                    .second;
            if (!child.isEmpty())
                appendRow(grid, record, values, child);
        }
        grid.ReBind();
        attachments.SetRows(readAttachments(taskId));
        return true;
    } catch (const std::exception &e) {
        // The rows may already have changed, so the grid is bound again on failure as well.
        grid.ReBind();
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cboCtSelectTask_ItemChange");
        return false;
    }
}
