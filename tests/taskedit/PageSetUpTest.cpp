// The create-task page's set-up at the main window's start, on SQLite and
// PostgreSQL: the task types, the system ids read by name, the Add New
// menu, the task modes and the attachment types.

#include "TaskEditFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the create-task page model through its start-up steps and compares what it leaves in the
// editor, the shared state and the scripted prompter. Each case runs once on SQLite and once on
// PostgreSQL through the test parameter. A test first changes rows by SQL or fields of the state,
// then calls the reading steps, because the model only shows what those steps read. Task types are
// loaded before the grid is built, and the grid before the page, the order startPage() also keeps.
// Messages gather in the prompter, so tests clear it before counting those of one step.
class PageSetUp : public TaskEditFixture, public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }

    // Looks the id up by the exact name, case and trailing blanks included, so "add" and "ADD" are
    // different rows here. The name is pasted between quotes and must hold none itself. With
    // several rows of one name the first one the database returns counts, as there is no ORDER BY.
    long idOfName(const QString &tableName, const QString &name)
    {
        QSqlQuery q(sample->Database());
        // EXPECT_TRUE, since the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(q.exec("SELECT \"ID\" FROM " + table(tableName) + " WHERE \"Name\" = '" + name + "'"));
        // A missing row gives -1, which differs from the 0 the state holds for a name that was not
        // found, so two misses never compare as equal.
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // Ids as an earlier project left them.
    void staleIds()
    {
        // The value is set on all twelve ids so that one the set-up fails to write stays visible
        // as 99 instead of passing as a fresh 0.
        for (long *id : {&state.addTaskTypeID, &state.deleteTaskTypeID, &state.retireTaskTypeID,
                         &state.unretireTaskTypeID, &state.addCondoTaskTypeID, &state.addCondoUnitsTaskTypeID,
                         &state.addTransTypeID, &state.deleteTransTypeID, &state.retireTransTypeID,
                         &state.unretireTransTypeID, &state.linkTransTypeID, &state.modifyTransTypeID})
            *id = 99;
    }

    // Place %2 serves as both name and alias, and %3 is an unquoted number. The three-argument
    // arg() fills all places in one pass, so text already put in is not searched for places again.
    QString insertTaskType = "INSERT INTO %1 (\"Name\", \"Alias\", \"Disabled\") VALUES ('%2', '%2', %3)";
};

} // namespace

TEST_P(PageSetUp, TheEnabledTaskTypesAreListedByNameWithoutTheCustomSystemType)
{
    ASSERT_TRUE(editor->GetTaskTypes());
    QStringList names, aliases;
    for (const auto &type : editor->Types().Items())
        names << type->Name;
    // Entries are the texts the list shows, the aliases, while the items above carry the names;
    // the two are read separately to check both.
    for (const TaskTypes::Entry &entry : editor->Types().Entries())
        aliases << entry.text;
    EXPECT_EQ(names,
              (QStringList{"ADD", "ADD CONDO", "ADD CONDO UNITS", "BOUNDARY ADJUSTMENT", "CHANGE STATUS",
                           "COMBINE", "DELETE", "LOT LINE ADJUSTMENT", "RETIRE", "SPLIT", "UNRETIRE"}));
    EXPECT_EQ(aliases.first(), "Add Parcels");
    EXPECT_EQ(editor->Types().SelectedIndex(), -1);
    const clsTaskType *change = editor->Types().ItemByName("CHANGE STATUS");
    // Stops the test here when the lookup finds nothing, before the pointer is used.
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->PTransID, -1);
    EXPECT_EQ(change->ParentsMax, 99);
    EXPECT_EQ(editor->Types().ItemByName("SPLIT")->CloneParent, 1);

    // Custom is the one row this leaves untouched, and it is kept out of the list, so no type
    // remains and the load has to fail with its message.
    exec("UPDATE " + table("TaskTypes") + " SET \"Disabled\" = 1 WHERE \"Name\" <> 'Custom'");
    prompter.clear();
    EXPECT_FALSE(editor->GetTaskTypes());
    EXPECT_EQ(prompter.texts(),
              QStringList{"Unable to start Marrowby Administrator, because the database does "
                          "not contain any task types."});
}

TEST_P(PageSetUp, ALaterTypeOfTheSameNameTakesItsPlaceWhileBothEntriesStay)
{
    const QString insert =
        "INSERT INTO %1 (\"Name\", \"Alias\", \"Disabled\", \"System\") VALUES ('%2', '%3', 0, %4)";
    // Now two rows are named SPLIT, with the aliases "Split" and "Split Again". The lookup by name
    // holds one object per name, the later one, while the list keeps an entry for both.
    exec(insert.arg(table("TaskTypes"), "SPLIT", "Split Again", "0"));
    // A system type whose name differs from Custom only in case, followed by Custom itself without
    // the system mark. Each meets just one half of the exclusion rule, so both must be listed.
    exec(insert.arg(table("TaskTypes"), "CUSTOM", "Custom Upper", "1"));
    exec("UPDATE " + table("TaskTypes") + " SET \"System\" = 0 WHERE \"Name\" = 'Custom'");
    ASSERT_TRUE(editor->GetTaskTypes());
    const TaskTypes &types = editor->Types();
    EXPECT_EQ(types.ItemByName("SPLIT")->Alias, "Split Again");
    EXPECT_GE(types.IndexOfText("Split"), 0);
    EXPECT_GE(types.IndexOfText("Split Again"), 0);
    EXPECT_NE(types.ItemByName("CUSTOM"), nullptr) << "only \"Custom\" itself is kept out";
    EXPECT_NE(types.ItemByName("Custom"), nullptr) << "when it is no system type";

    long typeId = -1;
    // The older entry still carries its own id, but the object for that id was replaced by the
    // later SPLIT. The call therefore answers null and still fills typeId, so a null result alone
    // does not mean that nothing is selected.
    editor->Types().Select(types.IndexOfText("Split"));
    EXPECT_EQ(editor->GetSelectedTaskTypeObject(typeId), nullptr) << "the earlier row is gone";
    EXPECT_EQ(typeId, idOfName("TaskTypes", "SPLIT")) << "the entry's id all the same";
    editor->Types().Select(-1);
    // Reset because the call before filled it; otherwise an untouched id could not be told from a
    // rewritten one.
    typeId = -1;
    EXPECT_EQ(editor->GetSelectedTaskTypeObject(typeId), nullptr);
    EXPECT_EQ(typeId, -1) << "no entry chosen: the id is left alone";
}

