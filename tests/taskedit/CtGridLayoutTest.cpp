// The create-task grid's layout: the default one, the project's saved one
// from the layout file, and layout files that cannot serve.

#include "TaskEditFixture.h"

#include "platform/fields/FieldDefinitions.h"
#include "platform/fields/FieldFormat.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/ui/Twips.h"
#include "taskedit/grid/CtGridLayout.h"
#include "taskedit/page/TaskEditorPage.h"
#include "platform/ui/TypedDateEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Most tests store a layout for the project or spoil the layout file, build the columns from it,
// and compare them with the default or with what was saved. A build also renews the column indexes
// in the shared state, so ctGridCols must be read after build() and describes the latest build
// only. Messages are collected by the prompter, where a clean build leaves none.
class CtLayout : public TaskEditFixture {
protected:
    QString layoutFile() const { return state.localFiles->TaskGridLayoutFile(); }

    // One column entry as the layout file holds it. Without a caption, the data field serves as
    // the name.
    QJsonObject column(const QString &dataField, const QString &caption = QString(), int width = 1000,
                       bool visible = true)
    {
        return QJsonObject{{"name", caption.isEmpty() ? dataField : caption},
                           {"dataField", dataField},
                           {"width", width},
                           {"visible", visible}};
    }

    void saveLayout(const QString &name, const QJsonArray &columns)
    {
        GridLayoutFile::StoreProjectLayout(layoutFile(), name, false, QJsonObject{{"columns", columns}});
    }

    CtGridColumns build() { return CtGridLayout::BuildCreateTaskGrid(state, state.parcelFields.get()); }

    QStringList keys(const CtGridColumns &columns)
    {
        QStringList k;
        for (const CtGridColumn &c : columns)
            k << c.dataField;
        return k;
    }

    // The visible columns in their order as "key:width", so one comparison covers visibility,
    // order and width.
    QStringList shown(const CtGridColumns &columns)
    {
        QStringList k;
        for (const CtGridColumn &c : columns)
            if (c.visible)
                k << c.dataField + ":" + QString::number(c.width);
        return k;
    }

    // CTDIRTY is hidden and therefore missing from the second list; the first comparison makes
    // sure that it is there.
    bool isDefault(const CtGridColumns &columns)
    {
        return keys(columns).mid(0, 3) == QStringList{"CTROLE", "CTDIRTY", "CTTRANSACTION"} &&
               shown(columns) == QStringList{"CTROLE:600", "CTTRANSACTION:1000", "PIN:2500", "TOTACRES:1200"};
    }
};

} // namespace

TEST_F(CtLayout, WithoutASavedLayoutTheDefaultOneIsBuiltWithItsPicturesAndIndexes)
{
    const CtGridColumns columns = build();
    ASSERT_TRUE(isDefault(columns)) << keys(columns).join(",").toStdString();
    // The 3 are the grid's own columns: role, dirty and transaction.
    EXPECT_EQ(columns.size(), 3 + state.parcelFields->Count())
        << "every field gets a column, hidden ones too";
    EXPECT_EQ(columns[0].caption, "ROLE");
    EXPECT_EQ(columns[0].PictureOf("CX"), "PARENTCHILD");
    EXPECT_EQ(columns[0].PictureOf("XH"), "CONDO");
    EXPECT_EQ(columns[0].PictureOf("ROLE"), "");
    // The sample's transaction types name pictures 1, 2, 4, 5, 6, 3, 103 and 104.
    EXPECT_EQ(columns[2].valueItems.size(), 8);
    EXPECT_EQ(columns[2].PictureOf(id(state.retireTransTypeID)), "4");
    EXPECT_EQ(columns[3].field, state.parcelFields->Item(1));

    const CtGridCols &cols = state.ctGridCols;
    EXPECT_EQ(cols.Role, 0);
    EXPECT_EQ(cols.Dirty, 1);
    EXPECT_EQ(cols.Transaction, 2);
    // An index of -1 says that the grid has no such column, as here outside NM.
    EXPECT_EQ(cols.FeatureOID, -1);
    EXPECT_EQ(columns[cols.Pin].dataField, "PIN");
    EXPECT_EQ(columns[cols.ParcelID].dataField, "ID");
    EXPECT_EQ(columns[cols.ParentPin].dataField, "PARENTPIN");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();

    // The state code is read while the columns are built, so it must be set before the build. The
    // feature column then comes right after the grid's own three, at index 3, and moves the field
    // columns up by one.
    state.stateCode = "NM";
    const CtGridColumns nm = build();
    EXPECT_EQ(nm[3].dataField, "CTFEATUREOID");
    EXPECT_FALSE(nm[3].visible);
    EXPECT_EQ(state.ctGridCols.FeatureOID, 3);
}

