#pragma once

#include <QString>

#include <memory>

class clsReport;

// What the tool bar and the parcel grid use of the reports.
class ReportServices {
public:
    virtual ~ReportServices() = default;

    // Prepares and shows the report builder for the request.
    virtual void ShowReportBuilder(std::shared_ptr<clsReport> report, const QString &filterPin) = 0;
    // Shows the genealogy report settings for the PIN; false after the
    // builder's own refusal.
    virtual bool ShowGenealogyReport(const QString &pin) = 0;
    // The parcel grid menu's quick genealogy report: built at once with the
    // default settings when they accept the PIN.
    virtual void QuickGenealogyReport(const QString &pin) = 0;
};
