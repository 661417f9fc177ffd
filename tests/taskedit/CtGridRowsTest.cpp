// The rows of the create-task grid: the fill from the parcel grid's
// selection, the initial task type, the shape a chosen task type gives the
// rows, the surviving parents' child copies and the counts by role.

#include "TaskPageFixture.h"

#include "FailingRow.h"

#include "platform/fields/FieldDefinitions.h"
#include "taskedit/grid/CtGridLayout.h"
#include "SamplePins.h"
#include "base/grid/ParcelRows.h"
#include "base/sql/ProjectSql.h"
#include "platform/system/ProgramError.h"

#include <gtest/gtest.h>

namespace {

class CtRows : public TaskPageFixture {
protected:
    long colOf(const QString &dataField)
    {
        const CtGridColumns &columns = editor->Grid().Columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].dataField == dataField)
                return c;
        return -1;
    }
    QStringList pins() { return column(state.ctGridCols.Pin); }
    const clsTaskType *type(const QString &name) { return editor->Types().ItemByName(name); }
    QString selectedAlias()
    {
        const int index = editor->Types().SelectedIndex();
        return index < 0 ? QString() : editor->Types().Entries().at(index).text;
    }
    // Appends a new child row, as adding new children does.
    void addChild(const QString &pin)
    {
        const clsTaskType *chosen = nullptr;
        editor->Grid().ctAddChildHeader(rows(), chosen);
        rows().AppendRows(1);
        const int r = rows().UpperBound();
        rows().SetValue(r, state.ctGridCols.Role, "C");
        rows().SetValue(r, state.ctGridCols.Pin, pin);
        rows().SetValue(r, state.ctGridCols.Transaction, qlonglong(state.addTransTypeID));
    }
};

} // namespace

TEST_F(CtRows, TheSelectionBecomesTheParentsWithTheirValuesAsText)
{
    treePin = "0104001";
    activate({Lot2, CommonArea, Lot3});
    EXPECT_EQ(pins(), (QStringList{Lot2, CommonArea, Lot3})) << "in the selection's order";
    EXPECT_EQ(roles(), (QStringList{"P", "XH", "P"}));
    EXPECT_EQ(cell(0, state.ctGridCols.ParcelID), idOf(Lot2));
    EXPECT_EQ(cell(0, state.ctGridCols.SubName), "ASPEN HEIGHTS");
    EXPECT_EQ(cell(0, colOf("REMARKS")), "<Null>");
    EXPECT_EQ(rows().Value(0, state.ctGridCols.Dirty), QVariant(false));
    EXPECT_EQ(editor->StartFrom(), Lot3) << "the last selected parcel";
    EXPECT_FALSE(state.taskEditorTabNeedsBind);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();

    // Under "NM" a common area is a plain parent; a masked column shows a
    // Null as empty text.
    state.stateCode = "NM";
    state.parcelFields->ItemByName("REMARKS")->Format().setControlKind(FieldFormat::ControlMaskedText);
    state.parcelFields->ItemByName("REMARKS")->Format().setEditMask(">AAA");
    editor->BuildCreateTaskGrid(state.parcelFields.get());
    activate({CommonArea});
    EXPECT_EQ(roles(), QStringList{"P"});
    EXPECT_EQ(cell(0, colOf("REMARKS")), "");
}

