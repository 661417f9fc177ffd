/*
 * Passes messages to the user through the prompter held in the program state, errors by way of an
 * ErrorReport. The other three routines do without a prompter quietly: nothing is shown, and a
 * question counts as not agreed to.
 */
#include "base/errors/modMessaging.h"

#include "platform/ui/ErrorReport.h"
#include "base/state/ProgramState.h"
#include "platform/ui/Prompter.h"

namespace modMessaging {

namespace {

QString captionOrTitle(const ProgramState &state, const QString &caption)
{
    return caption.isEmpty() ? state.productTitle : caption;
}

} // namespace

void ShowError(ProgramState &state, const QString &message, bool flag)
{
    ErrorReport report(state.prompter);
    report.ShowError(message, state.productTitle, true, flag);
}

void ShowWarning(ProgramState &state, const QString &prompt, const QString &caption)
{
    if (state.prompter)
        state.prompter->showMessage(MessageIcon::Warning, captionOrTitle(state, caption), prompt);
}

void ShowInfo(ProgramState &state, const QString &prompt, const QString &caption)
{
    if (state.prompter)
        state.prompter->showMessage(MessageIcon::Information, captionOrTitle(state, caption), prompt);
}

bool AskYesNo(ProgramState &state, const QString &prompt, const QString &caption)
{
    // False means either a No or that nobody could be asked, so callers should put the question so
    // that false is the harmless answer.
    return state.prompter && state.prompter->askYesNo(captionOrTitle(state, caption), prompt, true);
}

} // namespace modMessaging
