// The maintenance grid's columns: the default layout on a project's first
// opening, the user's layout saved at shut-down and restored at the next
// opening (checked against the field definitions), and an unreadable layout
// file, which gives the default layout and a message.

#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "maintenance/MaintenanceGridLayout.h"
#include "maintenance/MaintenanceGridModel.h"
#include "maintenance/MaintenanceGridView.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/system/LocalFiles.h"
#include "platform/db/ProjectConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds the maintenance grid over a small set of parcel fields and checks which fields are shown,
// and in what order. SetUp fills the shared state with five fields, build() makes a grid from that
// state, and shown() reads the result back from the view's header. Tests that need other fields,
// marks or a layout file must arrange them before calling build(). Restoring is tested by building
// twice within one test, with the layout file carrying the arrangement from the first grid to the
// second.
class MaintenanceGridLayoutTest : public ::testing::Test, protected BareProgramState {
protected:
    void SetUp() override
    {
        // The layout file lives under this test's own temporary folder, so no test finds a layout
        // left by another.
        state.localFiles = std::make_unique<LocalFiles>(home.path());
        state.currentProject = std::make_shared<ProjectConnection>();
        state.currentProject->setName("Sample County");
        TableNames::SetDefaultNames(state);
        state.parcelFields = std::make_shared<FieldDefinitions>();
        add("PIN", "Parcel Number", FieldFormat::ControlText, true);
        add("ID", "Parcel ID", FieldFormat::ControlNumber, false);
        add("OLD", "Old Number", FieldFormat::ControlText, true);
        add("ACTDATE", "Active Date", FieldFormat::ControlDate, true);
        // Marked for maintenance and hidden at once, to show that hidden wins.
        add("PARENTID", "Parent ID", FieldFormat::ControlNumber, true)->setHidden(true);
    }

    // The returned pointer shares the definition already in the list, so a test can go on changing
    // it until the grid is built.
    FieldDefinitionPtr add(const QString &column, const QString &caption, int kind, bool shown)
    {
        auto field = std::make_shared<FieldDefinition>();
        field->setColumnName(column);
        field->setCaption(caption);
        field->Format().setControlKind(kind);
        field->Format().setShowInMaintenance(shown);
        state.parcelFields->Add(field);
        return field;
    }

    // A grid as the start builds it.
    struct Grid {
        QTableView view;
        QPushButton save;
        // Declared last so that it is destroyed first, before the view and button it was built on.
        std::unique_ptr<MaintenanceGridView> page;
    };
    std::unique_ptr<Grid> build()
    {
        auto grid = std::make_unique<Grid>();
        grid->page = std::make_unique<MaintenanceGridView>(state, grid->view, grid->save);
        grid->page->BuildMaintenanceGrid(state.parcelFields.get());
        return grid;
    }

    // The shown columns' data fields in display order.
    static QStringList shown(const Grid &grid)
    {
        // The fields are sections of the vertical header: each field is a row of the view.
        const QHeaderView *header = grid.view.verticalHeader();
        QStringList fields;
        for (int v = 0; v < header->count(); ++v) {
            // The user's moves change only the visual index; the model's columns are looked up by
            // the logical one.
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical))
                fields << grid.page->Model().Columns().at(logical).dataField;
        }
        return fields;
    }

    QTemporaryDir home;
};

