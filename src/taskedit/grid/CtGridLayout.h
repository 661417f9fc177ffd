#pragma once

// The column layout of the create-task grid: the default layout, the check
// of a layout saved in the layout file, the set-up at the main window's
// start and the column indexes (CtGridCols) the rest of the program reads.
// Works on the column list alone; the page shows it.

#include "base/grid/CtGridCols.h"
#include "taskedit/grid/CtGridColumn.h"

#include <QJsonObject>

class FieldDefinitions;
struct ProgramState;

class CtGridLayout {
public:
    // The data keys of the grid's own columns.
    static constexpr const char *Role = "CTROLE";
    static constexpr const char *Dirty = "CTDIRTY";
    static constexpr const char *Transaction = "CTTRANSACTION";
    static constexpr const char *FeatureOID = "CTFEATUREOID";
    // The cell editors of a number field, a date field and a multi-line
    // text field.
    static constexpr const char *NumberEditor = "txtCtNumberEditor";
    static constexpr const char *DateEditor = "txtCtDateEditor";
    static constexpr const char *MultiLineEditor = "txtCtMultiLineEditor";

    // The set-up at the start: the project's saved layout from the layout
    // file (its name compared without regard to case) when it passes the
    // check, else the default layout; then the column indexes into
    // state.ctGridCols. An unreadable layout file, or a saved layout that
    // is not one of this grid, is reported and gives the default layout.
    static CtGridColumns BuildCreateTaskGrid(ProgramState &state, const FieldDefinitions *fields);

    // Removes every column and builds the default layout. Reports its own
    // errors, keeping the columns made before one.
    static void LoadDefaultCTGrid(ProgramState &state, const FieldDefinitions *fields,
                                  CtGridColumns &columns);
    // Removes the columns of fields that are not defined or hidden and tells
    // whether exactly the grid's three own columns (four under "NM") are there.
    static bool VerifyGridColumnLayout(ProgramState &state, const FieldDefinitions *fields,
                                       CtGridColumns &columns);
    // The transaction column's pictures: one per "TransTypes" row whose
    // Image is a number. Reports its own errors; the items read before one stay.
    static void GetTransactionTypes(ProgramState &state, CtGridColumn &column);
    // A column set up from a field: caption, data key, edit-mask format, cell
    // editor and the definition in its tag.
    static void SetColumnProperties(CtGridColumn &column, const FieldDefinitionPtr &field);
    // Gives every field a column (a hidden one at the end when the layout
    // lacks it) and sets each up from its field.
    static void SynchColumnsWithFields(const FieldDefinitions *fields, CtGridColumns &columns);
    // The index of the first column with that data key; -1 for none.
    static int ColumnOf(const CtGridColumns &columns, const QString &dataField);
    // The index of each column the program knows by its data key.
    static CtGridCols ColumnIndexes(const ProgramState &state, const CtGridColumns &columns);

    // The columns of a layout of the layout file. Throws std::runtime_error
    // for a layout that is not one of this grid.
    static CtGridColumns FromLayout(const QJsonObject &layout);
    // What a layout keeps of a column beyond its caption, width, visibility
    // and place (see GridLayout::Capture).
    static QJsonObject ColumnProperties(const CtGridColumn &column);
};
