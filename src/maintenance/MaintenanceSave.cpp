#include "maintenance/MaintenanceSave.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/MapLinkMessage.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/sql/HeldRow.h"
#include "base/sql/modSQL.h"
#include "base/services/MainChrome.h"
#include "base/services/MapLinkServices.h"
#include "base/services/OutsideDataServices.h"
#include "maintenance/ParcelRowReader.h"
#include "maintenance/ParcelUpdateValues.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/linking/LinkingModel.h"
#include "platform/system/ProgramError.h"
#include "platform/db/TransactionGuard.h"
#include "platform/ui/HeldMessages.h"
#include "platform/linking/MapReplyStatus.h"

#include <QSqlQuery>

namespace {

// A comparison copy as read, bound to compare with the column in the same
// form again. Where the copy is the driver's value (a database that compares
// the column itself), dates and times go as the ISO text every database
// reads back into its own type; other values as the driver gave them.
QVariant comparableReadValue(const QVariant &read)
{
    switch (read.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime when = read.toDateTime();
        return when.toString(when.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return read.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return read.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return read;
    }
}

} // namespace

MaintenanceSave::MaintenanceSave(ProgramState &state, const MainChrome &chrome, const ServicePeers &peers,
                                 const void *writer)
    : m_state(state), m_chrome(chrome), m_peers(peers), m_sql(state), m_writer(writer)
{
}

QString MaintenanceSave::AllSkippedMessage(const QString &productTitle)
{
    return "All of the fields being edited are linked to the map and will not be saved because " +
           productTitle + " is either not connected to " + productTitle +
           " Listener OR the parcel layers are not editable.";
}

QString MaintenanceSave::SomeSkippedQuestion(const QString &productTitle)
{
    return "Some of the fields being edited are linked to the map and will not be saved because " +
           productTitle + " is either not connected to " + productTitle +
           " Listener OR the parcel layers are not editable.\r\nDo you want to continue saving the fields "
           "not "
           "linked to the map?";
}

QString MaintenanceSave::ChangedByText(const QStringList &changedBy)
{
    QStringList quoted;
    for (const QString &command : changedBy)
        quoted << (command.isEmpty() ? QStringLiteral("another command") : "\"" + command + "\"");
    return quoted.isEmpty() ? QStringLiteral("Another user") : quoted.join(QStringLiteral(", "));
}

QString MaintenanceSave::ChangedMeanwhileMessage(const QStringList &fieldLines, const QStringList &changedBy)
{
    QString text = ChangedByText(changedBy) +
                   QStringLiteral(" has changed this parcel since it was shown here. Nothing was saved.");
    for (const QString &line : fieldLines)
        text += QStringLiteral("\r\n") + line;
    return text + QStringLiteral("\r\nYour changes are still on the page; save again to write them.");
}

bool MaintenanceSave::mapQuestionWaits()
{
    // The save asks the map whenever it may; it cannot wait its turn inside
    // another command's wait, which runs it.
    const LinkingModel *model = m_state.linkingModel.get();
    if (!model || model->Model() == 0 || !m_peers.mapLink || !m_peers.mapLink->IsConnected())
        return false;
    const QString waiting = m_peers.mapLink->WaitingQuestion();
    if (waiting.isEmpty())
        return false;
    modMessaging::ShowInfo(m_state, MapLinkServices::QuestionWaitingText(waiting));
    return true;
}

bool MaintenanceSave::mapEditable()
{
    const LinkingModel *model = m_state.linkingModel.get();
    if (!model || model->Model() == 0 || !m_peers.mapLink || !m_peers.mapLink->IsConnected())
        return false;
    m_peers.mapLink->SendToMRLWait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit, QString(),
                                   QStringLiteral("Save"));
    return model->ReplyStatus() == MapReplyStatus::Editable;
}

