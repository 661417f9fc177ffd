// The genealogy page through the main window, as a clerk uses it on the
// sample's splits, combinations, pivot and boundary adjustment: the tree
// that opens lazily, the grids, editing a task's members, deleting a task
// and saving a task's date and user; on SQLite and PostgreSQL.

#include "ClerksKeys.h"
#include "DateKeys.h"
#include "platform/fields/DateText.h"
#include "MainWindowFlow.h"
#include "SqlRows.h"

#include "base/state/modGlobals.h"
#include "genealogy/GenealogyPage.h"
#include "genealogy/GenealogyTree.h"
#include "parcels/ParcelPickList.h"
#include "parcels/frmSelectParcels.h"
#include "platform/ui/ImageList.h"

#include "platform/ui/TypedDateEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QSqlRecord>
#include <QStandardItem>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeView>

namespace {

class GenealogyFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        prepare();
        openWindow();
        if (HasFatalFailure())
            return;
        tree = control<QTreeWidget>("trvGenealogy");
        page = dynamic_cast<GenealogyPage *>(window->Services().genealogy.get());
        ASSERT_TRUE(tree && page);
    }
    // Changes to the sample before the window opens.
    virtual void prepare() {}

    void exec(const QString &sql) const
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    QStringList rows(const QString &sql) const { return SqlRows(sample->Database(), sql); }
    QStringList dump() const
    {
        return rows("SELECT * FROM " + quotedTable("Tasks") + " ORDER BY \"ID\"") +
               rows("SELECT * FROM " + quotedTable("Transactions") + " ORDER BY \"ID\"") +
               rows("SELECT * FROM " + quotedTable("Attachments") + " ORDER BY \"ID\"");
    }

    // Selects the parcel in its block (folder keys from the township down)
    // and shows the genealogy page.
    void showParcel(const QString &pin)
    {
        const QStringList keys{"~root", "A" + pin.left(2), "B" + pin.left(4), "C" + pin.left(7)};
        for (const QString &key : keys.mid(0, 3))
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *block = node(keys.last());
        ASSERT_NE(block, nullptr) << pin.toStdString();
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        int row = -1;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                row = r;
        ASSERT_GE(row, 0) << pin.toStdString();
        clickRow(row);
        TabControl *tabs = window->Pages().tabPlugIns();
        tabs->SetCurrTab(tabs->IndexOfKey("GenealogyTab"));
        ASSERT_EQ(tree->topLevelItemCount(), 1);
    }

    QTreeWidgetItem *root() const { return tree->topLevelItem(0); }
    static QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &textStart)
    {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (node->child(i)->text(0).startsWith(textStart))
                return node->child(i);
        return nullptr;
    }
    static QTreeWidgetItem *childByTag(QTreeWidgetItem *node, const QString &tag)
    {
        for (int i = 0; node && i < node->childCount(); ++i)
            if (GenealogyTree::Tag(node->child(i)) == tag)
                return node->child(i);
        return nullptr;
    }
    static QStringList texts(QTreeWidgetItem *node)
    {
        QStringList out;
        for (int i = 0; node && i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    // The parcel ids under a group, from the nodes' tags.
    static QStringList ids(QTreeWidgetItem *node)
    {
        QStringList out;
        for (int i = 0; node && i < node->childCount(); ++i)
            out << GenealogyTree::Id(node->child(i));
        return out;
    }
    QString id(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }
    QStringList idsOf(const QStringList &pins) const
    {
        QStringList out;
        for (const QString &pin : pins)
            out << id(pin);
        return out;
    }
    QTreeWidgetItem *expand(QTreeWidgetItem *node)
    {
        EXPECT_NE(node, nullptr);
        if (node)
            node->setExpanded(true);
        return node;
    }
    void clickNode(QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // A column of a genealogy grid: each cell's text, or the code its
    // picture stands for (in its tip).
    QStringList column(const char *grid, int c) const
    {
        QAbstractItemModel *m = control<QTableView>(grid)->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data(Qt::ToolTipRole).toString();
        return out;
    }
    // The cells of a column that show a picture and no letters.
    int picturesIn(const char *grid, int c) const
    {
        QAbstractItemModel *m = control<QTableView>(grid)->model();
        int pictures = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            pictures += m->index(r, c).data().toString().isEmpty() &&
                        !m->index(r, c).data(Qt::DecorationRole).value<QPixmap>().isNull();
        return pictures;
    }
    // The pointer's shape once it moved to that point of the grid's cells.
    Qt::CursorShape pointerAt(const char *grid, QPoint at) const
    {
        QWidget *cells = control<QTableView>(grid)->viewport();
        QMouseEvent move(QEvent::MouseMove, at, cells->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(cells, &move);
        return cells->cursor().shape();
    }
    QString label(const char *name) const { return control<QLabel>(name)->text(); }
    bool shown(const char *name) const { return control<QWidget>(name)->isVisible(); }

    // The tasks group of the root, expanded, and the task node of that id.
    QTreeWidgetItem *taskNode(long taskId)
    {
        QTreeWidgetItem *tasks = expand(child(root(), "Tasks"));
        return childByTag(tasks, "TK#" + QString::number(taskId));
    }

    QTreeWidget *tree = nullptr;
    GenealogyPage *page = nullptr;
};

} // namespace

TEST_P(GenealogyFlow, ASplitLineageOpensLazilyWithItsGroupsCaptionsAndGrids)
{
    showParcel("0104001014000");
    // The first parcel is expanded: its four groups, each but the
    // attachments waiting unloaded behind its placeholder.
    EXPECT_EQ(texts(root()), (QStringList{"Parents", "Children", "Tasks", "Attachments"}));
    EXPECT_EQ(texts(child(root(), "Parents")), QStringList{GenealogyTree::Placeholder});
    EXPECT_EQ(child(root(), "Attachments")->childCount(), 0);
    EXPECT_EQ(control<QLineEdit>("txtGnLegal")->text(),
              "LOT 14 BLOCK 1 ASPEN HEIGHTS (SPLIT FROM 0104001003000)");
    EXPECT_EQ(control<QStackedWidget>("tabGnControls")->currentIndex(), 1);

    EXPECT_EQ(ids(expand(child(root(), "Parents"))), idsOf({"0104001003000"}));
    QTreeWidgetItem *children = expand(child(root(), "Children"));
    EXPECT_EQ(ids(children), idsOf({"0104001015000", "0104001016000"}));
    // Walking down: the second child's own children, a third generation.
    QTreeWidgetItem *grandChild = expand(childByTag(children, "PCL" + id("0104001016000")));
    EXPECT_EQ(ids(expand(child(grandChild, "Children"))),
              idsOf({"0104001017000", "0104001018000", "0104001019000"}));

    // The parents group under a parcel: its caption, no buttons.
    clickNode(child(root(), "Parents"));
    EXPECT_EQ(control<QGroupBox>("fraGnRelSummary")->title(), "Parcel Parents");
    EXPECT_EQ(label("lblGnRelDate"), "Parent Count: 1");
    EXPECT_FALSE(shown("fraGnButtons"));

    // The tasks: the first split and the second, each "date : type".
    QTreeWidgetItem *first = taskNode(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(0), "02/14/2023 : Split");
    clickNode(child(root(), "Tasks"));
    EXPECT_EQ(label("lblGnRelDate"), "Task Count: 2");
    EXPECT_TRUE(shown("cmdGnRemove") && shown("dgGnTask"));

    // A task: its groups, its parcels without the link rows, its attachments.
    EXPECT_EQ(texts(expand(first)), (QStringList{"Parents", "Children", "Attachments"}));
    clickNode(first);
    EXPECT_TRUE(shown("fraGnTaskSummary"));
    EXPECT_EQ(column("dgGnParcels", 4), (QStringList{"P", "C", "C"}));
    EXPECT_EQ(picturesIn("dgGnParcels", 4), 3) << "roles show as pictures, as in the task viewer";
    EXPECT_EQ(column("dgGnDocs", 0), (QStringList{"Deed BK 402 PG 17", "Survey of Lot 3 Block 1"}));
    EXPECT_EQ(column("dgGnDocs", 3), (QStringList{"Y", "Y"}));
    // The hand over a File cell, the cell whose double click opens the file;
    // the default pointer over another column and below the last row.
    auto *docs = control<QTableView>("dgGnDocs");
    const QRect file = docs->visualRect(docs->model()->index(1, 3));
    EXPECT_EQ(pointerAt("dgGnDocs", file.center()), Qt::PointingHandCursor);
    EXPECT_EQ(pointerAt("dgGnDocs", docs->visualRect(docs->model()->index(1, 0)).center()), Qt::ArrowCursor);
    EXPECT_EQ(pointerAt("dgGnDocs", docs->visualRect(docs->model()->index(0, 3)).center()),
              Qt::PointingHandCursor);
    EXPECT_EQ(pointerAt("dgGnDocs", QPoint(file.center().x(), file.bottom() + file.height())),
              Qt::ArrowCursor);
    clickNode(child(first, "Children"));
    EXPECT_EQ(control<QGroupBox>("fraGnRelSummary")->title(), "Task Children");
    EXPECT_EQ(label("lblGnRelDate"), "Children Count: 2");
    EXPECT_EQ(column("dgGnParcels", 5), idsOf({"0104001013000", "0104001014000"}));
    EXPECT_FALSE(column("dgGnParcels", 4).contains("L"));
    EXPECT_TRUE(shown("cmdGnTransEdit") && !shown("cmdGnRemove"));
    clickNode(child(first, "Attachments"));
    EXPECT_EQ(label("lblGnRelDate"), "Attachment Count: 2");
    EXPECT_TRUE(shown("cmdGnAdd") && shown("cmdGnEdit") && shown("cmdGnView") && shown("cmdGnRemove"));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

TEST_P(GenealogyFlow, ARightClickOnAParcelOpensItsMenuWhereTheClerkClickedAndLocatesIt)
{
    showParcel("0104001014000");
    QTreeWidgetItem *children = expand(child(root(), "Children"));
    QTreeWidgetItem *node = childByTag(children, "PCL" + id("0104001016000"));
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).topLeft() + QPoint(3, 2);
    QPoint shownAt;
    QString menuName;
    window->SetPopupMenu([&](QMenu &menu, const QPoint &pos) -> QAction * {
        shownAt = pos;
        menuName = menu.objectName();
        return menu.findChild<QAction *>("mnuGnLocate");
    });
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(menuName, "mnuGenealogy");
    EXPECT_EQ(shownAt, tree->viewport()->mapToGlobal(at));
    ASSERT_TRUE(dgCards->currentIndex().isValid());
    EXPECT_EQ(pinAt(dgCards->currentIndex().row()), "0104001016000");
}

TEST_P(GenealogyFlow, CombinationsPivotsAndASurvivingParcelThatListsItself)
{
    showParcel("0111001013000");
    EXPECT_EQ(ids(expand(child(root(), "Parents"))),
              idsOf({"0111001001000", "0111001002000", "0111001003000"}));

    // The lot-line adjustment: parent, pivot, children.
    showParcel("0230003001000");
    QTreeWidgetItem *pivot = childByTag(expand(child(root(), "Children")), "PCL" + id("0230003011000"));
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(ids(expand(child(expand(pivot), "Children"))), idsOf({"0230003012000", "0230003013000"}));
    QTreeWidgetItem *task = taskNode(19);
    EXPECT_EQ(texts(expand(task)), (QStringList{"Parents", "Pivot", "Children", "Attachments"}));
    clickNode(child(task, "Pivot"));
    EXPECT_EQ(label("lblGnRelDate"), "Pivot Count: 1");

    // The boundary adjustment's surviving parcel ("B") stands among its own
    // parents and children, and stops there.
    showParcel("0207004004000");
    QTreeWidgetItem *parents = expand(child(root(), "Parents"));
    EXPECT_EQ(ids(parents), idsOf({"0207004003000", "0207004004000"}));
    QTreeWidgetItem *itself = childByTag(parents, "PCL" + id("0207004004000"));
    EXPECT_TRUE(itself->text(0).endsWith(GenealogyTree::RepeatNote()));
    EXPECT_EQ(itself->childCount(), 0);
    EXPECT_EQ(childByTag(parents, "PCL" + id("0207004003000"))->childCount(), 1);
    EXPECT_EQ(ids(expand(child(root(), "Children"))), idsOf({"0207004004000", "0207004009000"}));
    // Under the task, the "B" row is shown in both groups, counted as a parent.
    QTreeWidgetItem *adjustment = expand(taskNode(21));
    clickNode(child(adjustment, "Children"));
    EXPECT_EQ(column("dgGnParcels", 4), (QStringList{"B", "C"}));
    EXPECT_EQ(label("lblGnRelDate"), "Children Count: 1");
    clickNode(child(adjustment, "Parents"));
    EXPECT_EQ(label("lblGnRelDate"), "Parent Count: 2");
}

TEST_P(GenealogyFlow, ACycleInBadDataStopsAtTheRepeat)
{
    // A task that makes the grandchild a parent of the first parcel.
    exec("INSERT INTO " + quotedTable("Tasks") + " (\"Type\", \"Status\") VALUES (7, 'C')");
    const QString task = rows("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).first();
    exec("INSERT INTO " + quotedTable("Transactions") +
         " (\"TaskID\", \"MasterID\", \"TypeID\", \"Role\") VALUES (" + task + "," + id("0104001016000") +
         ",3,'P'), (" + task + "," + id("0104001003000") + ",1,'C')");
    showParcel("0104001003000");
    QTreeWidgetItem *n = root();
    for (const QString &pin : QStringList{"0104001014000", "0104001016000"})
        n = expand(childByTag(expand(child(n, "Children")), "PCL" + id(pin)));
    QTreeWidgetItem *repeat = childByTag(expand(child(n, "Children")), "PCL" + id("0104001003000"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->text(0).endsWith(GenealogyTree::RepeatNote()));
    EXPECT_EQ(repeat->childCount(), 0);
}

TEST_P(GenealogyFlow, TheHistoryColumnShowsASecondClerksTaskAtTheNextFolderClick)
{
    const auto clickFolder = [&](const QString &key) {
        QTreeWidgetItem *folder = node(key);
        ASSERT_NE(folder, nullptr) << key.toStdString();
        trvCard->scrollToItem(folder);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(folder).center());
    };
    int historyColumn = -1;
    for (int c = 0; c < dgCards->model()->columnCount(); ++c)
        if (dgCards->model()->headerData(c, Qt::Horizontal).toString() == "History")
            historyColumn = c;
    ASSERT_GE(historyColumn, 0);
    // Each row's PIN and whether its History cell shows the tick.
    const auto ticks = [&] {
        QMap<QString, bool> out;
        const QImage tick = ImageList::Picture("check").toImage();
        for (int r = 0; r < dgCards->model()->rowCount(); ++r) {
            const QVariant picture = dgCards->model()->index(r, historyColumn).data(Qt::DecorationRole);
            out[pinAt(r)] = picture.value<QIcon>().pixmap(16).toImage() == tick;
        }
        return out;
    };
    for (const char *key : {"~root", "A01", "B0104"})
        node(key)->setExpanded(true);
    clickFolder("C0104001");
    QMap<QString, bool> shown = ticks();
    ASSERT_GT(shown.size(), 1);
    EXPECT_TRUE(shown.values().contains(true));
    const QString without = shown.key(false);
    ASSERT_FALSE(without.isEmpty());

    // A second clerk records a task for it meanwhile.
    exec("INSERT INTO " + quotedTable("Tasks") + " (\"Type\", \"Status\") VALUES (7, 'C')");
    const QString task = rows("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).first();
    exec("INSERT INTO " + quotedTable("Transactions") +
         " (\"TaskID\", \"MasterID\", \"TypeID\", \"Role\") VALUES (" + task + "," + id(without) + ",3,'P')");
    clickFolder("C0104002");
    ASSERT_FALSE(HasFatalFailure());
    clickFolder("C0104001");
    shown[without] = true;
    EXPECT_EQ(ticks(), shown);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The grids' dates (an attachment's date, a task's date, a parcel's active
// date) show in the one regional form of the clerk's locale, with the time of
// day they hold; the active date too, though its field's inputs have a form
// of their own.
TEST_P(GenealogyFlow, TheGridsShowTheirDatesInTheClerksRegionalForm)
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    exec("UPDATE " + quotedTable("PARCELS") +
         " SET \"ACTDATE\" = '2024-03-05 00:00:00' WHERE \"PIN\" = '0104001014000'");
    const struct {
        const char *locale, *active, *opened;
    } cases[] = {{"C", "03/05/2024", "02/14/2023 09:12:00"}, {"de_DE", "05.03.2024", "14.02.2023 09:12:00"}};
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        showParcel("0104001014000");
        clickNode(child(root(), "Tasks"));
        const int task = column("dgGnTask", 0).indexOf("1");
        ASSERT_GE(task, 0) << c.locale;
        EXPECT_EQ(column("dgGnTask", 1).at(task), QString(c.opened)) << c.locale;
        QTreeWidgetItem *first = taskNode(1);
        ASSERT_NE(first, nullptr);
        clickNode(first);
        EXPECT_EQ(column("dgGnDocs", 2), (QStringList{c.opened, c.opened})) << c.locale;
        clickNode(child(expand(first), "Children"));
        const int parcel = column("dgGnParcels", 5).indexOf(id("0104001014000"));
        ASSERT_GE(parcel, 0) << c.locale;
        EXPECT_EQ(column("dgGnParcels", 3).at(parcel), QString(c.active)) << c.locale;
    }
}

TEST_P(GenealogyFlow, DeleteTaskRemovesItsRowsTogetherOrNone)
{
    showParcel("0104001014000");
    QTreeWidgetItem *tasks = expand(child(root(), "Tasks"));
    clickNode(tasks);
    QTableView *grid = control<QTableView>("dgGnTask");
    const int row = column("dgGnTask", 0).indexOf("1");
    ASSERT_GE(row, 0);
    grid->setCurrentIndex(grid->model()->index(row, 0));

    // The attachments refuse: the task and its transactions stay too.
    if (sample->Kind() == SampleBackend::PostgreSQL) {
        const QString schema = '"' + sample->Schema() + '"';
        exec("CREATE FUNCTION " + schema +
             ".refuse() RETURNS trigger LANGUAGE plpgsql AS "
             "$$BEGIN RAISE EXCEPTION 'refused'; END$$");
        exec("CREATE TRIGGER refuse BEFORE DELETE ON " + quotedTable("Attachments") +
             " FOR EACH STATEMENT EXECUTE PROCEDURE " + schema + ".refuse()");
    } else {
        exec("CREATE TRIGGER refuse BEFORE DELETE ON \"Attachments\" BEGIN SELECT RAISE(ABORT, 'refused'); "
             "END");
    }
    const QStringList before = dump();
    prompter.planYesNo(true);
    click("cmdGnRemove");
    EXPECT_EQ(dump(), before);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    // The short form: the number, the text and where, without the statement.
    EXPECT_TRUE(errors[0].startsWith("Error ")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(" Occurred in frmstart:DeleteCurrentTask.")) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains("Last Query")) << errors[0].toStdString();
    EXPECT_EQ(column("dgGnTask", 0).size(), 2);
    // The question names the task the buttons were set for.
    const QStringList questions = prompter.textsOf(ScriptedPrompter::Kind::YesNo);
    ASSERT_FALSE(questions.isEmpty());
    EXPECT_TRUE(questions.last().startsWith("Are you sure you want to delete this task?"));
    EXPECT_TRUE(questions.last().contains("Task 1 (02/14/2023 : Split)")) << questions.last().toStdString();

    exec(sample->Kind() == SampleBackend::PostgreSQL ? "DROP TRIGGER refuse ON " + quotedTable("Attachments")
                                                     : QString("DROP TRIGGER refuse"));
    prompter.planYesNo(true);
    click("cmdGnRemove");
    EXPECT_TRUE(
        rows("SELECT \"ID\" FROM " + quotedTable("Transactions") + " WHERE \"TaskID\" = 1").isEmpty());
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + quotedTable("Attachments") + " WHERE \"TaskID\" = 1").isEmpty());
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 1").isEmpty());
    EXPECT_EQ(label("lblGnRelDate"), "Task Count: 1");
    EXPECT_EQ(childByTag(tasks, "TK#1"), nullptr);
    EXPECT_NE(childByTag(tasks, "TK#13"), nullptr);
}

