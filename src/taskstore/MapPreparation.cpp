#include "taskstore/MapPreparation.h"

#include "base/ErrorBoundary.h"
#include "base/ErrorText.h"
#include "base/modMessaging.h"
#include "platform/Prompter.h"

#include <exception>

namespace {

constexpr long ReplySuccess = 1;
constexpr long ReplyEditable = 5;
constexpr long FabricBit = 4;

DialogResult ask(ProgramState &state, const QString &caption, const QString &text, bool withCancel)
{
    if (!state.prompter)
        return DialogResult::Yes;
    if (withCancel)
        return state.prompter->askYesNoCancel(caption.isEmpty() ? state.productTitle : caption, text);
    return state.prompter->askYesNo(caption.isEmpty() ? state.productTitle : caption, text) ? DialogResult::Yes
                                                                                            : DialogResult::No;
}

} // namespace

bool MapPreparation::removing(int row) const
{
    const QString status = m_c.text(row, m_c.cols().Status);
    const long trans = m_c.number(row, m_c.cols().Transaction);
    return (status == "L" || status == "B") &&
           ((m_c.state.retireTransTypeID && trans == m_c.state.retireTransTypeID) ||
            (m_c.state.deleteTransTypeID && trans == m_c.state.deleteTransTypeID));
}

void MapPreparation::markRemoved(int row)
{
    m_c.rows().SetValue(row, m_c.cols().Status, m_fabric ? QVariant("H") : QVariant(QString()));
}

QString MapPreparation::FailureQuestion(bool retires, bool deletes, int failed, int count)
{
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
            sentence = some ? "Unable to remove " + n + " of the " + m + " parcels to be " + kind + " from the map."
                            : "Unable to remove the parcels to be " + kind + " from the map.";
            question = "Would you like to " + verb + " them anyway?";
        }
    }
    return sentence + "\r\n" + question;
}

bool MapPreparation::ctRemoveParcelsFromMap(const clsTaskType &taskType)
{
    bool result = true;
    try {
        prepare(taskType, result);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, ErrorText::Kind::Function, "frmStart.ctRemoveParcelsFromMap");
    }
    return result;
}

bool MapPreparation::prepare(const clsTaskType &taskType, bool &result)
{
    const long model = m_c.linkingModel();
    m_fabric = (model & FabricBit) != 0;
    GridArray &rows = m_c.rows();
    if (model == 0) {
        for (int r = 0; r < rows.Count(); ++r)
            if (removing(r))
                rows.SetValue(r, m_c.cols().Status, QString());
        return true;
    }
    int count = 0;
    bool retires = false, deletes = false;
    for (int r = 0; r < rows.Count(); ++r)
        if (removing(r)) {
            ++count;
            const long trans = m_c.number(r, m_c.cols().Transaction);
            retires = retires || trans == m_c.state.retireTransTypeID;
            deletes = deletes || trans == m_c.state.deleteTransTypeID;
        }
    const bool planWanted = m_fabric && m_c.task.createPlan;
    if (count == 0 && !planWanted)
        return true;
    bool remove = false;
    if (count > 0) {
        if (taskType.RetireParents == 1) {
            remove = true;
        } else {
            const DialogResult answer =
                ask(m_c.state, QString(), "Would you like to remove the linked parcels from the map?", true);
            if (answer == DialogResult::Cancel) {
                result = false;
                return false;
            }
            remove = answer == DialogResult::Yes;
        }
    }
    bool mapFailed = false;
    bool planBuilt = false;
    int failed = 0;
    const auto wait = [this](const QString &message, int seconds) {
        return m_c.hooks.sendToMRLWait ? m_c.hooks.sendToMRLWait(message, seconds) : false;
    };
    if (!m_c.hooks.mapConnected || !m_c.hooks.mapConnected()) {
        mapFailed = true;
    } else {
        wait("VERIFYEDITSTATE", 10);
        if (m_c.replyStatus() != ReplyEditable) {
            mapFailed = true;
        } else {
            if (planWanted && m_c.hooks.showCreatePlan) {
                QString planInfo, planName;
                if (m_c.hooks.showCreatePlan(planInfo, planName) == 1) {
                    wait("CREATEPLAN|" + planInfo, 30);
                    if (m_c.replyStatus() == ReplySuccess) {
                        planBuilt = true;
                        for (int r = 0; r < rows.Count(); ++r)
                            if (m_c.number(r, m_c.cols().ParcelID) == 0 && m_c.text(r, m_c.cols().Role) != "ROLE")
                                rows.SetValue(r, m_c.cols().SubName, planName.trimmed());
                    } else {
                        mapFailed = true;
                    }
                } else {
                    planBuilt = true; // skipped: no failure
                }
            }
            if (count > 0 && remove)
                for (int r = 0; r < rows.Count(); ++r) {
                    if (!removing(r))
                        continue;
                    bool whole = false;
                    const qint64 id = m_c.text(r, m_c.cols().ParcelID).trimmed().toLongLong(&whole);
                    if (!whole)
                        continue;
                    wait("RETIRE|" + QString::number(id), m_fabric ? 60 : 10);
                    if (m_c.replyStatus() == ReplySuccess) {
                        markRemoved(r);
                        m_c.mapRetiredPins << m_c.text(r, m_c.cols().Pin);
                    } else {
                        ++failed;
                        mapFailed = true;
                    }
                }
        }
    }
    if (!mapFailed)
        return true;
    const QString note = planWanted && !planBuilt ? QString("Unable to create a new parcel fabric plan.\r\n") : QString();
    if (count == 0) {
        if (ask(m_c.state, "Confirm Create Task", note + "Would you still like to create the task?", false) !=
            DialogResult::Yes)
            result = false;
        return result;
    }
    if (!remove)
        return true;
    const DialogResult answer = ask(m_c.state, "Parcel Removal Unsuccessful",
                                    note + FailureQuestion(retires, deletes, failed, count), true);
    if (answer == DialogResult::Cancel) {
        result = false;
    } else if (answer == DialogResult::Yes) {
        for (int r = 0; r < rows.Count(); ++r)
            if (removing(r))
                markRemoved(r);
    }
    return result;
}
