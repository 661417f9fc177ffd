/*
 * Lists the stored tasks in which a parcel has a transaction and loads one of them into the
 * create-task grid. A load reads the task's transactions joined with their parcels, then its
 * attachments, before any row is put in the grid. It then walks the same transactions twice, for
 * the parents and for the children, and rolesOf decides in both walks which half a transaction
 * belongs to. Transactions that fit neither half go to the caller's carried list. The class keeps
 * no result itself: it fills what the caller passes in.
 */
#include "taskedit/page/CtStoredTask.h"

#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"
#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/grid/CtGrid.h"
#include "taskedit/grid/CtGridLayout.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

long wholeNumber(const QVariant &value)
{
    return NumberText::RoundToLong(NumberText::Val(value.toString()));
}

// The grid rows a stored role gives among the parents and the children.
QPair<QString, QString> rolesOf(const ProgramState &s, const QString &stored, long taskType)
{
    // The first of the pair is the row's role among the parents, the second its role among the
    // children; an empty text means no row in that half.
    if (stored == TransactionRole::Parent)
        return {Code(CtRowRole::Parent), {}};
    if (stored == TransactionRole::Both)
        return {Code(CtRowRole::SurvivingParent), Code(CtRowRole::SurvivingChild)};
    if (stored == TransactionRole::Child || stored == TransactionRole::Pivot)
        return {{}, stored};
    // The same stored role changes sides with the task type: the header is a parent when units are
    // added to it and a child in the two other task types tested here.
    if (stored == TransactionRole::CondoHeader) {
        if (taskType == s.addCondoUnitsTaskTypeID)
            return {Code(CtRowRole::CondoParent), {}};
        if (taskType == s.addCondoTaskTypeID || taskType == s.addTaskTypeID)
            return {{}, Code(CtRowRole::CondoChild)};
    }
    // Two empty roles send the transaction to the carried list in Load; a condominium header of
    // any other task type ends up here too.
    return {};
}

