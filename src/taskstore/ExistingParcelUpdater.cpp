/*
 * Compares the cells the clerk edited with what the register holds now and writes the differences,
 * one UPDATE per parcel. AskMapEdits has to run first, as it leaves its answer in the context's
 * mapEditable, which the update reads. The update then works in two passes: rowChanges collects
 * the changes and conflicts of the rows, and only when there is no conflict does write run the
 * statements. The shared TaskCommitContext carries the grid, the cells to be read again and the
 * ids of the parcels written. Nothing here rolls back, so after a false result the caller must end
 * the transaction.
 */
#include "taskstore/ExistingParcelUpdater.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/MapLinkMessage.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/sql/HeldRow.h"
#include "base/sql/modSQL.h"
#include "maintenance/ParcelUpdateValues.h"
#include "platform/db/QueryRows.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/system/ProgramError.h"
#include "platform/linking/MapReplyStatus.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace {

} // namespace

ExistingParcelUpdater::ExistingParcelUpdater(TaskCommitContext &context) : m_c(context), m_sql(context.state)
{
}

bool ExistingParcelUpdater::linked(int row) const
{
    const QString status = m_c.text(row, m_c.cols().Status);
    return IsLinked(status);
}

// Decides whether a row's edits go to the register at all. Header rows, surviving parents, rows
// without a parcel id and rows not marked dirty are left out in every mode. After that the
// transaction type decides: AddNew leaves out add, delete and link rows, Edit leaves out delete
// and link rows, and AddExisting takes what remains.
bool ExistingParcelUpdater::saved(int row, int taskMode) const
{
    const ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    const QString role = m_c.text(row, cols.Role);
    if (role == CtRowRole::Header || role == CtRowRole::SurvivingParent ||
        m_c.text(row, cols.ParcelID).isEmpty())
        return false;
    // The index is tested before the cell is read; with a negative Dirty index no row counts as
    // saved.
    if (cols.Dirty < 0 || !m_c.rows().Value(row, cols.Dirty).toBool())
        return false;
    const long trans = m_c.number(row, cols.Transaction);
    switch (static_cast<TaskMode>(taskMode)) {
    case TaskMode::AddNew:
        return trans != s.addTransTypeID && trans != s.deleteTransTypeID && trans != s.linkTransTypeID;
    case TaskMode::AddExisting:
        return true;
    case TaskMode::Edit:
        return trans != s.deleteTransTypeID && trans != s.linkTransTypeID;
    default:
        return false;
    }
}

// Tells what the builder did by the length of the two lists before and after the call. If the
// assignment list has not grown, nothing is recorded, so write will not look for a value that was
// never sent.
void ExistingParcelUpdater::addChange(const FieldDefinition &field, const QString &column,
                                      const QString &text, const QVariant &before, Edits &edits) const
{
    const qsizetype assigned = edits.setList.size();
    const qsizetype bound = edits.values.size();
    // Each assignment begins with a comma, which is why update drops the first character of the
    // finished list: ",a=?,b=?" becomes "a=?,b=?". The order of values must follow the order of
    // the placeholders.
    ParcelUpdateValues::BuildSqlUpdateFieldsList(m_c.state, field, text, edits.setList, edits.values);
    if (edits.setList.size() == assigned)
        return;
    const QString caption = field.Caption().isEmpty() ? column : field.Caption();
    edits.written.append(
        {column, caption, edits.values.size() > bound ? edits.values.last() : QVariant(), before});
}

// The result is compared with the text the page read, so it has to be formed the same way: PINs go
// through their own conversion, and a null becomes NullText and so stays distinct from an empty
// text.
QString ExistingParcelUpdater::registerText(int column, const QVariant &value) const
{
    if (value.isNull())
        return QString(NullText);
    const SqlDialect &dialect = *m_c.state.sqlDialect;
    return column == m_c.cols().Pin ? dialect.PinToText(value) : dialect.VariantToText(value);
}

QString ExistingParcelUpdater::GoneMessage(const QStringList &pins)
{
    if (pins.size() == 1)
        return "The parcel " + pins.first() +
               " no longer exists in the register.\r\nThe task was not written.";
    return "The parcels " + pins.join(", ") +
           " no longer exist in the register.\r\nThe task was not written.";
}

