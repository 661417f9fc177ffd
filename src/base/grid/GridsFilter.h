#pragma once

// Turns the filter texts of a grid's filter row into the filter of the rows
// the grid shows (frmStart.BuildGridsFilter).

#include <QList>
#include <QString>

class GridFilterProxy;
struct ProgramState;

namespace GridsFilter {

// One column of the grid: the field it shows and the text in its filter cell.
struct Column {
    QString DataField;
    QString FilterText;
};

// Builds the filter from the columns, in their collection order, and puts it
// on `proxy`. False, and nothing changed, when there is no proxy or it has no
// rows bound. An error (a column whose field the rows lack, a number column
// whose text is no number) is reported by the standard error text, leaves
// the former filter in place and gives false. A column no filter takes (a
// binary one) with a text throws ProgramError ErrorNumber::FilterRefused,
// unreported, for the grid's filter-change handler to tell the user.
bool BuildGridsFilter(ProgramState &state, GridFilterProxy *proxy, const QList<Column> &columns);

} // namespace GridsFilter
