/*
 * Builds the column list of the create-task grid and maps its data keys to column indexes.
 * BuildCreateTaskGrid starts from the layout saved for the current project: FromLayout parses it,
 * VerifyGridColumnLayout prunes and judges it, and SynchColumnsWithFields refreshes it from the
 * field definitions. If that path yields no accepted layout, LoadDefaultCTGrid builds the list
 * from scratch. Both ways set field columns up through SetColumnProperties. The indexes in
 * state.ctGridCols are positions in the finished list, so they are taken last and go stale once
 * columns are added, removed or reordered.
 */
#include "taskedit/grid/CtGridLayout.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/QueryRows.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/fields/FieldFormat.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/system/LocalFiles.h"
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/ImageList.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

// Own columns are told by their exact data key, case included. They have no field definition, so
// the check of a saved layout must not look them up among the fields.
bool isOwnColumn(const QString &key)
{
    return key == CtGridLayout::Role || key == CtGridLayout::Dirty || key == CtGridLayout::Transaction ||
           key == CtGridLayout::FeatureOID;
}

CtGridColumn ownColumn(const char *key, const char *caption, int width, bool visible)
{
    // What is not set here keeps the defaults of CtGridColumn: not locked, no field, and position
    // -1, which places the column after the placed ones.
    CtGridColumn c;
    c.dataField = key;
    c.caption = caption;
    c.width = width;
    c.visible = visible;
    return c;
}

// The cell editor of a field's control kind; none edits in the cell itself.
QString editorOf(const FieldFormat &format)
{
    switch (format.ControlKind()) {
    case FieldFormat::ControlNumber:
        return CtGridLayout::NumberEditor;
    case FieldFormat::ControlDate:
        return CtGridLayout::DateEditor;
    case FieldFormat::ControlText:
        return format.MultiLine() ? QString(CtGridLayout::MultiLineEditor) : QString();
    // Value-list and masked fields end here too: they have no external editor, and
    // SetColumnProperties sets them up through valueList and editMask instead.
    default:
        return {};
    }
}

} // namespace

CtGridColumns CtGridLayout::BuildCreateTaskGrid(ProgramState &state, const FieldDefinitions *fields)
{
    const QString procedure = QStringLiteral("frmStart.BuildCreateTaskGrid");
    CtGridColumns columns;
    bool accepted = false;
    try {
        GridLayoutFile file(state.localFiles->TaskGridLayoutFile());
        file.Load();
        const QString project = state.currentProject ? state.currentProject->Name() : QString();
        for (int i = 0; i < file.Count(); ++i) {
            // Only the first layout whose name matches counts: the loop ends after it even when it
            // is rejected, and the default layout follows.
            if (file.Name(i).compare(project, Qt::CaseInsensitive) != 0)
                continue;
            try {
                // When FromLayout throws, the assignment does not happen and the list stays empty.
                // The check below then counts no own column and answers false, which leads to the
                // default layout. The inner try keeps such an error apart from one in reading the
                // file itself.
                columns = FromLayout(file.Layout(i));
            } catch (const std::exception &e) {
                ErrorBoundary::Report(state, GridLayoutFile::LayoutError(e), procedure, {.flag = false});
            }
            accepted = VerifyGridColumnLayout(state, fields, columns);
            break;
        }
    } catch (const std::exception &e) {
        // The layout file cannot be read: the grid goes on with its default.
        ErrorBoundary::Report(state, GridLayoutFile::LayoutError(e), procedure,
                              {.flag = false, .closingLineBreak = true});
    }
    // An accepted layout keeps its saved widths, places and visibility and takes the rest of a
    // field column from the field. A rejected one may already have lost columns in the check,
    // which does no harm as the default starts by clearing the list.
    if (accepted)
        SynchColumnsWithFields(fields, columns);
    else
        LoadDefaultCTGrid(state, fields, columns);
    // Must come after the columns are complete: the check removes columns and the synchronising
    // appends some, and either changes the indexes.
    state.ctGridCols = ColumnIndexes(state, columns);
    return columns;
}

