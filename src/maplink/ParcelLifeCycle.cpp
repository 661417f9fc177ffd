/*
 * Retires and un-retires the parcels selected in the grid and builds the messages that report it;
 * deletion is handed on. Retiring first sends linked parcels to the map one by one, and only then
 * touches the register. Both commands then share one path inside a database transaction: parcels
 * whose record changed meanwhile are dropped, earlier transactions closed, the parcel rows updated
 * and checked, and a task written for the parcels that need one. Notifications and the result
 * message follow the commit.
 */
#include "maplink/ParcelLifeCycle.h"

#include "maplink/MapLink.h"
#include "base/text/MapLinkMessage.h"
#include "platform/linking/MapReplyStatus.h"
#include "maplink/ParcelRowValues.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/db/TransactionGuard.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/sql/modSQL.h"
#include "base/sql/JudgedParcels.h"
#include "base/sql/WritableRegister.h"
#include "platform/ui/WaitCursor.h"

#include <utility>

namespace {

const char *const LineBreak = ErrorText::LineBreak;
// The command that asks the map, as the refusal of another's question names it.
const QString RetireCommand = QStringLiteral("Retire");
// The other tool, as its announced writes name it.
const QString UnRetireCommand = QStringLiteral("Unretire");
// Why a parcel read by the grid is no longer as a command judged it.
const QString AlreadyRetired = QStringLiteral("already retired");
const QString AlreadyUnRetired = QStringLiteral("already un-retired");

} // namespace

// The news object belongs to the link and is shared with the recording and deletion helpers, so
// all of them announce through the same one. Only references are kept, so state, link and window
// must outlive this object.
ParcelLifeCycle::ParcelLifeCycle(ProgramState &state, MapLink &link, MapLinkWindow &window)
    : m_state(state), m_sql(state), m_link(link), m_window(window), m_news(link.News()),
      m_recording(state, window, link.News()), m_deletion(state, window, link.News())
{
}

void ParcelLifeCycle::DeletePin()
{
    m_deletion.DeletePin();
}

// ---- Retire

QString ParcelLifeCycle::RemovalQuestion(int failures, int total)
{
    if (total == 1)
        return QString("Unable to remove the parcel to be retired from the map.") + LineBreak +
               "Would you like to retire it anyway?";
    // Numbers are named only for a partial failure. A count of 0 means retireOnMap gave up before
    // sending a parcel, and gets the general wording below. The total includes unlinked parcels,
    // so 2 linked ones failing beside 1 unlinked reads "2 of the 3".
    if (failures != 0 && failures != total)
        return "Unable to remove " + QString::number(failures) + " of the " + QString::number(total) +
               " parcels to be retired from the map." + LineBreak + "Would you like to retire them anyway?";
    return QString("Unable to remove the parcels to be retired from the map.") + LineBreak +
           "Would you like to retire them anyway?";
}

QString ParcelLifeCycle::NamingRetired(const QString &message, const QStringList &pins)
{
    const qsizetype end = message.indexOf(LineBreak);
    const QString named =
        (pins.size() == 1 ? "The parcel retired is " : "The parcels retired are ") + pins.join(", ") + ".";
    if (end < 0)
        return message + LineBreak + named;
    // The tail from mid(end) still begins with its own line break, so the rest of the message
    // stays separated from the inserted sentence.
    return message.left(end) + LineBreak + named + message.mid(end);
}

// Reads the grid's selection afresh and compares whole ids as sets, so the order of the rows and
// repeated ids make no difference.
bool ParcelLifeCycle::shownNow(const QList<ParcelRowValues> &taken)
{
    QSet<qint64> chosen;
    for (const ParcelRowValues &row : ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows()))
        chosen.insert(row.WholeId());
    QSet<qint64> given;
    for (const ParcelRowValues &row : taken)
        given.insert(row.WholeId());
    return chosen == given;
}

QStringList ParcelLifeCycle::pinsOf(const QList<Parcel> &parcels)
{
    QStringList pins;
    for (const Parcel &p : parcels)
        pins << p.pin;
    return pins;
}

