#include "taskedit/CtStoredTask.h"

#include "base/ErrorBoundary.h"
#include "base/NumberText.h"
#include "base/ProgramState.h"
#include "platform/ProgramError.h"
#include "platform/SqlDialect.h"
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
    if (stored == "P")
        return {"P", {}};
    if (stored == "B")
        return {"PS", "CX"};
    if (stored == "C" || stored == "XP")
        return {{}, stored};
    if (stored == "XH") {
        if (taskType == s.addCondoUnitsTaskTypeID)
            return {"XH", {}};
        if (taskType == s.addCondoTaskTypeID || taskType == s.addTaskTypeID)
            return {{}, "CXH"};
    }
    return {};
}

} // namespace

QString CtStoredTask::Entry::Text() const
{
    return name + ";" + QString::number(id) + ";" + QString::number(typeId) + ";" + status;
}

bool CtStoredTask::ParcelHasGenealogy(long parcelId) const
{
    TaskEditQuery query(m_state);
    const QString sql = query.Convert("SELECT COUNT(*) FROM " + query.Quote(m_state.tblTransactions) + " WHERE " +
                                      query.Quote(m_state.colTransactionsMasterID) + "=" +
                                      QString::number(parcelId));
    QSqlQuery rows = query.Run(sql);
    return rows.next() && rows.value(0).toLongLong() > 0;
}

