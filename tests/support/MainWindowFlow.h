#pragma once

// The main window on a fresh copy of the sample project, with the map
// listener stand-in: the tree and the grid found by their object names, the
// tools clicked as a user clicks them, the database and the listener's log
// at hand.

#include "CtGridView.h"
#include "ListenerHarness.h"
#include "QtPrinters.h"
#include "SamplePins.h"
#include "SampleProject.h"
#include "ScriptedPrompter.h"
#include "WindowSettled.h"

#include "platform/system/LocalFiles.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "parcels/frmSQLSelect.h"
#include "parcels/ParcelPickList.h"
#include "parcels/ParcelGridModel.h"
#include "parcels/frmSelectParcels.h"
#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "base/state/ProgramState.h"
#include "app/frmStart.h"
#include "platform/ui/TabControl.h"
#include "taskstore/TaskViewerModel.h"
#include "taskedit/page/TaskEditorPage.h"
#include "maintenance/MaintenanceGridModel.h"
#include "platform/grid/GridArray.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QAbstractProxyModel>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlRecord>

#include <gtest/gtest.h>

// The main window's pieces that every flow needs: a fresh copy of the
// sample, the listener stand-in, and opening the main window on them when
// the test wants it. Base is the GoogleTest class (a parameterised one
// where the flow runs on each backend).
template <class Base = ::testing::Test> class MainWindowFixture : public Base {
protected:
    void TearDown() override { closeWindow(); }

    // Configures a field of the sample copy as masked text with that mask
    // (the sample itself has none), before the window opens.
    void maskField(const QString &column, const QString &mask)
    {
        formatField(column, {{"controlKind", 4}, {"editMask", mask}});
    }
    // Sets members of a field's configured format in the sample copy, before
    // the window opens.
    void formatField(const QString &column, const QJsonObject &members)
    {
        const QString table = quotedTable("Setup");
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT \"VBVariableValue\" FROM " + table +
                           " WHERE \"VBVariableName\"='PARCELTABLEFIELDS'") &&
                    q.next())
            << q.lastError().text().toStdString();
        QJsonArray fields = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array();
        for (QJsonValueRef entry : fields) {
            QJsonObject field = entry.toObject();
            if (field.value("columnName").toString() != column)
                continue;
            QJsonObject format = field.value("format").toObject();
            for (auto m = members.begin(); m != members.end(); ++m)
                format.insert(m.key(), m.value());
            field.insert("format", format);
            entry = field;
        }
        q.prepare("UPDATE " + table +
                  " SET \"VBVariableValue\"=? WHERE \"VBVariableName\"='PARCELTABLEFIELDS'");
        q.addBindValue(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // A fresh copy of the sample on that backend (skipped without a server).
    void createSample(SampleBackend backend = SampleBackend::SQLite)
    {
        sample = SampleProject::Create(backend);
        if (sample->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
    }

    // A second clerk's own connection to the sample's register, under that
    // connection name (the caller removes it).
    void openOtherClerk(const QString &connectionName)
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), connectionName);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    }

    // Opens the main window on the sample as it stands now, with that
    // program state.
    void openWindow(ProgramState &on)
    {
        sample->OpenAsCurrentProject(on, prompter, home.path());
        window = std::make_unique<frmStart>(on);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(window->Initialize()) << prompter.texts().join("\n").toStdString();
        trvCard = window->findChild<QTreeWidget *>("trvCard");
        dgCards = window->findChild<QTableView *>("dgCards");
        ASSERT_TRUE(trvCard && dgCards);
    }
    void openWindow() { openWindow(state); }
    // Opens the main window with the parcel of that PIN linked on the map
    // stand-in, once the window has spoken to the map; the Integration tool
    // off and nothing shown.
    void openWindowWithLinkedParcel(ProgramState &on, const QString &linkedPin)
    {
        harness->Map().Link(sample->ParcelId(linkedPin));
        openWindow(on);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        prompter.clear();
    }

    void closeWindow()
    {
        if (window)
            window->close();
        window.reset();
        // A box that waits for the clerk shows the ordinary pointer, never
        // the hourglass of the command that showed it.
        for (const ScriptedPrompter::Shown &box : prompter.takeShownUnderProgramPointer())
            ADD_FAILURE() << "a box waited for the clerk under the pointer " << int(*box.pointer) << ": "
                          << box.text.left(200).toStdString();
    }

    QTreeWidgetItem *node(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(trvCard); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }

    template <typename T = QWidget> T *control(const char *name) const
    {
        T *w = window->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) const { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }

    // Brings the create-task page's tab to the front.
    void showTaskEditorTab()
    {
        TabControl *tabs = window->Pages().tabPlugIns();
        for (int i = 0; i < tabs->NumTabs(); ++i)
            if (tabs->TabKey(i) == "TaskEditorTab")
                tabs->SetCurrTab(i);
    }

    // Clicks the folder of that key in the folder tree, as the clerk does.
    void clickFolder(const QString &key)
    {
        QTreeWidgetItem *folder = node(key);
        ASSERT_NE(folder, nullptr) << key.toStdString();
        trvCard->scrollToItem(folder);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(folder).center());
    }
    // Selects the lot and types a new legal description into the
    // maintenance page's box, ready to be saved.
    void typeLegalDescription(const QString &pin, const QString &text)
    {
        selectInBlock({pin});
        QLineEdit *legal = maintenanceBox("LEGAL");
        ASSERT_NE(legal, nullptr);
        legal->setFocus();
        legal->selectAll();
        QTest::keyClick(legal, Qt::Key_Delete);
        QTest::keyClicks(legal, text);
    }
    // A split of Lot1 into two new children, each with a legal description,
    // ready to be committed.
    void prepareSplitOfLot1()
    {
        startSplitOf(Lot1);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        addNewChildren(2);
        const CtGridView ct{control<QTableView>("grdCtParcels")};
        for (int r = 0; r < ct.grid->model()->rowCount(); ++r) {
            if (ct.cell(r, "ROLE") == "C") {
                ASSERT_TRUE(ct.type(r, "Legal Description", "PART OF LOT 1 BLOCK 1"));
            }
        }
    }

    // Starts a split of the lot on the create-task page: the lot selected in
    // its block, the page in front, a new task of the type "Split".
    void startSplitOf(const QString &pin)
    {
        selectInBlock({pin});
        showTaskEditorTab();
        control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
        auto *types = control<QComboBox>("cboCtTaskTypes");
        types->setCurrentIndex(types->findText("Split"));
        ASSERT_EQ(types->currentText(), "Split");
    }

