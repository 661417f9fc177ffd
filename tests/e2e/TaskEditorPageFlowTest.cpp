// The create-task page's own work through the main window: the task modes
// and the controls each enables, a stored task loaded for editing, Cancel,
// new children, the cell rules, Apply Value and the attachments.

#include "CtGridView.h"
#include "MainWindowFlow.h"

#include "app/MainPages.h"
#include "taskedit/CtPageActions.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

namespace {

const QString Lot1 = "0104001001000";
const QString Lot2 = "0104001002000";
const QString Lot3 = "0104001003000"; // retired, parent of a stored split

class TaskEditorPageFlow : public MainWindowFlow {
protected:
    template <typename T = QWidget>
    T *control(const char *name) const
    {
        T *w = window->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox *combo(const char *name) const { return control<QComboBox>(name); }
    void click(const char *name) const { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }

    // Opens the block folder and selects those parcels of it.
    void selectInBlock(const QStringList &pins)
    {
        open({"~root", "A01", "B0104", "C0104001"});
        const QStringList shown = pinsShown();
        for (int i = 0; i < pins.size(); ++i) {
            const int row = shown.indexOf(pins[i]);
            ASSERT_GE(row, 0) << pins[i].toStdString();
            dgCards->scrollTo(dgCards->model()->index(row, 0));
            QTest::mouseClick(dgCards->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              dgCards->visualRect(dgCards->model()->index(row, 0)).center());
        }
        ASSERT_EQ(selectedPins().size(), pins.size());
    }

    CtGridView showTaskEditor()
    {
        TabControl *tabs = window->Pages().tabPlugIns();
        for (int i = 0; i < tabs->NumTabs(); ++i)
            if (tabs->TabKey(i) == "TaskEditorTab")
                tabs->SetCurrTab(i);
        return CtGridView{control<QTableView>("grdCtParcels")};
    }

    void chooseType(const QString &alias) { combo("cboCtTaskTypes")->setCurrentIndex(combo("cboCtTaskTypes")->findText(alias)); }
    void chooseMode(int mode) { combo("cboCtTaskMode")->setCurrentIndex(mode); }

    // Adds new children through the Add New menu's segment entry.
    void addNew(int count, const QString &segment)
    {
        control<QSpinBox>("txtCtAddChildren")->setValue(count);
        QMenu *menu = control<QPushButton>("cmdCtAddNewChild")->menu();
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text() == segment)
                a->trigger();
    }

    CtPageActions *actions() const { return control<QTableView>("grdCtParcels")->findChild<CtPageActions *>(); }
};

} // namespace

TEST_F(TaskEditorPageFlow, EachModeEnablesItsControlsOnlyInAFolderOfTheDeepestLevel)
{
    const QStringList names{"cmdCtCreateTask", "cboCtTaskMode",    "cboCtTaskTypes",  "cboCtSelectTask",
                            "cmdCtAddParents", "cmdCtCancel",      "txtCtDate",       "grdCtParcels",
                            "cmdCtAttachments", "txtCtStartFrom",  "cmdCtAddNewChild", "cmdCtAddExistingChild",
                            "chkCreatePlan",   "cboCtParcelType"};
    // Enabled controls, and the shown one of the task-type and select-task lists.
    const struct Case {
        int mode;
        QStringList enabled;
        const char *shownList;
        const char *caption;
    } cases[] = {
        {0,
         {"cmdCtCreateTask", "cboCtTaskMode", "cboCtTaskTypes", "cmdCtAddParents", "cmdCtCancel", "txtCtDate",
          "grdCtParcels", "cmdCtAttachments", "txtCtStartFrom", "cmdCtAddNewChild"},
         "cboCtTaskTypes",
         "Create Task"},
        {1,
         {"cmdCtCreateTask", "cboCtTaskMode", "cboCtTaskTypes", "cmdCtAddParents", "cmdCtCancel", "txtCtDate",
          "grdCtParcels", "cmdCtAttachments", "cmdCtAddExistingChild"},
         "cboCtTaskTypes",
         "Create Task"},
        {2,
         {"cmdCtCreateTask", "cboCtTaskMode", "cboCtSelectTask", "cmdCtAddParents", "cmdCtCancel", "txtCtDate",
          "grdCtParcels", "cmdCtAttachments", "txtCtStartFrom", "cmdCtAddNewChild", "cmdCtAddExistingChild"},
         "cboCtSelectTask",
         "Save Edits"},
        {3, {"cmdCtCreateTask", "cboCtTaskMode", "cboCtSelectTask"}, "cboCtSelectTask", "Delete Task"},
    };
    selectInBlock({Lot3});
    showTaskEditor();
    for (const Case &c : cases) {
        chooseMode(c.mode);
        ASSERT_EQ(combo("cboCtTaskMode")->currentIndex(), c.mode);
        for (const QString &name : names) {
            QWidget *w = control(name.toUtf8().constData());
            EXPECT_EQ(w->isEnabled() && !w->isHidden(), c.enabled.contains(name))
                << "mode " << c.mode << " " << name.toStdString();
        }
        EXPECT_FALSE(combo(c.shownList)->isHidden()) << c.mode;
        EXPECT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), c.caption);
        EXPECT_EQ(control<QPushButton>("cmdCtCreateTask")->toolTip(), c.caption);
    }

    // Above the deepest level (and at the root) the whole page stays disabled.
    for (const QStringList &keys : {QStringList{"~root", "A01", "B0104"}, QStringList{"~root"}}) {
        open(keys);
        for (int mode : {1, 0}) {
            chooseMode(mode);
            for (const QString &name : names)
                EXPECT_FALSE(control(name.toUtf8().constData())->isEnabled())
                    << keys.last().toStdString() << " " << name.toStdString();
        }
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(TaskEditorPageFlow, EditOrDeleteTaskNeedsOneParcelWithTransactions)
{
    selectInBlock({Lot1, Lot2});
    CtGridView ct = showTaskEditor();
    chooseMode(2);
    EXPECT_EQ(combo("cboCtTaskMode")->currentIndex(), 0) << "two parcels selected";
    EXPECT_EQ(ct.roles(), (QStringList{"P", "P"}));
    chooseMode(3);
    EXPECT_EQ(combo("cboCtTaskMode")->currentIndex(), 0);
}

TEST_F(TaskEditorPageFlow, AStoredSplitLoadsByRoleWithItsTimeAndAttachmentsAndCancelDropsTheEdits)
{
    selectInBlock({Lot3});
    CtGridView ct = showTaskEditor();
    chooseMode(2);
    QComboBox *stored = combo("cboCtSelectTask");
    ASSERT_GE(stored->count(), 1);
    EXPECT_TRUE(stored->currentText().endsWith(": Split")) << stored->currentText().toStdString();
    EXPECT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    EXPECT_EQ((QStringList{ct.cell(0, "Parcel Number"), ct.cell(2, "Parcel Number"), ct.cell(3, "Parcel Number")}),
              (QStringList{Lot3, "0104001013000", "0104001014000"}));
    const long retire = state.retireTransTypeID, add = state.addTransTypeID;
    EXPECT_EQ(ct.cell(0, "TRANSACTION"), QString::number(retire));
    EXPECT_EQ(ct.cell(2, "TRANSACTION"), QString::number(add));
    EXPECT_EQ(control<QDateEdit>("txtCtDate")->date(), QDate(2023, 2, 14));
    EXPECT_EQ(control<QTimeEdit>("txtCtTime")->time(), QTime(9, 12));
    EXPECT_EQ(control<QLabel>("lblCtAttachNum")->text(), "Number of Attachments: (2)");
    ASSERT_NE(actions(), nullptr);
    const auto &docs = actions()->Attachments().Rows();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].name, "Deed BK 402 PG 17");
    EXPECT_EQ(docs[0].path, "/srv/records/deeds/402-017.pdf");
    EXPECT_FALSE(docs[0].id.isEmpty());
    EXPECT_FALSE(actions()->Attachments().Dirty());
    // The link rows the grid does not show are kept for the save.
    QStringList carried;
    for (const CtStoredTask::Carried &c : actions()->CarriedTransactions())
        carried << c.role + ":" + c.pin;
    EXPECT_EQ(carried, (QStringList{"L:0104001013000", "L:0104001014000"}));

    // An edit, then Cancel: the stored task comes back as stored.
    const QString legal = ct.cell(2, "Legal Description");
    ASSERT_TRUE(ct.type(2, "Legal Description", "CHANGED"));
    EXPECT_EQ(ct.cell(2, "DIRTY"), "true");
    click("cmdCtCancel");
    EXPECT_EQ(ct.cell(2, "Legal Description"), legal);
    EXPECT_EQ(ct.cell(2, "DIRTY"), "false");
    EXPECT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(TaskEditorPageFlow, CancelWithTheAddTypeEmptiesTheGridAndOtherwiseRebuildsItFromTheSelection)
{
    selectInBlock({Lot1});
    CtGridView ct = showTaskEditor();
    chooseType("Add Parcels");
    addNew(2, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"C", "C"})) << prompter.texts().join("\n").toStdString();
    click("cmdCtCancel");
    EXPECT_TRUE(ct.roles().isEmpty());

    chooseType("Split");
    EXPECT_EQ(ct.roles(), (QStringList{"P"}));
    addNew(1, "Parcel");
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C"}));
    click("cmdCtCancel");
    EXPECT_EQ(ct.roles(), (QStringList{"P"})) << "the selection's parent, the initial type";
    EXPECT_EQ(combo("cboCtTaskTypes")->currentText(), "Split");
}
