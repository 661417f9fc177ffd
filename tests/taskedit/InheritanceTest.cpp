// Inheritance into new child rows of the create-task grid: each field's
// mode (parent, default, outside database) over text, number and date
// fields, the parent chooser's answers, outside sources on a second SQLite
// file and behind an ODBC data source, and cloning a single parent.

#include "TaskPageFixture.h"
#include "DataLinkFile.h"
#include "TestDatabases.h"

#include "platform/fields/FieldDefinitions.h"
#include "taskedit/parcels/clsExtInheritance.h"
#include "taskedit/dialogs/frmParentSelector.h"

#include <QComboBox>
#include <QMap>
#include <QPushButton>

namespace {

const QString ParentA = "0104001001000"; // ASPEN HEIGHTS, 6.771 acres
const QString ParentB = "0104002001000"; // BRENVIK ADDITION
// Marks a cell as untouched. It goes even into number and date columns, so a cell still equal to
// this text after a call was not written by inheritance.
const QString Kept = "kept";

class Inheritance : public TaskPageFixture {
protected:
    // Starts each test with every parcel field in mode 0, which leaves the cell alone, so only the
    // modes a test sets itself can change a row.
    void pageStarted() override
    {
        for (const FieldDefinitionPtr &field : *state.parcelFields)
            field->setInheritanceMode(0);
    }

    // Modes used here: 0 leaves the cell, 1 takes the parent's cell, 2 the default value, 3 an
    // outside source. Leaving out the default clears it, so setMode(field, 0) undoes both
    // settings. An unknown field fails the test but returns only from this helper.
    void setMode(const QString &field, int mode, const QString &defaultValue = QString())
    {
        const FieldDefinitionPtr definition = state.parcelFields->ItemByName(field);
        ASSERT_TRUE(definition) << field.toStdString();
        definition->setInheritanceMode(mode);
        definition->setDefaultValue(defaultValue);
    }

    // The parents, then `children` new child rows and a pivot row; every
    // field cell of the new rows holds "kept". Returns the first new row.
    int compose(const QStringList &parents, int children)
    {
        // Binding again puts the selected parents back at the top of the grid in list order. The
        // tests depend on this when they read row 0 as the first parent and row 1 as the second.
        selected = parents;
        editor->BindTaskEditorGrid();
        const int first = rows().Count();
        // Runs children + 1 times: with children = 2, rows first and first + 1 get role "C" and
        // first + 2 becomes the "XP" pivot.
        for (int i = 0; i <= children; ++i) {
            rows().AppendRows(1);
            const int r = rows().UpperBound();
            for (int c = 0; c < rows().ColumnCount(); ++c)
                rows().SetValue(r, c, editor->Grid().Columns()[c].field ? QVariant(Kept) : QVariant());
            // These three cells are set after the fill loop, which would otherwise overwrite them.
            // An empty parcel id makes the row a new one, and a clear dirty flag lets a test see
            // whether inheritance touched the row.
            rows().SetValue(r, state.ctGridCols.Role, i < children ? "C" : "XP");
            rows().SetValue(r, state.ctGridCols.Dirty, false);
            rows().SetValue(r, state.ctGridCols.ParcelID, QString());
        }
        return first;
    }

    int columnOf(const QString &field)
    {
        const CtGridColumns &columns = editor->Grid().Columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].dataField == field)
                return c;
        // The failure is recorded without ending the test, and the caller receives -1.
        ADD_FAILURE() << field.toStdString();
        return -1;
    }
    QVariant value(int row, const QString &field) { return rows().Value(row, columnOf(field)); }

    // Answers the chooser by clicking a button on the entry at index.
    void answer(const char *button, int index = 0)
    {
        // The lambda runs only when the dialog is shown, inside the later ctPerformInheritance
        // call, so answer() has to come before that call. The cast relies on the next dialog being
        // the parent chooser.
        prompter.planDialog([this, button, index](QDialog *d) {
            auto *chooser = static_cast<frmParentSelector *>(d);
            chooserEntries.clear();
            for (int i = 0; i < chooser->cboParents()->count(); ++i)
                chooserEntries << chooser->cboParents()->itemText(i);
            // Read before the index is changed, so it holds the chooser's own initial selection
            // and not the one made by the test.
            chooserFirstSelected = chooser->cboParents()->currentIndex();
            chooser->cboParents()->setCurrentIndex(index);
            // With a null button nothing is clicked, and result() returns what the dialog holds by
            // itself, which for a QDialog nobody accepted is Rejected.
            if (button)
                chooser->findChild<QPushButton *>(button)->click();
            return chooser->result();
        });
    }
    int chooserShown() const
    {
        int shown = 0;
        // Filters on the caption so that other dialogs do not count; each match adds one.
        for (const auto &s : prompter.shown())
            shown += s.kind == ScriptedPrompter::Kind::Dialog && s.caption == "Inheritance";
        return shown;
    }
    QStringList errors() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport); }

    QStringList chooserEntries;
    int chooserFirstSelected = -1;
};

