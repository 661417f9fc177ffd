// New children added to a split on the create-task page through the main
// window, on SQLite and PostgreSQL: one at a time, several at once and
// mixed, with values typed into an earlier child, for a split the clerk
// composes and for one opened from the to-do page. What the clerk typed
// stays, every new child of the to-do task carries the task's document, and
// Create Task writes what the page shows; so too when a chosen transaction
// adds a surviving parent's copy after a child was typed into.

#include "CtGridView.h"
#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "todotasks/clsToDoTasks.h"

#include <QLineEdit>
#include <QMap>
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QSqlError>
#include <QStyleOptionViewItem>

#include <functional>
#include <QPlainTextEdit>

namespace {

class NewChildrenFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    // A fresh sample and window for one case of a table, both parents linked.
    // beforeOpen changes the sample before the window opens.
    void reopen(const std::function<void()> &beforeOpen = {})
    {
        closeWindow();
        harness->ClearLog();
        m_state = std::make_unique<ProgramState>();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        if (beforeOpen)
            beforeOpen();
        if (HasFatalFailure())
            return;
        harness->Map().Link(sample->ParcelId(Lot1));
        harness->Map().Link(sample->ParcelId(ToDoParent));
        prompter.clear();
        openWindow(*m_state);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->SetPopupMenu([](QMenu &menu, const QPoint &) -> QAction * {
            for (QAction *a : menu.actions())
                if (a->objectName() == "mnuToDoOpen" && a->isEnabled() && a->isVisible())
                    return a;
            return nullptr;
        });
    }
    // The split on the page: Lot1 chosen by the clerk, or the to-do task
    // REQ-1001 (a split of its parent, document "BK 531 PG 402") opened.
    void startSplit(bool toDo)
    {
        if (!toDo) {
            startSplitOf(Lot1);
            return;
        }
        showPage("ToDoTab");
        ASSERT_FALSE(HasFatalFailure());
        rightClickToDoRow("REQ-1001");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ct().roles().count("P"), 1) << prompter.texts().join("\n").toStdString();
        ASSERT_EQ(m_state->toDoTasks->OpenTaskID(), "REQ-1001");
        showPage("TaskEditorTab");
    }

    CtGridView ct() const { return CtGridView{control<QTableView>("grdCtParcels")}; }
    // The new children's PINs, in row order.
    QStringList children() const
    {
        QStringList pins;
        const CtGridView view = ct();
        for (int r = 0; r < view.grid->model()->rowCount(); ++r)
            if (view.cell(r, "ROLE") == "C")
                pins << view.cell(r, "Parcel Number");
        return pins;
    }
    int rowOf(const QString &pin) const { return int(ct().cells("Parcel Number").indexOf(pin)); }

    // Opens the cell's editor as a double click does and types the text in
    // it; Enter takes it, or the editor stays open (Add New takes it then).
    void typeIn(const QString &pin, const QString &caption, const QString &text, bool enter)
    {
        QTableView *grid = ct().grid;
        const int column = ct().column(caption);
        ASSERT_GE(column, 0) << caption.toStdString();
        grid->horizontalHeader()->showSection(column);
        const QModelIndex cell = grid->model()->index(rowOf(pin), column);
        grid->scrollTo(cell);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget *editor = nullptr;
        for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus)
                editor = w;
        ASSERT_NE(editor, nullptr) << caption.toStdString();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        if (enter) {
            QTest::keyClick(editor, Qt::Key_Return);
            ASSERT_EQ(ct().cell(rowOf(pin), caption), text) << prompter.texts().join("\n").toStdString();
        }
    }

    QString stored(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }
    long tasks() const { return scalar("SELECT COUNT(*) FROM " + quotedTable("Tasks")).toLongLong(); }

    std::unique_ptr<ProgramState> m_state;
    static inline const QString ToDoParent = QStringLiteral("0216003001000");
};

