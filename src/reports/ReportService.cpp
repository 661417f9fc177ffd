/*
 * Opens the report dialogs over the main window's dialog parent, each as a local object that lives
 * for one call. A dialog is shown only after it has accepted its report or PIN.
 */
#include "reports/ReportService.h"

#include "platform/ui/Prompter.h"
#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/services/MainChrome.h"
#include "reports/clsReport.h"
#include "reports/frmReportBuilder.h"
#include "reports/frmReportBuilderGn.h"

void ReportService::ShowReportBuilder(std::shared_ptr<clsReport> report, const QString &filterPin)
{
    frmReportBuilder builder(m_state, m_chrome.DialogParent());
    // Lists the register could not fill would offer nothing but "(All)".
    if (builder.SetReport(std::move(report), filterPin))
        m_state.prompter->execDialog(&builder);
}

bool ReportService::ShowGenealogyReport(const QString &pin)
{
    frmReportBuilderGn dialog(m_state, m_chrome.DialogParent());
    // False tells the caller that no dialog was shown.
    if (!dialog.Initialize(pin))
        return false;
    m_state.prompter->execDialog(&dialog);
    return true;
}

void ReportService::QuickGenealogyReport(const QString &pin)
{
    // Builds with the dialog's initial settings and does not show it for choices. Exceptions are
    // reported here, whereas ShowGenealogyReport lets them pass to its caller.
    try {
        frmReportBuilderGn dialog(m_state, m_chrome.DialogParent());
        if (dialog.Initialize(pin))
            dialog.cmdBuildReport_Click();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmMenus.mnuGenealogyReport_Click"),
                              {.notShown = QStringLiteral("the genealogy report")});
    }
}