TEST_F(CtLayout, TheProjectsSavedLayoutIsCleanedAndCompleted)
{
    saveLayout("CTParcels", {column("PIN")});
    // The name differs from "Sample County" in letter case and is found all the same. It also goes
    // before the "CTParcels" layout, which lacks the grid's own columns and could only have led to
    // the default.
    saveLayout("sample COUNTY", {column("CTTRANSACTION", "TRANSACTION", 1500), column("CTROLE", "ROLE", 700),
                                 column("GONE"), column("PIN", "PIN #", 3000),
                                 column("CTDIRTY", "DIRTY", 0, false), column("PARENTID", "Parent", 900)});
    const CtGridColumns columns = build();
    // GONE has no field and PARENTID belongs to a hidden one, so both drop out and the columns
    // after them move up: PIN goes from index 3 to 2, CTDIRTY from 4 to 3.
    ASSERT_EQ(keys(columns).mid(0, 4), (QStringList{"CTTRANSACTION", "CTROLE", "PIN", "CTDIRTY"}))
        << "the missing and the hidden field lose their columns";
    EXPECT_EQ(columns[0].width, 1500);
    EXPECT_EQ(columns[2].width, 3000);
    // Width and order come from the saved layout, but the caption does not: the saved "PIN #"
    // gives way to the field's own.
    EXPECT_EQ(columns[2].caption, "Parcel Number") << "the field's caption";
    // PARENTID is counted here again: its saved column was dropped, and the completion gives the
    // field a new, hidden one.
    EXPECT_EQ(columns.size(), 3 + state.parcelFields->Count()) << "fields without a column get one";
    EXPECT_FALSE(columns.last().visible);
    EXPECT_EQ(state.ctGridCols.Transaction, 0);
    EXPECT_EQ(state.ctGridCols.Role, 1);
    EXPECT_EQ(state.ctGridCols.Pin, 2);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(CtLayout, ALayoutWithoutTheGridsOwnColumnsGivesTheDefault)
{
    const QJsonArray lacksDirty{column("CTROLE"), column("CTTRANSACTION"), column("PIN")};
    const QJsonArray withFeature{column("CTROLE"), column("CTDIRTY"), column("CTTRANSACTION"),
                                 column("CTFEATUREOID"), column("PIN")};
    // One layout has too few of the grid's own columns, the other one too many for this state.
    // Either way the whole layout is given up, not just repaired.
    for (const QJsonArray &saved : {lacksDirty, withFeature}) {
        saveLayout("Sample County", saved);
        EXPECT_TRUE(isDefault(build())) << "outside NM";
    }
    state.stateCode = "NM";
    // The same layout that was turned down above is accepted now, because in NM the feature column
    // is one of the grid's own.
    saveLayout("Sample County", withFeature);
    EXPECT_EQ(keys(build()).mid(0, 5),
              (QStringList{"CTROLE", "CTDIRTY", "CTTRANSACTION", "CTFEATUREOID", "PIN"}));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(CtLayout, AnUnreadableOrForeignLayoutFileGivesTheDefaultAndAMessage)
{
    struct Case {
        const char *what;
        QByteArray content;
        bool fileUnread; // reported with a further line break
    };
    // The cases fail at different depths: the text is no JSON, the column has a name but no data
    // field, and the columns are a number instead of a list. All end in the same error number and
    // the default layout.
    const Case cases[] = {
        {"not a layout file", "grids", true},
        {"a layout of another grid",
         R"({"layouts":[{"name":"Sample County","layout":{"columns":[{"name":"PIN"}]}}]})", false},
        {"no column list", R"({"layouts":[{"name":"Sample County","layout":{"columns":7}}]})", false},
    };
    // The file is written directly here, not through GridLayoutFile, so its folder has to be made
    // first.
    QDir().mkpath(QFileInfo(layoutFile()).absolutePath());
    for (const Case &c : cases) {
        QFile file(layoutFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing writes out what is buffered; the build that follows opens the file for itself.
        file.close();
        prompter.clear();
        EXPECT_TRUE(isDefault(build())) << c.what;
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << c.what;
        EXPECT_TRUE(errors[0].startsWith("Error: 6167\r\nDescription: ")) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains("An error occurred in the Sub, frmStart.BuildCreateTaskGrid, of "))
            << errors[0].toStdString();
        EXPECT_EQ(errors[0].endsWith(".\r\n\r\n"), c.fileUnread) << c.what;
        EXPECT_FALSE(errors[0].contains("Last Query")) << c.what;
        // The indexes must fit the default columns that were built in the end, not the layout that
        // failed.
        EXPECT_EQ(state.ctGridCols.Transaction, 2) << c.what;
    }
}

TEST_F(CtLayout, ALayoutThePageSavesComesBackAtTheNextStart)
{
    // The page owns the controls as their parent. It is declared before editorPage and so
    // destroyed after it, which keeps the controls alive as long as the editor uses them.
    QWidget page;
    TaskEditorPage::Controls c;
    c.cboCtTaskTypes = new QComboBox(&page);
    c.cboCtTaskMode = new QComboBox(&page);
    c.cboCtSelectTask = new QComboBox(&page);
    c.cboAttachmentTypes = new QComboBox(&page);
    c.grdCtParcels = new QTableView(&page);
    c.txtCtStartFrom = new QLineEdit(&page);
    c.cmdCtAddNewChild = new QPushButton(&page);
    c.txtCtDate = new TypedDateEdit(&page);
    c.txtCtTime = new QTimeEdit(&page);
    TaskEditorPage editorPage(state, c, {}, {});
    editorPage.BuildCreateTaskGrid(state.parcelFields.get());
    QHeaderView *header = c.grdCtParcels->horizontalHeader();
    EXPECT_EQ(GridLayout::LayoutFileName(c.grdCtParcels), layoutFile());
    // The indexes in ctGridCols are those of the model, not places on the screen: the transaction
    // column has index 2 but is shown second, at place 1. visualIndex() turns the one into the
    // other.
    EXPECT_EQ(header->visualIndex(state.ctGridCols.Transaction), 1) << "the transaction column shown second";
    EXPECT_TRUE(header->isSectionHidden(state.ctGridCols.Dirty));
    // The user widens the PIN column and moves it first.
    header->resizeSection(state.ctGridCols.Pin, Twips::ToPixelsX(4000));
    // moveSection() takes places on the screen for both arguments, so the column's index has to be
    // converted first.
    header->moveSection(header->visualIndex(state.ctGridCols.Pin), 0);
    GridLayoutFile::StoreProjectLayout(layoutFile(), "Sample County", true,
                                       GridLayout::Capture(c.grdCtParcels));

    const CtGridColumns columns = build();
    ASSERT_EQ(columns.size(), 3 + state.parcelFields->Count());
    const CtGridColumn &pin = columns[state.ctGridCols.Pin];
    // The width was set in whole pixels and is turned back into twips when captured, so it may be
    // off by a rounding step.
    EXPECT_NEAR(pin.width, 4000, 30);
    // The column's place is kept apart from its index in the list, which is why the PIN can be
    // first on the screen without being columns[0].
    EXPECT_EQ(pin.position, 0);
    EXPECT_EQ(columns[state.ctGridCols.Transaction].PictureOf(id(state.retireTransTypeID)), "4")
        << "the saved value list";
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(CtLayout, ATransactionPictureTheProgramLacksStopsTheList)
{
    // No picture has the number 999. The list ends at this type but keeps what was read before it,
    // and the columns are still built.
    exec("UPDATE " + table("TransTypes") + " SET \"Image\" = 999 WHERE \"Name\" = 'LINK'");
    exec("UPDATE " + table("TransTypes") + " SET \"Image\" = NULL WHERE \"Name\" = 'DELETE'");
    const CtGridColumns columns = build();
    // ADD, RETIRE and UNRETIRE stand before LINK; DELETE has no picture.
    EXPECT_EQ(columns[2].valueItems.size(), 3);
    EXPECT_EQ(columns[2].PictureOf(id(state.deleteTransTypeID)), "");
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("frmStart.GetTransactionTypes")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT * FROM ")) << errors[0].toStdString();
}

TEST_F(CtLayout, ColumnIndexesFollowTheDataKeysExactly)
{
    CtGridColumns columns;
    // The keys stand at indexes 0 to 4. CTROLE occurs at 0 and 3, and the later one wins; "pin" at
    // 1 is not taken for "PIN".
    for (const char *key : {"CTROLE", "pin", "CTTRANSACTION", "CTROLE", "STATUS"}) {
        CtGridColumn c;
        c.dataField = key;
        columns << c;
    }
    // Active and Status now both look for "STATUS" at index 4. A column serves one field only, so
    // Active gets 4 and Status is left with -1.
    state.colActive = "STATUS"; // two configured names alike: the first field tested takes it
    const CtGridCols cols = CtGridLayout::ColumnIndexes(state, columns);
    EXPECT_EQ(cols.Role, 3) << "the later column of a key";
    EXPECT_EQ(cols.Pin, -1) << "letter case counts";
    EXPECT_EQ(cols.Transaction, 2);
    EXPECT_EQ(cols.Active, 4);
    EXPECT_EQ(cols.Status, -1);
}

TEST_F(CtLayout, EachFieldKindGetsItsEditorValueListAndMask)
{
    // The sample's numbers (the ids hidden), its two dates and its multi-line
    // legal description and remarks.
    state.parcelFields->ItemByName("SUBNAME")->Format().setMultiLine(true); // a value list all the same
    CtGridColumns columns = build();
    QStringList editors;
    for (const CtGridColumn &c : columns)
        if (!c.externalEditor.isEmpty())
            editors << c.dataField + ":" + c.externalEditor;
    // Sorted, so that the comparison does not depend on the order of the columns.
    editors.sort();
    EXPECT_EQ(editors,
              (QStringList{"ACTDATE:txtCtDateEditor", "ID:txtCtNumberEditor", "LEGAL:txtCtMultiLineEditor",
                           "MODDATE:txtCtDateEditor", "PARENTID:txtCtNumberEditor",
                           "REMARKS:txtCtMultiLineEditor", "TOTACRES:txtCtNumberEditor"}));
    // Set up again from a field of another kind, the column takes that
    // kind's editor, value list and mask, and keeps none of the former's.
    const struct {
        int kind;
        bool multiLine;
        const char *editor;
        const char *list; // the value list as "value=display" entries
        const char *mask;
    } cases[] = {
        {FieldFormat::ControlValueList, true, "", "<Null>=<Null>,Lot=Lot,Tract=Tract", ""},
        {FieldFormat::ControlNumber, false, "txtCtNumberEditor", "", ""},
        {FieldFormat::ControlMaskedText, false, "", "", "(999) 999-9999"},
        {FieldFormat::ControlDate, false, "txtCtDateEditor", "", ""},
        {FieldFormat::ControlText, true, "txtCtMultiLineEditor", "", ""},
        {FieldFormat::ControlText, false, "", "", ""},
    };
    const int legal = CtGridLayout::ColumnOf(columns, "LEGAL");
    const FieldDefinitionPtr field = state.parcelFields->ItemByName("LEGAL");
    // The field keeps this list and the mask through all cases, so the control kind alone decides
    // which of them reaches the column.
    field->DomainValues().Add("<Null>", "<Null>");
    field->DomainValues().Add("Lot", "Lot");
    field->DomainValues().Add("Tract", "Tract");
    field->Format().setEditMask("(999) 999-9999");
    for (const auto &c : cases) {
        field->Format().setControlKind(c.kind);
        field->Format().setMultiLine(c.multiLine);
        // The column holds its own copy of editor, list and mask, so a change to the field shows
        // only after this call.
        CtGridLayout::SetColumnProperties(columns[legal], field);
        const CtGridColumn &column = columns[legal];
        QStringList list;
        for (const CtValueItem &item : column.valueItems)
            list << item.value + "=" + item.display;
        EXPECT_EQ(column.externalEditor, c.editor) << c.kind << " " << c.multiLine;
        EXPECT_EQ(list.join(","), c.list) << c.kind;
        // The flag must agree with the list: set when there are entries, off again when a later
        // kind has none.
        EXPECT_EQ(column.valueList, !list.isEmpty()) << c.kind;
        EXPECT_EQ(column.editMask, c.mask) << c.kind;
        EXPECT_EQ(column.numberFormat, *c.mask ? "Edit Mask" : "") << c.kind;
    }
    // A masked cell shows its value through the mask, a Null as it is.
    field->Format().setControlKind(FieldFormat::ControlMaskedText);
    CtGridLayout::SetColumnProperties(columns[legal], field);
    // The ten digits fill the mask's places from the left: 555 in the brackets, then 123 and 4567.
    // The text "<Null>" stands for no value and is not pressed into the mask.
    EXPECT_EQ(columns[legal].DisplayOf("5551234567"), "(555) 123-4567");
    EXPECT_EQ(columns[legal].DisplayOf("<Null>"), "<Null>");
}