void CtGridLayout::LoadDefaultCTGrid(ProgramState &state, const FieldDefinitions *fields,
                                     CtGridColumns &columns)
{
    try {
        columns.clear();
        CtGridColumn role = ownColumn(Role, "ROLE", 600, true);
        role.centred = true;
        // The place shown differs from the index in the list. Role, dirty and transaction have the
        // indexes 0, 1 and 2, but role and transaction take the display places 0 and 1, while
        // dirty has no place of its own.
        role.position = 0;
        // Maps the role code a cell holds to a picture key. Both surviving roles share one
        // picture, as do both condo roles, so the picture alone does not tell such roles apart.
        role.valueItems = {{Code(CtRowRole::Parent), "PARENTS"},
                           {Code(CtRowRole::Child), "CHILDREN"},
                           {Code(CtRowRole::SurvivingParent), "PARENTCHILD"},
                           {Code(CtRowRole::SurvivingChild), "PARENTCHILD"},
                           {Code(CtRowRole::CondoParent), "CONDO"},
                           {Code(CtRowRole::CondoChild), "CONDO"},
                           {Code(CtRowRole::Pivot), "PIVOT"}};
        columns << role;
        CtGridColumn dirty = ownColumn(Dirty, "DIRTY", 1000, false);
        dirty.checkBox = true;
        columns << dirty;
        CtGridColumn transaction = ownColumn(Transaction, "TRANSACTION", 1000, true);
        transaction.locked = true;
        transaction.centred = true;
        transaction.dropDown = true;
        transaction.position = 1;
        columns << transaction;
        // The column was copied into the list above, so the pictures must go into the list's copy;
        // filling the local variable now would be lost. An error in there is reported by the
        // callee, and the remaining columns are still built.
        GetTransactionTypes(state, columns.last());
        // The check of a saved layout expects four own columns in this state and three elsewhere,
        // so this condition and the one in VerifyGridColumnLayout must change together.
        if (state.stateCode == "NM")
            columns << ownColumn(FeatureOID, "FEATUREOID", 1000, false);
        if (!fields)
            return;
        for (const FieldDefinitionPtr &field : *fields) {
            CtGridColumn column;
            SetColumnProperties(column, field);
            // Every field gets a column, but only the pin and acreage columns start visible. The
            // hidden ones still hold their place in the row array and can be found by data key.
            column.visible = false;
            if (column.dataField == state.colPin) {
                column.visible = true;
                column.width = 2500;
            } else if (column.dataField == state.colAcreage) {
                column.visible = true;
                column.width = 1200;
            }
            columns << column;
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            state, e, QStringLiteral("frmStart.LoadDefaultCTGrid"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the create-task page's columns")});
    }
}

bool CtGridLayout::VerifyGridColumnLayout(ProgramState &state, const FieldDefinitions *fields,
                                          CtGridColumns &columns)
{
    try {
        bool result = false;
        int own = 0;
        // Runs from the end so that removing column i leaves the indexes still to be visited
        // unchanged.
        for (int i = columns.size() - 1; i >= 0; --i) {
            CtGridColumn &column = columns[i];
            if (isOwnColumn(column.dataField)) {
                ++own;
                // Judged anew at each own column, so the last one met decides. Outside "NM" the
                // third turns the result true and a fourth turns it false again; with two it stays
                // false.
                result = state.stateCode == "NM" ? own == 4 : own == 3;
                column.field.reset();
                continue;
            }
            const FieldDefinitionPtr field = fields ? fields->ItemByName(column.dataField) : nullptr;
            // A column whose field is gone or hidden is only dropped and does not reject the
            // layout; the result rests on the own columns alone.
            if (!field || field->Hidden())
                columns.removeAt(i);
        }
        return result;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function, "frmStart.VerifyGridColumnLayout");
        return false;
    }
}

void CtGridLayout::GetTransactionTypes(ProgramState &state, CtGridColumn &column)
{
    try {
        const ProjectSql project(state);
        const QString sql = project.Statement("SELECT * FROM {tblTransTypes}");
        QSqlQuery rows = project.Select(sql);
        column.valueItems.clear();
        ProjectSql::WhileReading(sql, [&] {
            // The column positions are looked up once, before the first row. Without an image
            // column the index is -1 and an empty variant stands in for the value.
            const int image = rows.record().indexOf(state.colTransTypesImage);
            const int id = rows.record().indexOf(state.colTransTypesID);
            while (QueryRows::Next(rows)) {
                const QString text =
                    state.sqlDialect->VariantToText(image >= 0 ? rows.value(image) : QVariant());
                // A row whose image is not a number is skipped and the reading goes on, whereas a
                // number without a picture in ImageList throws and ends it.
                if (!NumberText::IsNumeric(text))
                    continue;
                // The number is rounded and written out again, so the key is a plain integer: an
                // image text of "12" gives the key "12". The item pairs that key with the row's
                // ID, which is the value the cells hold.
                const QString key = QString::number(NumberText::RoundToInteger(NumberText::Val(text)));
                if (!ImageList::HasKey(key))
                    throw ProgramError(ErrorNumber::ResourceNotFound,
                                       "Resource with identifier '" + key + "' not found");
                column.valueItems << CtValueItem{state.sqlDialect->VariantToText(rows.value(id)), key};
            }
        });
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            state, e, QStringLiteral("frmStart.GetTransactionTypes"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the transaction types")});
    }
}

void CtGridLayout::SetColumnProperties(CtGridColumn &column, const FieldDefinitionPtr &field)
{
    // What a restored layout or an earlier call left goes first.
    column.valueList = false;
    // Width, visibility, place and centring are not touched here, so a restored column keeps those
    // from its layout. The caption and the lock are overwritten, so the field's definition wins
    // over what was saved.
    column.caption = field->Caption().isEmpty() ? field->ColumnName() : field->Caption();
    column.dataField = field->ColumnName();
    column.numberFormat.clear();
    column.editMask.clear();
    column.valueItems.clear();
    column.field = field;
    const FieldFormat &format = field->Format();
    column.externalEditor = editorOf(format);
    column.locked = !field->Editable();
    switch (format.ControlKind()) {
    case FieldFormat::ControlValueList:
        // The Null entry keeps "<Null>" as its value: the cells hold it so.
        column.valueList = true;
        // The picture stays empty for these items, so PictureOf finds none and the cells show the
        // display text.
        for (const DomainValue &entry : field->DomainValues())
            column.valueItems << CtValueItem{entry.Value(), {}, entry.DisplayText()};
        break;
    case FieldFormat::ControlMaskedText:
        column.numberFormat = QStringLiteral("Edit Mask");
        column.editMask = format.EditMask();
        break;
    default:
        break;
    }
}

int CtGridLayout::ColumnOf(const CtGridColumns &columns, const QString &dataField)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].dataField == dataField)
            return i;
    return -1;
}