// Works in three steps: collect the distinct parcel ids of the grid, ask the register which of
// them exist, and name the rest by PIN.
bool ExistingParcelUpdater::ParcelsStillThere(bool held)
{
    const CtGridCols &cols = m_c.cols();
    QList<qint64> ids;
    QHash<qint64, QString> pins;
    for (int r = 0; r < m_c.rows().Count(); ++r) {
        if (m_c.text(r, cols.Role) == CtRowRole::Header)
            continue;
        // A cell that is blank, not a whole number or not above zero names no register parcel and
        // is passed over without a message. An id that occurs twice is taken once, with the PIN of
        // its first row: "17", "17" and "" give the single id 17.
        bool whole = false;
        const qint64 id = m_c.text(r, cols.ParcelID).trimmed().toLongLong(&whole);
        if (!whole || id <= 0 || pins.contains(id))
            continue;
        ids << id;
        pins.insert(id, m_c.text(r, cols.Pin));
    }
    // Without ids there is nothing to miss, and the IN list below would be empty, which is not
    // valid SQL in many databases.
    if (ids.isEmpty())
        return true;
    QSet<qint64> there;
    if (held) {
        const QHash<qint64, HeldRecord> records = HeldRow::ParcelRecords(m_c.state, ids);
        for (auto record = records.cbegin(); record != records.cend(); ++record)
            there.insert(record.key());
    } else {
        for (const QList<qint64> &chunk : HeldRow::Chunks(ids)) {
            const QString sql = m_sql.Convert(m_sql.Filled("SELECT {colParcelID} FROM {tblParcels} WHERE "
                                                           "{colParcelID} IN (") +
                                              ProjectSql::IdList(chunk) + ")");
            QSqlQuery rows = m_sql.Select(sql);
            ProjectSql::WhileReading(sql, [&] {
                while (QueryRows::Next(rows))
                    there.insert(rows.value(0).toLongLong());
            });
        }
    }
    // Going through ids rather than the set keeps the order of the page: with 17, 18 and 21 asked
    // for and 17 and 21 found, the warning names the PIN of 18.
    QStringList gone;
    for (qint64 id : ids)
        if (!there.contains(id))
            gone << pins.value(id);
    if (gone.isEmpty())
        return true;
    modMessaging::ShowWarning(m_c.state, GoneMessage(gone));
    return false;
}

QString ExistingParcelUpdater::ChangedMeanwhileMessage(const QStringList &fieldLines, const QString &command)
{
    return "Another command or clerk has changed a parcel of this task since the page read it. The task was "
           "not written.\r\n" +
           fieldLines.join("\r\n") + "\r\nYour values are still on the page; " + command +
           " again writes them over these.";
}

QString ExistingParcelUpdater::NotEditableQuestion()
{
    return "Unable to update the parcel layer(s), because they are currently not editable.  It is highly "
           "recommended for the parcel layers to be editable.\r\nDo you want to continue creating the task "
           "without "
           "the parcel layers being editable?";
}

// Turns exceptions into a report and false. Ids are appended to changedIds while the rows are
// compared, before anything is written, so the list may be filled even when false comes back; use
// it only after true.
bool ExistingParcelUpdater::UpdateExistingParcels(int taskMode, const clsTaskType &taskType,
                                                  QList<qint64> &changedIds)
{
    try {
        return update(taskMode, taskType, changedIds);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, ErrorText::Kind::Function, "frmStart.UpdateExistingParcels");
        return false;
    }
}

bool ExistingParcelUpdater::AskMapEdits(int taskMode)
{
    // Reset first, so that an answer from an earlier commit cannot survive the early return or an
    // error.
    m_c.mapEditable = false;
    if (taskMode == TaskMode::Delete)
        return true;
    try {
        // A question standing inside the transaction would hold the register
        // for the clerk's answer: it is asked before.
        const int columnCount = qMin<int>(m_c.task.columns.size(), m_c.rows().ColumnCount());
        m_c.mapEditable = mapEditable(columnCount);
        // The question appears only if the map refuses edits and a map attribute of a linked row
        // really differs; otherwise the clerk has nothing to decide.
        if (m_c.mapEditable || !mapAttributeEdited(taskMode, columnCount))
            return true;
        return modMessaging::AskYesNo(m_c.state, NotEditableQuestion(), "Confirm");
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, ErrorText::Kind::Function, "frmStart.UpdateExistingParcels");
        return false;
    }
}

