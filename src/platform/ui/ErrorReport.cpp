/*
 * Passes an error text on to the prompter, and does nothing when there is none.
 */
#include "platform/ui/ErrorReport.h"

#include "platform/ui/Prompter.h"

ErrorReport::ErrorReport(Prompter *prompter) : m_prompter(prompter) {}

void ErrorReport::ShowError(const QString &text, const QString &title, bool, bool)
{
    if (m_prompter)
        m_prompter->showErrorReport(title, text);
}