TEST_F(MaintenanceGridLayoutTest, FirstOpeningShowsTheFieldsMarkedForMaintenanceInFieldOrder)
{
    auto grid = build();
    QStringList all;
    for (const MaintGridColumn &c : grid->page->Model().Columns())
        all << c.dataField;
    EXPECT_EQ(all, (QStringList{"PIN", "ID", "OLD", "ACTDATE", "PARENTID"}));
    // The hidden field, though marked for maintenance, stays out of sight:
    // the column chooser could not hide it again.
    EXPECT_EQ(shown(*grid), (QStringList{"PIN", "OLD", "ACTDATE"}));
    // The view is given its layout file name even though no such file exists yet, and the missing
    // file brings no message.
    EXPECT_EQ(GridLayout::LayoutFileName(&grid->view), state.localFiles->MaintenanceGridLayoutFile());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(MaintenanceGridLayoutTest, SavedLayoutIsRestoredAndCheckedAgainstTheFields)
{
    {
        auto grid = build();
        QHeaderView *header = grid->view.verticalHeader();
        // moveSection takes visual positions, while setSectionHidden below takes logical ones, so
        // the later calls still reach OLD and ID after the move.
        header->moveSection(header->visualIndex(3), 0); // ACTDATE first
        header->setSectionHidden(2, true);              // OLD hidden
        header->setSectionHidden(1, false);             // ID shown
        QJsonObject layout = GridLayout::Capture(&grid->view);
        // A column of a field defined no more.
        QJsonArray columns = layout.value("columns").toArray();
        // Position 1 would fall between ACTDATE and PIN; the entry must vanish without disturbing
        // their order.
        columns.append(QJsonObject{{"name", "GONE"}, {"visible", true}, {"position", 1}});
        layout["columns"] = columns;
        GridLayoutFile::StoreProjectLayout(state.localFiles->MaintenanceGridLayoutFile(), "Sample County",
                                           false, layout);
    }
    add("REMARKS", "Remarks", FieldFormat::ControlText, true); // defined since
    state.currentProject->setName("SAMPLE COUNTY");            // found without regard to case
    auto grid = build();
    // REMARKS is marked for maintenance yet not shown: once a layout is saved, it decides what is
    // visible.
    EXPECT_EQ(shown(*grid), (QStringList{"ACTDATE", "PIN", "ID"}));
    QStringList all;
    for (const MaintGridColumn &c : grid->page->Model().Columns())
        all << c.dataField;
    // The hidden field's column and the new field's come again at the end, invisible.
    EXPECT_EQ(all, (QStringList{"PIN", "ID", "OLD", "ACTDATE", "PARENTID", "REMARKS"}));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(MaintenanceGridLayoutTest, UnreadableLayoutFileGivesTheDefaultLayoutAndAMessage)
{
    QFile file(state.localFiles->MaintenanceGridLayoutFile());
    // Opening a file for writing does not create its folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not a layout");
    file.close();
    auto grid = build();
    EXPECT_EQ(shown(*grid), (QStringList{"PIN", "OLD", "ACTDATE"}));
    // Stops the test here when there is no message, as the next lines read the first one.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(prompter.shown()[0].text.contains("frmStart.BuildMaintenanceGrid"))
        << prompter.texts().join("\n").toStdString();
}

TEST_F(MaintenanceGridLayoutTest, NoVisibleColumnShowsTheParcelIdAndPin)
{
    // Clears the marks on the definitions themselves, so the default layout finds nothing to show.
    for (const FieldDefinitionPtr &f : *state.parcelFields)
        f->Format().setShowInMaintenance(false);
    auto grid = build();
    EXPECT_EQ(shown(*grid), (QStringList{"PIN", "ID"}));
}

TEST_F(MaintenanceGridLayoutTest, ColumnsTakeTheirFieldsEditorsAndValueLists)
{
    // Added after the five fields of SetUp (0 to 4), so its column is number 5 below.
    auto list = add("RESEARCH", "Research", FieldFormat::ControlValueList, true);
    list->DomainValues().Add("<Null>", "<Null>");
    list->DomainValues().Add("Y", "Yes");
    state.parcelFields->ItemByName("OLD")->Format().setMultiLine(true);
    auto grid = build();
    const MaintGridColumns &columns = grid->page->Model().Columns();
    EXPECT_EQ(columns[1].externalEditor, "txtMaintNumberEditor");
    EXPECT_EQ(columns[2].externalEditor, "txtMaintMultiLineEditor");
    EXPECT_EQ(columns[3].externalEditor, "txtMaintDateEditor");
    ASSERT_EQ(columns[5].valueItems.size(), 2);
    // On this grid the Null entry stores an empty cell and shows "<Null>".
    EXPECT_EQ(columns[5].valueItems[0].value, "");
    EXPECT_EQ(columns[5].valueItems[0].displayValue, "<Null>");
    EXPECT_EQ(columns[5].DisplayOf("Y"), "Yes");
    // Compares pointers: the column refers to the same definition, not to a copy.
    EXPECT_EQ(columns[5].field, list);
}

} // namespace