TEST_P(GenealogyFlow, TheSummarysDateAndUserAreSavedAndARefusalIsReported)
{
    showParcel("0104001014000");
    QTreeWidgetItem *task = taskNode(13);
    clickNode(task);
    auto *save = control<QPushButton>("cmdGnSaveTask");
    // The save button is a picture without a caption.
    EXPECT_TRUE(save->text().isEmpty());
    EXPECT_FALSE(save->icon().isNull());
    auto *user = control<QComboBox>("cboGnTaskUser");
    EXPECT_EQ(user->currentText(), "rpatel");
    auto *date = control<TypedDateEdit>("dtGnTaskDate");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), "01/22/2024");
    EXPECT_EQ(control<QLineEdit>("dtGnTaskTime")->text(), "09:00:00");
    EXPECT_FALSE(save->isEnabled());
    date->setDate(QDate(2024, 2, 3));
    user->setCurrentIndex(user->findText("tnguyen"));
    EXPECT_TRUE(save->isEnabled());
    click("cmdGnSaveTask");
    EXPECT_EQ(
        rows("SELECT \"UserOpen\", \"Status\", \"Type\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13"),
        QStringList{"3|C|7"});
    EXPECT_TRUE(rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13")
                    .first()
                    .startsWith("2024-02-03"));
    EXPECT_EQ(task->text(0), "02/03/2024 : Split");
    EXPECT_FALSE(save->isEnabled());

    // Without the right to update the tasks (a read-only file, a role
    // without UPDATE) the clerk is told and nothing is written.
    QSqlDatabase db = QSqlDatabase::database(state.adoConnection);
    QSqlQuery q(db);
    if (sample->Kind() == SampleBackend::PostgreSQL) {
        const QString schema = '"' + sample->Schema() + '"';
        q.exec("DROP ROLE IF EXISTS genealogy_reader");
        ASSERT_TRUE(q.exec("CREATE ROLE genealogy_reader")) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("GRANT USAGE ON SCHEMA " + schema + " TO genealogy_reader"));
        ASSERT_TRUE(q.exec("GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO genealogy_reader"));
        ASSERT_TRUE(q.exec("SET ROLE genealogy_reader")) << q.lastError().text().toStdString();
    } else {
        ASSERT_TRUE(q.exec("PRAGMA query_only = 1"));
    }
    const QStringList before = dump();
    user->setCurrentIndex(user->findText("kdawson"));
    prompter.clear();
    click("cmdGnSaveTask");
    if (sample->Kind() == SampleBackend::PostgreSQL) {
        q.exec("RESET ROLE");
        q.exec("DROP OWNED BY genealogy_reader");
        q.exec("DROP ROLE genealogy_reader");
    } else {
        q.exec("PRAGMA query_only = 0");
    }
    EXPECT_EQ(dump(), before);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Occurred in frmstart:ctUpdateTaskRecord")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: UPDATE")) << errors[0].toStdString();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(task->text(0), "02/03/2024 : Split");
}

