#pragma once

// Fills a report request from what the report builder read: the report's
// statement and its rows (read forward as the report needs them), the
// labels to replace and, for the count reports, the total of the chosen area.

#include "reports/ReportQueryBuilder.h"

class clsReport;
struct ProgramState;

class ReportRequest {
public:
    // The builder's input in the open database's terms: the configured names
    // quoted by the project's dialect, the PIN range's operators where the
    // database compares PINs by their characters' codes.
    static void Prepare(const ProgramState &state, ReportQueryBuilder::Input &input);
    // Runs the statements of the request. Throws DatabaseError when one fails.
    static void Fill(const ProgramState &state, clsReport &report, const ReportQueryBuilder::Input &input);
};
