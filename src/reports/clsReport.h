#pragma once

#include <QString>

// A report request, filled by the tool bar for the report builder.
class clsReport {
public:
    virtual ~clsReport() = default;
    QString rptDisplay;     // title
    QString rptFile;        // the report definition file
    QString rptName;        // report name inside that file
    QString rptSettingTabs; // "pin" or "pin|old"
};
