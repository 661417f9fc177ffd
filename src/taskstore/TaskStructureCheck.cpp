/*
 * Decides whether a composed task may go ahead, judging the rows of the create-task grid by their
 * role codes and parcel ids. IsTaskStructureValid guards check, which applies the tests common to
 * the task types, then one branch chosen by the type, then a test for existing tasks. The first
 * test that fails ends the run, so later messages are not shown. Delete tasks pass through
 * deleteRules, which ends by asking the user.
 */
#include "taskstore/TaskStructureCheck.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/GenealogyServices.h"
#include "base/services/TaskEditingServices.h"

#include <exception>

// Picks the role codes for the kind and counts the rows that carry one of them. With rows "P",
// "XH" and "C", kind 1 gives 2 with the header and 1 without. Kind 4 ignores the flag, and an
// unlisted kind leaves the list empty and gives 0.
long TaskStructureCheck::NumOfRelatives(long kind, bool includeHeader) const
{
    QStringList roles;
    if (kind == 1)
        roles = includeHeader ? QStringList{Code(CtRowRole::Parent), Code(CtRowRole::SurvivingParent),
                                            Code(CtRowRole::CondoParent)}
                              : QStringList{Code(CtRowRole::Parent), Code(CtRowRole::SurvivingParent)};
    else if (kind == 2)
        roles = includeHeader ? QStringList{Code(CtRowRole::Child), Code(CtRowRole::SurvivingChild),
                                            Code(CtRowRole::CondoChild)}
                              : QStringList{Code(CtRowRole::Child), Code(CtRowRole::SurvivingChild)};
    else if (kind == 4)
        roles = {Code(CtRowRole::CondoParent)};
    long count = 0;
    for (int r = 0; r < m_c.rows().Count(); ++r)
        if (roles.contains(m_c.text(r, m_c.cols().Role)))
            ++count;
    return count;
}

bool TaskStructureCheck::hasRole(const QString &role) const
{
    for (int r = 0; r < m_c.rows().Count(); ++r)
        if (m_c.text(r, m_c.cols().Role) == role)
            return true;
    return false;
}

void TaskStructureCheck::info(const QString &text, const QString &caption)
{
    modMessaging::ShowInfo(m_c.state, text, caption);
}

// An exception during the checks is reported and counts as a refusal, so a task that could not be
// judged does not pass.
bool TaskStructureCheck::IsTaskStructureValid(long taskTypeId)
{
    try {
        return check(taskTypeId);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, ErrorText::Kind::Function, "frmStart.IsTaskStructureValid");
        return false;
    }
}