bool ExistingParcelUpdater::mapAttributeEdited(int taskMode, int columnCount) const
{
    const QList<ComposedTaskColumn> &columns = m_c.task.columns;
    for (int r = 0; r < m_c.rows().Count(); ++r) {
        if (!saved(r, taskMode) || !linked(r))
            continue;
        // EditedCells gives, per column, the value the page read. The present text is compared
        // with it, so a cell changed from "12" to "14" and back to "12" does not count as edited.
        const QHash<int, QVariant> edited = m_c.rows().EditedCells(r);
        for (int i = 0; i < columnCount; ++i)
            if (columns[i].field && columns[i].field->IsMapAttribute() && edited.contains(i) &&
                m_c.text(r, i) != m_c.state.sqlDialect->VariantToText(edited.value(i)))
                return true;
    }
    return false;
}

// Returns false without sending anything when there is no linking model, or when no dirty linked
// row has a visible map attribute. False therefore does not mean that the map refused, which is
// why AskMapEdits goes on to check for real edits. When several cells qualify, the last reply
// counts.
bool ExistingParcelUpdater::mapEditable(int columnCount)
{
    const CtGridCols &cols = m_c.cols();
    GridArray &rows = m_c.rows();
    const QList<ComposedTaskColumn> &columns = m_c.task.columns;
    bool editable = false;
    if (m_c.linkingModel() == 0)
        return editable;
    for (int r = 0; r < rows.Count(); ++r) {
        if (m_c.text(r, cols.ParcelID).isEmpty() || cols.Dirty < 0 || !rows.Value(r, cols.Dirty).toBool() ||
            !linked(r))
            continue;
        for (int i = 0; i < columnCount; ++i)
            if (columns[i].visible && columns[i].field && columns[i].field->IsMapAttribute() &&
                m_c.mapConnected()) {
                m_c.sendToMRLWait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit);
                editable = m_c.replyStatus() == MapReplyStatus::Editable;
            }
    }
    return editable;
}

void ExistingParcelUpdater::giveUnitsTheirParent(const clsTaskType &taskType)
{
    const ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    GridArray &rows = m_c.rows();
    // The second operand keeps a task type id of zero from matching a setting that is zero too.
    if (!(taskType.ID == s.addCondoUnitsTaskTypeID && s.addCondoUnitsTaskTypeID))
        return;
    // The first row of parcel type 1 supplies the parent id and PIN for every child row of type 2,
    // whether it stands above or below; later rows of type 1 are not looked at.
    for (int r = 0; r < rows.Count(); ++r)
        if (m_c.number(r, cols.ParcelType) == 1) {
            const qint64 parentId = m_c.number(r, cols.ParcelID);
            const QString parentPin = m_c.text(r, cols.Pin);
            for (int u = 0; u < rows.Count(); ++u)
                if (m_c.text(u, cols.Role) == CtRowRole::Child && m_c.number(u, cols.ParcelType) == 2) {
                    if (cols.ParentID >= 0)
                        rows.SetValue(u, cols.ParentID, parentId);
                    if (cols.ParentPin >= 0)
                        rows.SetValue(u, cols.ParentPin, parentPin);
                }
            return;
        }
}

