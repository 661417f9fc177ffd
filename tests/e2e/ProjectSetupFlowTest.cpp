// Projects set up the way an office sets up its own: the parcel table and its
// number, status and active columns renamed through the Setup keys, with
// 20-character parcel numbers with dashes; and configuration mistakes that
// must not stop the start (a value list reading a table that is gone, field
// definitions naming columns the table no longer has).

#include "CtGridView.h"
#include "MainWindowFlow.h"

#include "app/MainPages.h"
#include "maplink/MapLinkService.h"
#include "parcels/frmSQLSelect.h"
#include "taskedit/page/TaskEditorPage.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

// The tests rename PARCELS to this name, so a statement that still used the sample's own table
// name would find no table.
const QString kTable = "LAND_PARCELS";
const QString kParent = "001-04-0001-0001-000";
// Five levels split by "~-~", with number masks of 3, 2, 4, 4 and 3 digits. That makes 16 digits
// and 4 dashes, the 20 characters of kParent, so the two constants have to change together.
const QString kFormat =
    "Township=999;start=001;end=999;description=New Township~-~Section=99;start=01;end=36;description=New "
    "Section~-~Block=9999;start=0001;end=9999;description=New Block~-~Parcel=9999;start=0001;end=9999;"
    "description=New Parcel~-~Unit=999;start=000;end=999;description=New Unit";

// A 13-digit sample PIN (TT SS BBB PPP UUU) as the office writes it: TTT-SS-BBBB-PPPP-UUU.
QString dashed(const QString &column)
{
    // SUBSTR counts from 1 and the column text goes in as given, so the caller passes it already
    // quoted. Township, block and parcel each gain a leading zero: 0104001001000 is cut into 01,
    // 04, 001, 001 and 000 and becomes 001-04-0001-0001-000.
    return "'0' || SUBSTR(" + column + ",1,2) || '-' || SUBSTR(" + column + ",3,2) || '-0' || SUBSTR(" +
           column + ",5,3) || '-0' || SUBSTR(" + column + ",8,3) || '-' || SUBSTR(" + column + ",11,3)";
}

// Each test makes the sample first, then changes its tables and Setup rows, and only then opens
// the window, because the start itself is what has to cope with the changed configuration. The
// helpers from parcelId down to composeSplitOfTheParent expect the renamed table or its dashed
// numbers.
class ProjectSetupFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    QString quoted(const QString &table) const { return quotedTable(table); }
    // The parcel table's name as the Setup row gives it.
    QString configuredTable(const QString &table) const
    {
        // Unquoted, with the schema in front where the backend has one. Use it for Setup values
        // and expected texts; SQL statements take quoted() instead.
        return sample->Schema().isEmpty() ? table : sample->Schema() + "." + table;
    }

    // Values bind to the question marks in order. A failed ASSERT leaves only this function, so a
    // test has to look at HasFatalFailure after the helpers that call it.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(sample->Database());
        if (values.isEmpty()) {
            // PostgreSQL prepares no ALTER TABLE.
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Deleting before inserting leaves exactly one row for the key, whether it was there before or
    // not. The delete goes by the variable name alone, so rows of the key for other products or
    // machines go too.
    void setSetup(const QString &key, const QString &value)
    {
        exec("DELETE FROM " + quoted("Setup") + " WHERE \"VBVariableName\"=?", {key});
        exec("INSERT INTO " + quoted("Setup") +
                 " (\"BVKProduct\", \"MachineTarget\", \"ComponentTarget\", \"VBVariableName\", "
                 "\"VBVariableType\", \"VBVariableValue\") VALUES ('MRA', '', '', ?, 'String', ?)",
             {key, value});
    }
    QString setupValue(const QString &key) const
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT \"VBVariableValue\" FROM " + quoted("Setup") + " WHERE \"VBVariableName\"=?");
        q.addBindValue(key);
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        // With no row the test is marked failed and an empty string comes back.
        EXPECT_TRUE(q.exec() && q.next()) << key.toStdString();
        return q.value(0).toString();
    }

    // The sample turned into an office's own project: the parcel table and
    // three of its columns renamed, and every PIN in the dashed format.
    void renameTheParcelTable()
    {
        // The order matters: the columns are renamed while the table still has its old name, then
        // the table, and everything after that uses the new names.
        const QString parcels = quoted("PARCELS");
        // The first entry spells out std::pair so that the element type of the list can be
        // deduced; the other entries convert to it.
        for (const auto &[from, to] :
             {std::pair{"PIN", "PARCEL_NO"}, {"STATUS", "MAPSTATUS"}, {"ACTIVE", "ISACTIVE"}})
            exec("ALTER TABLE " + parcels + " RENAME COLUMN \"" + from + "\" TO \"" + to + "\"");
        exec("ALTER TABLE " + parcels + " RENAME TO \"" + kTable + "\"");
        const QString table = quoted(kTable);
        // The length test leaves empty and differently formed numbers alone. It also keeps a
        // number from being converted twice, since a dashed one has 20 characters.
        exec("UPDATE " + table + " SET \"PARCEL_NO\" = " + dashed("\"PARCEL_NO\"") +
             " WHERE LENGTH(\"PARCEL_NO\") = 13");
        // The parent number keeps its column name but has to take the new format, or children
        // would no longer match their parent's number.
        exec("UPDATE " + table + " SET \"PARENTPIN\" = " + dashed("\"PARENTPIN\"") +
             " WHERE LENGTH(\"PARENTPIN\") = 13");
        // Transactions keeps its PIN column under the old name; only the contents change.
        exec("UPDATE " + quoted("Transactions") + " SET \"PIN\" = " + dashed("\"PIN\"") +
             " WHERE LENGTH(\"PIN\") = 13");
        // The definitions are edited as plain text. The last replacement matches the end of a
        // quoted value, so a schema in front survives: "x.PARCELS" becomes "x.LAND_PARCELS".
        // Running it a second time would match again and give LAND_LAND_PARCELS.
        QString fields = setupValue("PARCELTABLEFIELDS");
        fields.replace("\"columnName\":\"PIN\"", "\"columnName\":\"PARCEL_NO\"")
            .replace("\"columnName\":\"STATUS\"", "\"columnName\":\"MAPSTATUS\"")
            .replace("\"columnName\":\"ACTIVE\"", "\"columnName\":\"ISACTIVE\"")
            .replace("PARCELS\"", kTable + "\"");
        setSetup("PARCELTABLEFIELDS", fields);
        setSetup("PARCELTABLE", configuredTable(kTable));
        setSetup("PARCELNMBRFIELD", "PARCEL_NO");
        setSetup("STATUSFIELD", "MAPSTATUS");
        setSetup("ACTIVEFIELD", "ISACTIVE");
        setSetup("PINGLYPHDATABASE", kFormat);
    }

    // Asks the renamed table and column, so it works only after renameTheParcelTable.
    long parcelId(const QString &pin) const
    {
        return scalar("SELECT \"ID\" FROM " + quoted(kTable) + " WHERE \"PARCEL_NO\"='" + pin + "'")
            .toLongLong();
    }

    // Expands the folders down to the block of the parent and clicks it.
    void openParentsBlock()
    {
        QTreeWidgetItem *n = node("~root");
        ASSERT_NE(n, nullptr);
        for (const char *caption : {"001", "04", "0001"}) {
            // A folder is expanded before its children are read, and the captions are compared by
            // their ending, so that text in front of the number does not matter. The captions seen
            // are collected for the failure message.
            n->setExpanded(true);
            QTreeWidgetItem *child = nullptr;
            QStringList seen;
            for (int i = 0; i < n->childCount(); ++i) {
                seen << n->child(i)->text(0);
                if (n->child(i)->text(0).endsWith(caption))
                    child = n->child(i);
            }
            ASSERT_NE(child, nullptr) << caption << " among " << seen.join(", ").toStdString();
            n = child;
        }
        // The click goes to a position in the viewport, and visualItemRect gives a usable one only
        // for an item that is in view, hence the scrolling first.
        trvCard->scrollToItem(n);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(n).center());
    }
    // Puts each row's number together from the columns headed by a level name, in column order,
    // with a dash before every part but the first: 001, 04, 0001, 0001 and 000 give kParent. The
    // list index is the grid row, which clickRow relies on.
    QStringList pinsShown() const
    {
        const int column = window->findChild<QTableView *>("dgCards")->model()->columnCount();
        QStringList pins;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r) {
            QString pin;
            for (int c = 0; c < column; ++c) {
                const QString heading = dgCards->model()->headerData(c, Qt::Horizontal).toString();
                if (QStringList{"Township", "Section", "Block", "Parcel", "Unit"}.contains(heading))
                    pin += (pin.isEmpty() ? "" : "-") + dgCards->model()->index(r, c).data().toString();
            }
            pins << pin;
        }
        return pins;
    }
    // The parent chosen in its block, Add New Task with the Split type and
    // two new children through the Add New menu's parcel entry.
    void composeSplitOfTheParent()
    {
        openParentsBlock();
        ASSERT_FALSE(HasFatalFailure());
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinsShown().at(r) == kParent)
                clickRow(r);
        showTaskEditorTab();
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
        auto *types = control<QComboBox>("cboCtTaskTypes");
        // findText gives -1 when there is no such entry, which leaves the box without a selection;
        // the check of the current text then stops the test.
        types->setCurrentIndex(types->findText("Split"));
        ASSERT_EQ(types->currentText(), "Split");
        addNewChildren(2);
    }

    void search(const QString &value)
    {
        // The answer is planned before the tool is triggered, because the dialog opens during the
        // trigger. The lambda runs later, so it holds its own copy of the value.
        prompter.planDialog([value](QDialog *dialog) {
            auto *find = qobject_cast<frmSQLSelect *>(dialog);
            find->txtSQL(0)->setText(value);
            find->cmdOK_Click();
            return int(QDialog::Accepted);
        });
        window->abrMain().Tool("btnFind")->trigger();
    }
    QStringList shownOf(ScriptedPrompter::Kind kind) const { return prompter.textsOf(kind); }
};

} // namespace

