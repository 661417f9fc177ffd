#include "taskstore/NewParcelWriter.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/modMessaging.h"
#include "base/sql/ColumnLimits.h"
#include "base/text/NumberText.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/system/ProgramError.h"

#include <QSqlQuery>

NewParcelWriter::NewParcelWriter(TaskCommitContext &context) : m_c(context), m_sql(context.state) {}

QString NewParcelWriter::valueOf(const FieldDefinition &field, const QString &cell,
                                 QVariantList &values) const
{
    QString text = cell;
    if (text.toUpper() == "<NULL>") {
        if (field.AllowsNull())
            return "NULL";
        // An empty text, not a null one: a null text is bound as NULL.
        text = QStringLiteral("");
    }
    switch (field.DataKind()) {
    case 1: {
        // The longest numeric beginning of the text, 0 without one, every
        // digit of it; bound as its nearest double where the database keeps
        // it as one (ColumnLimits::KeptAsDouble), which reads the digits of
        // a literal not always to the nearest.
        const QString plain = NumberText::ValText(text);
        if (!ColumnLimits::KeptAsDouble(field, plain))
            return plain;
        values << DecimalText::ToDouble(plain);
        return "?";
    }
    case 2:
        return m_c.state.sqlDialect->DateLiteral(m_c.state.databaseType, text, true);
    default:
        values << text;
        return "?";
    }
}

bool NewParcelWriter::pinIsFree(const QString &pin)
{
    ProgramState &s = m_c.state;
    // Two commits of the same new number wait for each other here, so the
    // second sees the first one's parcel (SQLite lets one writer in at a time).
    if (s.databaseType == DatabaseType::PostgreSQL)
        m_c.rerun(m_sql, "SELECT pg_advisory_xact_lock(hashtext(?))", {pin}).finish();
    const QString sql = m_sql.Statement("SELECT COUNT(*) FROM {tblParcels} WHERE {colPin} = ?");
    QSqlQuery &count = m_c.rerun(m_sql, sql, {pin});
    const bool taken = QueryRows::Next(count) && count.value(0).toLongLong() > 0;
    count.finish();
    if (taken)
        modMessaging::ShowInfo(
            s, "This parcel number already exists.\r\n" + pin + "\r\nThe task was not written.",
            "Duplicate Parcel");
    return !taken;
}

bool NewParcelWriter::ctInsertMasterRecord(int row, const clsTaskType &taskType)
{
    ProgramState &s = m_c.state;
    GridArray &rows = m_c.rows();
    const CtGridCols &cols = m_c.cols();
    try {
        QStringList names, sqlValues;
        QVariantList values;
        QString pin;
        const QString role = m_c.text(row, cols.Role);
        for (int i = 0; i < m_c.task.columns.size() && i < rows.ColumnCount(); ++i) {
            const FieldDefinitionPtr &field = m_c.task.columns.at(i).field;
            if (!field || field->ColumnName().compare(s.colParcelID, Qt::CaseInsensitive) == 0)
                continue;
            const QString cell = m_c.text(row, i);
            if (cell.isEmpty())
                continue;
            if (i == cols.Active && role == CtRowRole::Pivot) {
                sqlValues << "?";
                values << QString(Code(ParcelActive::No));
            } else {
                sqlValues << valueOf(*field, cell, values);
                if (field->ColumnName().compare(s.colPin, Qt::CaseInsensitive) == 0)
                    pin = cell;
            }
            names << m_sql.Quoted(field->ColumnName());
        }
        // The number was checked when it was typed; another clerk may have
        // written it since. A condominium header of an ADD task may take a
        // number the register holds, as when it was typed.
        const bool condoHeader = taskType.ID == s.addTaskTypeID && role == CtRowRole::CondoChild;
        if (!condoHeader && !pin.isEmpty() && !pinIsFree(pin))
            return false;
        const QString insert = m_sql.Convert(m_sql.Filled("INSERT INTO {tblParcels}(") + names.join(',') +
                                             ") VALUES (" + sqlValues.join(',') + ")");
        if (m_c.rerun(m_sql, insert, values).numRowsAffected() != 1)
            throw DatabaseError(ErrorNumber::InsertFailed, "Inserting parcels record failed.", insert);
        const QString readBack = m_sql.Statement("SELECT MAX({colParcelID}) AS [LASTPARCELID],{colPin}"
                                                 " FROM {tblParcels} WHERE {colPin} = ? GROUP BY {colPin}");
        qint64 id = 0;
        {
            QSqlQuery &read = m_c.rerun(m_sql, readBack, {pin});
            const bool found = QueryRows::Next(read);
            if (found)
                id = s.sqlDialect->VariantToText(read.value(0)).toLongLong();
            read.finish();
            if (!found)
                throw DatabaseError(ErrorNumber::InsertFailed,
                                    "Unable to retrieve record ID following successful insertion.", readBack);
        }
        rows.SetValue(row, cols.ParcelID, id);
        m_c.writtenParcels.insert(long(id));
        if (taskType.ID == s.addCondoTaskTypeID && role == CtRowRole::CondoChild &&
            m_c.number(row, cols.ParcelType) == 1)
            for (int r = 0; r < rows.Count(); ++r)
                if (m_c.text(r, cols.Role) == CtRowRole::Child && m_c.number(r, cols.ParcelType) == 2) {
                    if (cols.ParentID >= 0)
                        rows.SetValue(r, cols.ParentID, id);
                    if (cols.ParentPin >= 0)
                        rows.SetValue(r, cols.ParentPin, m_c.text(row, cols.Pin));
                }
        if (cols.Dirty >= 0)
            rows.SetValue(row, cols.Dirty, false);
        return true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(s, e, ErrorText::Kind::Function, "frmStart.ctInsertMasterRecord");
        return false;
    }
}