QList<CtStoredTask::Entry> CtStoredTask::TasksOf(long parcelId) const
{
    const ProgramState &s = m_state;
    TaskEditQuery query(m_state);
    auto q = [&query](const QString &table, const QString &column) {
        return query.Quote(table) + "." + query.Quote(column);
    };
    const QString sql = query.Convert(
        "SELECT DISTINCT " + q(s.tblTasks, s.colTasksID) + "," + q(s.tblTasks, s.colTasksTimeOpen) + "," +
        q(s.tblTasks, s.colTasksStatus) + "," + q(s.tblTaskTypes, s.colTaskTypesAlias) + "," +
        q(s.tblTasks, s.colTasksType) + " FROM (" + query.Quote(s.tblTasks) + " INNER JOIN " +
        query.Quote(s.tblTransactions) + " ON " + q(s.tblTasks, s.colTasksID) + "=" +
        q(s.tblTransactions, s.colTransactionsTaskID) + ") LEFT JOIN " + query.Quote(s.tblTaskTypes) + " ON " +
        q(s.tblTasks, s.colTasksType) + "=" + q(s.tblTaskTypes, s.colTaskTypesID) + " WHERE " +
        q(s.tblTransactions, s.colTransactionsMasterID) + "=" + QString::number(parcelId));
    QSqlQuery rows = query.Run(sql);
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

bool CtStoredTask::Load(long taskId, CtGrid &grid, CtAttachmentList &attachments, QDateTime &timeOpen,
                        QList<Carried> &carried) const
{
    const ProgramState &s = m_state;
    const SqlDialect &dialect = *s.sqlDialect;
    TaskEditQuery query(m_state);
    auto q = [&query](const QString &table, const QString &column) {
        return query.Quote(table) + "." + query.Quote(column);
    };
    QString sql;
    GridArray &rows = grid.Rows();
    try {
        rows.ReDim(rows.ColumnCount());
        carried.clear();
        sql = query.Convert(
            "SELECT " + q(s.tblTasks, s.colTasksID) + " AS TaskID," + q(s.tblTasks, s.colTasksType) +
            " AS TaskType," + q(s.tblTasks, s.colTasksTimeOpen) + " AS TaskTimeOpen," +
            q(s.tblTransactions, s.colTransactionsID) + " AS TransID," +
            q(s.tblTransactions, s.colTransactionsTypeID) + " AS TransType," +
            q(s.tblTransactions, s.colTransactionsRole) + " AS TransRole," + query.Quote(s.tblParcels) +
            ".* FROM (" + query.Quote(s.tblParcels) + " INNER JOIN " + query.Quote(s.tblTransactions) + " ON " +
            q(s.tblParcels, s.colParcelID) + "=" + q(s.tblTransactions, s.colTransactionsMasterID) +
            ") INNER JOIN " + query.Quote(s.tblTasks) + " ON " + q(s.tblTransactions, s.colTransactionsTaskID) +
            "=" + q(s.tblTasks, s.colTasksID) + " WHERE " + q(s.tblTasks, s.colTasksID) + "=" +
            QString::number(taskId) + " ORDER BY " + q(s.tblParcels, s.colPin));
        QSqlQuery result = query.Run(sql);
        const QSqlRecord record = result.record();
        QList<QVector<QVariant>> read;
        while (result.next()) {
            QVector<QVariant> values(record.count());
            for (int f = 0; f < record.count(); ++f)
                values[f] = result.value(f);
            read << values;
        }
        if (read.isEmpty())
            throw ProgramError(ErrorNumber::NoCurrentRecord,
                               "Either BOF or EOF is True, or the current record has been deleted. "
                               "Requested operation requires a current record.");
        timeOpen = read.first().at(2).toDateTime();
        const CtGridColumns &columns = grid.Columns();
        // The parcel's columns by name; the joined columns come first, so the
        // parcel table's own fields win.
        auto fill = [&](const QVector<QVariant> &values, const QString &role) {
            rows.AppendRows(1);
            const int row = rows.UpperBound();
            for (int c = 0; c < columns.size(); ++c) {
                const QString field = columns[c].dataField;
                QVariant cell;
                if (field == CtGridLayout::Role) {
                    cell = role;
                } else if (field == CtGridLayout::Transaction) {
                    cell = QString::number(wholeNumber(values.at(4)));
                } else if (field == CtGridLayout::Dirty) {
                    cell = false;
                } else if (field == CtGridLayout::FeatureOID) {
                    cell = QString();
                } else {
                    int f = -1;
                    for (int i = 6; i < record.count() && f < 0; ++i)
                        if (record.fieldName(i).compare(field, Qt::CaseInsensitive) == 0)
                            f = i;
                    if (f < 0)
                        throw ProgramError(ErrorNumber::ItemNotFound,
                                           "Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal.");
                    const QVariant value = values.at(f);
                    if (field == s.colPin)
                        cell = dialect.PinToText(value);
                    else
                        cell = value.isNull() ? QVariant(QStringLiteral("<Null>")) : dialect.VariantToText(value);
                }
                rows.SetValue(row, c, cell);
            }
        };
        int parcelIdField = -1;
        for (int i = 6; i < record.count() && parcelIdField < 0; ++i)
            if (record.fieldName(i).compare(s.colParcelID, Qt::CaseInsensitive) == 0)
                parcelIdField = i;
        for (const QVector<QVariant> &values : read) {
            const auto [parent, child] = rolesOf(s, values.at(5).toString(), wholeNumber(values.at(1)));
            if (!parent.isEmpty())
                fill(values, parent);
            if (parent.isEmpty() && child.isEmpty()) {
                Carried c;
                c.transId = wholeNumber(values.at(3));
                c.parcelId = parcelIdField >= 0 ? wholeNumber(values.at(parcelIdField)) : 0;
                c.typeId = wholeNumber(values.at(4));
                c.role = values.at(5).toString();
                int pin = -1;
                for (int i = 6; i < record.count() && pin < 0; ++i)
                    if (record.fieldName(i).compare(s.colPin, Qt::CaseInsensitive) == 0)
                        pin = i;
                c.pin = pin >= 0 ? dialect.PinToText(values.at(pin)) : QString();
                carried << c;
            }
        }
        clsTaskType stored;
        stored.ID = wholeNumber(read.first().at(1));
        const clsTaskType *type = &stored;
        grid.ctAddChildHeader(rows, type);
        for (const QVector<QVariant> &values : read) {
            const QString child = rolesOf(s, values.at(5).toString(), wholeNumber(values.at(1))).second;
            if (!child.isEmpty())
                fill(values, child);
        }
        grid.ReBind();

        sql = query.Convert("SELECT " + q(s.tblAttachments, s.colAttachmentsID) + " AS AttachID," +
                            q(s.tblAttachments, s.colAttachmentsName) + "," +
                            q(s.tblAttachments, s.colAttachmentsDateAttached) + "," +
                            q(s.tblAttachments, s.colAttachmentsImage) + "," +
                            q(s.tblAttachmentTypes, s.colAttachmentTypesID) + " AS AttachType FROM " +
                            query.Quote(s.tblAttachments) + " LEFT JOIN " + query.Quote(s.tblAttachmentTypes) +
                            " ON " + q(s.tblAttachments, s.colAttachmentsTypeID) + "=" +
                            q(s.tblAttachmentTypes, s.colAttachmentTypesID) + " WHERE " +
                            q(s.tblAttachments, s.colAttachmentsTaskID) + "=" + QString::number(taskId));
        QSqlQuery docs = query.Run(sql);
        QList<CtAttachmentList::Row> list;
        while (docs.next())
            list << CtAttachmentList::Row{dialect.VariantToText(docs.value(1)), dialect.VariantToText(docs.value(2)),
                                          docs.value(4).isNull() ? QString() : docs.value(4).toString(),
                                          dialect.VariantToText(docs.value(3)), docs.value(0).toString()};
        attachments.SetRows(list);
        return true;
    } catch (const std::exception &e) {
        grid.ReBind();
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cboCtSelectTask_ItemChange", sql);
        return false;
    }
}