// Weighs three values per cell: the one the page read, the one in the grid and the one in the
// register now. Read "12", grid "14", register "12": 14 is written. Read "12", grid "14", register
// "13": a conflict is noted. Read "12", grid "12": the cell is skipped, whatever the register
// holds.
bool ExistingParcelUpdater::rowChanges(int row, qint64 id, const QSqlRecord &record, Edits &edits,
                                       QList<qint64> &changedIds)
{
    const QList<ComposedTaskColumn> &columns = m_c.task.columns;
    const int columnCount = qMin<int>(columns.size(), m_c.rows().ColumnCount());
    const bool isLinked = linked(row);
    const QHash<int, QVariant> edited = m_c.rows().EditedCells(row);
    for (int i = 0; i < columnCount; ++i) {
        const FieldDefinitionPtr &field = columns[i].field;
        // Only a cell the user edited is written; the others keep whatever
        // the register holds now.
        if (!field || !edited.contains(i))
            continue;
        const QString column = columns[i].dataField.isEmpty() ? field->ColumnName() : columns[i].dataField;
        // The record also serves as the list of real columns: a grid column the parcel table lacks
        // gives -1 and is passed over.
        const int at = record.indexOf(column);
        // The modification date is the commit's own stamp.
        if (at < 0 || column.compare(m_c.state.colModDate, Qt::CaseInsensitive) == 0)
            continue;
        const QString readText = m_c.state.sqlDialect->VariantToText(edited.value(i));
        const QString gridText = m_c.text(row, i);
        if (gridText == readText)
            continue;
        const QVariant dbValue = record.value(at);
        const QString dbText = registerText(i, dbValue);
        // The page shows a Null of a masked field as an empty cell.
        if (dbText != readText && !(dbValue.isNull() && readText.isEmpty())) {
            const QString caption = field->Caption().isEmpty() ? column : field->Caption();
            edits.changedMeanwhile << caption + " of " + m_c.text(row, m_c.cols().Pin) + " is now " +
                                          (dbValue.isNull() ? QString(NullText) : "\"" + dbText + "\"") + ".";
            // Keeps the register's present value for this cell in the context. The loop then goes
            // on, so that one warning can name all the conflicts of the row.
            m_c.readAgain.append({row, i, dbValue.isNull() ? QVariant(QString(NullText)) : QVariant(dbText)});
            continue;
        }
        if (!isLinked) {
            addChange(*field, column, gridText, dbValue, edits);
        } else if (field->IsMapAttribute() && !edits.editable) {
            // The clerk chose to go on without it before the transaction.
            edits.skipped = true;
        } else {
            // Runs once per changed map attribute, so a parcel with two of them puts its id into
            // the list twice.
            if (field->IsMapAttribute())
                changedIds << id;
            addChange(*field, column, gridText, dbValue, edits);
        }
    }
    return true;
}

bool ExistingParcelUpdater::write(const Update &update)
{
    ProgramState &s = m_c.state;
    // A parcel deleted after it was read changes no row and cannot be read:
    // the task is not written. A row that is there and changed nothing was
    // kept by a trigger, which the read back below tells.
    if (!HeldRow::Found(s, m_sql.Change(update.sql, update.values), "{tblParcels}", "{colParcelID}",
                        update.id)) {
        modMessaging::ShowWarning(s, GoneMessage(update.pin));
        return false;
    }
    // Each value written must be what the parcel holds now; one the parcel
    // still holds as before was kept by a rule of the register. A value the
    // rule made another of (rounded) was taken.
    QStringList kept;
    // Read at the first value that does not match and then reused, so a parcel whose values all
    // arrived costs no extra read.
    QSqlRecord now;
    for (const Written &w : update.written) {
        if (HeldRow::Holds(s, "{tblParcels}", "{colParcelID}", update.id, m_sql.Quoted(w.column), w.value))
            continue;
        if (now.isEmpty())
            now = HeldRow::ParcelRecord(s, update.id);
        // Example: 12.345 was written over 10. If the parcel now holds 12.35, the register rounded
        // it and the value passes; if it still holds 10, the field is listed as kept. Nullness is
        // compared separately, because a null and an empty text can give the same text.
        const QVariant value = now.value(w.column);
        const SqlDialect &dialect = *s.sqlDialect;
        if (value.isNull() == w.before.isNull() &&
            dialect.VariantToText(value) == dialect.VariantToText(w.before))
            kept << w.caption + " is still " +
                        (value.isNull() ? QString(NullText) : "\"" + dialect.VariantToText(value) + "\"") +
                        ".";
    }
    if (kept.isEmpty())
        return true;
    modMessaging::ShowWarning(s, HeldRow::KeptText("the parcel " + update.pin, kept) +
                                     "\r\nThe task was not written.");
    return false;
}