// The index of the parcel table's field among the joined columns; -1 when
// there is none.
int parcelField(const QSqlRecord &record, const QString &name)
{
    // Six task and transaction columns precede the parcel table's, so the search starts at index 6
    // and cannot hit one of their aliases.
    for (int i = CtStoredTask::FirstParcelField; i < record.count(); ++i)
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString CtStoredTask::Entry::Text() const
{
    // With name Split, id 12, type 4 and status Open this gives Split;12;4;Open, the column order
    // that TaskEditor::SetupSelectTaskCombo sets up.
    return name + ";" + QString::number(id) + ";" + QString::number(typeId) + ";" + status;
}

bool CtStoredTask::ParcelHasGenealogy(long parcelId) const
{
    const ProjectSql project(m_state);
    QSqlQuery rows = project.Select(
        project.Statement("SELECT COUNT(*) FROM {tblTransactions} WHERE {colTransactionsMasterID}=?"),
        {qlonglong(parcelId)});
    // COUNT gives a row even for a parcel without transactions, so the value must be tested as
    // well as the row's presence.
    return QueryRows::Next(rows) && rows.value(0).toLongLong() > 0;
}

QList<CtStoredTask::Entry> CtStoredTask::TasksOf(long parcelId) const
{
    return entries("{tblTransactions}.{colTransactionsMasterID}=?", parcelId);
}

bool CtStoredTask::EntryOf(long taskId, Entry &entry) const
{
    const QList<Entry> found = entries("{tblTasks}.{colTasksID}=?", taskId);
    // The inner join in entries also drops a task without any transaction, so such a task counts
    // as gone; entry then stays as the caller passed it.
    if (found.isEmpty())
        return false;
    entry = found.first();
    return true;
}

// The condition becomes part of the statement's text, so it must hold exactly one question mark,
// to which id is bound.
QList<CtStoredTask::Entry> CtStoredTask::entries(const QString &condition, qlonglong id) const
{
    const ProjectSql project(m_state);
    // A parcel can have several transactions in one task; DISTINCT folds the joined rows into one
    // entry. The left join keeps a task whose type is not in the type table, with nothing after
    // the colon of its name.
    QSqlQuery rows = project.Select(
        project.Statement("SELECT DISTINCT {tblTasks}.{colTasksID},{tblTasks}.{colTasksTimeOpen},"
                          "{tblTasks}.{colTasksStatus},{tblTaskTypes}.{colTaskTypesAlias},"
                          "{tblTasks}.{colTasksType}"
                          " FROM ({tblTasks} INNER JOIN {tblTransactions}"
                          " ON {tblTasks}.{colTasksID}={tblTransactions}.{colTransactionsTaskID})"
                          " LEFT JOIN {tblTaskTypes}"
                          " ON {tblTasks}.{colTasksType}={tblTaskTypes}.{colTaskTypesID}"
                          " WHERE " +
                          condition),
        {id});
    QList<Entry> entries;
    while (QueryRows::Next(rows)) {
        Entry e;
        // The task's date as the date box shows it.
        const QVariant opened = rows.value(1);
        const QDate open = opened.typeId() == QMetaType::QString
                               ? DateText::ReadShown(opened.toString()).date()
                               : opened.toDate();
        e.name = RegionalDate::Text(open) + ": " + rows.value(3).toString();
        e.id = wholeNumber(rows.value(0));
        e.typeId = wholeNumber(rows.value(4));
        e.status = rows.value(2).toString();
        entries << e;
    }
    return entries;
}

QList<QVector<QVariant>> CtStoredTask::readTransactions(long taskId, QSqlRecord &record) const
{
    const ProjectSql project(m_state);
    // The first six columns are read by position, so their order must match the Field enum and the
    // parcel columns must stay last. The PIN order set here becomes the order of the grid rows
    // within each half.
    QSqlQuery result = project.Select(
        project.Statement("SELECT {tblTasks}.{colTasksID} AS TaskID,{tblTasks}.{colTasksType} AS TaskType,"
                          "{tblTasks}.{colTasksTimeOpen} AS TaskTimeOpen,"
                          "{tblTransactions}.{colTransactionsID} AS TransID,"
                          "{tblTransactions}.{colTransactionsTypeID} AS TransType,"
                          "{tblTransactions}.{colTransactionsRole} AS TransRole,{tblParcels}.*"
                          " FROM ({tblParcels} INNER JOIN {tblTransactions}"
                          " ON {tblParcels}.{colParcelID}={tblTransactions}.{colTransactionsMasterID})"
                          " INNER JOIN {tblTasks}"
                          " ON {tblTransactions}.{colTransactionsTaskID}={tblTasks}.{colTasksID}"
                          " WHERE {tblTasks}.{colTasksID}=? ORDER BY {tblParcels}.{colPin}"),
        {qlonglong(taskId)});
    record = result.record();
    return ProjectSql::ReadRows(result).values;
}

QList<CtAttachmentList::Row> CtStoredTask::readAttachments(long taskId) const
{
    const ProgramState &s = m_state;
    const SqlDialect &dialect = *s.sqlDialect;
    const ProjectSql project(m_state);
    QSqlQuery docs = project.Select(
        project.Statement(
            "SELECT {tblAttachments}.{colAttachmentsID} AS AttachID,{tblAttachments}.{colAttachmentsName},"
            "{tblAttachments}.{colAttachmentsDateAttached},{tblAttachments}.{colAttachmentsImage},"
            "{tblAttachmentTypes}.{colAttachmentTypesID} AS AttachType FROM {tblAttachments}"
            " LEFT JOIN {tblAttachmentTypes}"
            " ON {tblAttachments}.{colAttachmentsTypeID}={tblAttachmentTypes}.{colAttachmentTypesID}"
            " WHERE {tblAttachments}.{colAttachmentsTaskID}=?"),
        {qlonglong(taskId)});
    QList<CtAttachmentList::Row> list;
    // The statement gives id, name, date, image and type, while Row is filled with name, date,
    // type, image and id, hence the indexes 1, 2, 4, 3, 0.
    while (QueryRows::Next(docs))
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
            // A grid column that the parcel table does not have ends the whole load, rather than
            // showing an empty cell that could pass for a stored value.
            if (f < 0)
                throw ProgramError(ErrorNumber::ItemNotFound);
            const QVariant value = values.at(f);
            if (field == s.colPin)
                cell = dialect.PinToText(value);
            else
                cell = value.isNull() ? QVariant(QString(NullText)) : dialect.VariantToText(value);
        }
        rows.SetValue(row, c, cell);
    }
}