// Follows one project from the start through browsing, searching and a split, so each stage works
// on what the one before left: the count taken while browsing is compared again after the commit.
TEST_P(ProjectSetupFlow, ARenamedParcelTableWithDashedNumbersOpensBrowsesSearchesAndCommitsASplit)
{
    createSample(GetParam());
    // A skip or fatal failure inside createSample leaves only that helper, so the test has to
    // return by itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    renameTheParcelTable();
    ASSERT_FALSE(HasFatalFailure());
    const long parentId = parcelId(kParent);
    ASSERT_GT(parentId, 0);
    // The parent is linked on the map's side before the window opens; the RETIRE message expected
    // after the split carries this ID.
    harness->Map().Link(parentId);
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    // No box may appear at the start, since the Setup rows and the field definitions were renamed
    // along with the table.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(state.tblParcels, configuredTable(kTable));
    ASSERT_TRUE(harness.WaitForLog(1));

    // Browse: the block of the parent lists its parcels in the dashed form.
    openParentsBlock();
    ASSERT_FALSE(HasFatalFailure());
    QStringList pins = pinsShown();
    ASSERT_TRUE(pins.contains(kParent)) << pins.join(", ").toStdString();
    for (const QString &pin : pins)
        EXPECT_TRUE(pin.startsWith("001-04-0001-")) << pin.toStdString();
    // The count is the last part of the panel text: from "A, B, 7" it takes 7. Text that is no
    // number gives 0, which the next check catches.
    const QString counted = window->sbrMain().PanelText(1);
    const int before = counted.section(", ", -1).toInt();
    EXPECT_GT(before, 0) << counted.toStdString();

    // Search the number as stored and as typed without its dashes.
    for (const QString &typed : {kParent, QString(kParent).remove('-')}) {
        // The second pass types 0010400010001000. Either form has to leave the parent as the only
        // row.
        search(typed);
        EXPECT_EQ(pinsShown(), QStringList{kParent})
            << typed.toStdString() << prompter.texts().join("\n").toStdString();
    }
    // The start-from box shows a whole number of the format.
    auto *startFrom = control<QLineEdit>("txtCtStartFrom");
    EXPECT_GE(startFrom->width(), startFrom->fontMetrics().horizontalAdvance(kParent));
    // The box that is wide enough for 20 characters must not run under the button beside it, and
    // the buttons must still end inside their frame.
    EXPECT_GE(control<QPushButton>("cmdCtAddNewChild")->x(), startFrom->geometry().right());
    EXPECT_LE(control<QPushButton>("cmdCtAddExistingChild")->geometry().right(),
              control<QWidget>("fraCtSelectChildren")->width());

    // A split into two new lots, composed on the page and created.
    composeSplitOfTheParent();
    ASSERT_FALSE(HasFatalFailure());
    CtGridView ct{control<QTableView>("grdCtParcels")};
    QStringList children;
    // The grid lists more than the new lots; role C picks out the children.
    for (int r = 0; r < ct.grid->model()->rowCount(); ++r)
        if (ct.cell(r, "ROLE") == "C")
            children << ct.cell(r, "Parcel Number");
    ASSERT_EQ(children.size(), 2) << prompter.texts().join("\n").toStdString();
    // New lots stay in the parent's block and have unit 000; only the four parcel digits are free.
    for (const QString &pin : children)
        EXPECT_TRUE(QRegularExpression("^001-04-0001-\\d{4}-000$").match(pin).hasMatch())
            << pin.toStdString();
    // Emptied just before the click, so that the exact comparison below sees only the messages of
    // this commit, in their order.
    harness->ClearLog();
    click("cmdCtCreateTask");
    EXPECT_TRUE(shownOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(harness.Heard(),
              (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + QString::number(parentId)}));

    // Written to the renamed table and columns.
    EXPECT_EQ(
        scalar("SELECT \"ISACTIVE\" FROM " + quoted(kTable) + " WHERE \"ID\"=" + QString::number(parentId))
            .toString(),
        "N");
    for (const QString &pin : children) {
        const long id = parcelId(pin);
        EXPECT_GT(id, 0) << pin.toStdString();
        EXPECT_EQ(
            scalar("SELECT \"ISACTIVE\" FROM " + quoted(kTable) + " WHERE \"ID\"=" + QString::number(id))
                .toString(),
            "Y");
        // Each child has two transactions, found by its own ID together with its dashed number.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quoted("Transactions") +
                         " WHERE \"MasterID\"=" + QString::number(id) + " AND \"PIN\"='" + pin + "'")
                      .toInt(),
                  2);
    }
    // The commit opens the folder again (the search had left it closed):
    // the grid shows its parcels and the status bar counts them, the two new
    // ones included.
    EXPECT_EQ(pinsShown().size(), before + 2);
    // Everything before the last part of the panel text stays: "A, B, 7" becomes "A, B, 9". The
    // retired parent is still counted, otherwise the count would grow by only one.
    EXPECT_EQ(window->sbrMain().PanelText(1),
              counted.section(", ", 0, -2) + ", " + QString::number(before + 2));
}

TEST_P(ProjectSetupFlow, AMaskedParcelNumberKeepsItsDashesInTheMaintenanceGrid)
{
    createSample(GetParam());
    if (IsSkipped() || HasFatalFailure())
        return;
    renameTheParcelTable();
    // The mask is set before the window opens, and it names the renamed column.
    maskField("PARCEL_NO", "999-99-9999-9999-999");
    ASSERT_FALSE(HasFatalFailure());
    // A lot of the parent's block that is not linked to the map.
    const QString lot = "001-04-0001-0005-000";
    const long id = parcelId(lot);
    ASSERT_GT(id, 0);
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    openParentsBlock();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList pins = pinsShown();
    ASSERT_TRUE(pins.contains(lot)) << pins.join(", ").toStdString();
    clickRow(int(pins.indexOf(lot)));

    showMaintenanceGrid();
    ASSERT_FALSE(HasFatalFailure());
    auto *grid = control<QTableView>("grdMaintenance");
    const auto *model = static_cast<const MaintenanceGridModel *>(grid->model());
    // The maintenance grid stands on its side: each entry of Columns() is a row, and the value is
    // in column 0. A row still at -1 means the field is missing.
    int row = -1;
    for (int r = 0; r < model->Columns().size(); ++r)
        if (model->Columns()[r].dataField == "PARCEL_NO")
            row = r;
    ASSERT_GE(row, 0);
    const QModelIndex cell = model->index(row, 0);
    // The stored number shows as it is stored.
    EXPECT_EQ(cell.data().toString(), lot);
    // Sixteen digits are typed without dashes; the mask has to put them in, both in the cell and
    // in what is saved.
    typeInMaintenance("PARCEL_NO", "0010400010099000");
    EXPECT_EQ(cell.data().toString(), "001-04-0001-0099-000");
    click("cmdMaintSave0");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    // Looked up by ID, because the save changed the number itself.
    EXPECT_EQ(scalar("SELECT \"PARCEL_NO\" FROM " + quoted(kTable) + " WHERE \"ID\"=" + QString::number(id))
                  .toString(),
              "001-04-0001-0099-000");
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectSetupFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // backend is spelled out. A third backend would need its own branch
                             // here, or it would share the PostgreSQL name.
                             return info.param == SampleProject::Backend::SQLite ? std::string("SQLite")
                                                                                 : std::string("PostgreSQL");
                         });

namespace {

// Adds nothing but a suite name of its own; the tests of ProjectSetupFlow do not run again under
// it.
class ConfigurationMistakeFlow : public ProjectSetupFlow {};

} // namespace

TEST_P(ConfigurationMistakeFlow, AValueListOfATableThatIsGoneIsReportedOnceAndTheWindowOpens)
{
    createSample(GetParam());
    if (IsSkipped() || HasFatalFailure())
        return;
    QString fields = setupValue("PARCELTABLEFIELDS");
    // Only the value list's table is swapped; the parcel table and its columns stay as the sample
    // has them. If the text did not match, nothing would change and the count of one error below
    // would fail.
    fields.replace("\"lookupTable\":\"" + configuredTable("PARCELS") + "\"",
                   "\"lookupTable\":\"" + configuredTable("SUBDIVISIONS") + "\"");
    setSetup("PARCELTABLEFIELDS", fields);
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList errors = shownOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors.first().contains("frmStart.BuildFieldDomains")) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains("SUBDIVISIONS")) << errors.first().toStdString();
    // The field is there, with the Null entry its list had before the table was read.
    const auto subdivision = state.parcelFields->ItemByName("SUBNAME");
    ASSERT_TRUE(subdivision);
    EXPECT_EQ(subdivision->Caption(), "Subdivision");
    EXPECT_EQ(subdivision->DomainValues().Count(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(node("~root"), nullptr);
}

TEST_P(ConfigurationMistakeFlow,
       FieldsOfRenamedColumnsAreNamedOnceLeftOutAndCreateNeedsNoValueTheTableDoesNot)
{
    createSample(GetParam());
    if (IsSkipped() || HasFatalFailure())
        return;
    renameTheParcelTable();
    // The configured fields still name the columns as they were.
    QString fields = setupValue("PARCELTABLEFIELDS");
    // Takes back only the column names of the definitions. The table name and the Setup keys for
    // number, status and active keep their new values, so just the definitions disagree with the
    // table.
    fields.replace("\"columnName\":\"PARCEL_NO\"", "\"columnName\":\"PIN\"")
        .replace("\"columnName\":\"MAPSTATUS\"", "\"columnName\":\"STATUS\"")
        .replace("\"columnName\":\"ISACTIVE\"", "\"columnName\":\"ACTIVE\"");
    setSetup("PARCELTABLEFIELDS", fields);
    const long parentId = parcelId(kParent);
    harness->Map().Link(parentId);
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(
        prompter.texts(),
        QStringList{"The parcel table, " + configuredTable(kTable) +
                    ", has no column of these configured fields, which are left out: PIN, ACTIVE, STATUS."
                    "\r\nPlease run the Marrowby Administrator Configuration to re-configure the parcel "
                    "table's fields."});
    // The left-out PIN definition gives no field, while the status column is still known under its
    // real name and takes empty values.
    EXPECT_EQ(state.parcelFields->ItemByName("PIN"), nullptr);
    ASSERT_TRUE(state.parcelFields->ItemByName("MAPSTATUS"));
    EXPECT_TRUE(state.parcelFields->ItemByName("MAPSTATUS")->AllowsNull());

    // A split: the status column, which the table lets stay empty, asks for nothing.
    prompter.clear();
    composeSplitOfTheParent();
    ASSERT_FALSE(HasFatalFailure());
    click("cmdCtCreateTask");
    for (const QString &text : prompter.texts())
        EXPECT_FALSE(text.contains("does not allow <Null> values")) << text.toStdString();
    // The retired parent shows that the split was really written, not merely that no complaint
    // about Null came up.
    EXPECT_EQ(
        scalar("SELECT \"ISACTIVE\" FROM " + quoted(kTable) + " WHERE \"ID\"=" + QString::number(parentId))
            .toString(),
        "N")
        << prompter.texts().join("\n").toStdString();
}

// A derived suite does not take over the instantiation of its base, so it needs its own list of
// backends.
INSTANTIATE_TEST_SUITE_P(Backends, ConfigurationMistakeFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? std::string("SQLite")
                                                                                 : std::string("PostgreSQL");
                         });
