#pragma once

#include "base/services/ReportServices.h"

// Stands in for the reports until they are built.
class ReportStandIn : public ReportServices {
public:
    void ShowReportBuilder(const clsReport &, const QString &) override {}
    bool ShowGenealogyReport(const QString &) override { return false; }
};