TEST_F(CtRows, FieldsTheParcelGridDoesNotReadComeFromTheParcelTable)
{
    compactFields = QStringList{"ID", "PIN", "PARCELTYPE", "ACTIVE", "STATUS"};
    activate({Lot3, CommonArea, Lot1});
    EXPECT_EQ(pins(), (QStringList{Lot3, CommonArea, Lot1})) << "in the selection's order";
    EXPECT_EQ(roles(), (QStringList{"P", "XH", "P"}));
    EXPECT_EQ(cell(0, state.ctGridCols.SubName), "ASPEN HEIGHTS");
    EXPECT_EQ(cell(1, state.ctGridCols.Legal), "COMMON AREA, CEDAR RIDGE CONDOMINIUM, LOT 10 BLOCK 3");
    EXPECT_EQ(cell(2, colOf("REMARKS")), "<Null>");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(CtRows, WithoutASelectionTheStartFromBoxTakesTheFoldersPrefix)
{
    treePin = "0216";
    activate({});
    EXPECT_EQ(rows().Count(), 0);
    EXPECT_EQ(editor->StartFrom(), "0216");
    EXPECT_EQ(selectedAlias(), "Add Parcels") << "no parents, no parents allowed";

    // A parcel grid with no rows read leaves the page to be bound again.
    state.taskEditorTabNeedsBind = true;
    gridOpen = false;
    treePin = "0104";
    activate({Lot1});
    EXPECT_EQ(rows().Count(), 0);
    EXPECT_EQ(editor->StartFrom(), "0216");
    EXPECT_TRUE(state.taskEditorTabNeedsBind);
}

TEST_F(CtRows, AnOpenToDoTaskKeepsItsRowsAndType)
{
    activate({Lot1, Lot2});
    shape("Add Condominium Units");
    const QStringList before = transactions();
    toDoOpen = true;
    state.taskEditorTabNeedsBind = true;
    activate({Lot3});
    EXPECT_EQ(roles(), (QStringList{"PS", "PS", "ROLE", "CX", "CX"}));
    EXPECT_EQ(transactions(), before);
    EXPECT_EQ(selectedAlias(), "Add Condominium Units");
    EXPECT_TRUE(state.taskEditorTabNeedsBind);
}

TEST_F(CtRows, AnOpenToDoTasksValuesReachTheChildRowsOfTheRange)
{
    activate({Lot1, Lot2});
    shape("Add Condominium Units");
    addChild("0104001900000");
    toDoValues = {{"LEGAL", "FIRST"}, {"DOCUMENT", "BK 1 PG 2"}, {"LEGAL", "LOT 9 PER DEED"}};
    const long legal = state.ctGridCols.Legal;
    const QStringList before = column(legal);
    editor->Grid().ctGetToDoTaskValues(0, 4, rows());
    EXPECT_EQ(column(legal), before) << "no to-do task is open";

    toDoOpen = true;
    editor->Grid().ctGetToDoTaskValues(0, 4, rows());
    EXPECT_EQ(column(legal), (QStringList{before[0], before[1], "Legal Description", "LOT 9 PER DEED",
                                          "LOT 9 PER DEED", before[5]}))
        << "the parents, the header and rows past the range keep theirs; the later mapping wins";
    EXPECT_EQ(cell(3, colOf("DOCUMENT")), "BK 1 PG 2");

    toDoValues = {{"NOSUCHCOLUMN", "x"}};
    editor->Grid().ctGetToDoTaskValues(5, 5, rows());
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("frmStart.ctGetToDoTaskValues")) << errors[0].toStdString();
}

TEST_F(CtRows, TheInitialTypeFollowsTheNumberOfParents)
{
    activate({Lot1});
    EXPECT_EQ(selectedAlias(), "Split");
    EXPECT_EQ(editor->TaskTypeIndex(), editor->Types().IndexOfText("Split"));
    EXPECT_EQ(transactions(), QStringList{id(state.retireTransTypeID)});
    EXPECT_TRUE(editor->TaskDateTime().isValid());

    activate({Lot1, Lot2, Lot3});
    EXPECT_EQ(selectedAlias(), "Combination") << "more parents than its maximum still choose it";
    EXPECT_EQ(transactions(), QStringList(3, id(state.retireTransTypeID))) << "the type's own transaction";

    // No type fits: the list and the cells stay as they were.
    exec("UPDATE " + table("TaskTypes") + " SET \"DefaultType\" = 0 WHERE \"Name\" = 'SPLIT'");
    ASSERT_TRUE(editor->GetTaskTypes());
    activate({Lot1});
    EXPECT_EQ(selectedAlias(), "");
    EXPECT_EQ(transactions(), QStringList{""});
}

TEST_F(CtRows, ATypeWithoutParentTransactionRetiresOrUnretiresByTheActiveFlag)
{
    activate({Lot1, Lot3, CommonArea});
    choose("Retire Or Un-retire");
    EXPECT_EQ(roles(), (QStringList{"P", "P", "XH"}));
    EXPECT_EQ(transactions(), (QStringList{id(state.retireTransTypeID), id(state.unretireTransTypeID),
                                           id(state.retireTransTypeID)}))
        << "a common area never gets -1";
    // A parent whose active flag is not exactly "Y" is un-retired.
    rows().SetValue(0, state.ctGridCols.Active, "y");
    choose("Retire Or Un-retire");
    EXPECT_EQ(cell(0, state.ctGridCols.Transaction), id(state.unretireTransTypeID));
    // A retired parcel under RETIRE comes back; an active one under UNRETIRE goes.
    choose("Un-retire Parcels");
    EXPECT_EQ(cell(1, state.ctGridCols.Transaction), id(state.unretireTransTypeID));
    activate({Lot1});
    choose("Un-retire Parcels");
    EXPECT_EQ(transactions(), QStringList{id(state.retireTransTypeID)});
}

TEST_F(CtRows, SurvivingParentsGetOneChildCopyBelowTheHeaderRow)
{
    activate({Lot1, Lot2});
    shape("Add Condominium Units");
    ASSERT_EQ(roles(), (QStringList{"PS", "PS", "ROLE", "CX", "CX"}));
    EXPECT_EQ(pins(), (QStringList{Lot1, Lot2, "Parcel Number", Lot1, Lot2}));
    EXPECT_EQ(cell(2, state.ctGridCols.ParcelID), "Parcel ID") << "the header row holds the captions";
    EXPECT_EQ(transactions().mid(3), QStringList(2, id(state.modifyTransTypeID)));

    // Applying the rule again updates the copy and adds none.
    rows().SetValue(0, state.ctGridCols.Transaction, qlonglong(7));
    editor->Grid().ctUpdateSurvivingParent(*type("ADD CONDO UNITS"), rows());
    EXPECT_EQ(rows().Count(), 5);
    EXPECT_EQ(cell(3, state.ctGridCols.Transaction), "7");

    // A survivor that is retired instead loses its copy; the header row goes
    // with the last child.
    rows().SetValue(0, state.ctGridCols.Transaction, qlonglong(state.retireTransTypeID));
    editor->Grid().ctUpdateSurvivingParent(*type("ADD CONDO UNITS"), rows());
    EXPECT_EQ(roles(), (QStringList{"P", "PS", "ROLE", "CX"}));
    rows().SetValue(1, state.ctGridCols.Transaction, qlonglong(state.deleteTransTypeID));
    editor->Grid().ctUpdateSurvivingParent(*type("ADD CONDO UNITS"), rows());
    EXPECT_EQ(roles(), (QStringList{"P", "P"}));

    // A single surviving parent gets its copy too.
    activate({Lot1});
    shape("Add Condominium Units");
    EXPECT_EQ(roles(), (QStringList{"PS", "ROLE", "CX"}));
}

TEST_F(CtRows, EachTaskTypeKeepsTheRowsItAllows)
{
    activate({Lot1, Lot2});
    editor->SetTaskMode(0);
    choose("Split");
    addChild("0104001900000");
    rows().SetValue(3, state.ctGridCols.ParcelType, 2);
    choose("Combination");
    EXPECT_EQ(roles(), (QStringList{"P", "P", "ROLE", "C"}));
    EXPECT_EQ(cell(3, state.ctGridCols.ParcelType), "3") << "a new child is a standard parcel";

    // Survivors of an earlier type keep their transaction and copies under
    // a type that keeps children; a type without children ends them.
    shape("Add Condominium Units");
    EXPECT_EQ(roles(), (QStringList{"PS", "PS", "ROLE", "CX", "CX"}));
    addChild("0104001900000");
    choose("Split");
    EXPECT_EQ(roles(), (QStringList{"PS", "PS", "ROLE", "CX", "CX", "C"}));
    EXPECT_EQ(cell(0, state.ctGridCols.Transaction), id(state.modifyTransTypeID));

    choose("Delete Parcels");
    EXPECT_EQ(roles(), (QStringList{"P", "P"}));
    EXPECT_EQ(transactions(), QStringList(2, id(state.deleteTransTypeID)));

    // ADD keeps only the new children, without a header row.
    choose("Split");
    addChild("0104001900000");
    treePin = "0104001";
    choose("Add Parcels");
    EXPECT_EQ(roles(), QStringList{"C"});
    EXPECT_EQ(editor->StartFrom(), "0104001");

    // The selected parcels come back as parents in front of the children.
    choose("Combination");
    EXPECT_EQ(roles(), (QStringList{"P", "P", "ROLE", "C"}));
    EXPECT_EQ(pins(), (QStringList{Lot1, Lot2, "Parcel Number", "0104001900000"}));
    EXPECT_EQ(editor->StartFrom(), Lot1) << "the last parent made";

    // With no parcel grid to read, the parents stay away.
    choose("Add Parcels");
    gridOpen = false;
    choose("Combination");
    EXPECT_EQ(roles(), (QStringList{"ROLE", "C"}));
    // Only the inheritance chooser of the survivors' copies was shown.
    QStringList shown = prompter.texts();
    shown.removeAll("frmParentSelector");
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
}