MaintenanceSave::Outcome MaintenanceSave::Save(qint64 parcelId, bool linked,
                                               const QList<MaintenanceField> &fields)
{
    m_leftOut.clear();
    try {
        if (mapQuestionWaits() || refused(fields))
            return Outcome::Failed;
        const bool editable = mapEditable();
        bool mapFieldWritten = false;
        bool mapFieldSkipped = false;
        QString setList;
        QVariantList values;
        QList<const MaintenanceField *> written;
        QVariantList writtenValues;
        for (const MaintenanceField &f : fields) {
            // Only what the user changed is written: a value a view could not
            // show is never written back as what it shows.
            if (!f.field || !f.edited || f.stored == f.shown)
                continue;
            if (linked && f.field->IsMapAttribute()) {
                if (!editable) {
                    mapFieldSkipped = true;
                    m_leftOut << f.field->ColumnName();
                    continue;
                }
                mapFieldWritten = true;
            }
            const qsizetype before = setList.size();
            const qsizetype bound = values.size();
            ParcelUpdateValues::BuildSqlUpdateFieldsList(m_state, *f.field, f.shown, setList, values);
            if (setList.size() != before) {
                written << &f;
                writtenValues << (values.size() > bound ? values.last() : QVariant());
            } else {
                m_leftOut << f.field->ColumnName();
            }
        }
        if (setList.isEmpty()) {
            if (mapFieldSkipped)
                modMessaging::ShowInfo(m_state, AllSkippedMessage(m_state.productTitle));
            return Outcome::Unchanged;
        }
        if (mapFieldSkipped &&
            !modMessaging::AskYesNo(m_state, SomeSkippedQuestion(m_state.productTitle), "Confirm Update"))
            return Outcome::Declined;
        const Outcome outcome = write(parcelId, setList.mid(1), values, written, writtenValues);
        if (outcome != Outcome::Written)
            return outcome;
        m_state.registerWrites->AnnounceParcels({long(parcelId)}, QStringLiteral("Save"), m_writer);
        announce(parcelId, mapFieldWritten);
        return Outcome::Written;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdMaintSave_Click");
        return Outcome::Failed;
    }
}

bool MaintenanceSave::refused(const QList<MaintenanceField> &fields)
{
    // A value its column cannot hold is never cut, rounded or dropped on the
    // way: the user is told and keeps the edits on the page.
    QStringList messages;
    for (const MaintenanceField &f : fields) {
        if (!f.field || !f.edited || f.stored == f.shown)
            continue;
        const QString refusal = ParcelUpdateValues::Refusal(*f.field, f.shown);
        if (!refusal.isEmpty())
            messages << refusal;
    }
    if (messages.isEmpty())
        return false;
    modMessaging::ShowWarning(m_state, messages.join(QStringLiteral("\r\n")),
                              QStringLiteral("Invalid Value"));
    return true;
}

MaintenanceSave::Outcome MaintenanceSave::write(qint64 parcelId, const QString &setList,
                                                const QVariantList &values,
                                                const QList<const MaintenanceField *> &expected,
                                                const QVariantList &expectedValues)
{
    // Each written field that carries the copy read must still hold it,
    // compared in the database's own form: a copy read as Null still Null,
    // any other still equal.
    QString condition;
    QVariantList conditionValues;
    for (const MaintenanceField *f : expected) {
        if (!f->read)
            continue;
        const QString column = m_sql.Compared(f->field->ColumnName());
        if (f->read->isNull()) {
            condition += " AND " + column + " IS NULL";
        } else {
            condition += " AND " + column + "=?";
            conditionValues << comparableReadValue(*f->read);
        }
    }
    const QString sql = m_sql.Convert(m_sql.Filled("UPDATE {tblParcels} SET ") + setList +
                                      m_sql.Filled(", {colModDate}=? WHERE {colParcelID}=?") + condition);
    // A refusal is shown once the transaction has rolled back: its box
    // would hold the parcel (on SQLite the one writer's lock) for the clerk.
    HeldMessages held(m_state.prompter);
    TransactionGuard transaction(m_state.adoConnection, m_state.databaseType);
    const QVariantList bound = QVariantList(values)
                               << modSQL::ModDateValue(m_state) << QVariant(parcelId) << conditionValues;
    int count = m_sql.Change(sql, bound);
    if (count == 0) {
        // No row changed says nothing alone: a trigger may skip an update
        // that changes nothing (another spelling of the stored value within
        // the second of the row's last change). The row decides, held until
        // the transaction ends: gone when it cannot be read (Gone is thrown),
        // another clerk's when the edited fields no longer hold what was
        // read. Else the update runs again on the held row, which it finds
        // as the clerk was shown it.
        HeldRow::Parcel(m_state, parcelId);
        if (!HeldRow::Found(m_state, 0, "{tblParcels}", "{colParcelID}", parcelId, condition,
                            conditionValues)) {
            m_current = ParcelRowReader::Read(m_state, parcelId);
            showChanged(expected);
            return Outcome::Changed;
        }
        // Written now, or kept as it was by the trigger.
        m_sql.Change(sql, bound);
        count = 1;
    }
    if (count != 1)
        throw DatabaseError(ErrorNumber::Unnumbered,
                            QString::number(count) + " parcel rows were changed in place of one.", sql);
    if (kept(parcelId, expected, expectedValues))
        return Outcome::Failed;
    transaction.Commit();
    return Outcome::Written;
}

