#pragma once

#include "base/services/ReportServices.h"

class MainChrome;
struct ProgramState;

// The reports as the main window reaches them: the report builder for the
// report tools, the genealogy report settings and the quick genealogy report.
class ReportService : public ReportServices {
public:
    ReportService(ProgramState &state, MainChrome &chrome) : m_state(state), m_chrome(chrome) {}

    void ShowReportBuilder(std::shared_ptr<clsReport> report, const QString &filterPin) override;
    bool ShowGenealogyReport(const QString &pin) override;
    void QuickGenealogyReport(const QString &pin) override;

private:
    ProgramState &m_state;
    MainChrome &m_chrome;
};
