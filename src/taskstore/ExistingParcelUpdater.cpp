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

bool ExistingParcelUpdater::saved(int row, int taskMode) const
{
    const ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    const QString role = m_c.text(row, cols.Role);
    if (role == CtRowRole::Header || role == CtRowRole::SurvivingParent ||
        m_c.text(row, cols.ParcelID).isEmpty())
        return false;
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

void ExistingParcelUpdater::addChange(const FieldDefinition &field, const QString &, const QString &text,
                                      QString &setList, QVariantList &values) const
{
    ParcelUpdateValues::BuildSqlUpdateFieldsList(m_c.state, field, text, setList, values);
}

QString ExistingParcelUpdater::GoneMessage(const QString &pin)
{
    return "The parcel " + pin + " no longer exists in the register.\r\nThe task was not written.";
}

QString ExistingParcelUpdater::NotEditableQuestion()
{
    return "Unable to update the parcel layer(s), because they are currently not editable.  It is highly "
           "recommended for the parcel layers to be editable.\r\nDo you want to continue creating the task "
           "without "
           "the parcel layers being editable?";
}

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
    if (!(taskType.ID == s.addCondoUnitsTaskTypeID && s.addCondoUnitsTaskTypeID))
        return;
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

std::optional<QSqlRecord> ExistingParcelUpdater::parcelRecord(qint64 id)
{
    QSqlQuery read = m_sql.Select(m_sql.Statement("SELECT * FROM {tblParcels} WHERE {colParcelID}=?"), {id});
    if (!QueryRows::Next(read))
        return std::nullopt;
    return read.record();
}

bool ExistingParcelUpdater::rowChanges(int row, qint64 id, const QSqlRecord &record, Edits &edits,
                                       QList<qint64> &changedIds)
{
    const ProgramState &s = m_c.state;
    const QList<ComposedTaskColumn> &columns = m_c.task.columns;
    const int columnCount = qMin<int>(columns.size(), m_c.rows().ColumnCount());
    const bool isLinked = linked(row);
    for (int i = 0; i < columnCount; ++i) {
        const FieldDefinitionPtr &field = columns[i].field;
        if (!field)
            continue;
        const QString column = columns[i].dataField.isEmpty() ? field->ColumnName() : columns[i].dataField;
        const int at = record.indexOf(column);
        if (at < 0)
            continue;
        const QVariant dbValue = record.value(at);
        const QString dbText = dbValue.isNull() ? QString(NullText) : s.sqlDialect->VariantToText(dbValue);
        const QString gridText = m_c.text(row, i);
        if (dbText == gridText)
            continue;
        if (!isLinked) {
            addChange(*field, column, gridText, edits.setList, edits.values);
        } else if (field->IsMapAttribute() && !edits.editable) {
            if (!edits.asked && !modMessaging::AskYesNo(m_c.state, NotEditableQuestion(), "Confirm"))
                return false;
            edits.asked = true;
        } else {
            if (field->IsMapAttribute())
                changedIds << id;
            addChange(*field, column, gridText, edits.setList, edits.values);
        }
    }
    return true;
}

bool ExistingParcelUpdater::update(int taskMode, const clsTaskType &taskType, QList<qint64> &changedIds)
{
    if (taskMode == TaskMode::Delete)
        return true;
    ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    GridArray &rows = m_c.rows();
    Edits edits;
    edits.editable = mapEditable(qMin<int>(m_c.task.columns.size(), rows.ColumnCount()));
    const QVariant modDate = modSQL::ModDateValue(s);
    giveUnitsTheirParent(taskType);
    struct Update {
        qint64 id;
        QString pin;
        QString sql;
        QVariantList values;
    };
    QList<Update> updates;
    QList<qint64> transfer;
    for (int r = 0; r < rows.Count(); ++r) {
        if (m_c.text(r, cols.Role) == CtRowRole::SurvivingChild && linked(r))
            transfer << qint64(m_c.number(r, cols.ParcelID));
        if (!saved(r, taskMode))
            continue;
        bool whole = false;
        const qint64 id = m_c.text(r, cols.ParcelID).trimmed().toLongLong(&whole);
        if (!whole)
            throw ProgramError(ErrorNumber::TypeMismatch);
        const std::optional<QSqlRecord> record = parcelRecord(id);
        if (!record) {
            // The parcel was deleted since the page showed it.
            modMessaging::ShowWarning(s, GoneMessage(m_c.text(r, cols.Pin)));
            return false;
        }
        edits.setList.clear();
        edits.values.clear();
        if (!rowChanges(r, id, *record, edits, changedIds))
            return false;
        if (!edits.setList.isEmpty())
            updates.append({id, m_c.text(r, cols.Pin),
                            m_sql.Convert(m_sql.Filled("UPDATE {tblParcels} SET ") + edits.setList.mid(1) +
                                          m_sql.Filled(",{colModDate}=? WHERE {colParcelID}=?")),
                            edits.values + QVariantList{modDate, id}});
    }
    if (edits.asked)
        m_c.chrome.SetPanelText(4, "Unable to update the parcel layers on the map.");
    for (const Update &update : updates) {
        // A parcel deleted after it was read changes no row and cannot be
        // read: the task is not written. A row that is there changed nothing
        // because a trigger kept it as it was.
        if (!HeldRow::Found(s, m_sql.Change(update.sql, update.values), "{tblParcels}", "{colParcelID}",
                            update.id)) {
            modMessaging::ShowWarning(s, GoneMessage(update.pin));
            return false;
        }
    }
    if (m_c.linkingModel() != 0 && !s.linkingModel->TransferToMasterLinking().isEmpty() &&
        !transfer.isEmpty())
        m_c.sendToMRL(MapLinkMessage::TransferFeatureAttributes(transfer));
    return true;
}
