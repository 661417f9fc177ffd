/*
 * Talks to the map before a task is written and decides whether the commit goes on. prepare runs
 * the whole course: it counts the parcels to take off, asks the user, checks that the register can
 * be written, then has the map verify its edit state, make the plan and retire the parcels, and
 * last asks about a failure. The messages go out one at a time, and replyStatus is read straight
 * after each wait because it belongs to the last message. prepare sets m_fabric first, and
 * markRemoved and retireOnMap depend on it.
 */
#include "taskstore/MapPreparation.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/text/MapLinkMessage.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/services/TaskEditingServices.h"
#include "base/sql/WritableRegister.h"
#include "platform/ui/Prompter.h"
#include "platform/linking/MapReplyStatus.h"

#include <exception>

namespace {

// Tested with &: a linking model of 5 has the bit, one of 3 does not.
constexpr long FabricBit = 4;

DialogResult ask(ProgramState &state, const QString &caption, const QString &text, bool withCancel)
{
    // Without a prompter every question counts as answered Yes, so the removal and the commit go
    // on.
    if (!state.prompter)
        return DialogResult::Yes;
    if (withCancel)
        return state.prompter->askYesNoCancel(caption.isEmpty() ? state.productTitle : caption, text);
    return state.prompter->askYesNo(caption.isEmpty() ? state.productTitle : caption, text)
               ? DialogResult::Yes
               : DialogResult::No;
}

} // namespace

bool MapPreparation::removing(int row) const
{
    const QString status = m_c.text(row, m_c.cols().Status);
    const long trans = m_c.number(row, m_c.cols().Transaction);
    // The type ids are tested for zero first, so that an unset one does not match a Transaction
    // cell that reads 0.
    return IsLinked(status) && ((m_c.state.retireTransTypeID && trans == m_c.state.retireTransTypeID) ||
                                (m_c.state.deleteTransTypeID && trans == m_c.state.deleteTransTypeID));
}

void MapPreparation::markRemoved(int row)
{
    m_c.rows().SetValue(row, m_c.cols().Status, m_fabric ? QVariant("H") : QVariant(QString()));
}

QString MapPreparation::FailureQuestion(bool retires, bool deletes, int failed, int count)
{
    // False for 0 as well as for all: retireOnMap never ran when the map was away or not editable,
    // and the sentence then speaks of all the parcels. With 2 failed of 5 to retire it names "2 of
    // the 5 parcels".
    const bool some = failed != 0 && failed != count;
    const QString n = QString::number(failed), m = QString::number(count);
    QString sentence, question;
    if (retires && deletes) {
        sentence = some ? "Unable to remove " + n + " of the " + m + " parcels from the map."
                        : QString("Unable to remove the parcels from the map.");
        question = "Would you like to delete/retire them anyway?";
    } else {
        const QString kind = deletes ? "deleted" : "retired";
        const QString verb = deletes ? "delete" : "retire";
        if (count == 1) {
            sentence = "Unable to remove the parcel to be " + kind + " from the map.";
            question = "Would you like to " + verb + " it anyway?";
        } else {
            sentence =
                some ? "Unable to remove " + n + " of the " + m + " parcels to be " + kind + " from the map."
                     : "Unable to remove the parcels to be " + kind + " from the map.";
            question = "Would you like to " + verb + " them anyway?";
        }
    }
    return sentence + "\r\n" + question;
}

QString MapPreparation::RemoveQuestion()
{
    return "Would you like to remove the linked parcels from the map?";
}

QString MapPreparation::CreateAnywayQuestion(bool planFailed)
{
    return (planFailed ? QString("Unable to create a new parcel fabric plan.\r\n") : QString()) +
           "Would you still like to create the task?";
}

bool MapPreparation::ctRemoveParcelsFromMap(const clsTaskType &taskType)
{
    try {
        return prepare(taskType);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, ErrorText::Kind::Function, "frmStart.ctRemoveParcelsFromMap");
    }
    // An error has been reported and does not stop the commit; only an answer of the user or a
    // register that cannot be written gives false.
    return true;
}

void MapPreparation::wait(const QString &message, int seconds)
{
    m_c.sendToMRLWait(message, seconds);
}

MapPreparation::Removal MapPreparation::removals() const
{
    Removal removal;
    for (int r = 0; r < m_c.rows().Count(); ++r)
        if (removing(r)) {
            ++removal.count;
            const long trans = m_c.number(r, m_c.cols().Transaction);
            // Needs no test for zero: removing has already matched trans to a type id that is set.
            removal.retires = removal.retires || trans == m_c.state.retireTransTypeID;
            removal.deletes = removal.deletes || trans == m_c.state.deleteTransTypeID;
        }
    return removal;
}