// A date typed with slashes, with and without leading zeros, into the task
// summary or into Add Task Attachment is written as it was shown.
TEST_P(GenealogyFlow, DatesTypedWithSlashesAreWrittenAsTheyWereShown)
{
    showParcel("0104001014000");
    QTreeWidgetItem *task = taskNode(13);
    clickNode(task);
    auto *date = control<TypedDateEdit>("dtGnTaskDate");
    ASSERT_NE(date, nullptr);
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "3/5/2024");
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(date->text(), "03/05/2024");
    click("cmdGnSaveTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13")
                    .value(0)
                    .startsWith("2024-03-05"));
    EXPECT_EQ(task->text(0), "03/05/2024 : Split");

    QTreeWidgetItem *attachments = child(expand(task), "Attachments");
    clickNode(attachments);
    for (const QString &typed : {QString("7/8/2022"), QString("07/09/2022")}) {
        prompter.planDialog([&](QDialog *d) {
            d->show();
            d->findChild<QLineEdit *>("txtName")->setText("Typed " + typed);
            d->findChild<QLineEdit *>("txtLocation")->setText("/srv/plat.pdf");
            auto *input = d->findChild<TypedDateEdit *>("dtDate");
            // The clerk clicks into the month and types.
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(8, input->height() / 2));
            QTest::keyClicks(input, typed);
            QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        click("cmdGnAdd");
    }
    const QStringList dates = rows("SELECT \"DateAttached\" FROM " + quotedTable("Attachments") +
                                   " WHERE \"TaskID\" = 13 AND \"Name\" LIKE 'Typed%' ORDER BY \"Name\"");
    ASSERT_EQ(dates.size(), 2) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(dates[0].startsWith("2022-07-09")) << dates[0].toStdString();
    EXPECT_TRUE(dates[1].startsWith("2022-07-08")) << dates[1].toStdString();
}

