/*
 * Compares a number of parents or children with a task type's limits and words the refusal.
 * RoleCountMessage picks the limits and builds the sentence, and ValidRoleCount shows it and turns
 * an empty message into true. The wording depends on which limit is broken and on whether the
 * limits are equal, one or zero.
 */
#include "taskedit/grid/RoleCountValidation.h"

#include "base/state/ProgramState.h"
#include "base/model/clsTaskType.h"
#include "base/errors/modMessaging.h"

namespace modUtilities {

QString RoleCountMessage(const clsTaskType &taskType, long role, long count)
{
    // Any role other than 1 is taken as children here; ValidRoleCount turns away roles other than
    // 1 and 2 before it calls.
    const bool parents = role == 1;
    const long min = parents ? taskType.ParentsMin : taskType.ChildrenMin;
    const long max = parents ? taskType.ParentsMax : taskType.ChildrenMax;
    const QString one = parents ? "parent." : "child.";
    const QString many = parents ? " parents." : " children.";
    QString tail;
    // The minimum is tested first and both limits are inclusive. With a minimum of 2 and a maximum
    // of 5, a count of 1 gives "requires at least 2 parents.", while 2 and 5 both pass with an
    // empty text.
    if (count < min) {
        if (min == max && min == 1)
            tail = " task requires one " + one;
        else if (min == max)
            tail = (parents ? " task requires " : " task allows ") + QString::number(min) + many;
        else if (min == 1)
            tail = " task requires at least one " + one;
        else
            tail = " task requires at least " + QString::number(min) + many;
    } else if (count > max) {
        if (max == 0)
            tail = parents ? " task does not allow parents." : " task does not allow children.";
        else if (max == 1)
            tail = parents ? " task only allows one parent." : " task allows only one child.";
        else
            tail = " task requires less than " + QString::number(max) + many;
    } else {
        return {};
    }
    return "The " + taskType.Alias + tail;
}

bool ValidRoleCount(ProgramState &state, const clsTaskType &taskType, long role, long count)
{
    if (role != 1 && role != 2) {
        modMessaging::ShowError(state, "modUtilities.ValidRoleCount: This is not a parent or a child.");
        return false;
    }
    const QString message = RoleCountMessage(taskType, role, count);
    if (message.isEmpty())
        return true;
    modMessaging::ShowInfo(state, message);
    return false;
}

} // namespace modUtilities