// The pending list decides first, then whether a new task holds anything: 1 pending with 4 in the
// task names the parcel left out, while 3 pending with 0 in the task says that none got a task.
QString ParcelLifeCycle::RetireMessage(const QStringList &pending, int taskCount)
{
    if (pending.isEmpty())
        return taskCount == 1 ? "Parcel retired successfully." : "Parcels retired successfully.";
    if (pending.size() == 1) {
        if (taskCount != 0)
            return QString("Parcels retired successfully.") + LineBreak + "The parcel, " + pending.first() +
                   ", was not included in this task because it had an open retire transaction from a "
                   "previous task.";
        return QString("Parcel retired successfully.") + LineBreak +
               "A retire task was not created because the parcel had an open retire transaction from a "
               "previous "
               "task.";
    }
    if (taskCount != 0)
        return QString("Parcels retired successfully.") + LineBreak +
               "A retire task was not created for the following parcels because they all had open retire "
               "transactions from previous tasks:" +
               LineBreak + pending.join(", ");
    return QString("Parcels retired successfully.") + LineBreak +
           "A retire task was not created for any of the selected parcels because they all had open retire "
           "transactions from previous tasks.";
}

int ParcelLifeCycle::retireOnMap(QList<Parcel> &mapSet, QList<Parcel> &retireSet, QStringList &retiredOnMap,
                                 bool &failed, bool &stopped)
{
    LinkingModel &linking = m_link.Linking();
    // Both early exits set the failed flag but return 0 failures, so the caller must go by the
    // flag, not the count, to know that the clerk has to be asked.
    if (!m_link.IsConnected()) {
        failed = true;
        return 0;
    }
    m_link.SendToMRLWait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit, QString(),
                         RetireCommand);
    // The status is read straight after the wait and belongs to the message just sent; sending
    // anything in between would lose this answer.
    if (linking.ReplyStatus() != MapReplyStatus::Editable) {
        failed = true;
        return 0;
    }
    const int limit =
        linking.Model() == 4 ? MapLinkMessage::FabricRetireWaitLimit : MapLinkMessage::WaitLimit;
    int failures = 0;
    // The last selected first; the set is read again from its end because
    // retired parcels leave it.
    bool sentOne = false;
    // On the first pass std::exchange yields false, which skips the register check RetirePins has
    // just made; from the second parcel on it runs before each send. Counting down keeps
    // removeAt(i) from shifting entries still to be visited.
    for (qsizetype i = mapSet.size() - 1; i >= 0; --i) {
        // A copy, not a reference: the entry is removed from the list below before its id and pin
        // are used again.
        const Parcel parcel = mapSet.at(i);
        // Checked again before each further parcel: the register may have
        // become unable to keep the retirement while the map took the last.
        if (std::exchange(sentOne, true) &&
            !WritableRegister::Before(m_state, "frmStart.RetirePins",
                                      stoppedText(retiredOnMap, mapSet.mid(0, i + 1)))) {
            // With A, B, C, D in the set, D retired and C failed, a refusal before B comes at i =
            // 1, so mid(0, 2) names A and B as never sent.
            stopped = true;
            return failures;
        }
        m_link.SendToMRLWait(MapLinkMessage::Retire(parcel.id), limit, QString(), RetireCommand,
                             {{parcel.id, parcel.pin}});
        if (linking.ReplyStatus() == MapReplyStatus::Success) {
            // Moving the parcel between the sets at once keeps it in exactly one of them, so
            // RetirePins does not add it a second time when it appends what is left.
            mapSet.removeAt(i);
            retireSet << parcel;
            retiredOnMap << parcel.pin;
        } else {
            // Any status but Success counts as a failure. The parcel stays in the map set, and the
            // loop goes on to the next one.
            ++failures;
            failed = true;
        }
    }
    return failures;
}

QString ParcelLifeCycle::stoppedText(const QStringList &retiredOnMap, const QList<Parcel> &unsent)
{
    QStringList pins;
    // Named in the order they would have been sent.
    for (qsizetype i = unsent.size() - 1; i >= 0; --i)
        pins << unsent.at(i).pin;
    // Empty when no parcel has succeeded on the map yet; the text then starts directly with
    // "Retiring stopped".
    const QString retired = RetiredOnMapText(retiredOnMap);
    return (retired.isEmpty() ? QString() : retired + LineBreak) +
           "Retiring stopped, so these parcels were not sent to the map: " + pins.join(", ") + ".";
}

// An empty list gives an empty text, which stoppedText tests for and the error report in
// RetirePins passes on without a check of its own.
QString ParcelLifeCycle::RetiredOnMapText(const QStringList &pins)
{
    if (pins.isEmpty())
        return QString();
    return "These parcels were retired on the map but stay active here:" + QString(LineBreak) +
           pins.join(", ");
}

void ParcelLifeCycle::tellRetiredOnMap(const QStringList &pins)
{
    if (!pins.isEmpty())
        modMessaging::ShowInfo(m_state, RetiredOnMapText(pins));
}

// An empty selection, nothing that qualifies, another open question, a refusing register or the
// clerk's No each end the command before the transaction opens, so no parcel row has been changed
// by then.
void ParcelLifeCycle::RetirePins()
{
    const QList<ParcelRowValues> rows = ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
    if (rows.isEmpty())
        return;
    WaitCursor hourglass;
    // Declared outside the try block so that the catch can still name the parcels the map has
    // already taken.
    QStringList retiredOnMap;
    try {
        // Without a condo linking model, condo units count as not linked.
        const bool condoUnitsLinked =
            m_state.condoLinkingModel && m_state.condoLinkingModel->LinkCondoUnits();
        QList<Parcel> mapSet, retireSet;
        QSet<qint64> unlinkedIds;
        for (const ParcelRowValues &row : rows) {
            if (row.Linked()) {
                // A linked condo unit is put in neither set when condo units are not linked: it is
                // not sent, not retired and not counted in the total.
                if (!row.Condo() || condoUnitsLinked)
                    mapSet << Parcel{row.WholeId(), row.pin};
            } else if ((row.status == "H" || row.status.isEmpty()) && row.active != "N") {
                // Only a status of "H" or blank, on a row not already inactive, gets here; an
                // unlinked row with another status is left out without a message.
                retireSet << Parcel{row.WholeId(), row.pin};
                // Kept apart because the retire set later also takes in linked parcels, and only
                // those judged unlinked may be passed over for having a link.
                unlinkedIds.insert(row.WholeId());
            }
        }
        const int total = int(mapSet.size() + retireSet.size());
        if (total == 0)
            return;
        const long model = m_link.Linking().Model();
        if (model != 0 && !mapSet.isEmpty()) {
            // Another command's question waits: this one cannot wait its turn inside it.
            if (m_link.IsConnected() && !m_link.MayAsk())
                return;
            // The map is not asked for what the register cannot keep.
            if (!WritableRegister::Before(m_state, "frmStart.RetirePins"))
                return;
            bool failed = false;
            bool stopped = false;
            const int failures = retireOnMap(mapSet, retireSet, retiredOnMap, failed, stopped);
            // No message here, since the refusal was given stoppedText to show. The register stays
            // unchanged, even for parcels the map has retired.
            if (stopped)
                return;
            if (failed && !modMessaging::AskYesNo(m_state, RemovalQuestion(failures, total),
                                                  "Parcel Removal Unsuccessful")) {
                // The clerk's No leaves the register alone, but earlier successes on the map
                // stand, so those parcels are named.
                tellRetiredOnMap(retiredOnMap);
                return;
            }
        }
        // The parcels the map did not retire, or all linked ones when no map
        // step ran, are retired here all the same.
        for (qsizetype i = mapSet.size() - 1; i >= 0; --i)
            retireSet << mapSet.at(i);

        emit m_news.ProgressTextChanged(total > 1 ? "Retiring Pins" : "Retiring Pin");
        // A bit test: model 4 gives "H", model 1 gives a blank (1 & 4 is 0). Both are values the
        // sorting above accepts for an unlinked parcel.
        const QString status = (model & 4) ? "H" : "";
        Recorded recorded;
        QList<JudgedParcels::PassedOver> passedOver;
        {
            // The block bounds the transaction: an exception before Commit leaves it with nothing
            // written, as the catch below relies on, and the notifications come after its end.
            TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
            // A parcel retired meanwhile is not stamped again; one judged off
            // the map that was linked meanwhile is not retired behind the map.
            retireSet = m_recording.StillAsJudged(
                retireSet,
                [this, &unlinkedIds](const HeldRecord &row) {
                    // A text returned here is the reason for passing the parcel over; an empty one
                    // keeps it in the set.
                    if (JudgedParcels::Text(m_state, row, m_state.colActive) == Code(ParcelActive::No))
                        return AlreadyRetired;
                    const QString now = JudgedParcels::Text(m_state, row, m_state.colStatus);
                    // A parcel sent as linked may still read as linked and is kept, because its id
                    // is not in unlinkedIds; the same status on a parcel judged unlinked drops it.
                    if (unlinkedIds.contains(row.value(m_state.colParcelID).toLongLong()) &&
                        (now == Code(ParcelStatus::Linked) || now == Code(ParcelStatus::AlsoLinked)))
                        return LifeCycleRecording::LinkedMeanwhile();
                    return QString();
                },
                passedOver);
            if (retireSet.isEmpty()) {
                // Ends the transaction before the message box opens, so it is not held while the
                // clerk reads. The grid is refreshed afterwards because its rows are out of date.
                guard.Commit();
                modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
                emit m_news.ParcelsChanged();
                return;
            }
            // The result steers the rest: taskPins go into the new task, while pendingPins are
            // only named in the message. The parcel rows of both are updated.
            recorded = m_recording.CloseEarlierTransactions(retireSet, m_state.retireTransTypeID);
            const QString retire =
                m_sql.Convert(m_sql.Filled("UPDATE {tblParcels} SET {colActive} = ?, {colStatus} = ?,"
                                           " {colModDate} = ? WHERE {colParcelID} IN (") +
                              m_recording.IdList(retireSet) + ")");
            // The values are bound in the order of the question marks: active flag, status,
            // modification date.
            m_sql.Change(retire, {QString(Code(ParcelActive::No)), status, modSQL::ModDateValue(m_state)});
            // Compares the rows with the values just written while the transaction is still open,
            // so an exception raised here prevents the commit.
            m_recording.CheckTaken(
                retireSet,
                {{m_state.colActive, QString(Code(ParcelActive::No))}, {m_state.colStatus, status}}, retire);
            // When every parcel already had an open transaction no task is written, and
            // RetireMessage gets a count of 0.
            if (!recorded.taskPins.isEmpty())
                recorded.taskId = m_window.WriteLegacyTask(m_state.retireTaskTypeID, recorded.taskPins);
            guard.Commit();
        }
        m_recording.NotifyRecorded(retireSet, recorded, m_state.retireTaskTypeID, RetireCommand);
        QString done = RetireMessage(recorded.pendingPins, int(recorded.taskPins.size()));
        // The clerk moved on while the map was asked: the box says which
        // parcels it speaks of.
        if (!shownNow(rows))
            done = NamingRetired(done, pinsOf(retireSet));
        modMessaging::ShowInfo(m_state, LifeCycleRecording::WithPassedOver(done, passedOver));
        emit m_news.ParcelsChanged();
        return;
    } catch (...) {
        // Nothing was written; what the map did stays, told in the same box.
        ErrorBoundary::ReportCurrent(
            m_state, "frmStart.RetirePins",
            {.notShown = QStringLiteral("the parcels to retire"), .mapNote = RetiredOnMapText(retiredOnMap)});
    }
}