// Every way a clerk's keys and clicks reach the task summary's date and Add
// Task Attachment's date, in the C and de_DE locales, read back from the
// register: the date typed is written, or refused by name with nothing
// written.
TEST_P(GenealogyFlow, EveryWayOfTypingADateWritesTheDateTypedOrIsRefusedByName)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
    showParcel("0104001014000");
    QTreeWidgetItem *task = taskNode(13);
    clickNode(task);
    auto *summaryDate = control<QWidget>("dtGnTaskDate");
    const QString timeOpen = "SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13";
    for (const char *locale : {"C", "de_DE", "fr_FR", "en_GB"}) {
        QLocale::setDefault(QLocale(locale));
        const QString refusal = "Date must be a date in the form " + DateText::ShownForm() + ".";
        for (const DateKeys &keys : DateKeySequences()) {
            SCOPED_TRACE(std::string(locale) + ", task summary: " + keys.name);
            const QString before = rows(timeOpen).value(0);
            prompter.clear();
            keys.hands(summaryDate, ClickInto);
            click("cmdGnSaveTask");
            const QString after = rows(timeOpen).value(0);
            if (keys.date.isValid()) {
                EXPECT_TRUE(after.startsWith(keys.date.toString("yyyy-MM-dd"))) << after.toStdString();
                // The tree names the task by the date as the box shows it.
                EXPECT_EQ(task->text(0), RegionalDate::Text(keys.date) + " : Split");
                EXPECT_EQ(control<QLineEdit>("dtGnTaskDate")->text(), RegionalDate::Text(keys.date));
                EXPECT_EQ(prompter.texts(), QStringList());
            } else {
                EXPECT_EQ(after, before);
                EXPECT_EQ(prompter.texts(), QStringList{refusal});
            }
        }
    }
    QTreeWidgetItem *attachments = child(expand(task), "Attachments");
    clickNode(attachments);
    int added = 0;
    for (const char *locale : {"C", "de_DE", "fr_FR", "en_GB"}) {
        QLocale::setDefault(QLocale(locale));
        const QString refusal = "Date must be a date in the form " + DateText::ShownForm() + ".";
        for (const DateKeys &keys : DateKeySequences()) {
            SCOPED_TRACE(std::string(locale) + ", Add Task Attachment: " + keys.name);
            const QString name = "Keys " + QString::number(++added);
            prompter.clear();
            prompter.planDialog([&](QDialog *d) {
                d->show();
                d->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(d, HangGuardMs));
                d->findChild<QLineEdit *>("txtName")->setText(name);
                d->findChild<QLineEdit *>("txtLocation")->setText("/srv/plat.pdf");
                keys.hands(d->findChild<QWidget *>("dtDate"), ClickInto);
                QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
                // A refused date keeps the dialog open; the clerk cancels.
                if (d->isVisible())
                    QTest::mouseClick(d->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
                return int(QDialog::Accepted);
            });
            click("cmdGnAdd");
            const QStringList written = rows("SELECT \"DateAttached\" FROM " + quotedTable("Attachments") +
                                             " WHERE \"TaskID\" = 13 AND \"Name\" = '" + name + "'");
            if (keys.date.isValid()) {
                ASSERT_EQ(written.size(), 1) << prompter.texts().join("\n").toStdString();
                EXPECT_TRUE(written[0].startsWith(keys.date.toString("yyyy-MM-dd")))
                    << written[0].toStdString();
            } else {
                EXPECT_EQ(written, QStringList());
                EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList{refusal});
            }
        }
    }
    QLocale::setDefault(QLocale::c());
}

// The task summary's date rubbed out and left, by Tab or by the click on
// Save, becomes today's date, and Save writes it; never an error for a
// date the clerk did not see.
TEST_P(GenealogyFlow, ASummaryDateRubbedOutBecomesTodaysAndIsSaved)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
    showParcel("0104001014000");
    QTreeWidgetItem *task = taskNode(13);
    const QString timeOpen = "SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13";
    auto *summaryDate = control<TypedDateEdit>("dtGnTaskDate");
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    for (const bool tabAway : {true, false}) {
        SCOPED_TRACE(tabAway ? "Tab, then Save" : "Save clicked");
        exec("UPDATE " + quotedTable("Tasks") +
             " SET \"TimeOpen\" = '2020-06-15 08:30:00' WHERE \"ID\" = 13");
        clickNode(task);
        ASSERT_EQ(summaryDate->text(), "06/15/2020");
        prompter.clear();
        ClickInto(summaryDate);
        QTest::keyClick(summaryDate, Qt::Key_Delete);
        if (tabAway) {
            QTest::keyClick(summaryDate, Qt::Key_Tab);
            EXPECT_EQ(summaryDate->text(), today);
        }
        click("cmdGnSaveTask");
        EXPECT_EQ(prompter.texts(), QStringList());
        EXPECT_TRUE(rows(timeOpen).value(0).startsWith(QDate::currentDate().toString("yyyy-MM-dd")))
            << rows(timeOpen).value(0).toStdString();
        EXPECT_EQ(summaryDate->text(), today);
        EXPECT_EQ(task->text(0), today + " : Split");
    }
}