bool MapPreparation::createPlan(bool &planBuilt)
{
    CreatePlanInfo plan;
    TaskEditingServices *page = m_c.peers.taskEditing.get();
    if (!page || page->ShowCreatePlan(plan) != 1) {
        // Without a page nothing was built, yet this is no failure of the map, so true is returned
        // too.
        planBuilt = page != nullptr; // skipped: no failure
        return true;
    }
    wait(MapLinkMessage::CreatePlan(plan), MapLinkMessage::CreatePlanWaitLimit);
    if (m_c.replyStatus() != MapReplyStatus::Success)
        return false;
    planBuilt = true;
    GridArray &rows = m_c.rows();
    // A parcel id of 0 marks a parcel not yet in the register; header rows are left out.
    for (int r = 0; r < rows.Count(); ++r)
        if (m_c.number(r, m_c.cols().ParcelID) == 0 && m_c.text(r, m_c.cols().Role) != CtRowRole::Header)
            rows.SetValue(r, m_c.cols().SubName, plan.planName.trimmed());
    return true;
}

int MapPreparation::retireOnMap()
{
    int failed = 0;
    for (int r = 0; r < m_c.rows().Count(); ++r) {
        if (!removing(r))
            continue;
        bool whole = false;
        const qint64 id = m_c.text(r, m_c.cols().ParcelID).trimmed().toLongLong(&whole);
        // An empty or non-numeric id cannot be sent; the row is skipped and not counted as failed.
        if (!whole)
            continue;
        wait(MapLinkMessage::Retire(id),
             m_fabric ? MapLinkMessage::FabricRetireWaitLimit : MapLinkMessage::WaitLimit);
        if (m_c.replyStatus() == MapReplyStatus::Success) {
            markRemoved(r);
            // The map is not rolled back with the database: if the task is not committed,
            // TaskCommitCommand::writeTask lists these PINs to the user.
            m_c.mapRetiredPins << m_c.text(r, m_c.cols().Pin);
        } else {
            ++failed;
        }
    }
    return failed;
}

bool MapPreparation::prepare(const clsTaskType &taskType)
{
    const long model = m_c.linkingModel();
    m_fabric = (model & FabricBit) != 0;
    GridArray &rows = m_c.rows();
    if (model == 0) {
        // With a linking model of 0 the map is not asked; the rows only lose their linked status.
        for (int r = 0; r < rows.Count(); ++r)
            if (removing(r))
                rows.SetValue(r, m_c.cols().Status, QString());
        return true;
    }
    const Removal removal = removals();
    const bool planWanted = m_fabric && m_c.task.createPlan;
    if (removal.count == 0 && !planWanted)
        return true;
    bool remove = false;
    if (removal.count > 0) {
        if (taskType.RetireParents == 1) {
            remove = true;
        } else {
            const DialogResult answer = ask(m_c.state, QString(), RemoveQuestion(), true);
            if (answer == DialogResult::Cancel)
                return false;
            remove = answer == DialogResult::Yes;
        }
    }

    // The map is asked nothing the register could not keep (a register that
    // may only be read, a server out of reach): the task is not saved.
    if (!WritableRegister::Before(m_c.state, "frmStart.cmdCTCreateTask_Click"))
        return false;

    // The map's side: its edit session, the plan, the parents taken off.
    bool mapFailed = false;
    // Stays false when the map is away or not editable, so that the question below names a wanted
    // plan as failed too.
    bool planBuilt = false;
    int failed = 0;
    if (!m_c.mapConnected()) {
        mapFailed = true;
    } else {
        wait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit);
        if (m_c.replyStatus() != MapReplyStatus::Editable) {
            mapFailed = true;
        } else {
            // A failed plan does not keep the parcels from being taken off.
            if (planWanted && !createPlan(planBuilt))
                mapFailed = true;
            if (removal.count > 0 && remove) {
                failed = retireOnMap();
                mapFailed = mapFailed || failed > 0;
            }
        }
    }
    if (!mapFailed)
        return true;

    // What the user says to the failure.
    const bool planFailed = planWanted && !planBuilt;
    if (removal.count == 0)
        return ask(m_c.state, "Confirm Create Task", CreateAnywayQuestion(planFailed), false) ==
               DialogResult::Yes;
    if (!remove)
        return true;
    const QString note = planFailed ? QString("Unable to create a new parcel fabric plan.\r\n") : QString();
    const DialogResult answer =
        ask(m_c.state, "Parcel Removal Unsuccessful",
            note + FailureQuestion(removal.retires, removal.deletes, failed, removal.count), true);
    if (answer == DialogResult::Cancel)
        return false;
    // Yes marks the parcels the map still holds as removed; No leaves their Status as it is, and
    // the commit goes on either way.
    if (answer == DialogResult::Yes)
        for (int r = 0; r < rows.Count(); ++r)
            if (removing(r))
                markRemoved(r);
    return true;
}
