#pragma once

#include <QList>
#include <QString>

// One item of a report layout: a label with its text, or a field that shows
// a column of the report's rows.
struct ReportItem {
    enum class Kind { Label, Field };
    Kind kind = Kind::Label;
    QString name;    // the item's name, by which label texts are replaced
    QString text;    // a label's text
    QString source;  // a field's column in the rows
    QString caption; // a field's column heading, or its caption in a group line
    int width = 12;  // a field's width in characters
    bool alignRight = false;
    bool title = false; // drawn large and bold
};

// One line of a header or footer: its labels joined by a blank. A label text
// with line breaks gives several lines.
struct ReportLine {
    QList<ReportItem> items;
};

// A report of the definition file: what its pages show and from which
// columns of its rows.
struct ReportDefinition {
    QString name;
    int rowsPerPage = 50;
    QList<ReportLine> header; // at the top of every page
    QList<ReportItem> group;  // a line before each run of rows with one value of groupSource
    QString groupSource;
    QList<ReportItem> columns; // the detail columns, left to right
    QList<ReportLine> footer;  // after the last row

    // Every item, labels and fields, in layout order.
    QList<ReportItem *> Items();
};