// Escape in the task summary's date takes back what was typed since the
// clerk entered it, read (Enter) or not; Save then writes the stored date.
TEST_P(GenealogyFlow, EscapeTakesBackTheSummarysTypedDateAndSaveWritesTheStoredOne)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
    showParcel("0104001014000");
    QTreeWidgetItem *task = taskNode(13);
    clickNode(task);
    auto *date = control<TypedDateEdit>("dtGnTaskDate");
    auto *user = control<QComboBox>("cboGnTaskUser");
    const QString timeOpen = "SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13";
    const QString stored = rows(timeOpen).value(0);
    ASSERT_TRUE(stored.startsWith("2024-01-22")) << stored.toStdString();
    ASSERT_EQ(date->text(), "01/22/2024");
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "typed and read with Enter" : "typed");
        ClickInto(date);
        QTest::keyClicks(date, "07/08/2022");
        if (enter)
            QTest::keyClick(date, Qt::Key_Return);
        QTest::keyClick(date, Qt::Key_Escape);
        EXPECT_EQ(date->text(), "01/22/2024");
        // The user changed too: Save writes the summary as it stands.
        user->setCurrentIndex(user->findText(enter ? "tnguyen" : "kdawson"));
        click("cmdGnSaveTask");
        EXPECT_EQ(prompter.texts(), QStringList());
        EXPECT_EQ(rows(timeOpen).value(0), stored);
        EXPECT_EQ(task->text(0), "01/22/2024 : Split");
        EXPECT_EQ(date->text(), "01/22/2024");
    }
}

TEST_P(GenealogyFlow, ANewClerkCorrectsTheTimeOfTheirOwnTaskUnderTheirOwnName)
{
    // This start added the clerk to the users (the sample does not know
    // them); task 13 is theirs.
    const QString me = modGlobals::GetWindowsUserName();
    ASSERT_EQ(rows("SELECT \"ID\" FROM " + quotedTable("Users") + " WHERE \"UserName\" = '" + me + "'"),
              QStringList{QString::number(state.currentUserID)});
    exec("UPDATE " + quotedTable("Tasks") + " SET \"UserOpen\" = " + QString::number(state.currentUserID) +
         " WHERE \"ID\" = 13");
    showParcel("0104001014000");
    QTreeWidgetItem *task = taskNode(13);
    clickNode(task);
    auto *user = control<QComboBox>("cboGnTaskUser");
    EXPECT_GE(user->findText(me), 0) << "the clerk's own name is in the list";
    EXPECT_EQ(user->currentText(), me);
    control<QLineEdit>("dtGnTaskTime")->setText("15:45:00");
    auto *save = control<QPushButton>("cmdGnSaveTask");
    ASSERT_TRUE(save->isEnabled());
    click("cmdGnSaveTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(
        rows("SELECT \"UserOpen\", \"Status\", \"Type\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13"),
        QStringList{QString::number(state.currentUserID) + "|C|7"});
    const QString timeOpen =
        rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13").value(0);
    EXPECT_TRUE(timeOpen.startsWith("2024-01-22") && timeOpen.contains("15:45:00")) << timeOpen.toStdString();
    EXPECT_EQ(task->text(0), "01/22/2024 : Split");
    EXPECT_FALSE(save->isEnabled());
}