void CtGridLayout::SynchColumnsWithFields(const FieldDefinitions *fields, CtGridColumns &columns)
{
    if (!fields)
        return;
    for (const FieldDefinitionPtr &field : *fields) {
        int at = ColumnOf(columns, field->ColumnName());
        if (at < 0) {
            CtGridColumn hidden;
            hidden.visible = false;
            // Appended at the end so that the indexes of the columns already there do not move.
            // The data key is still empty here and is set by SetColumnProperties below.
            columns << hidden;
            at = columns.size() - 1;
        }
        SetColumnProperties(columns[at], field);
    }
}

CtGridCols CtGridLayout::ColumnIndexes(const ProgramState &state, const CtGridColumns &columns)
{
    CtGridCols cols;
    // Pairs each data key with the member of CtGridCols that receives its index. A new known
    // column needs a line here as well as a member there.
    const std::pair<QString, long CtGridCols::*> keys[] = {
        {Role, &CtGridCols::Role},
        {Dirty, &CtGridCols::Dirty},
        {Transaction, &CtGridCols::Transaction},
        {FeatureOID, &CtGridCols::FeatureOID},
        {state.colParcelID, &CtGridCols::ParcelID},
        {state.colAcreage, &CtGridCols::Acreage},
        {state.colActiveDate, &CtGridCols::ActiveDate},
        {state.colActive, &CtGridCols::Active},
        {state.colCantLocate, &CtGridCols::CantLocate},
        {state.colDelivered, &CtGridCols::Delivered},
        {state.colLegal, &CtGridCols::Legal},
        {state.colModDate, &CtGridCols::ModDate},
        {state.colParcelType, &CtGridCols::ParcelType},
        {state.colPin, &CtGridCols::Pin},
        {state.colResearch, &CtGridCols::Research},
        {state.colStatus, &CtGridCols::Status},
        {state.colSubName, &CtGridCols::SubName},
        {state.colEsriParcelType, &CtGridCols::EsriParcelType},
        {state.colParentID, &CtGridCols::ParentID},
        {state.colParentPin, &CtGridCols::ParentPin},
    };
    for (int i = 0; i < columns.size(); ++i) {
        for (const auto &[key, index] : keys) {
            if (columns[i].dataField == key) {
                cols.*index = i;
                // A column fills one member only: if two keys in the table are equal, the earlier
                // line gets the index. Members whose key matches no column keep their initial
                // value.
                break;
            }
        }
    }
    return cols;
}

CtGridColumns CtGridLayout::FromLayout(const QJsonObject &layout)
{
    const QJsonValue list = layout.value("columns");
    if (!list.isArray())
        throw std::runtime_error("The saved layout has no columns.");
    CtGridColumns columns;
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject o = v.toObject();
        // An entry that is not an object reads as an empty one and so fails here too. One bad
        // entry rejects the whole layout.
        if (!o.value("dataField").isString())
            throw std::runtime_error("The saved layout is not a layout of the create-task grid.");
        CtGridColumn c;
        c.dataField = o.value("dataField").toString();
        c.caption = o.value("name").toString();
        // A missing width keeps the struct's 1000 twips. Likewise a missing visibility means
        // shown, a missing place means -1, and the missing flags below mean false.
        c.width = o.value("width").toInt(c.width);
        c.visible = o.value("visible").toBool(true);
        c.position = o.value("position").toInt(-1);
        c.locked = o.value("locked").toBool();
        c.centred = o.value("centred").toBool();
        c.checkBox = o.value("checkBox").toBool();
        c.dropDown = o.value("dropDown").toBool();
        c.numberFormat = o.value("numberFormat").toString();
        // Only value and picture are restored. The display texts, edit mask, cell editor and
        // definition come from the field in SynchColumnsWithFields; the own columns, which have no
        // field, rely on the items saved here for their pictures.
        for (const QJsonValue &item : o.value("valueItems").toArray())
            c.valueItems << CtValueItem{item.toObject().value("value").toString(),
                                        item.toObject().value("picture").toString()};
        columns << c;
    }
    return columns;
}

QJsonObject CtGridLayout::ColumnProperties(const CtGridColumn &column)
{
    QJsonArray items;
    for (const CtValueItem &item : column.valueItems)
        items.append(QJsonObject{{"value", item.value}, {"picture", item.picture}});
    // The names must match those FromLayout reads, or the property falls back to its default when
    // the layout is restored.
    return QJsonObject{{"dataField", column.dataField},
                       {"locked", column.locked},
                       {"centred", column.centred},
                       {"checkBox", column.checkBox},
                       {"dropDown", column.dropDown},
                       {"numberFormat", column.numberFormat},
                       {"valueItems", items}};
}