// ---- Un-retire

QString ParcelLifeCycle::UnRetireMessage(const QStringList &pending, int taskCount, const QString &pinName)
{
    // The pin name is set into the sentences as it is: "PIN" reads "The PIN '12'" for one parcel
    // and "PINs" for several.
    if (pending.isEmpty())
        return taskCount == 1 ? "Parcel un-retired successfully." : "Parcels un-retired successfully.";
    if (pending.size() == 1) {
        if (taskCount != 0)
            return QString("Parcels un-retired successfully.") + LineBreak + "The " + pinName + " '" +
                   pending.first() +
                   "' was not included in this task because it had an open un-retire transaction from a "
                   "previous "
                   "task.";
        return QString("Parcel un-retired successfully.") + LineBreak +
               "An un-retire task was not created because the " + pinName +
               " had an open un-retire transaction from a previous task.";
    }
    if (taskCount != 0)
        return QString("Parcels un-retired successfully.") + LineBreak +
               "An un-retire task was not created for the following " + pinName +
               "s because they all had open un-retire transactions from previous tasks:" + LineBreak +
               pending.join(", ");
    return QString("Parcels un-retired successfully.") + LineBreak +
           "An un-retire task was not created for any of the selected records because they all had open "
           "un-retire "
           "transactions from previous tasks.";
}