public:
    // The steps that tables of cases name, as a clerk takes them.
    // The right-hand pages, and one of them brought to the front by its key.
    TabControl *tabs() const { return window->Pages().tabPlugIns(); }
    void showPage(const QString &key)
    {
        const int index = tabs()->IndexOfKey(key);
        ASSERT_GE(index, 0) << key.toStdString();
        tabs()->SetCurrTab(index);
    }

    // The create-task page, its grid's rows and a column of the grid by its field.
    TaskEditorPage *editorPage() const
    {
        return dynamic_cast<TaskEditorPage *>(window->Services().taskEditing.get());
    }
    GridArray &rows() { return editorPage()->Editor().Grid().Rows(); }
    int columnOf(const QString &dataField) const
    {
        const CtGridColumns &columns = editorPage()->Editor().Grid().Columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].dataField.compare(dataField, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    // The split's two new lots as the clerk enters them on the create-task
    // page, the type's own empty child rows taken off first: parcels of type
    // 3 with this legal description, and this acreage where one is given.
    void enterSplitChildren(const ProgramState &on, const QString &legal, const QString &acres = {})
    {
        const CtGridCols &cols = on.ctGridCols;
        for (int r = rows().UpperBound(); r >= 0; --r)
            if (rows().Value(r, cols.Role).toString() == "C")
                rows().DeleteRows(r, 1);
        for (const QString &pin : SplitChildren) {
            const int r = rows().Count();
            rows().AppendRows(1);
            rows().SetValue(r, cols.Role, "C");
            rows().SetValue(r, cols.Transaction, qlonglong(on.addTransTypeID));
            rows().SetValue(r, cols.Pin, pin);
            rows().SetValue(r, cols.Dirty, true);
            rows().SetValue(r, columnOf("PARCELTYPE"), 3);
            rows().SetValue(r, columnOf("ESRIPARCELTYPE"), 7);
            rows().SetValue(r, columnOf("LEGAL"), legal);
            if (!acres.isEmpty())
                rows().SetValue(r, columnOf("TOTACRES"), acres);
        }
    }

    // In the parcel pick list's dialog: clicks the tick of each parcel and
    // chooses the transaction type.
    void tickInPickList(QDialog *dialog, const QStringList &pins, const QString &transType)
    {
        auto *form = static_cast<frmSelectParcels *>(dialog);
        for (const QString &pin : pins) {
            QStandardItem *item = form->PickList().Node("P" + QString::number(sample->ParcelId(pin)));
            EXPECT_NE(item, nullptr) << pin.toStdString();
            if (item)
                form->PickList().NodeClick(item, false);
        }
        auto *types = dialog->findChild<QComboBox *>("cboTransType");
        types->setCurrentIndex(types->findText(transType));
    }

    // How the fixture's own steps answer the next pop-up menu: the item of
    // that name is chosen. A flow with a menu handler of its own answers
    // through it instead.
    virtual void answerNextMenu(const QString &item)
    {
        window->SetPopupMenu([item](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.findChildren<QAction *>())
                if (a->objectName() == item) {
                    a->trigger();
                    return a;
                }
            return nullptr;
        });
    }

    // A view of the maintenance page ("MaintenanceGridTab" or
    // "MaintenanceControlsTab") brought to the front, through the tab's
    // pop-up when the other view shows.
    void showMaintenanceView(const QString &key)
    {
        const int index = tabs()->IndexOfKey(key);
        if (index >= 0 && tabs()->TabVisible(index)) {
            showPage(key);
        } else {
            showPage(key == "MaintenanceGridTab" ? "MaintenanceControlsTab" : "MaintenanceGridTab");
            window->SetLastMouseButton(2);
            answerNextMenu("mnuToggleView");
            window->tabPlugIns_MouseUp(
                tabs()->tabBar()->mapTo(tabs(), tabs()->tabBar()->tabRect(tabs()->CurrTab()).center()));
        }
        ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), key);
    }
    void showMaintenanceGrid() { showMaintenanceView("MaintenanceGridTab"); }
    // The maintenance controls view's box of that field; null when none.
    QLineEdit *maintenanceBox(const QString &dataField) const
    {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == dataField)
                return edit;
        return nullptr;
    }
    // The maintenance grid view, the text typed into the current parcel's field.
    void typeInMaintenance(const QString &field, const QString &text)
    {
        showMaintenanceGrid();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QTableView *grid = control<QTableView>("grdMaintenance");
        const auto *model = static_cast<const MaintenanceGridModel *>(grid->model());
        int row = -1;
        for (int r = 0; r < model->Columns().size(); ++r)
            if (model->Columns()[r].dataField == field)
                row = r;
        ASSERT_GE(row, 0) << field.toStdString();
        const QModelIndex cell = grid->model()->index(row, 0);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget *editor = nullptr;
        for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->objectName().isEmpty())
                editor = w;
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        const QPointer<QWidget> open = editor;
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid has taken the value once its editor is gone.
        EXPECT_TRUE(QTest::qWaitFor([&open] { return !open; }, HangGuardMs)) << "the editor stayed open";
    }

    // The genealogy page of the selected parcel, its attachments' node chosen.
    void showGenealogyAttachments()
    {
        showPage("GenealogyTab");
        auto *tree = window->findChild<QTreeWidget *>("trvGenealogy");
        ASSERT_NE(tree, nullptr);
        ASSERT_GT(tree->topLevelItemCount(), 0);
        QTreeWidgetItem *root = tree->topLevelItem(0), *attachments = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).startsWith("Attachments"))
                attachments = root->child(i);
        ASSERT_NE(attachments, nullptr);
        tree->scrollToItem(attachments);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(attachments).center());
    }

    // The task viewer's page with the pending tasks' transactions.
    void showPendingTasks()
    {
        auto *tabToC = control<TabControl>("tabToC");
        QTest::mouseClick(tabToC->tabBar(), Qt::LeftButton, {}, tabToC->tabBar()->tabRect(1).center());
        ASSERT_EQ(control<QComboBox>("cboTaskFilter")->currentText(), "Top 100 Pending Tasks");
        ASSERT_GT(control<QTableView>("grdTasks")->model()->rowCount(), 0);
    }

    // A right click on the task viewer's first row whose transaction is
    // closed (or open), as Mark As Pending (or Mark As Completed) needs it,
    // the menu answered with the item.
    void rightClickTaskViewerRow(bool closed, const QString &item)
    {
        QTableView *view = control<QTableView>("grdTasks");
        const auto *model = static_cast<const TaskViewerModel *>(view->model());
        int row = -1;
        QStringList statuses;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString status = model->Field(r, TaskViewerQuery::Status).toString().trimmed();
            statuses << status;
            if (row < 0 && (status == "1" || status == "-1") == closed)
                row = r;
        }
        ASSERT_GE(row, 0) << "no task viewer row for " << item.toStdString() << ": "
                          << statuses.join(",").toStdString();
        answerNextMenu(item);
        view->scrollTo(model->index(row, 1));
        const QRect cell = view->visualRect(model->index(row, 1));
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, cell.center());
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, cell.center());
    }

    // Every row of the tables as text, a line each led by its table's name,
    // ordered by the first column.
    QStringList rowsOf(const QStringList &tables) const { return rowsOf(tables, sample->Database()); }
    // The same, read on another connection (the test's own, beside the
    // program).
    QStringList rowsOf(const QStringList &tables, const QSqlDatabase &db) const
    {
        QStringList lines;
        for (const QString &t : tables) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec("SELECT * FROM " + quotedTable(t) + " ORDER BY 1"))
                << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList cells{t};
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
                lines << cells.join('|');
            }
        }
        return lines;
    }
    // The rows of now that differ from those of before: "-" gone, "+" new or
    // changed.
    static QStringList ChangedRows(const QStringList &before, const QStringList &now)
    {
        QStringList changed;
        for (const QString &line : before)
            if (!now.contains(line))
                changed << "-" + line;
        for (const QString &line : now)
            if (!before.contains(line))
                changed << "+" + line;
        return changed;
    }
    // Every row of the tables as text, ordered by the first column, with
    // times and GUIDs masked.
    QMap<QString, QStringList> maskedRows(const QStringList &tables) const
    {
        static const QRegularExpression time("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}.*)?$");
        static const QRegularExpression guid(
            "^\\{?[0-9A-Fa-f]{8}-?([0-9A-Fa-f]{4}-?){3}[0-9A-Fa-f]{12}\\}?$");
        QMap<QString, QStringList> all;
        for (const QString &table : tables) {
            QSqlQuery q(sample->Database());
            EXPECT_TRUE(q.exec("SELECT * FROM " + quotedTable(table) + " ORDER BY 1"))
                << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    QString text = v.isNull() ? "<null>"
                                   : v.typeId() == QMetaType::QDateTime
                                       ? v.toDateTime().toString("yyyy-MM-dd HH:mm:ss")
                                       : v.toString();
                    if (time.match(text).hasMatch())
                        text = "<time>";
                    else if (guid.match(text).hasMatch())
                        text = "<guid>";
                    cells << text;
                }
                all[table] << cells.join('|');
            }
        }
        return all;
    }