// The first pass over the rows only reads, compares and builds statements; the second executes
// them. In each statement the modification date and the parcel id are bound last, after the field
// values, to match the end of the SQL.
bool ExistingParcelUpdater::update(int taskMode, const clsTaskType &taskType, QList<qint64> &changedIds)
{
    if (taskMode == TaskMode::Delete)
        return true;
    ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    GridArray &rows = m_c.rows();
    Edits edits;
    edits.editable = m_c.mapEditable;
    const QVariant modDate = modSQL::ModDateValue(s);
    // Done before the rows are compared, so the parent values set here are already in the grid
    // when rowChanges reads it.
    giveUnitsTheirParent(taskType);
    QList<Update> updates;
    QList<qint64> transfer;
    QStringList changedMeanwhile;
    // Drops the cells noted by an earlier, refused attempt.
    m_c.readAgain.clear();
    for (int r = 0; r < rows.Count(); ++r) {
        // Stands before the saved test on purpose of order: a linked surviving child is
        // transferred even if none of its cells was edited.
        if (m_c.text(r, cols.Role) == CtRowRole::SurvivingChild && linked(r))
            transfer << qint64(m_c.number(r, cols.ParcelID));
        if (!saved(r, taskMode))
            continue;
        bool whole = false;
        const qint64 id = m_c.text(r, cols.ParcelID).trimmed().toLongLong(&whole);
        // Stricter than ParcelsStillThere, which passes over such an id: here the row has edits to
        // save, so the error goes up to UpdateExistingParcels and ends the command.
        if (!whole)
            throw ProgramError(ErrorNumber::TypeMismatch);
        // Held until the commit ends: what is compared below is what the
        // update finds.
        const QSqlRecord record = HeldRow::ParcelRecord(s, id);
        if (record.isEmpty()) {
            // The parcel was deleted since the page showed it.
            modMessaging::ShowWarning(s, GoneMessage(m_c.text(r, cols.Pin)));
            return false;
        }
        // Only the lists belonging to one row are emptied. The flags editable and skipped hold for
        // the whole command and must outlive the row.
        edits.setList.clear();
        edits.values.clear();
        edits.written.clear();
        edits.changedMeanwhile.clear();
        if (!rowChanges(r, id, record, edits, changedIds))
            return false;
        changedMeanwhile << edits.changedMeanwhile;
        // The modification date is the commit's own stamp, never a column
        // the page wrote.
        if (!edits.setList.isEmpty())
            updates.append({id, m_c.text(r, cols.Pin),
                            m_sql.Convert(m_sql.Filled("UPDATE {tblParcels} SET ") + edits.setList.mid(1) +
                                          m_sql.Filled(",{colModDate}=? WHERE {colParcelID}=?")),
                            edits.values + QVariantList{modDate, id}, edits.written});
    }
    // Checked after all rows and before the first write, so a conflict in the last row still stops
    // the first row's update, and the clerk sees every conflict in one warning.
    if (!changedMeanwhile.isEmpty()) {
        // The caption tells the clerk which command to repeat; "Create Task" stands in when the
        // hold names no holder.
        const QString holder = s.registerHold->Holder();
        modMessaging::ShowWarning(
            s,
            ChangedMeanwhileMessage(changedMeanwhile,
                                    holder.isEmpty() ? QStringLiteral("Create Task") : holder),
            QStringLiteral("Parcel Changed"));
        return false;
    }
    if (edits.skipped)
        m_c.chrome.SetPanelText(4, "Unable to update the parcel layers on the map.");
    // Stops at the first parcel that fails. Updates already run for earlier parcels, and their ids
    // in writtenParcels, stay as they are, so only the end of the surrounding transaction can take
    // the rows back.
    for (const Update &update : updates) {
        if (!write(update))
            return false;
        m_c.writtenParcels.insert(long(update.id));
    }
    // Reached only when every parcel was written. The map is told to transfer attributes if there
    // is a linking model, a master linking is set and at least one linked surviving child was
    // found.
    if (m_c.linkingModel() != 0 && !s.linkingModel->TransferToMasterLinking().isEmpty() &&
        !transfer.isEmpty())
        m_c.sendToMRL(MapLinkMessage::TransferFeatureAttributes(transfer));
    return true;
}