bool MaintenanceSave::kept(qint64 parcelId, const QList<const MaintenanceField *> &written,
                           const QVariantList &values)
{
    // What was written is read back: a rule of the register (a trigger) may
    // take the update and keep the row as it was, whatever row count it
    // gives. A field that does not hold the value written while it still
    // holds the copy read was kept; one the rule made another value of
    // (rounded) was taken.
    QStringList lines;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const MaintenanceField *f = written[i];
        const QString column = m_sql.Quoted(f->field->ColumnName());
        if (!f->read || HeldRow::Holds(m_state, "{tblParcels}", "{colParcelID}", parcelId, column, values[i]))
            continue;
        const QString compared = m_sql.Compared(f->field->ColumnName());
        const bool asRead =
            f->read->isNull()
                ? HeldRow::Holds(m_state, "{tblParcels}", "{colParcelID}", parcelId, compared, QVariant())
                : HeldRow::Holds(m_state, "{tblParcels}", "{colParcelID}", parcelId, compared,
                                 comparableReadValue(*f->read));
        if (!asRead)
            continue;
        const QString name = f->field->Caption().isEmpty() ? f->field->ColumnName() : f->field->Caption();
        lines << name + " is still \"" + f->stored + "\", not \"" + f->shown + "\".";
    }
    if (lines.isEmpty())
        return false;
    modMessaging::ShowWarning(m_state, HeldRow::KeptText(QStringLiteral("this parcel"), lines),
                              QStringLiteral("Not Saved"));
    return true;
}

void MaintenanceSave::showChanged(const QList<const MaintenanceField *> &expected)
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    const auto shown = [&dialect](const QVariant &value) {
        return value.isNull() ? QString(NullText) : "\"" + dialect.VariantToText(value) + "\"";
    };
    QStringList lines;
    for (const MaintenanceField *f : expected) {
        if (!f->read)
            continue;
        const QVariant copy = m_current.compared.Value(0, f->field->ColumnName());
        if (copy.isNull() == f->read->isNull() &&
            dialect.VariantToText(copy) == dialect.VariantToText(*f->read))
            continue;
        const QVariant now = m_current.values.Value(0, f->field->ColumnName());
        const QString name = f->field->Caption().isEmpty() ? f->field->ColumnName() : f->field->Caption();
        lines << name + " is now " + shown(now) + ".";
    }
    modMessaging::ShowWarning(m_state, ChangedMeanwhileMessage(lines, m_changedBy),
                              QStringLiteral("Parcel Changed"));
}

void MaintenanceSave::announce(qint64 parcelId, bool mapFieldWritten)
{
    if (mapFieldWritten && m_peers.mapLink)
        m_peers.mapLink->SendToMRLWait(MapLinkMessage::Update({parcelId}), MapLinkMessage::WaitLimit,
                                       QString(), QStringLiteral("Save"));
    if (m_peers.outsideData && m_chrome.ToolChecked("btnIntegration") && !HasPendingTasks(parcelId))
        m_peers.outsideData->SendAttributeToVendors(QString::number(parcelId), -1, EditParcelEvent);
}

bool MaintenanceSave::HasPendingTasks(qint64 masterId)
{
    try {
        QSqlQuery count =
            m_sql.Select(m_sql.Statement("SELECT COUNT({tblTasks}.{colTasksID}) FROM {tblTasks}"
                                         " INNER JOIN {tblTransactions} ON {tblTasks}.{colTasksID} = "
                                         "{tblTransactions}.{colTransactionsTaskID}"
                                         " WHERE {tblTransactions}.{colTransactionsMasterID} = ?"
                                         " AND {tblTasks}.{colTasksStatus}=?"),
                         {QVariant(masterId), QString(Code(TaskStatus::Open))});
        return QueryRows::Next(count) && count.value(0).toLongLong() > 0;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.HasPendingTasks",
                              {.form = ErrorBoundary::Form::ShortWithQuery});
        return false;
    }
}
