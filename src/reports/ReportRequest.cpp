/*
 * Turns the choices of the report builder into the statement, rows and label texts of a report
 * request. Prepare completes the input that Fill later hands to ReportQueryBuilder::Build. Fill
 * reads a total at once where the report has one, and leaves the report's own rows to be read
 * through rptRS.
 */
#include "reports/ReportRequest.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"
#include "reports/ReportQueryRows.h"
#include "reports/clsReport.h"
#include "reports/clsReportCAMAXRef.h"

#include <QSqlQuery>

void ReportRequest::Prepare(const ProgramState &state, ReportQueryBuilder::Input &input)
{
    const ProjectSql sql(state);
    // The function holds its own copy of sql, because it is called after Prepare has returned.
    input.quote = [sql](const QString &name) { return sql.Quoted(name); };
    // A PIN range holds the same PINs as the chosen segments' comparisons
    // where PINs are compared by their characters' codes: SQLite's binary
    // comparison, PostgreSQL's pattern operators (which its PIN index serves).
    if (state.databaseType == DatabaseType::SQLite)
        input.pinRange = {QStringLiteral(" >= "), QStringLiteral(" < ")};
    else if (state.databaseType == DatabaseType::PostgreSQL)
        input.pinRange = {QStringLiteral(" ~>=~ "), QStringLiteral(" ~<~ ")};
}

void ReportRequest::Fill(const ProgramState &state, clsReport &report, const ReportQueryBuilder::Input &input)
{
    const ReportQueryBuilder::Output out = ReportQueryBuilder::Build(input);
    if (!out.known)
        return;
    const ProjectSql sql(state);
    report.rptReplaceFields = out.replaceFields;
    if (!out.totalSql.isEmpty()) {
        const QString total = sql.Convert(out.totalSql);
        QSqlQuery rows = sql.Select(total, out.totalValues);
        const int count = ProjectSql::WhileReading(
            total, [&] { return QueryRows::Next(rows) ? rows.value(0).toInt() : 0; });
        // The label names the segment at 1-based position g: with maxGranularity 3, "countmax"
        // takes segments.at(2) and the other reports with a total take segments.at(1).
        const int g = input.reportName.toLower() == QLatin1String("countmax") ? input.maxGranularity
                                                                              : input.maxGranularity - 1;
        report.rptReplaceFields +=
            QStringLiteral("|lbltotalcount|%1|lblBlock|").arg(count) + input.segments.at(g - 1).name + u':';
    }
    report.rptQuery = sql.Convert(out.sql);
    // Must be set before initData below, which reads its rows from rptRS.
    report.rptRS = std::make_shared<ReportQueryRows>(sql, report.rptQuery, out.values);
    if (auto *cama = dynamic_cast<clsReportCAMAXRef *>(&report))
        cama->initData();
}