// Runs one table of cases over the same fixture. Each pass sets the modes, composes two children
// and a pivot, plans the chooser's answer if one is due, runs the inheritance over the whole range
// and checks the cells, the dirty flags and the pivot.
TEST_F(Inheritance, EachFieldTakesItsValueByItsModeFromTheChosenParentOrTheDefault)
{
    // Expected values: "@A"/"@B" the parent's own cell, else the text.
    struct Case {
        const char *name;
        QStringList parents;
        QMap<QString, QPair<int, QString>> modes; // field -> mode, default
        // An empty string differs from nullptr: the chooser is expected, but it is left without a
        // click.
        const char *button;                       // nullptr: no chooser expected
        int index;
        QMap<QString, QString> expected;
        bool changed;
    };
    // Takes a text, a number and a date field from the parent and two fields from defaults.
    // REMARKS has a default in mode 0, which must not be used.
    const QMap<QString, QPair<int, QString>> mixed{{"SUBNAME", {1, ""}},         {"TOTACRES", {1, ""}},
                                                   {"ACTDATE", {1, ""}},         {"OLD", {2, "NONE"}},
                                                   {"ESRIPARCELTYPE", {2, "8"}}, {"REMARKS", {0, "unused"}}};
    // Skip drops only the parent's values: the defaults are still written and the rows become
    // dirty. Cancel, or closing the chooser, writes nothing at all, defaults included. With one
    // parent or none there is no choice to make, so no chooser appears.
    const Case cases[] = {
        {"OK on the second parent",
         {ParentA, ParentB},
         mixed,
         "cmdOK",
         1,
         {{"SUBNAME", "@B"},
          {"TOTACRES", "@B"},
          {"ACTDATE", "@B"},
          {"OLD", "NONE"},
          {"ESRIPARCELTYPE", "8"},
          {"REMARKS", Kept}},
         true},
        {"Skip",
         {ParentA, ParentB},
         mixed,
         "cmdSkip",
         1,
         {{"SUBNAME", Kept}, {"TOTACRES", Kept}, {"OLD", "NONE"}, {"ESRIPARCELTYPE", "8"}},
         true},
        {"the chooser closed without a button",
         {ParentA, ParentB},
         mixed,
         "",
         1,
         {{"SUBNAME", Kept}, {"OLD", Kept}},
         false},
        {"Cancel", {ParentA, ParentB}, mixed, "cmdCancel", 1, {{"SUBNAME", Kept}, {"OLD", Kept}}, false},
        {"defaults only, two parents",
         {ParentA, ParentB},
         {{"OLD", {2, "<Null>"}}, {"TOTACRES", {2, "0"}}, {"ACTDATE", {2, "2024-01-31"}}},
         nullptr,
         0,
         {{"OLD", "<Null>"}, {"TOTACRES", "0"}, {"ACTDATE", "2024-01-31"}},
         true},
        {"one parent",
         {ParentA},
         mixed,
         nullptr,
         0,
         {{"SUBNAME", "@A"}, {"TOTACRES", "@A"}, {"OLD", "NONE"}},
         true},
        {"no parent", {}, mixed, nullptr, 0, {{"SUBNAME", Kept}, {"OLD", "NONE"}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // chooserShown() and errors() read what the prompter has collected, so the previous case
        // has to be cleared out first.
        prompter.clear();
        for (auto it = c.modes.begin(); it != c.modes.end(); ++it)
            setMode(it.key(), it->first, it->second);
        const int first = compose(c.parents, 2);
        // The pivot is the last row and lies inside the range passed on, so its unchanged cells
        // show that the call skips it by role and not by range.
        const int last = rows().UpperBound();
        if (c.button)
            answer(*c.button ? c.button : nullptr, c.index);
        editor->ctPerformInheritance(nullptr, first, last, rows());

        EXPECT_EQ(chooserShown(), c.button ? 1 : 0);
        if (c.button) {
            EXPECT_EQ(chooserEntries, c.parents);
            EXPECT_EQ(chooserFirstSelected, 0);
        }
        for (int r = first; r < last; ++r) {
            for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
                QVariant want = *it;
                // A parent's position in the list is also its grid row, so "@B" with {ParentA,
                // ParentB} reads row 1.
                if (*it == "@A" || *it == "@B")
                    want = value(c.parents.indexOf(*it == "@A" ? ParentA : ParentB), it.key());
                EXPECT_EQ(value(r, it.key()), want) << it.key().toStdString();
            }
            EXPECT_EQ(value(r, "CTDIRTY").toBool(), c.changed);
        }
        // The pivot row is left alone.
        EXPECT_EQ(value(last, "OLD"), QVariant(Kept));
        EXPECT_EQ(value(last, "CTDIRTY").toBool(), false);
        EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
        // The field definitions are shared by all cases; without this reset a mode from one case
        // would still act in the next.
        for (auto it = c.modes.begin(); it != c.modes.end(); ++it)
            setMode(it.key(), 0);
    }
}

// A row that already has a parcel id is no target for inheritance, whether it is alone in the
// range or beside a new child.
TEST_F(Inheritance, ASurvivingParentsCopyAndAnExistingChildKeepTheirOwnValues)
{
    setMode("SUBNAME", 1);
    setMode("LEGAL", 1);
    setMode("OLD", 2, "NONE");
    // Gives one new child at first and the pivot at first + 1; the surviving copy is then appended
    // after both.
    const int first = compose({ParentA, ParentB}, 1);
    // Parent B listed again among the children as it survives the task.
    const int copy = rows().Count();
    rows().AppendRows(1);
    // Row 1 is parent B, so the copy also receives its parcel id, which sets it apart from a new
    // child.
    for (int c = 0; c < rows().ColumnCount(); ++c)
        rows().SetValue(copy, c, rows().Value(1, c));
    rows().SetValue(copy, state.ctGridCols.Role, "CX");
    rows().SetValue(copy, state.ctGridCols.Dirty, false);
    // A snapshot by value, taken after role and dirty flag are set, so later comparisons cover
    // every cell of the row.
    const QVector<QVariant> own = rows().Row(copy);

    // The copy alone: nothing to fill, so no parent is asked for.
    editor->ctPerformInheritance(nullptr, copy, copy, rows());
    // Two parents are selected, which would normally bring up the chooser, but no row in the range
    // needs a value.
    EXPECT_EQ(chooserShown(), 0);
    EXPECT_EQ(rows().Row(copy), own);

    // With a new child in the range, only the child takes the values.
    answer("cmdOK", 0);
    // The range spans the new child, the pivot and the copy; only the first of them may change.
    editor->ctPerformInheritance(nullptr, first, copy, rows());
    EXPECT_EQ(chooserShown(), 1);
    EXPECT_EQ(value(first, "SUBNAME"), value(0, "SUBNAME"));
    EXPECT_EQ(value(first, "OLD"), QVariant("NONE"));
    EXPECT_EQ(rows().Row(copy), own);
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// Cloning copies the parent's cells without regard to the field modes, but only into rows of the
// given range that have no parcel id. Unlike inheritance by mode, it also fills the pivot.
TEST_F(Inheritance, ASingleParentIsClonedIntoTheNewRowsOfTheCallWhenTheTaskTypeSaysSo)
{
    state.stateCode = "NM"; // a grid with map features
    // Has to follow the change of state code and come before compose(), because the rows are
    // filled by the column positions of the rebuilt grid.
    editor->BuildCreateTaskGrid(state.parcelFields.get());
    // A default that must lose: the cloned rows are expected to hold the parent's OLD, not "NONE".
    setMode("OLD", 2, "NONE");
    const int first = compose({ParentA}, 3);
    rows().SetValue(first + 1, state.ctGridCols.FeatureOID, "77");
    // An existing child keeps its own cells.
    rows().SetValue(first + 2, state.ctGridCols.ParcelID, idOf("0104001002000"));
    clsTaskType cloning;
    cloning.CloneParent = 1;
    // Starts at first + 1, so the row at first stands for a child added by an earlier call.
    editor->ctPerformInheritance(&cloning, first + 1, first + 3, rows());

    for (const QString field : {"SUBNAME", "OLD", "LEGAL", "TOTACRES", "DOCUMENT"}) {
        EXPECT_EQ(value(first, field), QVariant(Kept)) << field.toStdString() << ": a row added before";
        EXPECT_EQ(value(first + 1, field), value(0, field)) << field.toStdString();
        EXPECT_EQ(value(first + 2, field), QVariant(Kept)) << field.toStdString();
        EXPECT_EQ(value(first + 3, field), value(0, field)) << field.toStdString(); // the pivot too
    }
    // These cells belong to the new parcel itself or to its place in the task, so the clone must
    // not carry them over from the parent.
    for (const QString &never : {state.colPin, state.colActive, state.colStatus, state.colParcelType,
                                 state.colActiveDate, QString("CTROLE")})
        EXPECT_NE(value(first + 1, never), value(0, never)) << never.toStdString();
    EXPECT_EQ(value(first + 1, "CTDIRTY"), value(0, "CTDIRTY"));
    EXPECT_EQ(value(first + 1, "CTFEATUREOID"), QVariant("77")) << "each row keeps its own map feature";

    // A surviving parent's copy (a row with a parcel id) as the whole range
    // clones nothing, the new rows before it included.
    rows().SetValue(first + 1, columnOf("TOTACRES"), "2.5");
    editor->ctPerformInheritance(&cloning, first + 2, first + 2, rows());
    EXPECT_EQ(value(first + 1, "TOTACRES"), QVariant("2.5"));
    EXPECT_EQ(value(first, "TOTACRES"), QVariant(Kept));

    // Without a task type the modes apply.
    const int again = compose({ParentA}, 1);
    // SUBNAME is in mode 0 here, so it stays as it was even though there is a single parent; only
    // the default for OLD is written.
    editor->ctPerformInheritance(nullptr, again, again, rows());
    EXPECT_EQ(value(again, "OLD"), QVariant("NONE"));
    EXPECT_EQ(value(again, "SUBNAME"), QVariant(Kept));
}

// ---- outside sources

enum class SourceReach { DataLinkFile, DataSourceName };

// Runs each of its tests twice, once with the source named in a data link file and once through an
// ODBC data source name, expecting the same results from both.
class OutsideInheritance : public Inheritance, public ::testing::WithParamInterface<SourceReach> {
protected:
    void SetUp() override
    {
        Inheritance::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked again before the databases are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        const bool odbc = GetParam() == SourceReach::DataSourceName;
        auto project = odbc ? dbs.OdbcSqliteProject() : dbs.SqliteProject();
        const QString name = project->Connection();
        ASSERT_FALSE(name.isEmpty()) << project->LastError().toStdString();
        {
            // The inner block destroys the query before the connection is closed, since Qt wants
            // no query left on a connection being removed. The false argument fetches the
            // connection without opening it.
            QSqlQuery q(QSqlDatabase::database(name, false));
            // ParentB's owner goes in first, so a lookup that ignored the key and took the first
            // row would give ParentA "Ada Moss". The survey's 6.771 equals ParentA's acreage and
            // so matches that parent alone.
            for (const QString &sql :
                 {QString(
                      "CREATE TABLE OWNERS (PARCEL_NO VARCHAR(20), OWNNAME VARCHAR(50), DOCNO VARCHAR(50), "
                      "SUBDIV VARCHAR(50), ACRES DOUBLE)"),
                  "INSERT INTO OWNERS VALUES ('" + ParentB + "', 'Ada Moss', NULL, 'MOSS TRACT', 1.5)",
                  "INSERT INTO OWNERS VALUES ('" + ParentA + "', 'Kit Lane', 'D-1', 'LANE TRACT', 2)",
                  QString("CREATE TABLE SURVEYS (AREA DOUBLE, LEGALTEXT VARCHAR(80))"),
                  QString("INSERT INTO SURVEYS VALUES (6.771, 'SURVEYED LOT')")})
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        project->CloseConnection();
        reach = odbc ? "DSN" : "UDL";
        where = odbc ? project->DataSource() : writeDataLink("outside.udl", project->DataSource());
    }

    // Uses the reach and location that SetUp stored. The master field is a grid field whose value
    // is looked up in the related column, and the map leads from grid field to table column.
    std::shared_ptr<clsExtInheritance> source(const QString &table, const QString &master,
                                              const QString &related, const clsExtInheritance::FieldMap &map)
    {
        auto s = std::make_shared<clsExtInheritance>();
        s->setODBCType(reach);
        s->setODBCSource(where);
        s->setTableName(table);
        s->setMasterField(master);
        s->setRelatedField(related);
        s->setMappedFields(map);
        return s;
    }

    QString writeDataLink(const QString &fileName, const QString &connectionSource)
    {
        return WriteDataLink(dbs.Folder(), fileName, connectionSource);
    }

    TestDatabases dbs;
    QString reach, where;
};

// Outside values are written after parent values and defaults and replace them. The lookup uses
// the chosen parent's cells, as the children's own still hold "kept".
TEST_P(OutsideInheritance, OutsideValuesComeLastAsTextForTheChosenParent)
{
    setMode("SUBNAME", 1);
    setMode("REMARKS", 3);
    setMode("OLD", 2, "NONE");
    // NOSUCHFIELD has no column in the grid; its mapping is passed over without an error while the
    // others in the same map still apply.
    state.externalInheritances = {
        source("OWNERS", "PIN", "PARCEL_NO",
               {{"REMARKS", "OWNNAME"},
                {"DOCUMENT", "DOCNO"},
                {"SUBNAME", "SUBDIV"},
                {"NOSUCHFIELD", "OWNNAME"}}),
        // A numeric related column takes the master value as a number.
        source("SURVEYS", "TOTACRES", "AREA", {{"LEGAL", "LEGALTEXT"}, {"TOTACRES", "AREA"}}),
    };
    const int first = compose({ParentA, ParentB}, 2);
    answer("cmdOK", 0);
    editor->ctPerformInheritance(nullptr, first, rows().UpperBound(), rows());

    for (int r = first; r < rows().UpperBound(); ++r) {
        EXPECT_EQ(value(r, "REMARKS"), QVariant("Kit Lane"));
        EXPECT_EQ(value(r, "DOCUMENT"), QVariant("D-1"));       // mapped, whatever its own mode
        EXPECT_EQ(value(r, "SUBNAME"), QVariant("LANE TRACT")); // over the parent's value
        EXPECT_EQ(value(r, "OLD"), QVariant("NONE"));
        EXPECT_EQ(value(r, "LEGAL"), QVariant("SURVEYED LOT"));
        // Compared as numbers because the outside value has replaced the cell with text, which the
        // next check confirms.
        EXPECT_EQ(value(r, "TOTACRES").toDouble(), value(0, "TOTACRES").toDouble());
        EXPECT_EQ(value(r, "TOTACRES").typeId(), QMetaType::QString);
        EXPECT_TRUE(value(r, "CTDIRTY").toBool());
    }
    EXPECT_EQ(value(rows().UpperBound(), "REMARKS"), QVariant(Kept));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();

    // The other parent: its null arrives as empty text.
    const int next = compose({ParentA, ParentB}, 1);
    answer("cmdOK", 1);
    editor->ctPerformInheritance(nullptr, next, next, rows());
    EXPECT_EQ(value(next, "REMARKS"), QVariant("Ada Moss"));
    EXPECT_EQ(value(next, "DOCUMENT"), QVariant(""));
    EXPECT_EQ(value(next, "LEGAL"), QVariant(Kept)); // no survey of that area
}

// A failing source must not stop the other modes: in each case the default for OLD still arrives
// while REMARKS keeps its text.
TEST_P(OutsideInheritance, ASourceThatCannotAnswerLeavesTheChildrenAsTheyWere)
{
    setMode("REMARKS", 3);
    setMode("OLD", 2, "NONE");
    const auto owners = source("OWNERS", "PIN", "PARCEL_NO", {{"REMARKS", "OWNNAME"}});
    struct Case {
        const char *name;
        std::shared_ptr<clsExtInheritance> source;
        QString parent;
        bool message;
    };
    auto gone = source("OWNERS", "PIN", "PARCEL_NO", {{"REMARKS", "OWNNAME"}});
    // Points at a data source name that is not set up, or at a well-formed link file whose
    // database was never created.
    gone->setODBCSource(GetParam() == SourceReach::DataSourceName
                            ? QString("NoSuchMarrowbySource")
                            : writeDataLink("gone.udl", "sqlite:" + dbs.Folder() + "/gone.sqlite"));
    auto noMaster = source("OWNERS", "NOSUCHFIELD", "PARCEL_NO", {{"REMARKS", "OWNNAME"}});
    // Looks up a subdivision name in AREA, a DOUBLE column, so the text cannot be turned into the
    // number the lookup needs.
    auto notANumber = source("SURVEYS", "SUBNAME", "AREA", {{"REMARKS", "LEGALTEXT"}});
    auto missingColumn = source("OWNERS", "PIN", "PARCEL_NO", {{"REMARKS", "NOSUCHCOLUMN"}});
    // An unreachable source, a key without a row and a master field missing from the grid pass
    // silently; a value or column that does not suit the table gives one error report.
    const Case cases[] = {
        {"unreachable", gone, ParentA, false},
        {"no row with the key", owners, "0104001004000", false},
        {"master field not in the grid", noMaster, ParentA, false},
        {"a text master value for a numeric column", notANumber, ParentA, true},
        {"a mapped column the table lacks", missingColumn, ParentA, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        state.externalInheritances = {c.source};
        // A single parent is taken without asking, so no chooser answer is planned in this test.
        const int first = compose({c.parent}, 1);
        editor->ctPerformInheritance(nullptr, first, first, rows());
        EXPECT_EQ(value(first, "REMARKS"), QVariant(Kept));
        EXPECT_EQ(value(first, "OLD"), QVariant("NONE"));
        if (!c.message) {
            EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
            continue;
        }
        ASSERT_EQ(errors().size(), 1);
        // The report names the procedure and carries the statement, which shows that the query
        // text was already built when the error came.
        EXPECT_TRUE(errors()[0].contains(" frmStart.GetExternalInheritanceValues.\r\nLast Query: SELECT "))
            << errors()[0].toStdString();
    }
}

TEST_P(OutsideInheritance, SkippingTheChooserAsksNoSource)
{
    setMode("REMARKS", 3);
    // Asking this source would give an error report because of the missing column, so an empty
    // error list shows that Skip kept it from being queried.
    auto gone = source("OWNERS", "PIN", "PARCEL_NO", {{"REMARKS", "NOSUCHCOLUMN"}});
    state.externalInheritances = {gone};
    const int first = compose({ParentA, ParentB}, 1);
    answer("cmdSkip");
    editor->ctPerformInheritance(nullptr, first, first, rows());
    EXPECT_EQ(value(first, "REMARKS"), QVariant(Kept));
    EXPECT_TRUE(errors().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Reaches, OutsideInheritance,
                         ::testing::Values(SourceReach::DataLinkFile, SourceReach::DataSourceName),
                         [](const auto &info) {
                             // The names become part of the test names, where GoogleTest accepts
                             // no spaces or punctuation such as hyphens.
                             return std::string(info.param == SourceReach::DataLinkFile ? "DataLinkFile"
                                                                                        : "DataSourceName");
                         });

} // namespace
