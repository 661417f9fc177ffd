#pragma once

#include "platform/report/ReportRecordset.h"

#include <QString>

#include <memory>

// One report request: which report of the definition file, the rows it
// prints and the label texts put into it. The tool bar fills the title, the
// file, the name and the setting pages; the report builder the rest.
class clsReport {
public:
    virtual ~clsReport() = default;

    QString rptQuery;                       // the statement that selected rptRS
    std::shared_ptr<ReportRecordset> rptRS; // the rows the report prints
    QString rptDisplay;                     // title
    QString rptFile;                        // the report definition file
    QString rptName;                        // report name inside that file
    QString rptReplaceFields;               // label name|text pairs
    QString rptSettingTabs;                 // "pin" or "pin|old"
};