bool TaskStructureCheck::check(long taskTypeId)
{
    const ProgramState &s = m_c.state;
    const clsTaskType *type = m_c.typeById(taskTypeId);
    // An id without a known task type is refused here with no message.
    if (!type)
        return false;
    const int mode = m_c.task.taskMode;
    if (taskTypeId != s.addCondoTaskTypeID && type->Pivot == 1 && mode == TaskMode::AddExisting) {
        info("Creating existing task involving pivot parcels is not yet supported.", "Not Supported");
        return false;
    }
    // For the add-condo-units type the header parcel is left out of the parent count; its presence
    // is tested by role further down. A lone "XH" row therefore counts as 0 parents for that type
    // and 1 for the others.
    const long parents = NumOfRelatives(1, taskTypeId != s.addCondoUnitsTaskTypeID);
    TaskEditingServices *page = m_c.peers.taskEditing.get();
    // The page judges the counts against the type. When no page service is set, both count tests
    // are skipped.
    if (page && !page->ValidRoleCount(*type, 1, parents))
        return false;
    if (page && !page->ValidRoleCount(*type, 2, NumOfRelatives(2, true)))
        return false;
    // Only one branch runs, so the pivot test at the end is reached only by types that match none
    // of the four ids before it.
    if (taskTypeId == s.addCondoTaskTypeID) {
        if (s.hasCondoHeader && !hasRole(Code(CtRowRole::CondoChild))) {
            info("The Add Condo task requires a condo header parcel as a child.", "Invalid Task");
            return false;
        }
    } else if (taskTypeId == s.addCondoUnitsTaskTypeID) {
        if (s.hasCondoHeader && !hasRole(Code(CtRowRole::CondoParent))) {
            info("The Add Condo Units task requires a condo header parcel as the parent.", "Invalid Task");
            return false;
        }
    } else if (taskTypeId == s.addTaskTypeID) {
        // A row with any text in its parcel id counts as an existing parcel. The test applies only
        // to new tasks.
        if (mode == TaskMode::AddNew)
            for (int r = 0; r < m_c.rows().Count(); ++r)
                if (!m_c.text(r, m_c.cols().ParcelID).isEmpty()) {
                    info("The Add task only allows new parcels. Remove any existing parcels from the task.",
                         "Invalid Task");
                    return false;
                }
    } else if (taskTypeId == s.deleteTaskTypeID) {
        if (!deleteRules(NumOfRelatives(1, true)))
            return false;
    } else if (type->Pivot == 1 && !hasRole(Code(CtRowRole::Pivot))) {
        info("The task " + type->Alias + " requires a pivot parcel.", "Invalid Task");
        return false;
    }
    if (mode == TaskMode::AddExisting)
        for (int r = 0; r < m_c.rows().Count(); ++r) {
            bool numeric = false;
            // Empty or non-numeric ids pass this test. A number is rounded first, so "0" and "-3"
            // are refused as new children while "15" is accepted.
            const double id = m_c.text(r, m_c.cols().ParcelID).trimmed().toDouble(&numeric);
            if (numeric && qRound64(id) < 1) {
                info("Since this task has been previously completed, the addition of new children is not "
                     "allowed.",
                     QString());
                return false;
            }
        }
    return true;
}

// The tests run before the question, so the user is asked to confirm only when nothing in here
// refuses the delete. The answer becomes the result.
bool TaskStructureCheck::deleteRules(long parents)
{
    if (parents < 1) {
        info("You must have at least one parent for a delete task.", QString());
        return false;
    }
    if (NumOfRelatives(2, true) > 0) {
        info("A delete task cannot contain any new children.", QString());
        return false;
    }
    QList<qint64> ids;
    // Ids are gathered from every row, whatever its role. Empty ids are left out and surrounding
    // spaces are ignored: " 12 " gives 12, while "12.5" refuses the delete.
    for (int r = 0; r < m_c.rows().Count(); ++r) {
        const QString id = m_c.text(r, m_c.cols().ParcelID);
        bool whole = false;
        const qint64 value = id.trimmed().toLongLong(&whole);
        // Only whole-number ids reach the genealogy query; anything else
        // refuses the delete.
        if (!id.isEmpty() && !whole) {
            info("The parcel participates in one or more tasks that have genealogy.\r\n"
                 "Remove the parcel from the tasks before deleting.",
                 "Delete Not Allowed");
            return false;
        }
        if (!id.isEmpty())
            ids << value;
    }
    // Without a genealogy service the history cannot be looked up, so the delete is refused as if
    // there were some. The null test must stay first, as it guards the call after it.
    const bool complex = !m_c.peers.genealogy || m_c.peers.genealogy->TaskHasComplexGenealogy(ids);
    if (complex) {
        if (parents == 1)
            info("The parcel participates in one or more tasks that have genealogy.\r\n"
                 "Remove the parcel from the tasks before deleting.",
                 "Delete Not Allowed");
        else
            info("One or more parcels participates in tasks that have genealogy.\r\n"
                 "Remove the parcels from the genealogy task before deleting.",
                 "Delete Not Allowed");
        return false;
    }
    // The wording follows the parent count: 1 asks about "this parcel", 3 about "these 3 parcels".
    const QString question =
        parents == 1
            ? QString("Are you sure you want to permanently delete this parcel?")
            : "Are you sure you want to permanently delete these " + QString::number(parents) + " parcels?";
    return modMessaging::AskYesNo(m_c.state, question, "Confirm Delete");
}