protected:
    // Adds that many new children through an entry of the Add New menu (the
    // parcel entry unless another is named).
    void addNewChildren(int count, const QString &entry = QStringLiteral("Parcel"))
    {
        control<QSpinBox>("txtCtAddChildren")->setValue(count);
        QMenu *menu = control<QPushButton>("cmdCtAddNewChild")->menu();
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->text() == entry)
                a->trigger();
    }

    // Answers the next pop-up menu with the item of that name; records what
    // the menu offered.
    void chooseFromMenu(const QString &item)
    {
        window->SetPopupMenu([this, item](QMenu &menu, const QPoint &) -> QAction * {
            offered.clear();
            QAction *chosen = nullptr;
            for (QAction *a : menu.findChildren<QAction *>()) {
                if (a->isVisible() && !a->isSeparator())
                    offered << a->text();
                if (a->objectName() == item)
                    chosen = a;
            }
            if (chosen)
                chosen->trigger();
            return chosen;
        });
    }

    void rightClick(QAbstractItemView *view, const QRect &rect)
    {
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, rect.center());
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, rect.center());
    }

    QStringList pinsShown() const
    {
        QStringList pins;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            pins << pinAt(r);
        return pins;
    }

    QStringList selectedPins() const
    {
        QStringList all = pinsShown(), pins;
        for (const QModelIndex &index : dgCards->selectionModel()->selectedRows())
            pins << all.at(index.row());
        pins.sort();
        return pins;
    }

    QString panel(int n) const { return window->sbrMain().PanelText(n); }

    // The parcel grid's cells as shown, a line a row, and which tools are
    // offered.
    QStringList gridCells() const
    {
        QStringList lines;
        const QAbstractItemModel *model = dgCards->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            lines << cells.join("|");
        }
        return lines;
    }
    QStringList toolsOffered() const
    {
        QStringList lines;
        for (const QString &name : window->abrMain().ToolNames())
            lines << name + (window->abrMain().Tool(name)->isEnabled() ? " on" : " off");
        return lines;
    }

    // The rows behind the parcel grid's filter.
    const ParcelGridModel &gridModel() const
    {
        return *qobject_cast<const ParcelGridModel *>(
            qobject_cast<const QAbstractProxyModel *>(dgCards->model())->sourceModel());
    }

    // Clicks a row of the parcel grid (control-click to add it to the selection).
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        dgCards->scrollTo(dgCards->model()->index(row, 0));
        QTest::mouseClick(dgCards->viewport(), Qt::LeftButton, modifiers,
                          dgCards->visualRect(dgCards->model()->index(row, 0)).center());
    }

    // Opens the sample's block 0104001 and selects the parcels of these PINs.
    void selectInBlock(const QStringList &pins) { selectInFolder("0104001", pins); }
    // Opens the block folder (its seven figures) and selects the parcels of
    // these PINs in it: a click on the first, a control-click on each other.
    // Returns how many it found.
    int selectInFolder(const QString &block, const QStringList &pins)
    {
        for (const QString &key : QStringList{"~root", "A" + block.left(2), "B" + block.left(4)})
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *folder = node("C" + block);
        EXPECT_NE(folder, nullptr) << block.toStdString();
        if (!folder)
            return 0;
        trvCard->scrollToItem(folder);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(folder).center());
        int found = 0;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pins.contains(pinAt(r)))
                clickRow(r, found++ == 0 ? Qt::NoModifier : Qt::ControlModifier);
        return found;
    }
    // Every pop-up menu from now on is answered with the item `choice` names
    // when the menu shows, where it is offered and enabled.
    void answerMenusWith(const QString &choice)
    {
        window->SetPopupMenu([&choice](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.findChildren<QAction *>())
                if (a->objectName() == choice && a->isEnabled() && a->isVisible()) {
                    a->trigger();
                    return a;
                }
            return nullptr;
        });
    }

    // A right click on the task's first row of the to-do grid (the grid's
    // menu then acts on it).
    void rightClickToDoRow(const QString &taskId)
    {
        auto *grid = control<QTableView>("grdToDo");
        int row = -1, idColumn = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == "Task")
                idColumn = c;
        for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
            if (grid->model()->index(r, idColumn).data().toString() == taskId)
                row = r;
        ASSERT_GE(row, 0) << taskId.toStdString();
        grid->scrollTo(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }

    // The PIN of a row of the parcel grid: its five segment columns.
    QString pinAt(int row) const
    {
        QString pin;
        for (int c = 0; c < 5; ++c)
            pin += dgCards->model()->index(row, c).data().toString();
        return pin;
    }

    // A table name as a statement writes it: quoted, schema-qualified on PostgreSQL.
    QString quotedTable(const QString &name) const
    {
        QStringList parts = sample->Table(name).split('.');
        for (QString &p : parts)
            p = '"' + p + '"';
        return parts.join('.');
    }

    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    ListenerHarness harness;
    std::unique_ptr<SampleProject> sample;
    QTemporaryDir home;
    ScriptedPrompter prompter;
    ProgramState state;
    std::unique_ptr<frmStart> window;
    QTreeWidget *trvCard = nullptr;
    QTableView *dgCards = nullptr;
    QStringList offered;
};