// Unlike appendRow, this does not throw when the id or PIN column is not found: the id is then 0
// and the PIN empty.
CtStoredTask::Carried CtStoredTask::carriedOf(const QSqlRecord &record, const QVector<QVariant> &values) const
{
    const int parcelIdField = parcelField(record, m_state.colParcelID);
    const int pin = parcelField(record, m_state.colPin);
    Carried c;
    c.transId = wholeNumber(values.at(TransIdField));
    c.parcelId = parcelIdField >= 0 ? wholeNumber(values.at(parcelIdField)) : 0;
    c.typeId = wholeNumber(values.at(TransTypeField));
    c.role = values.at(TransRoleField).toString();
    c.pin = pin >= 0 ? m_state.sqlDialect->PinToText(values.at(pin)) : QString();
    return c;
}

bool CtStoredTask::Load(long taskId, CtGrid &grid, CtAttachmentList &attachments, QDateTime &timeOpen,
                        QList<Carried> &carried) const
{
    const ProgramState &s = m_state;
    GridArray &rows = grid.Rows();
    try {
        rows.ReDim(rows.ColumnCount());
        // Cleared before the read, so that a failed load cannot leave the carried transactions of
        // the task loaded before.
        carried.clear();
        QSqlRecord record;
        const QList<QVector<QVariant>> read = readTransactions(taskId, record);
        // The inner joins give no row for a deleted task, nor for one whose transactions match no
        // parcel.
        if (read.isEmpty())
            throw ProgramError(ErrorNumber::NoCurrentRecord);
        // The task's time is shown even when a later step fails.
        timeOpen = read.first().at(TaskTimeOpenField).toDateTime();
        // Read before the grid is filled: a task whose attachments cannot be
        // read is not shown without them.
        const QList<CtAttachmentList::Row> documents = readAttachments(taskId);
        // The parents (and the transactions the grid does not show), the
        // header row, then the children.
        for (const QVector<QVariant> &values : read) {
            const auto [parent, child] =
                rolesOf(s, values.at(TransRoleField).toString(), wholeNumber(values.at(TaskTypeField)));
            if (!parent.isEmpty())
                appendRow(grid, record, values, parent);
            if (parent.isEmpty() && child.isEmpty())
                carried << carriedOf(record, values);
        }
        clsTaskType stored;
        stored.ID = wholeNumber(read.first().at(TaskTypeField));
        const clsTaskType *type = &stored;
        grid.ctAddChildHeader(rows, type);
        // For a Parent, a Both and a Child transaction, in that PIN order, the grid gets parent,
        // surviving parent, header, surviving child, child: five rows from three transactions.
        for (const QVector<QVariant> &values : read) {
            const QString child =
                rolesOf(s, values.at(TransRoleField).toString(), wholeNumber(values.at(TaskTypeField)))
                    .second;
            if (!child.isEmpty())
                appendRow(grid, record, values, child);
        }
        grid.ReBind();
        // The attachments are handed over last, so a load that fails earlier leaves the caller's
        // list as it was.
        attachments.SetRows(documents);
        return true;
    } catch (const std::exception &e) {
        // Rows appended before the error are still in the grid, so it is bound again to match
        // them; the false result marks the load as incomplete.
        grid.ReBind();
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.cboCtSelectTask_ItemChange"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the stored task")});
        return false;
    }
}
