#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// One laid-out page of a report: its header lines, its table rows (a group
// line is a row of one cell) and, on the last page, the footer lines.
struct ReportPage {
    struct Row {
        QStringList cells;
        bool group = false;
    };
    QList<std::pair<QString, bool>> header; // text, drawn as a title
    QList<Row> rows;
    QStringList footer;
};