// The main window opened before each test.
class MainWindowFlow : public MainWindowFixture<> {
protected:
    void SetUp() override
    {
        createSample();
        if (HasFatalFailure())
            return;
        openWindow();
        if (HasFatalFailure())
            return;
        // The grid's rows as the view sees them, checked after every change.
        gridTester = std::make_unique<QAbstractItemModelTester>(
            dgCards->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        gridTester.reset();
        MainWindowFixture::TearDown();
    }

    // Expands the folders of the keys in turn, then clicks the last one.
    QTreeWidgetItem *open(const QStringList &keys)
    {
        QTreeWidgetItem *n = nullptr;
        for (const QString &key : keys) {
            n = node(key);
            if (!n)
                return nullptr;
            if (key != keys.last())
                n->setExpanded(true);
        }
        trvCard->scrollToItem(n);
        const QPoint at = trvCard->visualItemRect(n).center();
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, at);
        return n;
    }

    // Clicks the task viewer's tab and gives its grid's rows.
    const TaskViewerModel &showTaskViewer()
    {
        auto *tabToC = window->findChild<TabControl *>("tabToC");
        QTest::mouseClick(tabToC->tabBar(), Qt::LeftButton, {}, tabToC->tabBar()->tabRect(1).center());
        EXPECT_EQ(tabToC->CurrTab(), 1);
        return tasks();
    }
    const TaskViewerModel &tasks() const
    {
        return *static_cast<const TaskViewerModel *>(window->findChild<QTableView *>("grdTasks")->model());
    }
    QString currentTransId() const
    {
        const QModelIndex current = window->findChild<QTableView *>("grdTasks")->currentIndex();
        return current.isValid() ? tasks().Field(current.row(), TaskViewerQuery::TransID).toString()
                                 : QString();
    }

    QAction *tool(const char *name) const { return window->abrMain().Tool(name); }

    std::unique_ptr<QAbstractItemModelTester> gridTester;
};
