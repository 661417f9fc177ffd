/*
 * Works out the maintenance grid's columns from two sources: the project's saved layout gives
 * order, position, width and visibility, and the field definitions give caption, editor, value
 * list and entry length. Layout columns without a usable field are dropped first, then fields
 * without a column are added, and only then is it settled what shows. That order matters, as the
 * later steps need the field each column is tied to. A layout that cannot be read counts as none,
 * and the defaults apply.
 */
#include "maintenance/MaintenanceGridLayout.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "maintenance/PinLiterals.h"
#include "base/text/TaskVocabulary.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/ProjectConnection.h"

#include <QJsonArray>

namespace {

// The name must match in case too; of several columns with the same name the first counts, and -1
// means there is none.
int firstColumnOf(const MaintGridColumns &columns, const QString &dataField)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].dataField == dataField)
            return i;
    return -1;
}

} // namespace

MaintGridColumns MaintenanceGridLayout::BuildMaintenanceGrid(ProgramState &state,
                                                             const FieldDefinitions *fields)
{
    MaintGridColumns columns;
    try {
        GridLayoutFile file(state.localFiles->MaintenanceGridLayoutFile());
        file.Load();
        const QString project = state.currentProject ? state.currentProject->Name() : QString();
        for (int i = 0; i < file.Count(); ++i) {
            // Project names are compared without regard to case, and the first layout that matches
            // is used.
            if (file.Name(i).compare(project, Qt::CaseInsensitive) != 0)
                continue;
            columns = FromLayout(file.Layout(i));
            VerifyGridColumnLayout(fields, columns);
            break;
        }
    } catch (const std::exception &e) {
        // Columns read before the failure are thrown away, so that half a layout is not taken for
        // a whole one.
        columns.clear();
        ErrorBoundary::Report(state, GridLayoutFile::LayoutError(e),
                              QStringLiteral("frmStart.BuildMaintenanceGrid"), {.flag = false});
    }
    // Noted before the next step, which adds a column for every field and would hide the
    // difference. It is also true if the layout's columns were all dropped.
    const bool noLayout = columns.isEmpty();
    SynchColumnsWithFields(fields, columns);
    // Needs the mask and field that SynchColumnsWithFields has just set.
    for (MaintGridColumn &c : columns)
        c.keepsLiterals =
            !c.editMask.isEmpty() && c.field && PinLiterals::StoredWithLiterals(state, *c.field);
    // A hidden field's column is never shown by default: the column chooser
    // does not list it, so the clerk could not hide it again.
    if (noLayout && fields)
        for (const FieldDefinitionPtr &field : *fields)
            if (field->Format().ShowInMaintenance() && !field->Hidden())
                if (const int c = firstColumnOf(columns, field->ColumnName()); c >= 0)
                    columns[c].visible = true;
    bool anyVisible = false;
    for (const MaintGridColumn &c : columns)
        anyVisible = anyVisible || c.visible;
    // A grid without a visible column would be blank, so the parcel's key columns are turned on,
    // as far as they exist.
    if (!anyVisible)
        for (const QString &key : {state.colParcelID, state.colPin})
            if (const int c = firstColumnOf(columns, key); c >= 0)
                columns[c].visible = true;
    return columns;
}

// Missing keys get defaults: an entry with only a name becomes a visible column with position -1
// and width 0. Without a "columns" array the result is empty.
MaintGridColumns MaintenanceGridLayout::FromLayout(const QJsonObject &layout)
{
    MaintGridColumns columns;
    for (const QJsonValue &v : layout.value("columns").toArray()) {
        const QJsonObject entry = v.toObject();
        MaintGridColumn column;
        column.dataField = entry.value("name").toString();
        column.visible = entry.value("visible").toBool(true);
        column.position = entry.value("position").toInt(-1);
        column.width = entry.value("width").toInt(0);
        columns << column;
    }
    return columns;
}

void MaintenanceGridLayout::VerifyGridColumnLayout(const FieldDefinitions *fields, MaintGridColumns &columns)
{
    // Runs from the back, so that removing a column does not shift those still to be checked.
    // Without field definitions every column goes.
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        const FieldDefinitionPtr field = fields ? fields->ItemByName(columns[i].dataField) : nullptr;
        if (!field || field->Hidden())
            columns.removeAt(i);
    }
}

// Layout columns keep their order and new ones go to the end: a layout of B, A with the fields A,
// B, C gives B, A, C, with C not visible.
void MaintenanceGridLayout::SynchColumnsWithFields(const FieldDefinitions *fields, MaintGridColumns &columns)
{
    if (!fields)
        return;
    for (const FieldDefinitionPtr &field : *fields) {
        int c = firstColumnOf(columns, field->ColumnName());
        if (c < 0) {
            columns << MaintGridColumn();
            c = int(columns.size()) - 1;
            columns[c].visible = false;
        }
        SetColumnProperties(columns[c], field);
    }
}

// Everything that depends on the field is reset first, so that nothing of an earlier setup remains
// when the control kind differs. Visibility, position and width belong to the layout and are not
// touched.
void MaintenanceGridLayout::SetColumnProperties(MaintGridColumn &column, const FieldDefinitionPtr &field)
{
    column.dropDown = false;
    column.dataField = field->ColumnName();
    column.caption = field->Caption();
    column.externalEditor.clear();
    column.editMask.clear();
    column.numberFormat.clear();
    column.valueItems.clear();
    column.dataWidth = 0;
    column.field = field;
    const FieldFormat &format = field->Format();
    switch (format.ControlKind()) {
    case FieldFormat::ControlText:
        switch (field->DataKind()) {
        case FieldDefinition::Numeric:
            // A precision of 8 with a scale of 2 allows 10 characters. Data kinds not listed keep
            // the width of 0 set above.
            column.dataWidth = field->Precision() + field->Scale();
            break;
        case FieldDefinition::DateTime:
            column.dataWidth = 10;
            break;
        case FieldDefinition::Text:
            column.dataWidth = field->Length();
            break;
        default:
            break;
        }
        // The entry length set above stays in place beside the multi-line editor.
        if (format.MultiLine())
            column.externalEditor = MultiLineEditor;
        break;
    case FieldFormat::ControlValueList:
        column.dropDown = true;
        for (const DomainValue &entry : field->DomainValues())
            // The grid stores an empty cell for Null and shows "<Null>".
            column.valueItems << MaintValueItem{entry.Value() == NullText ? QString() : entry.Value(),
                                                entry.DisplayText()};
        break;
    case FieldFormat::ControlNumber:
        column.externalEditor = NumberEditor;
        break;
    case FieldFormat::ControlDate:
        column.externalEditor = DateEditor;
        break;
    case FieldFormat::ControlMaskedText:
        column.numberFormat = QStringLiteral("Edit Mask");
        column.editMask = format.EditMask();
        break;
    default:
        break;
    }
}