// Split and to-do split × the children added one at a time, several at
// once, or mixed × values typed into the first batch: Acres 2.5 into its
// first child (taken by Enter) and a document into its last (left in the
// open editor when Add New is clicked; with one child both go to it).
TEST_P(NewChildrenFlow, ValuesTypedIntoEarlierChildrenStayAndEveryToDoChildCarriesTheTasksValues)
{
    const QString typedAcres = "2.5", typedDocument = "BK 77 PG 5", toDoDocument = "BK 531 PG 402";
    const QList<QList<int>> batches{{1, 1, 1}, {2, 2}, {1, 2}, {2, 1}};
    for (const bool toDo : {false, true}) {
        for (const QList<int> &added : batches) {
            QStringList sizes;
            for (int n : added)
                sizes << QString::number(n);
            SCOPED_TRACE((toDo ? "to-do split, added " : "split, added ") +
                         sizes.join(" then ").toStdString());
            reopen();
            if (IsSkipped())
                return;
            ASSERT_FALSE(HasFatalFailure());
            startSplit(toDo);
            ASSERT_FALSE(HasFatalFailure());
            const int parent = int(ct().roles().indexOf("P"));
            ASSERT_GE(parent, 0);
            const QString parentAcres = ct().cell(parent, "Acres");
            const QString parentDocument = ct().cell(parent, "Document");
            ASSERT_NE(parentDocument, toDoDocument);

            // What each child must show: the parent's values, the to-do
            // task's document, and what was typed.
            QMap<QString, QPair<QString, QString>> expected; // PIN -> Acres, Document
            for (int batch = 0; batch < added.size(); ++batch) {
                const QStringList before = children();
                addNewChildren(added[batch]);
                ASSERT_FALSE(HasFatalFailure());
                const QStringList now = children();
                ASSERT_EQ(now.size(), before.size() + added[batch])
                    << prompter.texts().join("\n").toStdString();
                const QStringList fresh = now.mid(before.size());
                for (const QString &pin : fresh)
                    expected[pin] = {parentAcres, toDo ? toDoDocument : parentDocument};
                if (batch > 0)
                    continue;
                typeIn(fresh.first(), "Acres", typedAcres, true);
                typeIn(fresh.last(), "Document", typedDocument, false);
                ASSERT_FALSE(HasFatalFailure());
                expected[fresh.first()].first = typedAcres;
                expected[fresh.last()].second = typedDocument;
            }
            QMap<QString, QPair<QString, QString>> shown;
            for (const QString &pin : children())
                shown[pin] = {ct().cell(rowOf(pin), "Acres"), ct().cell(rowOf(pin), "Document")};
            EXPECT_EQ(shown, expected);

            const long before = tasks();
            click("cmdCtCreateTask");
            ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                << prompter.texts().join("\n").toStdString();
            ASSERT_EQ(tasks(), before + 1) << prompter.texts().join("\n").toStdString();
            for (auto child = shown.cbegin(); child != shown.cend(); ++child) {
                EXPECT_DOUBLE_EQ(stored(child.key(), "TOTACRES").toDouble(), child.value().first.toDouble())
                    << child.key().toStdString();
                EXPECT_EQ(stored(child.key(), "DOCUMENT"), child.value().second) << child.key().toStdString();
            }
            if (toDo) {
                EXPECT_FALSE(m_state->toDoTasks->TaskIsOpen());
            }
        }
    }
}

// A task type that clones its parent and leaves the parent's transaction to
// the clerk: a transaction that keeps the parent adds its copy among the
// children, and the new child keeps the acres typed into it before.
TEST_P(NewChildrenFlow, AChosenTransactionThatKeepsTheParentLeavesTheNewChildAsTyped)
{
    reopen([this] {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("TaskTypes") +
                           " SET \"CloneParent\" = 1, \"ChildrenMax\" = 99 WHERE \"Name\" = 'CHANGE STATUS'"))
            << q.lastError().text().toStdString();
    });
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({Lot1});
    showTaskEditorTab();
    auto *types = control<QComboBox>("cboCtTaskTypes");
    types->setCurrentIndex(types->findText("Retire Or Un-retire"));
    addNewChildren(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ct().roles(), (QStringList{"P", "ROLE", "C"})) << prompter.texts().join("\n").toStdString();
    const QString child = children().first();
    EXPECT_EQ(ct().cell(rowOf(child), "Acres"), ct().cell(0, "Acres")) << "the parent's clone";
    typeIn(child, "Acres", "2.5", true);
    ASSERT_FALSE(HasFatalFailure());

    // REMAP chosen in the parent's drop-down, as it closes.
    QAbstractItemModel *model = ct().grid->model();
    const QModelIndex parent = model->index(0, ct().column("TRANSACTION"));
    QAbstractItemDelegate *delegate = ct().grid->itemDelegateForIndex(parent);
    QWidget holder;
    auto *list = qobject_cast<QComboBox *>(delegate->createEditor(&holder, QStyleOptionViewItem(), parent));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->findText("REMAP"));
    ASSERT_GE(list->currentIndex(), 0);
    delegate->setModelData(list, model, parent);
    ASSERT_EQ(ct().roles(), (QStringList{"PS", "ROLE", "C", "CX"}));
    EXPECT_EQ(ct().cell(rowOf(child), "Acres"), "2.5");

    const long before = tasks();
    click("cmdCtCreateTask");
    ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    ASSERT_EQ(tasks(), before + 1) << prompter.texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(stored(child, "TOTACRES").toDouble(), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Backends, NewChildrenFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