// Works on the register alone: the map is not asked, so there is no edit check, no question to the
// clerk and nothing to report from the map on failure.
void ParcelLifeCycle::UnRetirePins()
{
    const QList<ParcelRowValues> rows = ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
    if (rows.isEmpty())
        return;
    WaitCursor hourglass;
    try {
        QList<Parcel> parcels;
        for (const ParcelRowValues &row : rows)
            if (row.active == "N")
                parcels << Parcel{row.WholeId(), row.pin};
        // Reached only when no selected row is inactive. In a mixed selection the active rows are
        // dropped without a word and the command goes on with the others.
        if (parcels.isEmpty()) {
            modMessaging::ShowInfo(
                m_state, rows.size() == 1
                             ? "The selected record cannot be un-retired because it is already un-retired."
                             : "The selected records cannot be un-retired because they are already "
                               "un-retired.");
            return;
        }
        emit m_news.ProgressTextChanged(rows.size() > 1 ? "Un-Retiring Pins" : "Un-Retiring Pin");
        Recorded recorded;
        QList<JudgedParcels::PassedOver> passedOver;
        {
            TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
            parcels = m_recording.StillAsJudged(
                parcels,
                [this](const HeldRecord &row) {
                    // The reverse of the test in RetirePins: a parcel is kept only while its
                    // record still says inactive, so one restored meanwhile is not stamped again.
                    return JudgedParcels::Text(m_state, row, m_state.colActive) == Code(ParcelActive::No)
                               ? QString()
                               : AlreadyUnRetired;
                },
                passedOver);
            if (parcels.isEmpty()) {
                // Committed before the box opens, as in RetirePins, so the transaction does not
                // wait for the clerk.
                guard.Commit();
                modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
                emit m_news.ParcelsChanged();
                return;
            }
            recorded = m_recording.CloseEarlierTransactions(parcels, m_state.unretireTransTypeID);
            // STATUS stays: a parcel retired under a parcel-fabric model keeps "H".
            const QString unretire =
                m_sql.Convert(m_sql.Filled("UPDATE {tblParcels} SET {colActive} = ?, {colModDate} = ?"
                                           " WHERE {colParcelID} IN (") +
                              m_recording.IdList(parcels) + ")");
            m_sql.Change(unretire, {QString(Code(ParcelActive::Yes)), modSQL::ModDateValue(m_state)});
            // Only the active flag is checked, as the status is not part of this update.
            m_recording.CheckTaken(parcels, {{m_state.colActive, QString(Code(ParcelActive::Yes))}},
                                   unretire);
            // Parcels with an open un-retire transaction are restored too but get no new task; if
            // that holds for all of them, none is written.
            if (!recorded.taskPins.isEmpty())
                recorded.taskId = m_window.WriteLegacyTask(m_state.unretireTaskTypeID, recorded.taskPins);
            guard.Commit();
        }
        m_recording.NotifyRecorded(parcels, recorded, m_state.unretireTaskTypeID, UnRetireCommand);
        modMessaging::ShowInfo(
            m_state, LifeCycleRecording::WithPassedOver(
                         UnRetireMessage(recorded.pendingPins, int(recorded.taskPins.size()), m_state.colPin),
                         passedOver));
        emit m_news.ParcelsChanged();
    } catch (...) {
        ErrorBoundary::ReportCurrent(m_state, "frmStart.UnRetirePins",
                                     {.notShown = QStringLiteral("the retired parcels to restore")});
    }
}