TEST_F(CtRows, RowsAreCountedByRoleAndTheHeaderRowIsMadeOnce)
{
    CtGrid &grid = editor->Grid();
    EXPECT_EQ(grid.NumOfRelatives(rows(), 1, true), 0) << "no rows";
    activate({Lot1, CommonArea});
    shape("Add Condominium Units");
    addChild("0104001900000");
    rows().SetValue(0, state.ctGridCols.Role, "ps");
    rows().AppendRows(1); // a row without a role
    struct Case {
        long relType;
        bool condoHeaders;
        long count;
    } cases[] = {{1, true, 2}, {1, false, 1}, {2, false, 2}, {2, true, 2}, {4, false, 1}, {3, true, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(grid.NumOfRelatives(rows(), c.relType, c.condoHeaders), c.count)
            << c.relType << c.condoHeaders;

    const clsTaskType *split = type("SPLIT");
    const int header = grid.ctAddChildHeader(rows(), split);
    EXPECT_EQ(cell(header, state.ctGridCols.Role), "ROLE");
    const int count = rows().Count();
    EXPECT_EQ(grid.ctAddChildHeader(rows(), split), header);
    EXPECT_EQ(rows().Count(), count);

    // An ADD task in Add New Task has no header row.
    editor->SetTaskMode(0);
    GridArray empty(rows().ColumnCount());
    const clsTaskType *add = type("ADD");
    EXPECT_EQ(grid.ctAddChildHeader(empty, add), -1);
    EXPECT_EQ(empty.Count(), 0);
    // Without a task type passed, the chosen one is taken.
    const clsTaskType *none = nullptr;
    choose("Add Parcels");
    EXPECT_EQ(grid.ctAddChildHeader(empty, none), -1);
    EXPECT_EQ(none, add);
}

TEST_F(CtRows, ParentsWithoutAFieldOfTheGridAreRefusedBeforeAnythingChanges)
{
    activate({Lot1, Lot2});
    const QStringList before = pins();
    const ProjectSql sql(state);
    QSqlQuery read = sql.Select(sql.Convert("SELECT * FROM " + sql.Quoted(state.tblParcels) + " WHERE " +
                                            sql.Quoted(state.colPin) + " = ?"),
                                {Lot3});
    const ProjectSql::Rows whole = ProjectSql::ReadRows(read);
    ASSERT_EQ(whole.values.size(), 1);
    const QVector<QVector<QVariant>> values(whole.values.begin(), whole.values.end());
    EXPECT_NO_THROW(editor->Grid().CheckToDoTaskParents(ParcelRows(whole.fields, values, {0})));
    EXPECT_NO_THROW(editor->Grid().CheckToDoTaskParents(ParcelRows()));

    // Without the subdivision's field the rows cannot be filled.
    const qsizetype subName = whole.fields.indexOf(state.colSubName);
    ASSERT_GE(subName, 0);
    QStringList fields = whole.fields;
    fields.removeAt(subName);
    QVector<QVariant> row = values.first();
    row.removeAt(subName);
    const ParcelRows lacking(fields, {row}, {0});
    try {
        editor->Grid().CheckToDoTaskParents(lacking);
        FAIL() << "no refusal";
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.Number(), ErrorNumber::ItemNotFound);
    }
    EXPECT_EQ(pins(), before) << "nothing changed";
    EXPECT_THROW(editor->Grid().AddToDoTaskParents(*type("SPLIT"), lacking), ProgramError)
        << "the fill refuses them too";
}

namespace {

class CtRowsOn : public CtRows, public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }
};

} // namespace

// A selected parcel whose row fails part-way through the read of the parent
// rows (a parcel table configured as a view): the read's error, and no
// parents rather than the rows read before it.
TEST_P(CtRowsOn, AParentRowFailingPartWayGivesNoParentsAndTheError)
{
    compactFields = QStringList{"ID", "PIN", "PARCELTYPE", "ACTIVE", "STATUS"};
    selected = {Lot1, Lot2, Lot4};
    gridAsRead = gridRows();
    ASSERT_EQ(FailAtRow(sample->Database(), "PARCELS", "PIN", Lot4, "LEGAL"), "");
    activate(selected);
    EXPECT_EQ(pins(), QStringList{});
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT * FROM")) << errors[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, CtRowsOn,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });

// Another command wrote two parents: the one the clerk has not edited takes
// the register's values again, its role and transaction kept; the edited one
// keeps what the clerk typed.
TEST_F(CtRows, ParentsWrittenMeanwhileAreReadAgainUnlessTheClerkEditedThem)
{
    treePin = "0104001";
    activate({Lot2, Lot1, Lot4});
    const long remarks = colOf("REMARKS");
    ASSERT_GE(remarks, 0);
    const CtGridCols &cols = state.ctGridCols;
    rows().SetValue(0, int(cols.Transaction), qlonglong(state.retireTransTypeID));
    rows().SetValue(1, int(remarks), "TYPED BY THE CLERK");
    rows().SetValue(1, int(cols.Dirty), true);
    exec("UPDATE " + table("PARCELS") + " SET \"REMARKS\" = 'CORNER RESET' WHERE \"PIN\" IN ('" + Lot1 +
         "','" + Lot2 + "','" + Lot4 + "')");

    editor->Grid().ReadParentsAgain({idOf(Lot2).toLong(), idOf(Lot1).toLong()});
    EXPECT_EQ(cell(0, remarks), "CORNER RESET");
    EXPECT_EQ(cell(0, cols.Transaction), QString::number(state.retireTransTypeID));
    EXPECT_EQ(cell(0, cols.Role), "P");
    EXPECT_EQ(cell(1, remarks), "TYPED BY THE CLERK");
    EXPECT_EQ(cell(2, remarks), "<Null>") << "a parcel not written meanwhile is not read";
}