TEST_P(PageSetUp, SystemIdsAreReadByTheirUpperCasedNames)
{
    // Upper-cased, this becomes ADD and collides with the existing row. It is also disabled, so it
    // wins only if later rows replace earlier ones and disabled rows are read too.
    exec(insertTaskType.arg(table("TaskTypes"), "add", "1"));
    exec(insertTaskType.arg(table("TaskTypes"), "ADD CONDO ", "0"));
    // With MODIFY renamed, no row matches that name, which is the case for an id that cannot be
    // found.
    exec("UPDATE " + table("TransTypes") + " SET \"Name\" = 'MODIFIED' WHERE \"Name\" = 'MODIFY'");
    exec("UPDATE " + table("TaskTypes") + " SET \"Disabled\" = 1 WHERE \"Name\" = 'RETIRE'");
    // Has to come before startPage(), which is what must overwrite these values.
    staleIds();
    startPage();
    EXPECT_EQ(state.addTaskTypeID, idOfName("TaskTypes", "add")) << "the later row of the same name";
    EXPECT_EQ(state.addCondoTaskTypeID, idOfName("TaskTypes", "ADD CONDO"))
        << "a trailing blank matches nothing";
    EXPECT_EQ(state.addCondoUnitsTaskTypeID, idOfName("TaskTypes", "ADD CONDO UNITS"));
    EXPECT_EQ(state.deleteTaskTypeID, idOfName("TaskTypes", "DELETE"));
    EXPECT_EQ(state.retireTaskTypeID, idOfName("TaskTypes", "RETIRE")) << "disabled types count";
    EXPECT_EQ(state.unretireTaskTypeID, idOfName("TaskTypes", "UNRETIRE"));
    EXPECT_EQ(state.addTransTypeID, idOfName("TransTypes", "ADD"));
    EXPECT_EQ(state.deleteTransTypeID, idOfName("TransTypes", "DELETE"));
    EXPECT_EQ(state.retireTransTypeID, idOfName("TransTypes", "RETIRE"));
    EXPECT_EQ(state.unretireTransTypeID, idOfName("TransTypes", "UNRETIRE"));
    EXPECT_EQ(state.linkTransTypeID, idOfName("TransTypes", "LINK"));
    // The stale 99 must turn into 0: a name without a row clears the id rather than keeping the
    // one of an earlier project.
    EXPECT_EQ(state.modifyTransTypeID, 0);
    EXPECT_NE(state.addTransTypeID, 0);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(PageSetUp, ThePageGetsItsModesListsDropDownAndAnEmptyRowArray)
{
    startPage();
    EXPECT_EQ(editor->TaskModes(),
              (QStringList{"Add New Task", "Add Existing Task", "Edit Task", "Delete Task"}));
    EXPECT_EQ(editor->TaskMode(), -1) << "no mode chosen";
    QStringList columns;
    // A plus sign marks a shown column, so one comparison covers the keys, their order and their
    // visibility.
    for (const TaskEditor::SelectTaskColumn &c : editor->SelectTaskColumns())
        columns << c.key + (c.shown ? "+" : "");
    EXPECT_EQ(columns, (QStringList{"Name+", "ID", "TypeID", "Status"}));
    EXPECT_EQ(editor->DropDownHeight(), 1200);
    EXPECT_EQ(editor->DropDownWidth(), 1200) << "the 1000 wide transaction column";
    // The drop-down follows the transaction column but does not go below 1200: widths of 1000 and
    // 900 both give 1200, and 1500 gives 1500. Resizing the Pin column to 3000 changes nothing.
    editor->grdCTParcels_ColResize(state.ctGridCols.Transaction, 1500);
    EXPECT_EQ(editor->DropDownWidth(), 1500);
    editor->grdCTParcels_ColResize(state.ctGridCols.Pin, 3000);
    EXPECT_EQ(editor->DropDownWidth(), 1500) << "another column";
    editor->grdCTParcels_ColResize(state.ctGridCols.Transaction, 900);
    EXPECT_EQ(editor->DropDownWidth(), 1200);
    EXPECT_EQ(rows().Count(), 0);
    // The row array has to be as wide as the grid even while empty, as its cells are addressed by
    // the grid's column numbers.
    EXPECT_EQ(rows().ColumnCount(), editor->Grid().Columns().size());

    editor->GetAttachmentTypes();
    QStringList types;
    for (const TaskTypes::Entry &e : editor->AttachmentTypes())
        types << e.text;
    EXPECT_EQ(types, (QStringList{"Deed", "Plat", "Survey", "Court Order", "Photograph"}))
        << "the database's order";
    EXPECT_EQ(editor->AttachmentTypes().first().itemData, idOfName("AttachmentTypes", "Deed"));
}

TEST_P(PageSetUp, TheAddNewMenuOffersTwoOrMoreIncrementRegions)
{
    // The regions are a comma-separated list as the state holds it, and each expected entry is
    // written as name|description|key.
    struct Case {
        const char *regions;
        int style;
        QStringList entries;
    };
    // "5,3" shows that entries follow the order of the setting, not of the numbers. A single
    // region leaves nothing to choose from, so it gives style 0 and no entries, just like an empty
    // setting.
    const Case cases[] = {
        {"4,5", 3, {"Parcel|New Parcel|4", "Unit|New Unit|5"}},
        {"5,3", 3, {"Unit|New Unit|5", "Block|New Block|3"}},
        {"4", 0, {}},
        {"", 0, {}},
    };
    ASSERT_TRUE(editor->GetTaskTypes());
    editor->BuildCreateTaskGrid(state.parcelFields.get());
    // The same editor is rebuilt for each case, so the single region after "5,3" also proves that
    // the two earlier entries are removed.
    for (const Case &c : cases) {
        state.incrementRegions = c.regions;
        editor->BuildCreateTaskTab();
        QStringList entries;
        for (const TaskEditor::AddNewEntry &e : editor->AddNewMenu())
            entries << e.name + "|" + e.description + "|" + e.key;
        EXPECT_EQ(editor->AddNewStyle(), c.style) << c.regions;
        EXPECT_EQ(entries, c.entries) << c.regions;
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();

    // Region 4 gets its entry before region 9 fails, so the menu ends with one entry and the
    // failure is reported once, not thrown to the caller.
    state.incrementRegions = "4,9";
    editor->BuildCreateTaskTab();
    EXPECT_EQ(editor->AddNewMenu().size(), 1) << "the entries before the failing region stay";
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("frmStart.BuildCreateTaskTab")) << errors[0].toStdString();
}

TEST_P(PageSetUp, AValueMissingFromTheRowsReadIsReportedWithTheirStatement)
{
    // An empty spoil means that the case breaks the read through the state inside run, not through
    // the data.
    struct Case {
        const char *procedure;
        QString spoil;
        std::function<void()> run;
        QString error;
        QString table;
    };
    const Case cases[] = {
        {"frmStart.GetAttachmentTypes",
         "UPDATE " + table("AttachmentTypes") + " SET \"Name\" = NULL WHERE \"Name\" = 'Plat'",
         [this] { editor->GetAttachmentTypes(); }, "Error: 94\r\n", "AttachmentTypes"},
        {"frmStart.BuildCreateTaskTab",
         "UPDATE " + table("TransTypes") + " SET \"Name\" = NULL WHERE \"Name\" = 'LINK'",
         [this] { editor->BuildCreateTaskTab(); }, "Error: 94\r\n", "TransTypes"},
        {"frmStart.GetTaskTypes", QString(),
         [this] {
             // The rollback restores rows but not this field of the state. As the last case of the
             // table, it has no later case that would read with the wrong column.
             state.colTaskTypesAlias = "NoSuchColumn";
             editor->GetTaskTypes();
         },
         "Error: 3265\r\n", "TaskTypes"},
    };
    // The types and the grid are built while the data is still whole, so the only error reported
    // later is that of the step under test.
    ASSERT_TRUE(editor->GetTaskTypes());
    editor->BuildCreateTaskGrid(state.parcelFields.get());
    for (const Case &c : cases) {
        // Each spoiled row lives only inside this transaction, so the next case starts from whole
        // data again.
        ASSERT_TRUE(sample->Database().transaction());
        if (!c.spoil.isEmpty())
            exec(c.spoil);
        prompter.clear();
        c.run();
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << c.procedure;
        EXPECT_TRUE(errors[0].startsWith(c.error)) << errors[0].toStdString();
        // The blank before and the comma after the name make it match as a whole word, not as part
        // of a longer procedure name.
        EXPECT_TRUE(errors[0].contains(QString(" ") + c.procedure + ", ")) << errors[0].toStdString();
        // Section 1 onward is everything after the first "Last Query: ", so the statement is
        // checked apart from the rest of the report.
        const QString query = errors[0].section("Last Query: ", 1);
        EXPECT_TRUE(query.startsWith("SELECT ") && query.contains(c.table)) << errors[0].toStdString();
        ASSERT_TRUE(sample->Database().rollback());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PageSetUp,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             // The name becomes part of the test's full name, where only letters,
                             // digits and underscores are allowed.
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });
