// A second clerk between a read and its write. Clerk A works in the main
// window; clerk B is a second connection to the same database (the SQLite
// file, the PostgreSQL schema), whose step lands after A's page has read
// the rows and before A's write: B deletes the task A is adding members or
// an attachment to, saves a field A is editing, or writes the new parcel
// number A's split is about to write. The loser writes nothing and is told;
// edits of different fields of one parcel both survive.

#include "CtGridView.h"
#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "parcels/ParcelPickList.h"

#include <QDialog>
#include <QSqlRecord>
#include <QStandardItem>
#include <QTreeWidget>

namespace {

const QStringList kClerkTables{"Tasks", "Transactions", "Attachments", "PARCELS"};
// The open split of 0111002004000 whose members and attachments A edits.
const QString kSplitParent = "0111002004000";
const QString kTaskTable = "Tasks";
// A parcel without link status, for the maintenance cases.
const QString kEditedPin = "0104001005000";

class SecondClerkFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void TearDown() override
    {
        closeWindow();
        QSqlDatabase::removeDatabase(clerkBConnection);
    }

    // A fresh copy of the sample, A's window on it, and B's connection.
    void open()
    {
        closeWindow();
        QSqlDatabase::removeDatabase(clerkBConnection);
        harness->ClearLog();
        prompter.clear();
        m_state = std::make_unique<ProgramState>();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        openOtherClerk(clerkBConnection);
        ASSERT_FALSE(HasFatalFailure());
        openWindowWithLinkedParcel(*m_state, Lot1);
    }

    // Clerk B's step, on B's own connection; what the tables hold after it
    // is what A's losing write must leave.
    void clerkB(const QStringList &statements)
    {
        QSqlQuery q(QSqlDatabase::database(clerkBConnection));
        for (const QString &sql : statements)
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
        afterClerkB = dump();
        clerkBDone = true;
    }

    QStringList dump() const { return rowsOf(kClerkTables); }
    // The rows that differ from those B left: "-" gone, "+" new or changed.
    QStringList changedSinceClerkB() const { return ChangedRows(afterClerkB, dump()); }
    QString id(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }
    QVariant parcelValue(const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                      kEditedPin + "'");
    }

    // --- The genealogy page: the open split of kSplitParent, task 25.

    QTreeWidgetItem *genealogyNode(QTreeWidgetItem *parent, const QString &tagStart) const
    {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->data(0, Qt::UserRole).toString().startsWith(tagStart) ||
                parent->child(i)->text(0).startsWith(tagStart))
                return parent->child(i);
        return nullptr;
    }
    // The parcel shown on the genealogy page, the task's group node of that
    // caption expanded and clicked.
    void showTaskGroup(const QString &caption)
    {
        const QStringList keys{"~root", "A" + kSplitParent.left(2), "B" + kSplitParent.left(4),
                               "C" + kSplitParent.left(7)};
        for (const QString &key : keys.mid(0, 3))
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *block = node(keys.last());
        ASSERT_NE(block, nullptr);
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        int row = -1;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == kSplitParent)
                row = r;
        ASSERT_GE(row, 0);
        clickRow(row);
        TabControl *tabs = window->Pages().tabPlugIns();
        tabs->SetCurrTab(tabs->IndexOfKey("GenealogyTab"));
        auto *tree = control<QTreeWidget>("trvGenealogy");
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *tasks = genealogyNode(tree->topLevelItem(0), "Tasks");
        ASSERT_NE(tasks, nullptr);
        tasks->setExpanded(true);
        QTreeWidgetItem *task = nullptr;
        for (int i = 0; i < tasks->childCount(); ++i)
            if (tasks->child(i)->data(0, Qt::UserRole).toString() == "TK#25")
                task = tasks->child(i);
        ASSERT_NE(task, nullptr);
        task->setExpanded(true);
        QTreeWidgetItem *group = genealogyNode(task, caption);
        ASSERT_NE(group, nullptr) << caption.toStdString();
        tree->scrollToItem(group);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(group).center());
    }
    QStringList deleteTask25() const
    {
        return {"DELETE FROM " + quotedTable("Attachments") + " WHERE \"TaskID\"=25",
                "DELETE FROM " + quotedTable("Transactions") + " WHERE \"TaskID\"=25",
                "DELETE FROM " + quotedTable("Tasks") + " WHERE \"ID\"=25"};
    }
    // A's pick list: the parcels' ticks changed and "ADD" chosen; B deletes
    // the task while the list is open, then A confirms.
    void pickChildren(const char *button, const QStringList &toggle)
    {
        prompter.planDialog([&](QDialog *d) {
            tickInPickList(d, toggle, "ADD");
            clerkB(deleteTask25());
            QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        click(button);
    }

    void editMembers()
    {
        showTaskGroup("Children");
        pickChildren("cmdGnTransEdit", {"0111002005000", "0111002011000"});
    }
    void addMember()
    {
        showTaskGroup("Children");
        pickChildren("cmdGnAdd", {"0111002005000"});
    }
    void addTaskAttachment()
    {
        showTaskGroup("Attachments");
        prompter.planDialog([&](QDialog *d) {
            d->findChild<QLineEdit *>("txtName")->setText("Survey of the split");
            d->findChild<QLineEdit *>("txtLocation")->setText("/srv/split.pdf");
            clerkB(deleteTask25());
            QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        click("cmdGnAdd");
    }

    // --- Record maintenance: the controls view of kEditedPin.

    void showEditedParcel()
    {
        selectInBlock({kEditedPin});
        ASSERT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(kEditedPin));
        TabControl *tabs = window->Pages().tabPlugIns();
        ASSERT_EQ(tabs->TabKey(tabs->CurrTab()), "MaintenanceControlsTab");
    }
    QLineEdit *editor(const QString &field) const
    {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == field)
                return edit;
        ADD_FAILURE() << "no editor for " << field.toStdString();
        return nullptr;
    }
    void typeIn(const QString &field, const QString &text)
    {
        QLineEdit *edit = editor(field);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A reads the parcel and types; B saves its own value of a field; A saves.
    void saveOver(const QString &field, const QString &typedByA, const QString &savedByB)
    {
        showEditedParcel();
        ASSERT_FALSE(HasFatalFailure());
        typeIn(field, typedByA);
        clerkB({"UPDATE " + quotedTable("PARCELS") + " SET \"" + field + "\"=" + savedByB +
                " WHERE \"PIN\"='" + kEditedPin + "'"});
        click("cmdMaintSave1");
    }
    void saveLegal() { saveOver("LEGAL", "typed by A", "'typed by B'"); }
    void saveRemarksReadAsNull() { saveOver("REMARKS", "typed by A", "'typed by B'"); }
    void saveAcres() { saveOver("TOTACRES", "12.5", "7.25"); }
    void saveActiveDate() { saveOver("ACTDATE", "12/31/2024", "'2020-01-02 00:00:00'"); }
    // A edits fields B leaves alone (one read as Null, a number and a date);
    // B saves another field of the same parcel.
    void saveOtherFields()
    {
        showEditedParcel();
        ASSERT_FALSE(HasFatalFailure());
        typeIn("REMARKS", "typed by A");
        typeIn("TOTACRES", "12.5");
        typeIn("ACTDATE", "12/31/2024");
        clerkB({"UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\"='typed by B' WHERE \"PIN\"='" +
                kEditedPin + "'"});
        click("cmdMaintSave1");
    }

    // --- The task commit: A's split of Lot1 with two new children.

    void commitSplit()
    {
        startSplitOf(Lot1);
        ASSERT_FALSE(HasFatalFailure());
        addNewChildren(2);
        ASSERT_FALSE(HasFatalFailure());
        const CtGridView ct{control<QTableView>("grdCtParcels")};
        QList<int> children;
        for (int r = 0; r < ct.grid->model()->rowCount(); ++r)
            if (ct.cell(r, "ROLE") == "C")
                children << r;
        ASSERT_EQ(children.size(), 2);
        for (int r : children)
            ASSERT_TRUE(ct.type(r, "Legal Description", "PART OF LOT 1 BLOCK 1"));
        newPin = ct.cell(children.first(), "Parcel Number");
        // B's split of another parent wrote a child of the same number.
        clerkB({"INSERT INTO " + quotedTable("PARCELS") +
                " (\"PIN\", \"PARENTID\", \"PARCELTYPE\", \"ACTIVE\", \"LEGAL\") VALUES ('" + newPin + "', " +
                id("0104001002000") + ", 3, 'Y', 'PART OF LOT 2 BLOCK 1')"});
        click("cmdCtCreateTask");
    }

    const QString clerkBConnection = "second-clerk-B";
    std::unique_ptr<ProgramState> m_state;
    QStringList afterClerkB;
    bool clerkBDone = false;
    QString newPin;
};

// One row per case: A's work with B's step inside it, and what A is told
// (empty: A's write stands beside B's, nothing told).
struct SecondClerkCase {
    const char *name;
    std::function<void()> act;
    std::function<QString()> told;
};

} // namespace

TEST_P(SecondClerkFlow, TheLoserWritesNothingAndIsTold)
{
    const auto taskGone = [this] {
        return "The task 25 is no longer in the " + sample->Table(kTaskTable) +
               " table; it has been deleted in the meantime. Nothing was saved.";
    };
    const auto fieldNow = [](const QString &line) {
        return [line] {
            return "Another user has changed this parcel since it was shown here. Nothing was saved.\r\n" +
                   line + "\r\nYour changes are still on the page; save again to write them.";
        };
    };
    const SecondClerkCase cases[] = {
        {"genealogy: Edit members of a task B deleted", [this] { editMembers(); }, taskGone},
        {"genealogy: Add a member to a task B deleted", [this] { addMember(); }, taskGone},
        {"genealogy: Add an attachment to a task B deleted", [this] { addTaskAttachment(); }, taskGone},
        {"maintenance: the legal description B saved", [this] { saveLegal(); },
         fieldNow("Legal Description is now \"typed by B\".")},
        {"maintenance: remarks read as Null that B filled", [this] { saveRemarksReadAsNull(); },
         fieldNow("Remarks is now \"typed by B\".")},
        {"maintenance: acres B saved", [this] { saveAcres(); }, fieldNow("Acres is now \"7.25\".")},
        // The date's text is the driver's own; checked below.
        {"maintenance: the active date B saved", [this] { saveActiveDate(); }, nullptr},
        {"maintenance: different fields both survive", [this] { saveOtherFields(); }, nullptr},
        {"task commit: a new number B's split wrote", [this] { commitSplit(); },
         [this] {
             return "This parcel number already exists.\r\n" + newPin + "\r\nThe task was not written.";
         }},
    };
    for (const SecondClerkCase &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        clerkBDone = false;
        c.act();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(clerkBDone);
        const QString name = c.name;
        if (name.endsWith("both survive")) {
            // A's fields and B's stand side by side, and nobody is told.
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
            EXPECT_EQ(parcelValue("LEGAL").toString(), "typed by B");
            EXPECT_EQ(parcelValue("REMARKS").toString(), "typed by A");
            EXPECT_DOUBLE_EQ(parcelValue("TOTACRES").toDouble(), 12.5);
            EXPECT_TRUE(parcelValue("ACTDATE").toString().startsWith("2024-12-31"))
                << parcelValue("ACTDATE").toString().toStdString();
            continue;
        }
        // The loser wrote nothing.
        EXPECT_EQ(changedSinceClerkB(), QStringList{});
        if (name.contains("active date")) {
            const QStringList texts = prompter.textsOf(ScriptedPrompter::Kind::Message);
            ASSERT_EQ(texts.size(), 1) << prompter.texts().join("\n").toStdString();
            EXPECT_TRUE(texts[0].contains("\r\nActive Date is now \"")) << texts[0].toStdString();
            EXPECT_TRUE(texts[0].contains("2020")) << texts[0].toStdString();
            continue;
        }
        const QString told = c.told();
        EXPECT_EQ(prompter.texts().filter(told).size(), 1)
            << "expected: " << told.toStdString()
            << "\nshown: " << prompter.texts().join("\n---\n").toStdString();
        if (name.contains("legal description")) {
            // A's value is still on the page: a second save writes it over B's.
            EXPECT_EQ(editor("LEGAL")->text(), "typed by A");
            prompter.clear();
            click("cmdMaintSave1");
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
            EXPECT_EQ(parcelValue("LEGAL").toString(), "typed by A");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SecondClerkFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });
