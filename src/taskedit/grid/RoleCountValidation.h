#pragma once

// Task editing's share of the shared procedures: the check of a number of
// parents or children against a task type's limits.

#include <QString>

struct ProgramState;
class clsTaskType;

namespace modUtilities {

// Role 1 parents, 2 children. True when the count lies within the task
// type's minimum and maximum for the role; otherwise an information box
// names the type by its alias and the result is false.
bool ValidRoleCount(ProgramState &state, const clsTaskType &taskType, long role, long count);
// The text that box shows; empty when the count fits.
QString RoleCountMessage(const clsTaskType &taskType, long role, long count);

} // namespace modUtilities
