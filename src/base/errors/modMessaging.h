#pragma once

// The four routines through which the program talks to the user outside its
// windows: the error route and three message boxes. An empty caption means
// the product title.

#include <QString>

struct ProgramState;

namespace modMessaging {

void ShowError(ProgramState &state, const QString &message, bool flag = true);
void ShowWarning(ProgramState &state, const QString &prompt, const QString &caption = QString());
void ShowInfo(ProgramState &state, const QString &prompt, const QString &caption = QString());
bool AskYesNo(ProgramState &state, const QString &prompt, const QString &caption = QString());

} // namespace modMessaging