TEST_P(GenealogyFlow, AttachmentsAreAddedEditedAndRemovedOnTheirOwner)
{
    showParcel("0104001014000");
    QTreeWidgetItem *attachments = child(root(), "Attachments");
    clickNode(attachments);
    EXPECT_EQ(label("lblGnRelDate"), "Attachment Count: 0");
    EXPECT_FALSE(control<QPushButton>("cmdGnEdit")->isEnabled());
    // Add: a parcel's attachment, its text kept whole.
    QString title;
    prompter.planDialog([&](QDialog *d) {
        title = d->windowTitle();
        d->findChild<QLineEdit *>("txtName")->setText("O'Brien survey");
        d->findChild<QLineEdit *>("txtLocation")->setText("/srv/o'brien.pdf");
        QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    click("cmdGnAdd");
    EXPECT_EQ(title, "Add Parcel Attachment");
    EXPECT_EQ(rows("SELECT \"Name\", \"Image\", \"MasterID\", \"TaskID\" FROM " + quotedTable("Attachments") +
                   " WHERE \"MasterID\" = " + id("0104001014000")),
              QStringList{"O'Brien survey|/srv/o'brien.pdf|" + id("0104001014000") + "|<Null>"});
    EXPECT_EQ(column("dgGnDocs", 0), QStringList{"O'Brien survey"});
    EXPECT_EQ(label("lblGnRelDate"), "Attachment Count: 1");
    // Edit writes at once and shows the new values in the row.
    prompter.planDialog([&](QDialog *d) {
        title = d->windowTitle();
        d->findChild<QLineEdit *>("txtName")->setText("Survey, corrected");
        QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    click("cmdGnEdit");
    EXPECT_EQ(title, "Edit Parcel Attachment");
    EXPECT_EQ(column("dgGnDocs", 0), QStringList{"Survey, corrected"});
    EXPECT_EQ(rows("SELECT \"Name\" FROM " + quotedTable("Attachments") +
                   " WHERE \"MasterID\" = " + id("0104001014000")),
              QStringList{"Survey, corrected"});
    // Remove: No keeps it, Yes removes the row and leaves the buttons off.
    click("cmdGnRemove");
    EXPECT_EQ(column("dgGnDocs", 0).size(), 1);
    prompter.planYesNo(true);
    click("cmdGnRemove");
    EXPECT_TRUE(rows("SELECT \"ID\" FROM " + quotedTable("Attachments") +
                     " WHERE \"MasterID\" = " + id("0104001014000"))
                    .isEmpty());
    EXPECT_EQ(label("lblGnRelDate"), "Attachment Count: 0");
    EXPECT_FALSE(control<QPushButton>("cmdGnRemove")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cmdGnView")->isEnabled());
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

namespace {

// The open split of 0111002004000 (task 25), with a parcel of its block
// without link status for the new member.
class GenealogyMembersFlow : public GenealogyFlow {
protected:
    void prepare() override
    {
        exec("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\" = NULL WHERE \"PIN\" = '0111002005000'");
    }
    QString status() const
    {
        return rows("SELECT \"Status\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 25").first();
    }
    // "role|open" of the task's rows of a parcel.
    QStringList rowsOf(const QString &pin) const
    {
        return rows("SELECT \"Role\", CASE WHEN \"TimeClose\" IS NULL THEN 'open' ELSE 'closed' END FROM " +
                    quotedTable("Transactions") + " WHERE \"TaskID\" = 25 AND \"MasterID\" = " + id(pin) +
                    " ORDER BY \"ID\"");
    }
    // Edits the children: ticks and unticks the parcels in the pick list
    // and adds them with the transaction type.
    void editChildren(QTreeWidgetItem *group, const QStringList &toggle, const QString &transType)
    {
        clickNode(group);
        QString title;
        prompter.planDialog([&](QDialog *d) {
            title = d->windowTitle();
            tickInPickList(d, toggle, transType);
            EXPECT_EQ(d->findChild<QComboBox *>("cboTransType")->currentText(), transType);
            QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        click("cmdGnTransEdit");
        EXPECT_EQ(title, "Modify Task's Children");
    }
};

} // namespace

TEST_P(GenealogyMembersFlow, EditingChildrenAddsAndRemovesMembersAndTheStatusFollows)
{
    showParcel("0111002004000");
    QTreeWidgetItem *children = child(expand(taskNode(25)), "Children");
    expand(children);
    ASSERT_EQ(status(), "O");
    editChildren(children, {"0111002005000", "0111002011000"}, "ADD");
    EXPECT_EQ(rowsOf("0111002005000"), (QStringList{"C|closed", "L|open"}));
    EXPECT_TRUE(rowsOf("0111002011000").isEmpty());
    EXPECT_EQ(rowsOf("0111002010000"), (QStringList{"C|closed", "L|open"}));
    EXPECT_EQ(status(), "O");
    EXPECT_EQ(ids(children), idsOf({"0111002005000", "0111002010000"}));
    EXPECT_EQ(label("lblGnRelDate"), "Children Count: 2");

    // Only linked members left: nothing waits for the map, the task closes.
    editChildren(children, {"0111002005000", "0111002010000", "0111002006000", "0111002007000"}, "ADD");
    EXPECT_EQ(rowsOf("0111002006000"), (QStringList{"C|closed"}));
    EXPECT_EQ(status(), "C");
    EXPECT_EQ(column("dgGnParcels", 5), idsOf({"0111002006000", "0111002007000"}));
    // The parent (shown disabled) was never touched.
    EXPECT_EQ(rowsOf("0111002004000"), (QStringList{"P|closed"}));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

// A task without a type: the missing type is reported, and the members of
// both groups are edited all the same.
TEST_P(GenealogyMembersFlow, ATaskWithoutATypeHasItsMembersEdited)
{
    exec("UPDATE " + quotedTable("Tasks") + " SET \"Type\" = NULL WHERE \"ID\" = 25");
    showParcel("0111002004000");
    QTreeWidgetItem *task = expand(taskNode(25));
    QTreeWidgetItem *children = expand(child(task, "Children"));
    editChildren(children, {"0111002005000"}, "ADD");
    EXPECT_EQ(rowsOf("0111002005000"), (QStringList{"C|closed", "L|open"}));
    QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("frmStart.GetTaskTypeID")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT")) << errors[0].toStdString();

    // The parents group shows its members and opens the pick list too.
    prompter.clear();
    QTreeWidgetItem *parents = expand(child(task, "Parents"));
    clickNode(parents);
    EXPECT_EQ(column("dgGnParcels", 5), idsOf({"0111002004000"}));
    QString title;
    prompter.planDialog([&](QDialog *d) {
        title = d->windowTitle();
        return int(QDialog::Rejected);
    });
    click("cmdGnTransEdit");
    EXPECT_EQ(title, "Modify Task's Parents");
    errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("frmStart.GetTaskTypeID")) << errors[0].toStdString();
}

// The clerk's view of "Modify Task's Children": every member shows its tick,
// the parent its greyed tick, the others an empty box; a mouse click on a
// parcel changes its own tick only, and the edit adds or removes exactly that
// member.
TEST_P(GenealogyMembersFlow, TheMembersShowTheirTicksAndAClickChangesExactlyOne)
{
    showParcel("0111002004000");
    QTreeWidgetItem *children = child(expand(taskNode(25)), "Children");
    expand(children);
    ASSERT_EQ(ids(children), idsOf({"0111002010000", "0111002011000"}));
    const auto image = [](const QString &key) {
        return ImageList::Picture(key).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    ASSERT_NE(image("Checked"), image("UnChecked"));
    ASSERT_NE(image("Checked"), image("CheckedDisabled"));

    // Clicks the parcel in the dialog's tree as a clerk does; checks the
    // pictures before and after.
    const auto clickMember = [&](const QString &pin, const QString &before, const QString &after) {
        clickNode(children);
        prompter.planDialog([&](QDialog *d) {
            auto *form = static_cast<frmSelectParcels *>(d);
            ParcelPickList &list = form->PickList();
            // The picture shown for the parcel of that id.
            const auto shown = [&](const QString &parcelId) {
                QStandardItem *item = list.Node("P" + parcelId);
                return item ? qvariant_cast<QIcon>(item->data(Qt::DecorationRole))
                                  .pixmap(16, 16)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32)
                            : QImage();
            };
            const QMap<QString, QString> expected{{"0111002004000", "CheckedDisabled"}, {pin, before}};
            for (auto it = expected.begin(); it != expected.end(); ++it)
                EXPECT_EQ(shown(id(it.key())), image(it.value())) << it.key().toStdString();
            for (const QString &member : ids(children)) {
                if (member != id(pin)) {
                    EXPECT_EQ(shown(member), image("Checked")) << member.toStdString();
                }
            }
            // The ticked parcels the edit would keep.
            const auto ticked = [&list] {
                long count = 0;
                list.SelectedIds(&count);
                return count;
            };
            const long ticks = ticked();
            auto *view = d->findChild<QTreeView *>("trvPinList");
            const QModelIndex index = list.Node("P" + id(pin))->index();
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            EXPECT_EQ(shown(id(pin)), image(after));
            EXPECT_EQ(ticked(), ticks + (after == "Checked" ? 1 : -1));
            auto *types = d->findChild<QComboBox *>("cboTransType");
            types->setCurrentIndex(types->findText("ADD"));
            QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        click("cmdGnTransEdit");
    };

    clickMember("0111002005000", "UnChecked", "Checked");
    EXPECT_EQ(ids(children), idsOf({"0111002005000", "0111002010000", "0111002011000"}));
    clickMember("0111002011000", "Checked", "UnChecked");
    EXPECT_EQ(ids(children), idsOf({"0111002005000", "0111002010000"}));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

// A task's attachment whose type is not in the type list (its type row gone,
// or no type at all): the Edit dialog closed by Escape or by its close box
// is a Cancel, as its Cancel button is, and nothing is written or reported.
namespace {

class GenealogyTypelessAttachmentFlow : public GenealogyFlow {
protected:
    // Task 1's deed has lost its type row, its survey has no type.
    void prepare() override
    {
        exec("DELETE FROM " + quotedTable("AttachmentTypes") + " WHERE \"Name\" = 'Deed'");
        exec("UPDATE " + quotedTable("Attachments") +
             " SET \"TypeID\" = NULL WHERE \"TaskID\" = 1 AND \"Name\" LIKE 'Survey%'");
    }
};

} // namespace

TEST_P(GenealogyTypelessAttachmentFlow, EditAttachmentClosedWithoutAButtonChangesNothing)
{
    showParcel("0104001014000");
    QTreeWidgetItem *attachments = child(expand(taskNode(1)), "Attachments");
    clickNode(attachments);
    ASSERT_EQ(column("dgGnDocs", 0).size(), 2);
    auto *grid = control<QTableView>("dgGnDocs");
    const struct {
        const char *name;
        std::function<void(QDialog *)> close;
    } closings[] = {
        {"Escape", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](QDialog *d) { d->close(); }},
    };
    const QStringList before = dump();
    for (int row = 0; row < 2; ++row) {
        for (const auto &closing : closings) {
            SCOPED_TRACE(closing.name);
            grid->setCurrentIndex(grid->model()->index(row, 0));
            prompter.planDialog([&](QDialog *d) {
                d->findChild<QLineEdit *>("txtName")->setText("Changed but not kept");
                closing.close(d);
                return int(QDialog::Rejected);
            });
            click("cmdGnEdit");
            EXPECT_EQ(prompter.texts(), QStringList{"frmAddAttachment"}) << "only the dialog was shown";
            prompter.clear();
            EXPECT_EQ(dump(), before);
            EXPECT_FALSE(column("dgGnDocs", 0).contains("Changed but not kept"));
        }
    }
}

// A task opened, an attachment attached and a parcel made active on 5 March
// 2026, in each locale: the tree's task node, the task summary's date box, the
// attachments grid and the attachment dialog show the one date in the
// locale's one form (the parcel card its active date too); the texts shown,
// typed back into the summary
// and the dialog, are the dates stored, and 3 November typed in that form
// (the day first where the locale writes it first) is written as that date.
TEST_P(GenealogyFlow, EachPlaceShowsADateInTheLocalesOneFormAndTypedBackItIsTheDateStored)
{
    const struct {
        const char *locale, *march5, *november3, *march5Timed;
    } locales[] = {{"C", "03/05/2026", "11/03/2026", "03/05/2026 09:12:00"},
                   {"de_DE", "05.03.2026", "03.11.2026", "05.03.2026 09:12:00"},
                   {"fr_FR", "05/03/2026", "03/11/2026", "05/03/2026 09:12:00"},
                   {"en_GB", "05/03/2026", "03/11/2026", "05/03/2026 09:12:00"},
                   {"es_ES", "5/3/2026", "3/11/2026", "5/3/2026 9:12:00"}};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
    const QString pin = "0104001014000";
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const auto &l : locales) {
        SCOPED_TRACE(l.locale);
        QLocale::setDefault(QLocale(l.locale));
        const QDateTime opened(QDate(2026, 3, 5), QTime(9, 12));
        // As the program stores a date and time.
        const QString stored = "'2026-03-05 09:12:00'";
        exec("DELETE FROM " + quotedTable("Attachments") + " WHERE \"TaskID\" = 13");
        exec("INSERT INTO " + quotedTable("Attachments") +
             " (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\") VALUES (13, 'Plat', " +
             stored + ", '/srv/plat.pdf', 1)");
        exec("UPDATE " + quotedTable("Tasks") + " SET \"TimeOpen\" = " + stored + " WHERE \"ID\" = 13");
        exec("UPDATE " + quotedTable("PARCELS") + " SET \"ACTDATE\" = " + stored + " WHERE \"PIN\" = '" +
             pin + "'");
        showParcel(pin);
        clickNode(root());
        EXPECT_EQ(control<QLineEdit>("txtGnActiveDate")->text(), l.march5);
        child(root(), "Tasks")->setExpanded(false);
        QTreeWidgetItem *task = taskNode(13);
        ASSERT_NE(task, nullptr);
        clickNode(task);
        auto *summaryDate = control<TypedDateEdit>("dtGnTaskDate");
        EXPECT_EQ(summaryDate->text(), l.march5);
        EXPECT_EQ(task->text(0), summaryDate->text() + " : Split");
        // The summary's text typed back, then 3 November.
        for (const char *typed : {l.march5, l.november3}) {
            prompter.clear();
            ClickInto(summaryDate);
            QTest::keyClicks(summaryDate, typed);
            click("cmdGnSaveTask");
            EXPECT_EQ(prompter.texts(), QStringList());
            const QDate expected = typed == l.march5 ? opened.date() : QDate(2026, 11, 3);
            EXPECT_TRUE(rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13")
                            .value(0)
                            .startsWith(expected.toString(Qt::ISODate)))
                << typed;
            EXPECT_EQ(summaryDate->text(), typed);
            EXPECT_EQ(task->text(0), QString(typed) + " : Split");
        }
        // The attachments grid and the dialog that edits a row of it.
        clickNode(child(expand(task), "Attachments"));
        auto *docs = control<QTableView>("dgGnDocs");
        ASSERT_GT(docs->model()->rowCount(), 0);
        EXPECT_EQ(docs->model()->index(0, 2).data().toString(), l.march5Timed);
        QTest::mouseClick(docs->viewport(), Qt::LeftButton, {},
                          docs->visualRect(docs->model()->index(0, 0)).center());
        const QString name = docs->model()->index(0, 0).data().toString();
        for (const char *typed : {l.march5, l.november3}) {
            QString shown;
            prompter.clear();
            prompter.planDialog([&](QDialog *d) {
                auto *date = d->findChild<TypedDateEdit *>("dtDate");
                shown = date->text();
                ClickInto(date);
                QTest::keyClicks(date, typed);
                QTest::mouseClick(d->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
                return int(QDialog::Accepted);
            });
            click("cmdGnEdit");
            EXPECT_EQ(shown, l.march5);
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
            const QDate expected = typed == l.march5 ? opened.date() : QDate(2026, 11, 3);
            EXPECT_TRUE(rows("SELECT \"DateAttached\" FROM " + quotedTable("Attachments") +
                             " WHERE \"TaskID\" = 13 AND \"Name\" = '" + name + "'")
                            .value(0)
                            .startsWith(expected.toString(Qt::ISODate)))
                << typed;
            EXPECT_EQ(docs->model()->index(0, 2).data().toString(), typed);
        }
        if (HasFailure())
            return;
    }
}

// Every date the page shows is in the locale's one form, whatever form the
// field's own inputs have (the sample's Active Date: "MM/dd/yyyy"): the card,
// the relatives grid, the tree, the task group's summary, the tasks and
// attachments grids and the summary's date box. A parcel's active date
// copied from the relatives grid into the summary's box is that date.
TEST_P(GenealogyFlow, EveryDateOnThePageIsInOneTextAndTheRelativesDateTypedIntoTheSummaryIsThatDate)
{
    const struct {
        const char *locale, *march5, *november3, *november3Timed;
    } locales[] = {{"C", "03/05/2026", "11/03/2026", "11/03/2026 09:12:00"},
                   {"de_DE", "05.03.2026", "03.11.2026", "03.11.2026 09:12:00"},
                   {"fr_FR", "05/03/2026", "03/11/2026", "03/11/2026 09:12:00"},
                   {"en_GB", "05/03/2026", "03/11/2026", "03/11/2026 09:12:00"}};
    const QString pin = "0104001014000";
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const auto &l : locales) {
        SCOPED_TRACE(l.locale);
        QLocale::setDefault(QLocale(l.locale));
        // Active on 5 March; the task opened and its attachments made on 3
        // November.
        exec("UPDATE " + quotedTable("PARCELS") +
             " SET \"ACTDATE\" = '2026-03-05 00:00:00' WHERE \"PIN\" = '" + pin + "'");
        exec("UPDATE " + quotedTable("Tasks") +
             " SET \"TimeOpen\" = '2026-11-03 09:12:00' WHERE \"ID\" = 13");
        exec("DELETE FROM " + quotedTable("Attachments") + " WHERE \"TaskID\" = 13");
        exec("INSERT INTO " + quotedTable("Attachments") +
             " (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\") VALUES (13, 'Plat', "
             "'2026-11-03 09:12:00', '/srv/plat.pdf', 1)");
        // The page built afresh from another parcel.
        showParcel("0104001003000");
        showParcel(pin);
        clickNode(root());
        EXPECT_EQ(control<QLineEdit>("txtGnActiveDate")->text(), l.march5);
        clickNode(child(root(), "Tasks"));
        const int listed = column("dgGnTask", 0).indexOf("13");
        ASSERT_GE(listed, 0);
        EXPECT_EQ(column("dgGnTask", 1).at(listed), l.november3Timed);
        QTreeWidgetItem *task = taskNode(13);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->text(0), QString(l.november3) + " : Split");
        clickNode(child(expand(task), "Attachments"));
        EXPECT_EQ(label("lblGnRelRemarks"), "Date: " + QString(l.november3Timed));
        EXPECT_EQ(column("dgGnDocs", 2).value(0), l.november3Timed);
        // The task's parcels, the summary's date box beside them.
        clickNode(task);
        const int parcel = column("dgGnParcels", 5).indexOf(id(pin));
        ASSERT_GE(parcel, 0);
        const QString active = column("dgGnParcels", 3).at(parcel);
        EXPECT_EQ(active, l.march5);
        auto *summaryDate = control<TypedDateEdit>("dtGnTaskDate");
        EXPECT_EQ(summaryDate->text(), l.november3);
        prompter.clear();
        ClickInto(summaryDate);
        QTest::keyClicks(summaryDate, active);
        click("cmdGnSaveTask");
        EXPECT_EQ(prompter.texts(), QStringList());
        EXPECT_TRUE(rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13")
                        .value(0)
                        .startsWith("2026-03-05"))
            << rows("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13")
                   .value(0)
                   .toStdString();
        EXPECT_EQ(task->text(0), QString(l.march5) + " : Split");
        if (HasFailure())
            return;
    }
}

// The task summary's time shows as the grids show a time of day, in the
// locale's form (an hour of one digit under es_ES, AM and PM under en_US);
// the text shown, and a time typed so after a click, is the time written.
TEST_P(GenealogyFlow, TheSummarysTimeShowsAsTheGridsDoAndTypedBackIsTheTimeStored)
{
    const struct {
        const char *locale, *morning, *afternoon;
    } locales[] = {{"C", "09:12:00", "14:05:09"},
                   {"de_DE", "09:12:00", "14:05:09"},
                   {"es_ES", "9:12:00", "14:05:09"},
                   {"en_US", "9:12:00 AM", "2:05:09 PM"}};
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString timeOpen = "SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\" = 13";
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const auto &l : locales) {
        SCOPED_TRACE(l.locale);
        QLocale::setDefault(QLocale(l.locale));
        exec("UPDATE " + quotedTable("Tasks") +
             " SET \"TimeOpen\" = '2026-03-05 09:12:00' WHERE \"ID\" = 13");
        showParcel("0104001014000");
        QTreeWidgetItem *task = taskNode(13);
        ASSERT_NE(task, nullptr);
        clickNode(task);
        auto *time = control<QLineEdit>("dtGnTaskTime");
        // Spaces as a clerk types them: a locale may write a narrow one before PM.
        EXPECT_EQ(time->text().replace(QChar(0x202f), ' '), l.morning);
        for (const char *typed : {l.morning, l.afternoon}) {
            prompter.clear();
            ClickInto(time);
            QTest::keyClicks(time, typed);
            click("cmdGnSaveTask");
            EXPECT_EQ(prompter.texts(), QStringList());
            EXPECT_TRUE(rows(timeOpen).value(0).contains(typed == l.morning ? "09:12:00" : "14:05:09"))
                << typed << ": " << rows(timeOpen).value(0).toStdString();
            EXPECT_EQ(time->text().replace(QChar(0x202f), ' '), typed);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, GenealogyFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });
INSTANTIATE_TEST_SUITE_P(Backends, GenealogyMembersFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });
INSTANTIATE_TEST_SUITE_P(Backends, GenealogyTypelessAttachmentFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

// The task grid read again, by the node clicked again or by Refresh, while
// another clerk adds a task for the parcel or deletes one: the clerk's task
// stays current and selected, none takes the place of one gone, and the next
// click or key acts as it would have without the re-read.
TEST_P(GenealogyFlow, EveryKeyAndClickOnTheTaskGridOutlastsAReReadAndAnotherClerksTasks)
{
    namespace kk = clerks_keys;
    const QString parcel = "0104001014000";
    showParcel(parcel);
    QTableView *grid = control<QTableView>("dgGnTask");
    const auto clickTasks = [&] { clickNode(child(root(), "Tasks")); };
    kk::ClerksKeys keys(
        grid, [&](int row) { return grid->model()->index(row, 0).data(Qt::ToolTipRole).toString(); });
    const auto addTask = [&] {
        exec("INSERT INTO " + quotedTable("Tasks") +
             " (\"Type\", \"Status\", \"TimeOpen\") VALUES (7, 'C', '2020-01-01 10:00:00')");
        const QString added = rows("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).first();
        exec("INSERT INTO " + quotedTable("Transactions") +
             " (\"TaskID\", \"MasterID\", \"TypeID\", \"Role\") VALUES (" + added + "," + id(parcel) +
             ",3,'P')");
    };
    const auto deleteTask = [&](const QString &task) {
        exec("DELETE FROM " + quotedTable("Transactions") + " WHERE \"TaskID\" = " + task +
             " AND \"MasterID\" = " + id(parcel));
    };
    const QList<std::pair<const char *, std::function<void()>>> rereads = {
        {"the node clicked again", clickTasks},
        {"Refresh",
         [&] {
             window->abrMain().Tool("btnRefresh")->trigger();
             if (!grid->isVisible())
                 clickTasks();
         }},
    };
    for (const auto &[rereadName, reread] : rereads)
        for (int c = 0; c < kk::EveryKeyAndClickCases(QStringList(5), false).size(); ++c) {
            // Five tasks of the parcel's.
            exec("DELETE FROM " + quotedTable("Transactions") + " WHERE \"MasterID\" = " + id(parcel));
            for (int n = 0; n < 5; ++n)
                addTask();
            clickTasks();
            ASSERT_EQ(grid->model()->rowCount(), 5)
                << keys.Shown().join(',').toStdString() << " of "
                << rows("SELECT \"TaskID\" FROM " + quotedTable("Transactions") +
                        " WHERE \"MasterID\" = " + id(parcel))
                       .join(',')
                       .toStdString();
            const kk::RereadCase k = kk::EveryKeyAndClickCases(keys.Shown(), false).at(c);
            SCOPED_TRACE(std::string(rereadName) + ": " + k.name);
            grid->setFocus();
            keys.Take(k.before, 1);
            ASSERT_FALSE(HasFatalFailure());
            if (k.other.kind == kk::RowChange::Adds)
                addTask();
            else if (k.other.kind == kk::RowChange::Deletes)
                deleteTask(k.other.row);
            reread();
            ASSERT_TRUE(grid->isVisible());
            keys.Take(k.after, 1);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(keys.Selected(), keys.Spelled(k.selected)) << keys.Shown().join(',').toStdString();
            EXPECT_EQ(keys.Current(), k.current);
        }
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

// The same node clicked again reads its grid again: another clerk's task
// added for the parcel leaves the clerk on the task the clerk chose, and
// that task deleted leaves no task current or selected in its place.
TEST_P(GenealogyFlow, ARereadOfAGridKeepsTheClerksRowByItsIdAndPutsNoneInItsPlace)
{
    showParcel("0104001014000");
    QTableView *grid = control<QTableView>("dgGnTask");
    const auto clickTasks = [&] { clickNode(child(root(), "Tasks")); };
    const auto selectedIds = [&] {
        QStringList out;
        for (const QModelIndex &row : grid->selectionModel()->selectedRows())
            out << row.data(Qt::ToolTipRole).toString();
        return out;
    };
    const auto currentId = [&] {
        const QModelIndex current = grid->currentIndex();
        return current.isValid() ? grid->model()->index(current.row(), 0).data(Qt::ToolTipRole).toString()
                                 : QString();
    };
    clickTasks();
    const QStringList tasks = column("dgGnTask", 0);
    ASSERT_EQ(tasks.size(), 2);
    // The clerk picks the second task.
    const QString chosen = tasks.at(1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 1)).center());
    ASSERT_EQ(currentId(), chosen);

    // Another clerk adds a task for the parcel; the node is clicked again.
    exec("INSERT INTO " + quotedTable("Tasks") +
         " (\"Type\", \"Status\", \"TimeOpen\") VALUES (7, 'C', "
         "'2020-01-01 10:00:00')");
    const QString added = rows("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).first();
    exec("INSERT INTO " + quotedTable("Transactions") +
         " (\"TaskID\", \"MasterID\", \"TypeID\", \"Role\") VALUES (" + added + "," + id("0104001014000") +
         ",3,'P')");
    clickTasks();
    ASSERT_EQ(column("dgGnTask", 0).size(), 3);
    EXPECT_EQ(currentId(), chosen);
    EXPECT_EQ(selectedIds(), QStringList{chosen});

    // The chosen task's rows for the parcel deleted: nothing takes its place.
    exec("DELETE FROM " + quotedTable("Transactions") + " WHERE \"TaskID\" = " + chosen +
         " AND \"MasterID\" = " + id("0104001014000"));
    clickTasks();
    ASSERT_EQ(column("dgGnTask", 0).size(), 2);
    EXPECT_EQ(currentId(), QString());
    EXPECT_EQ(selectedIds(), QStringList());

    // Another node's rows start on their first row.
    clickNode(child(root(), "Parents"));
    QTableView *parcels = control<QTableView>("dgGnParcels");
    ASSERT_TRUE(parcels->currentIndex().isValid());
    EXPECT_EQ(parcels->currentIndex().row(), 0);
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}
