// Committing a task composed on the create-task page, through the main
// window on the sample project with the map listener stand-in: a split of a
// linked parcel into two new children, its map messages and rows, faults in
// every statement of the commit, and the map's answers during the commit.
// Most tests compose the task by filling the page's rows directly; one
// composes it with the page's controls as a user does and clicks Create.

#include "CtGridView.h"
#include "DateKeys.h"
#include "FieldDateTyping.h"
#include "platform/fields/DateText.h"
#include "GridCellInput.h"
#include "base/sql/ProjectSql.h"
#include "MainWindowFlow.h"

#include "app/MainPages.h"
#include "app/TerminateRequest.h"
#include "maplink/MapLinkService.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/TerminateSignal.h"
#include "taskedit/page/TaskEditorPage.h"
#include "parcels/ParcelPickList.h"
#include "parcels/frmSelectParcels.h"
#include "SamplePins.h"
#include "SqlRows.h"

#include <QTimeEdit>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlRecord>

#include <csignal>

namespace {

const QStringList kTables{"Setup",        "Users",           "TransTypes",  "TaskTypes", "Tasks",
                          "Transactions", "AttachmentTypes", "Attachments", "PARCELS"};

class TaskCommitFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override { open(); }

    // A fresh copy of the sample and a fresh main window on it.
    void open()
    {
        closeWindow();
        harness->ClearLog();
        m_state = std::make_unique<ProgramState>();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        for (auto it = setup.cbegin(); it != setup.cend(); ++it) {
            QSqlQuery q(sample->Database());
            q.prepare("UPDATE " + quotedTable("Setup") +
                      " SET \"VBVariableValue\"=? WHERE \"VBVariableName\"=?");
            q.addBindValue(it.value());
            q.addBindValue(it.key());
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        if (beforeOpen)
            beforeOpen();
        parentId = sample->ParcelId(Lot1);
        harness->Map().Link(parentId);
        openWindow(*m_state);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        page = dynamic_cast<TaskEditorPage *>(window->Services().taskEditing.get());
        ASSERT_TRUE(page);
    }

    MapLink &mapLink() { return static_cast<MapLinkService *>(window->Services().mapLink.get())->Link(); }
    // The listener will not answer this command word: once it has the
    // command, the map link's clock is moved past every limit, so the wait
    // runs out at once. Waits for answers keep their whole limits.
    void silentOn(const QString &word)
    {
        harness->Answers().Script(word, ListenerAnswers::Scripted::Nothing);
        QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                         [this, word](const QString &logged) {
                             if (logged.section('|', 0, 0) == word)
                                 mapLink().AdvanceClock(61);
                         });
    }

    void TearDown() override
    {
        if (m_state)
            ProjectSql::SetStatementHook(nullptr);
        closeWindow();
    }

    // The split composed: the linked parent retired, two new children with
    // an edited legal description, and one attachment.
    void composeSplit()
    {
        selectInBlock({Lot1});
        showTaskEditorTab();
        auto *types = window->findChild<QComboBox *>("cboCtTaskTypes");
        types->setCurrentIndex(types->findText("Split"));
        ASSERT_EQ(types->currentText(), "Split");
        window->findChild<QComboBox *>("cboCtTaskMode")->setCurrentIndex(0);
        enterSplitChildren(*m_state, "PART OF LOT 1 BLOCK 1 O'NEIL", "3.5");
        page->Actions().Attachments().SetRows(
            {{"Survey of lot 1", "03/02/2026", "3", "/surveys/lot1.pdf", {}}});
        page->Editor().Grid().ReBind();
        composed = rows();
    }

    // The parent chosen in the grid, the page shown, Add New Task and the Split type.
    CtGridView startSplit()
    {
        startSplitOf(Lot1);
        return CtGridView{control<QTableView>("grdCtParcels")};
    }
    // Two new children through the Add New menu: the first one's row, -1
    // when the split could not be started.
    int addTwoNewChildren(const CtGridView &ct)
    {
        if (HasFatalFailure())
            return -1;
        addNewChildren(2);
        return HasFatalFailure() ? -1 : int(ct.roles().indexOf("C"));
    }
    // A split with two new children: the grid, the first child's row (-1
    // when the split could not be started) and its parcel number.
    struct SplitChild {
        CtGridView ct;
        int row;
        QString pin;
    };
    SplitChild splitChild()
    {
        CtGridView ct = startSplit();
        const int row = addTwoNewChildren(ct);
        return {ct, row, row >= 0 ? ct.cell(row, "Parcel Number") : QString()};
    }
    // The cell editor open over the grid; null when none is.
    static QWidget *openEditor(QTableView *grid)
    {
        QWidget *editor = nullptr;
        for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus)
                editor = w;
        return editor;
    }
    // Starts an edit of the cell, its column shown as the column chooser
    // would: the editor that opened.
    static QWidget *editCell(QTableView *grid, int row, int column)
    {
        grid->horizontalHeader()->showSection(column);
        const QModelIndex cell = grid->model()->index(row, column);
        grid->scrollTo(cell);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        return openEditor(grid);
    }
    // The editor's text replaced by typing.
    static void retype(QWidget *editor, const QString &text)
    {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
    }
    static bool editorClosed(QTableView *grid)
    {
        return QTest::qWaitFor([grid] { return openEditor(grid) == nullptr; }, HangGuardMs);
    }
    // The rows of the new children: their PINs.
    QStringList newChildren(const CtGridView &ct) const
    {
        QStringList pins;
        for (int r = 0; r < ct.grid->model()->rowCount(); ++r)
            if (ct.cell(r, "ROLE") == "C")
                pins << ct.cell(r, "Parcel Number");
        return pins;
    }

    // Every row of the table as text, in id order.
    QStringList dumpTable(const QString &name) const
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT * FROM " + quotedTable(name) + " ORDER BY 1"))
            << q.lastError().text().toStdString();
        QStringList lines;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
            lines << cells.join('|');
        }
        return lines;
    }
    QMap<QString, QStringList> dump() const
    {
        QMap<QString, QStringList> all;
        for (const QString &t : kTables)
            all[t] = dumpTable(t);
        return all;
    }
    long count(const QString &table, const QString &where = QString()) const
    {
        return scalar("SELECT COUNT(*) FROM " + quotedTable(table) +
                      (where.isEmpty() ? "" : " WHERE " + where))
            .toLongLong();
    }

    // The split written: one open task, the parent retired, the two new
    // parcels with the typed legal description, the rows of the parent and
    // the children, one attachment, nothing else changed, and the grid
    // selecting the new parcels. Gives the task's id.
    void expectSplitWritten(const QMap<QString, QStringList> &before, long maxTask,
                            const QStringList &children, const QString &legal, const QString &attachmentWhere,
                            long &taskId)
    {
        const QMap<QString, QStringList> after = dump();
        for (const QString &t : QStringList{"Setup", "Users", "TransTypes", "TaskTypes", "AttachmentTypes"})
            EXPECT_EQ(after[t], before[t]) << qPrintable(t);
        // One task row.
        ASSERT_EQ(count("Tasks"), before["Tasks"].size() + 1);
        const QString task = "\"ID\">" + QString::number(maxTask);
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT \"ID\",\"Genesis\",\"GUID\",\"Status\",\"Type\",\"IsNumber\" FROM " +
                           quotedTable("Tasks") + " WHERE " + task));
        ASSERT_TRUE(q.next());
        taskId = q.value(0).toLongLong();
        EXPECT_EQ(q.value(1).toString(), "Brenvik");
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(q.value(2).toString()).hasMatch())
            << q.value(2).toString().toStdString();
        EXPECT_EQ(q.value(3).toString(), "O");
        EXPECT_EQ(q.value(5).toInt(), 0);
        EXPECT_EQ(before["Tasks"], after["Tasks"].mid(0, before["Tasks"].size()));
        // The parent off the map and retired; two new parcels.
        EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM " + quotedTable("PARCELS") +
                         " WHERE \"ID\"=" + QString::number(parentId))
                      .toString(),
                  "N");
        EXPECT_TRUE(scalar("SELECT \"STATUS\" FROM " + quotedTable("PARCELS") +
                           " WHERE \"ID\"=" + QString::number(parentId))
                        .isNull());
        ASSERT_EQ(after["PARCELS"].size(), before["PARCELS"].size() + 2);
        QList<long> childIds;
        for (const QString &pin : children) {
            childIds << sample->ParcelId(pin);
            EXPECT_GT(childIds.last(), 0);
            EXPECT_EQ(
                scalar("SELECT \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'")
                    .toString(),
                legal);
        }
        // Every other parcel as it was.
        QStringList parcelsBefore = before["PARCELS"], parcelsAfter = after["PARCELS"];
        const auto dropId = [](QStringList &lines, long id) {
            lines.erase(
                std::remove_if(lines.begin(), lines.end(),
                               [id](const QString &l) { return l.section('|', 0, 0).toLongLong() == id; }),
                lines.end());
        };
        for (long id : QList<long>{parentId} + childIds) {
            dropId(parcelsBefore, id);
            dropId(parcelsAfter, id);
        }
        EXPECT_EQ(parcelsAfter, parcelsBefore);
        // Closed rows for the parent and the children, an open link row each.
        QSqlQuery t(sample->Database());
        ASSERT_TRUE(t.exec("SELECT \"MasterID\",\"TypeID\",\"Role\",\"TimeClose\" IS NULL FROM " +
                           quotedTable("Transactions") + " WHERE \"TaskID\"=" + QString::number(taskId) +
                           " ORDER BY \"ID\""));
        QStringList trans;
        while (t.next())
            trans << QString("%1 %2 %3 %4")
                         .arg(t.value(0).toLongLong())
                         .arg(t.value(1).toLongLong())
                         .arg(t.value(2).toString(), t.value(3).toBool() ? "open" : "closed");
        const QString add = QString::number(m_state->addTransTypeID),
                      link = QString::number(m_state->linkTransTypeID);
        EXPECT_EQ(trans, (QStringList{QString("%1 %2 P closed").arg(parentId).arg(m_state->retireTransTypeID),
                                      QString("%1 %2 C closed").arg(childIds[0]).arg(add),
                                      QString("%1 %2 L open").arg(childIds[0]).arg(link),
                                      QString("%1 %2 C closed").arg(childIds[1]).arg(add),
                                      QString("%1 %2 L open").arg(childIds[1]).arg(link)}));
        EXPECT_EQ(after["Transactions"].mid(0, before["Transactions"].size()), before["Transactions"]);
        EXPECT_EQ(after["Transactions"].size(), before["Transactions"].size() + 5);
        // One attachment.
        EXPECT_EQ(after["Attachments"].size(), before["Attachments"].size() + 1);
        EXPECT_EQ(count("Attachments", "\"TaskID\"=" + QString::number(taskId) + " AND " + attachmentWhere),
                  1);
        // The grid selects the new parcels.
        QList<long> selected;
        int lastRow = -1;
        for (const QModelIndex &index : dgCards->selectionModel()->selectedRows()) {
            selected << sample->ParcelId(pinAt(index.row()));
            lastRow = qMax(lastRow, index.row());
        }
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, childIds);
        // The one of them that stands last in the grid is current.
        EXPECT_EQ(dgCards->currentIndex().row(), lastRow);
    }

    bool commit() { return window->Services().taskCommit->CommitTask(); }
    // Create Task clicked as the clerk does: true when no error was reported.
    bool createTask()
    {
        click("cmdCtCreateTask");
        return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty();
    }
    // A column of the stored parcel of that number.
    QVariant stored(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'");
    }
    QStringList log() { return harness.Heard(); }
    long lastTask() const { return scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toLongLong(); }
    // The names of a task's attachments, with their dates and type ids.
    QStringList attachmentsOf(long taskId) const
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"Name\",\"DateAttached\",\"TypeID\" FROM " + quotedTable("Attachments") +
                           " WHERE \"TaskID\"=" + QString::number(taskId) + " ORDER BY \"Name\""));
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + " " + q.value(1).toDate().toString(Qt::ISODate) + " " +
                       q.value(2).toString();
        return out;
    }
    // Attachments named in the Attachments editor's new-row line, without a
    // file (agreed to), and OK.
    void giveAttachments(const QStringList &names)
    {
        prompter.planYesNo(true);
        prompter.planDialog([names](QDialog *dialog) {
            dialog->show();
            auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
            for (const QString &name : names)
                grid->item(grid->rowCount() - 1, 0)->setText(name);
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            return dialog->result();
        });
        click("cmdCtAttachments");
    }
    // A split of the lot into two new children with these attachments,
    // written by Create Task: the new task's id, -1 when none was written.
    long splitWith(const QString &pin, const QStringList &attachments)
    {
        startSplitOf(pin);
        if (HasFatalFailure())
            return -1;
        addNewChildren(2);
        if (!attachments.isEmpty())
            giveAttachments(attachments);
        const long before = lastTask();
        EXPECT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
        return lastTask() > before ? lastTask() : -1;
    }

    // Each opening has a program state of its own.
    std::unique_ptr<ProgramState> m_state;
    TaskEditorPage *page = nullptr;
    long parentId = -1;
    GridArray composed;
    // Setup values changed before the window opens: key, value.
    QMap<QString, QString> setup;
    // Other changes to the sample before the window opens.
    std::function<void()> beforeOpen;
};

} // namespace

TEST_P(TaskCommitFlow, ASplitOfALinkedParcelRetiresItOnTheMapAndWritesTheTaskAndItsRows)
{
    composeSplit();
    const QMap<QString, QStringList> before = dump();
    const long maxTask = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toLongLong();
    harness->ClearLog();
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + QString::number(parentId)}));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();

    long taskId = -1;
    expectSplitWritten(before, maxTask, SplitChildren, "PART OF LOT 1 BLOCK 1 O'NEIL",
                       "\"TypeID\"=3 AND \"Image\"='/surveys/lot1.pdf'", taskId);
    ASSERT_FALSE(HasFatalFailure());

    // Linking both children closes the task.
    harness->ClearLog();
    window->abrMain_ToolClick("btnLink");
    ASSERT_TRUE(ListenerHarness::WaitFor([&] {
        return scalar("SELECT \"Status\" FROM " + quotedTable("Tasks") +
                      " WHERE \"ID\"=" + QString::number(taskId))
                   .toString() == "C";
    })) << log().join("\n").toStdString()
        << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskCommitFlow, ASplitComposedOnThePageAsAUserDoesIsWrittenByTheCreateButton)
{
    CtGridView ct = startSplit();
    ASSERT_FALSE(HasFatalFailure());
    // Two new children through the Add New menu's parcel entry, numbered
    // under the hourglass.
    QList<int> cursors;
    ProjectSql::SetStatementHook([&cursors](const QString &) {
        const QCursor *shown = QGuiApplication::overrideCursor();
        cursors << (shown ? int(shown->shape()) : -1);
    });
    addNewChildren(2);
    ProjectSql::SetStatementHook(nullptr);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(cursors.isEmpty());
    EXPECT_EQ(cursors.count(int(Qt::WaitCursor)), cursors.size());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QStringList children = newChildren(ct);
    ASSERT_EQ(children.size(), 2) << prompter.texts().join("\n").toStdString();
    // An attribute typed into the first child's cell.
    const QString legal = "PART OF LOT 1 BLOCK 1 O'NEIL";
    int first = ct.roles().indexOf("C");
    ASSERT_TRUE(ct.takesInput(first, "Legal Description"));
    ASSERT_TRUE(ct.type(first, "Legal Description", legal));
    ASSERT_TRUE(ct.type(first + 1, "Legal Description", legal));
    // One attachment, its file chosen through Browse.
    const QString file = home.filePath("survey.pdf");
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    prompter.planFile(file);
    prompter.planDialog([](QDialog *dialog) {
        dialog->show();
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        grid->item(0, 0)->setText("Survey of lot 1");
        ClickCellButton(grid, 0, 3);
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    ASSERT_EQ(page->Actions().Attachments().Rows().size(), 1);
    const QString typeId = page->Actions().Attachments().Rows().first().typeId;

    const QMap<QString, QStringList> before = dump();
    const long maxTask = scalar("SELECT MAX(\"ID\") FROM " + quotedTable("Tasks")).toLongLong();
    harness->ClearLog();
    ASSERT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Create Task");
    click("cmdCtCreateTask");
    // The clerk goes on in the parcel grid, which selects the new parcels.
    EXPECT_EQ(window->focusWidget(), dgCards);
    EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "RETIRE|" + QString::number(parentId)}));
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    long taskId = -1;
    expectSplitWritten(before, maxTask, children, legal,
                       "\"TypeID\"=" + typeId + " AND \"Name\"='Survey of lot 1' AND \"Image\"='" +
                           QDir::toNativeSeparators(file) + "'",
                       taskId);
    ASSERT_FALSE(HasFatalFailure());
    // Attached today, as the editor dated it.
    EXPECT_EQ(scalar("SELECT \"DateAttached\" FROM " + quotedTable("Attachments") +
                     " WHERE \"TaskID\"=" + QString::number(taskId))
                  .toDate(),
              QDate::currentDate());
}

TEST_P(TaskCommitFlow, TheDateAndStartFromTheClerkTypedOutlastAChangeOfTaskTypeAndTheDateIsWritten)
{
    const SplitChild split = splitChild();
    ASSERT_GE(split.row, 0);
    auto *date = control<TypedDateEdit>("txtCtDate");
    auto *from = control<QLineEdit>("txtCtStartFrom");
    // The clerk types another date and a start-from PIN.
    const QDate before = date->date();
    const QDate typed = before.addDays(before.day() > 1 ? -1 : 1);
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, typed.toString("MM/dd/yyyy"));
    QTest::keyClick(date, Qt::Key_Return);
    ASSERT_EQ(date->date(), typed);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(from, "0104001099000");
    // Another type and back: neither box changes.
    auto *types = control<QComboBox>("cboCtTaskTypes");
    for (const char *alias : {"Boundary Adjustment", "Split"}) {
        types->setCurrentIndex(types->findText(alias));
        EXPECT_EQ(date->date(), typed) << alias;
        EXPECT_EQ(from->text(), "0104001099000") << alias;
    }
    ASSERT_EQ(newChildren(split.ct).size(), 2);
    ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") +
                     " WHERE \"ID\"=(SELECT MAX(\"ID\") FROM " + quotedTable("Tasks") + ")")
                  .toDateTime()
                  .date(),
              typed);
}

TEST_P(TaskCommitFlow, AStoredTaskWhoseAttachmentsCannotBeReadStillShowsItsDateAndTime)
{
    selectInBlock({Lot3});
    showTaskEditorTab();
    ProjectSql::SetStatementHook([](const QString &sql) {
        if (sql.contains("Attachments"))
            throw DatabaseError(-1, "injected fault", sql);
    });
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_EQ(control<TypedDateEdit>("txtCtDate")->date(), QDate(2023, 2, 14));
    EXPECT_EQ(control<QTimeEdit>("txtCtTime")->time(), QTime(9, 12));
    const QStringList reports = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(reports.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(reports.first().contains("frmStart.cboCtSelectTask_ItemChange"))
        << reports.first().toStdString();
}

TEST_P(TaskCommitFlow, InTheStatesWorkflowTheDrawnParcelsJoinTheTaskAndAreLinkedOnceItIsWritten)
{
    setup = {{"STATE", "NM"}, {"INCREMENTREGIONS", "4"}};
    open();
    ASSERT_FALSE(HasFatalFailure());
    page->Editor().GeoParcels().SetGeoLinkPause(0);
    CtGridView ct = startSplit();
    ASSERT_FALSE(HasFatalFailure());
    // "Multi" picked, then the type chosen again: the drawn parcels are
    // "Standard" ones again, numbered as drawn.
    auto *parcelType = control<QComboBox>("cboCtParcelType");
    parcelType->setCurrentIndex(parcelType->findText("Multi"));
    ASSERT_EQ(parcelType->currentText(), "Multi");
    auto *types = control<QComboBox>("cboCtTaskTypes");
    types->setCurrentIndex(types->findText("Retire Or Un-retire"));
    EXPECT_EQ(parcelType->currentText(), "Standard");
    parcelType->setCurrentIndex(parcelType->findText("Multi"));
    types->setCurrentIndex(types->findText("Split"));
    EXPECT_EQ(parcelType->currentText(), "Standard");
    // One drawn over the parent's number (counted up to a free one), one free.
    harness->Map().drawn = {{Lot1, 501, 7}, {"0104001950000", 502, 7}};
    auto *addSelected = control<QPushButton>("cmdCtAddNewChild");
    ASSERT_EQ(addSelected->text(), "Add Selected");
    ASSERT_EQ(addSelected->menu(), nullptr);
    harness->ClearLog();
    click("cmdCtAddNewChild");
    EXPECT_EQ(log(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE", "BUILDGEOPARCELS"}));
    const QStringList children = newChildren(ct);
    ASSERT_EQ(children.size(), 2) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(children[1], "0104001950000");
    EXPECT_NE(children[0], Lot1);
    for (const QString &pin : children)
        EXPECT_EQ(sample->ParcelId(pin), -1) << pin.toStdString();

    const long tasks = count("Tasks");
    harness->ClearLog();
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    ASSERT_EQ(count("Tasks"), tasks + 1) << log().join("\n").toStdString();
    QList<long> ids;
    for (const QString &pin : children)
        ids << sample->ParcelId(pin);
    ASSERT_GT(ids[0], 0);
    ASSERT_GT(ids[1], 0);
    const QStringList sent = log();
    ASSERT_GE(sent.size(), 3);
    EXPECT_EQ(sent.mid(0, 2), (QStringList{"VERIFYEDITSTATE", "RETIRE|" + QString::number(parentId)}));
    EXPECT_EQ(sent.filter("CTGEOLINK|").size(), 1) << sent.join("\n").toStdString();
    EXPECT_TRUE(sent.filter("CTGEOLINK|")
                    .value(0)
                    .startsWith(QString("CTGEOLINK|501,%1,502,%2|").arg(ids[0]).arg(ids[1])))
        << sent.join("\n").toStdString();
    EXPECT_TRUE(harness->Map().IsLinked(ids[0]));
    EXPECT_TRUE(harness->Map().IsLinked(ids[1]));
}

TEST_P(TaskCommitFlow, SaveEditsRewritesTheStoredTaskAndKeepsTheRowsThePageDoesNotShow)
{
    // A completed split of a lot, whose children's link rows the grid does not show.
    selectInBlock({"0104001003000"});
    showTaskEditorTab();
    // The stored task loads under the hourglass.
    QStringList loadCursors;
    ProjectSql::SetStatementHook([&loadCursors](const QString &sql) {
        const QCursor *shown = QGuiApplication::overrideCursor();
        if (sql.contains("AttachType", Qt::CaseInsensitive))
            loadCursors << (shown && shown->shape() == Qt::WaitCursor ? "hourglass" : "arrow");
    });
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_EQ(loadCursors, QStringList{"hourglass"});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    CtGridView ct{control<QTableView>("grdCtParcels")};
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    QComboBox *stored = control<QComboBox>("cboCtSelectTask");
    const QString task = stored->model()->index(stored->currentIndex(), 1).data().toString();
    ASSERT_FALSE(task.isEmpty());
    const auto linkRows = [&] {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"ID\",\"MasterID\",\"TypeID\",\"TimeClose\" FROM " +
                           quotedTable("Transactions") + " WHERE \"Role\"='L' AND \"TaskID\"=" + task +
                           " ORDER BY \"ID\""));
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString() + " " +
                       q.value(3).toString();
        return out;
    };
    const QStringList links = linkRows();
    ASSERT_EQ(links.size(), 2);
    const QMap<QString, QStringList> before = dump();
    const QString legal = "LOT 13 BLOCK 1 ASPEN HEIGHTS, CORRECTED";
    ASSERT_TRUE(ct.type(2, "Legal Description", legal));
    ASSERT_EQ(control<QPushButton>("cmdCtCreateTask")->text(), "Save Edits");
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    const QMap<QString, QStringList> after = dump();
    EXPECT_EQ(after["Tasks"].size(), before["Tasks"].size());
    EXPECT_EQ(after["Attachments"], before["Attachments"]);
    EXPECT_EQ(scalar("SELECT \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='0104001013000'")
                  .toString(),
              legal);
    // The parent and child rows written anew, the link rows as they were.
    EXPECT_EQ(count("Transactions", "\"TaskID\"=" + task), 5);
    EXPECT_EQ(linkRows(), links);
    EXPECT_EQ(after["Transactions"].size(), before["Transactions"].size());
}

// Save Edits writes an attachment begun in the Attachments grid by its file,
// named and dated there, beside the task's stored ones.
TEST_P(TaskCommitFlow, AnAttachmentBegunByItsFileInTheGridIsWrittenWithItsDate)
{
    selectInBlock({"0104001003000"});
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
    QComboBox *stored = control<QComboBox>("cboCtSelectTask");
    const QString task = stored->model()->index(stored->currentIndex(), 1).data().toString();
    ASSERT_FALSE(task.isEmpty());
    const long storedDocs = count("Attachments", "\"TaskID\"=" + task);
    const QString file = home.filePath("deed.pdf");
    prompter.planFile(file);
    prompter.planDialog([&](QDialog *dialog) {
        dialog->show();
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        const int line = grid->rowCount() - 1;
        ClickCellButton(grid, line, 3);
        if (grid->rowCount() != line + 2) {
            ADD_FAILURE() << "the file began no row";
            return 0;
        }
        grid->item(line, 0)->setText("Deed of lot 3");
        EXPECT_TRUE(ChooseCellDate(grid, line, 1, "txtDateEditor", QDate(2026, 3, 2)));
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    ASSERT_EQ(page->Actions().Attachments().Rows().size(), storedDocs + 1);
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(count("Attachments", "\"TaskID\"=" + task), storedDocs + 1);
    EXPECT_EQ(scalar("SELECT \"DateAttached\" FROM " + quotedTable("Attachments") + " WHERE \"TaskID\"=" +
                     task + " AND \"Name\"='Deed of lot 3' AND \"Image\"='" + QDir::toNativeSeparators(file) +
                     "' AND \"TypeID\"=(SELECT MIN(\"ID\") FROM " + quotedTable("AttachmentTypes") + ")")
                  .toDate(),
              QDate(2026, 3, 2));
}

TEST_P(TaskCommitFlow, AFailingStatementLeavesTheDatabaseAndThePageAsTheyWere)
{
    composeSplit();
    // Counts the statements of the commit, then undoes it by a fresh copy.
    // The reads that follow it (the to-do grid first, then the parcel grid,
    // its genealogy marks and the task viewer) are no part of it.
    bool afterCommit = false;
    // Nor are the statements before the map that tell whether the register
    // may be written: the server's read and the write that changes no row
    // (made only while the parent is still to be taken off the map).
    const auto ofCommit = [&afterCommit](const QString &sql) {
        afterCommit = afterCommit || sql.contains("ToDoTasks");
        return !afterCommit && !sql.contains("pg_is_in_recovery") && !sql.contains("WHERE 1 = 0");
    };
    int statements = 0;
    {
        const QMap<QString, QStringList> before = dump();
        ProjectSql::SetStatementHook([&](const QString &sql) { statements += ofCommit(sql); });
        ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
        ProjectSql::SetStatementHook(nullptr);
        ASSERT_NE(dump(), before);
    }
    ASSERT_GE(statements, 8);
    // A fresh window on a fresh copy for the faults.
    open();
    composeSplit();
    harness->Map().Link(parentId);
    const QMap<QString, QStringList> before = dump();
    for (int k = 1; k <= statements; ++k) {
        int n = 0;
        afterCommit = false;
        ProjectSql::SetStatementHook([&](const QString &sql) {
            if (ofCommit(sql) && ++n == k)
                throw DatabaseError(-1, "injected fault", sql);
        });
        prompter.clear();
        EXPECT_FALSE(commit()) << "statement " << k;
        ProjectSql::SetStatementHook(nullptr);
        EXPECT_EQ(dump(), before) << "statement " << k;
        // The page as composed, but the parent's status the map preparation set.
        GridArray expected = composed;
        const CtGridCols &cols = m_state->ctGridCols;
        for (int r = 0; r < expected.Count(); ++r)
            if (expected.Value(r, cols.Role).toString() == "P")
                expected.SetValue(r, cols.Status, rows().Value(r, cols.Status));
        for (int r = 0; r < expected.Count(); ++r)
            EXPECT_EQ(rows().Row(r), expected.Row(r)) << "statement " << k << " row " << r;
        EXPECT_FALSE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty()) << "statement " << k;
    }
    const long tasks = count("Tasks");
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(count("Tasks"), tasks + 1);
    EXPECT_EQ(count("PARCELS", "\"PIN\" IN ('" + SplitChildren.join("','") + "')"), 2);
}

// The pending attachments go with the task they were given to: none is
// left on the page for the next task, whether the one before was written,
// abandoned with Cancel or a stored task only looked at in Edit Task.
TEST_P(TaskCommitFlow, EachTaskIsWrittenWithTheAttachmentsTheClerkGaveItAndNoOther)
{
    auto *shownCount = control<QLabel>("lblCtAttachNum");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString firstType = scalar("SELECT MIN(\"ID\") FROM " + quotedTable("AttachmentTypes")).toString();
    const long first = splitWith(Lot1, {"Survey of lot 1"});
    ASSERT_GT(first, 0);
    EXPECT_EQ(attachmentsOf(first), QStringList{"Survey of lot 1 " + today + " " + firstType});
    EXPECT_EQ(shownCount->text(), "Number of Attachments: (0)");

    const long second = splitWith("0104001005000", {});
    ASSERT_GT(second, first);
    EXPECT_EQ(attachmentsOf(second), QStringList{});

    startSplitOf("0104001006000");
    addNewChildren(2);
    giveAttachments({"Deed of lot 6"});
    EXPECT_EQ(shownCount->text(), "Number of Attachments: (1)");
    click("cmdCtCancel");
    EXPECT_EQ(shownCount->text(), "Number of Attachments: (0)");
    addNewChildren(2);
    ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
    const long third = lastTask();
    ASSERT_GT(third, second);
    EXPECT_EQ(attachmentsOf(third), QStringList{});

    // Lot 3's stored split has two attachments.
    selectInBlock({Lot3});
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
    EXPECT_EQ(shownCount->text(), "Number of Attachments: (2)");
    const long fourth = splitWith("0104001009000", {});
    ASSERT_GT(fourth, third);
    EXPECT_EQ(attachmentsOf(fourth), QStringList{});
    EXPECT_EQ(count("Attachments", "\"TaskID\" IN (" +
                                       QStringList{QString::number(first), QString::number(second),
                                                   QString::number(third), QString::number(fourth)}
                                           .join(',') +
                                       ")"),
              1);
}

// Un-retiring passes over a parent that is active already, as retiring
// passes over one retired already: the task is written.
TEST_P(TaskCommitFlow, AnUnretireWhoseParentsIncludeAnActiveParcelIsWritten)
{
    selectInBlock({Lot3});
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
    auto *types = control<QComboBox>("cboCtTaskTypes");
    types->setCurrentIndex(types->findText("Un-retire Parcels"));
    ASSERT_EQ(types->currentText(), "Un-retire Parcels");
    // The active lot 5 joins as a parent through Add Parents.
    prompter.planDialog([this](QDialog *d) {
        tickInPickList(d, {"0104001005000"}, "UNRETIRE");
        QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    click("cmdCtAddParents");
    ASSERT_EQ(rows().Count(), 2) << prompter.texts().join("\n").toStdString();
    const long before = lastTask();
    ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::Message).isEmpty())
        << prompter.texts().join("\n").toStdString();
    ASSERT_GT(lastTask(), before);
    const QString unretire = QString::number(m_state->unretireTransTypeID);
    EXPECT_EQ(SqlRows(sample->Database(),
                      "SELECT \"PIN\",\"TypeID\",\"Role\" FROM " + quotedTable("Transactions") +
                          " WHERE \"TaskID\"=" + QString::number(lastTask()) + " ORDER BY \"PIN\""),
              (QStringList{"0104001003000|" + unretire + "|P", "0104001005000|" + unretire + "|P"}));
    for (const QString &pin : {QString("0104001005000"), Lot3})
        EXPECT_EQ(stored(pin, "ACTIVE").toString(), "Y") << pin.toStdString();
}

// Dates typed with slashes, with and without leading zeros, are read as the
// clerk typed them in the task's date box and the Attachments editor's Date
// cells, and written so. Accepting the date the new-row line's Date input
// opens on, or choosing a type there, begins a row.
TEST_P(TaskCommitFlow, DatesTypedWithSlashesAreWrittenAsTheyWereShown)
{
    selectInBlock({Lot3});
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
    QComboBox *storedTasks = control<QComboBox>("cboCtSelectTask");
    const QString task = storedTasks->model()->index(storedTasks->currentIndex(), 1).data().toString();
    ASSERT_FALSE(task.isEmpty());
    auto *date = control<TypedDateEdit>("txtCtDate");
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, "3/5/2024");
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(date->date(), QDate(2024, 3, 5));
    EXPECT_EQ(date->text(), "03/05/2024");
    const QString plat =
        scalar("SELECT \"ID\" FROM " + quotedTable("AttachmentTypes") + " WHERE \"Name\"='Plat'").toString();
    const QString deed =
        scalar("SELECT \"ID\" FROM " + quotedTable("AttachmentTypes") + " WHERE \"Name\"='Deed'").toString();
    QStringList shown;
    prompter.planYesNo(true);
    prompter.planDialog([&](QDialog *dialog) {
        dialog->show();
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        // The stored rows keep theirs; the line is the third row.
        const int line = grid->rowCount() - 1;
        EXPECT_TRUE(TypeCellDate(grid, line, 1, "txtDateEditor", ""));
        if (grid->rowCount() != line + 2) {
            ADD_FAILURE() << "accepting the date began no row";
            return 0;
        }
        grid->item(line, 0)->setText("Accepted");
        auto *type = qobject_cast<QComboBox *>(grid->cellWidget(line + 1, 2));
        if (!type) {
            ADD_FAILURE() << "the new-row line has no Type list";
            return 0;
        }
        type->setFocus();
        QTest::keyClick(type, Qt::Key_P);
        if (grid->rowCount() != line + 3) {
            ADD_FAILURE() << "choosing a type began no row";
            return 0;
        }
        grid->item(line + 1, 0)->setText("Typed");
        grid->item(line + 2, 0)->setText("Zeros");
        EXPECT_TRUE(TypeCellDate(grid, line + 1, 1, "txtDateEditor", "7/8/2022"));
        EXPECT_TRUE(TypeCellDate(grid, line + 2, 1, "txtDateEditor", "07/09/2022"));
        for (int r = line; r < line + 3; ++r)
            shown << grid->item(r, 1)->text();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    EXPECT_EQ(shown, (QStringList{today, "07/08/2022", "07/09/2022"}));
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=" + task)
                  .toDateTime()
                  .date(),
              QDate(2024, 3, 5));
    const QStringList written = attachmentsOf(task.toLong());
    EXPECT_TRUE(written.contains("Accepted " + QDate::currentDate().toString(Qt::ISODate) + " " + deed))
        << written.join("; ").toStdString();
    EXPECT_TRUE(written.contains("Typed 2022-07-08 " + plat)) << written.join("; ").toStdString();
    EXPECT_TRUE(written.contains("Zeros 2022-07-09 " + deed)) << written.join("; ").toStdString();
}

// Every way a clerk's keys and clicks reach the task's date box and a Date
// cell of the Attachments editor, in the C and de_DE locales, read back from
// the register once the task is saved: the date typed is written, or refused
// by name with the date before kept.
TEST_P(TaskCommitFlow, EveryWayOfTypingADateWritesTheDateTypedOrIsRefusedByName)
{
    if (GetParam() != SampleProject::Backend::SQLite)
        GTEST_SKIP() << "the keys are read alike on every database";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
    selectInBlock({Lot3});
    showTaskEditorTab();
    auto *mode = control<QComboBox>("cboCtTaskMode");
    mode->setCurrentIndex(2);
    QComboBox *storedTasks = control<QComboBox>("cboCtSelectTask");
    const QString task = storedTasks->model()->index(storedTasks->currentIndex(), 1).data().toString();
    ASSERT_FALSE(task.isEmpty());
    const QString timeOpen = "SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=" + task;
    for (const char *locale : {"C", "de_DE", "fr_FR", "en_GB"}) {
        QLocale::setDefault(QLocale(locale));
        for (const DateKeys &keys : DateKeySequences()) {
            SCOPED_TRACE(std::string(locale) + ": " + keys.name);
            // The stored task shown afresh, the window in front again.
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
            mode->setCurrentIndex(0);
            mode->setCurrentIndex(2);
            const QDate taskBefore = scalar(timeOpen).toDateTime().date();
            const QStringList attachmentsBefore = attachmentsOf(task.toLong());
            prompter.clear();
            keys.hands(control<QWidget>("txtCtDate"), ClickInto);
            QString name;
            prompter.planDialog([&](QDialog *dialog) {
                dialog->show();
                dialog->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, HangGuardMs));
                auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
                name = grid->item(0, 0)->text();
                QWidget *input = OpenCellDate(grid, 0, 1, "txtDateEditor");
                if (!input) {
                    ADD_FAILURE() << "no date input opened";
                    return 0;
                }
                keys.hands(input, [](QWidget *) {});
                AcceptCellDate(grid, static_cast<TypedDateEdit *>(input), "txtDateEditor");
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
                return dialog->result();
            });
            click("cmdCtAttachments");
            ASSERT_FALSE(name.isEmpty());
            EXPECT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
            const QDate taskAfter = scalar(timeOpen).toDateTime().date();
            QString attached;
            for (const QString &row : attachmentsOf(task.toLong()))
                if (row.startsWith(name + " "))
                    attached = row.section(' ', -2, -2);
            if (keys.date.isValid()) {
                EXPECT_EQ(taskAfter, keys.date);
                EXPECT_EQ(attached, keys.date.toString(Qt::ISODate));
                EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
            } else {
                EXPECT_EQ(taskAfter, taskBefore);
                EXPECT_EQ(attachmentsOf(task.toLong()), attachmentsBefore);
                EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
                          (QStringList{"Task Date must be a date in the form " + DateText::ShownForm() + ".",
                                       "Date must be a date in the form " + DateText::ShownForm() + "."}));
            }
        }
    }
    QLocale::setDefault(QLocale::c());
}

// The locales a date is shown and read in: the program's own, one that
// writes the day first with dots, and two that write it first with slashes;
// each with the texts of 5 March and 3 November 2026 as the window shows them.
struct ShownDates {
    const char *locale, *march5, *november3;
};
const ShownDates kShownDates[] = {{"C", "03/05/2026", "11/03/2026"},
                                  {"de_DE", "05.03.2026", "03.11.2026"},
                                  {"fr_FR", "05/03/2026", "03/11/2026"},
                                  {"en_GB", "05/03/2026", "03/11/2026"}};

// A stored task opened on 5 March 2026 at 09:12, with attachments dated so,
// in each locale: the task's date box, the Edit Task list beside it and the
// Attachments editor show the one date in the locale's one form; the texts
// shown, typed back, are the dates stored; a date typed in that form (the
// day first where the locale writes it first) is written as that date, and
// the attachment the clerk left keeps its date and time.
TEST_P(TaskCommitFlow, AStoredTasksDatesShowInTheLocalesOneFormAndTypedBackAreTheDatesStored)
{
    selectInBlock({Lot3});
    showTaskEditorTab();
    auto *mode = control<QComboBox>("cboCtTaskMode");
    mode->setCurrentIndex(2);
    QComboBox *storedTasks = control<QComboBox>("cboCtSelectTask");
    const QString task = storedTasks->model()->index(storedTasks->currentIndex(), 1).data().toString();
    ASSERT_FALSE(task.isEmpty());
    const QDateTime opened(QDate(2026, 3, 5), QTime(9, 12));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const ShownDates &l : kShownDates) {
        SCOPED_TRACE(l.locale);
        QLocale::setDefault(QLocale(l.locale));
        // As the program stores a date and time.
        for (const char *sql : {"UPDATE %1 SET \"TimeOpen\"='2026-03-05 09:12:00' WHERE \"ID\"=%2",
                                "UPDATE %1 SET \"DateAttached\"='2026-03-05 09:12:00' WHERE \"TaskID\"=%2"}) {
            QSqlQuery q(sample->Database());
            const QString table = quotedTable(QString(sql).contains("TimeOpen") ? "Tasks" : "Attachments");
            ASSERT_TRUE(q.exec(QString(sql).arg(table, task))) << q.lastError().text().toStdString();
        }
        mode->setCurrentIndex(0);
        mode->setCurrentIndex(2);
        auto *date = control<TypedDateEdit>("txtCtDate");
        EXPECT_EQ(date->text(), l.march5);
        const QString listed = storedTasks->model()->index(storedTasks->currentIndex(), 0).data().toString();
        EXPECT_TRUE(listed.startsWith(date->text() + ": ")) << listed.toStdString();
        // The editor shows the stored dates as it shows one typed; OK with
        // nothing changed writes nothing new.
        QStringList shown;
        prompter.planDialog([&](QDialog *dialog) {
            auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
            for (int r = 0; r + 1 < grid->rowCount(); ++r)
                shown << grid->item(r, 1)->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            return dialog->result();
        });
        click("cmdCtAttachments");
        EXPECT_EQ(shown, QStringList(2, l.march5));
        // The box's text typed back is its date.
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, l.march5);
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_EQ(date->date(), opened.date());
        // 3 November typed into the box and into the first row's Date cell.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, l.november3);
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_EQ(date->date(), QDate(2026, 11, 3));
        QString first;
        prompter.planDialog([&](QDialog *dialog) {
            dialog->show();
            auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
            first = grid->item(0, 0)->text();
            EXPECT_TRUE(TypeCellDate(grid, 0, 1, "txtDateEditor", l.november3));
            EXPECT_EQ(grid->item(0, 1)->text(), l.november3);
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            return dialog->result();
        });
        click("cmdCtAttachments");
        prompter.clear();
        ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
        EXPECT_EQ(scalar("SELECT \"TimeOpen\" FROM " + quotedTable("Tasks") + " WHERE \"ID\"=" + task)
                      .toDateTime()
                      .date(),
                  QDate(2026, 11, 3));
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT \"Name\",\"DateAttached\" FROM " + quotedTable("Attachments") +
                           " WHERE \"TaskID\"=" + task));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QDateTime attached = q.value(1).toDateTime();
            if (q.value(0).toString() == first)
                EXPECT_EQ(attached.date(), QDate(2026, 11, 3));
            else
                EXPECT_EQ(attached, opened) << "the attachment left as it was keeps its time";
        }
        EXPECT_EQ(rows, 2);
        // The list names the task by its new date, as the box shows it.
        mode->setCurrentIndex(0);
        mode->setCurrentIndex(2);
        EXPECT_EQ(date->text(), l.november3);
        EXPECT_TRUE(storedTasks->model()
                        ->index(storedTasks->currentIndex(), 0)
                        .data()
                        .toString()
                        .startsWith(QString(l.november3) + ": "));
    }
}

// A date field without a form of its own: the create-task grid's cells show
// its dates in the locale's one form and read what the clerk types in it.
TEST_P(TaskCommitFlow, TheGridsDateCellsOfAFieldWithoutAFormShowAndReadTheLocalesOneForm)
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const ShownDates &l : kShownDates) {
        SCOPED_TRACE(l.locale);
        // The window opened in the clerk's locale.
        QLocale::setDefault(QLocale(l.locale));
        beforeOpen = [this] { formatField("ACTDATE", QJsonObject{{"dateFormat", ""}}); };
        open();
        ASSERT_FALSE(HasFatalFailure());
        const SplitChild split = splitChild();
        ASSERT_GE(split.row, 0);
        const CtGridView &ct = split.ct;
        const int active = ct.column("Active Date");
        ASSERT_GE(active, 0);
        QWidget *editor = editCell(ct.grid, split.row, active);
        ASSERT_NE(editor, nullptr);
        retype(editor, l.november3);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(editorClosed(ct.grid));
        EXPECT_EQ(ct.cell(split.row, "Active Date"), "2026-11-03");
        EXPECT_EQ(ct.grid->model()->index(split.row, active).data().toString(), l.november3);
        // The text shown, typed back, is the same date.
        editor = editCell(ct.grid, split.row, active);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit *>(editor) ? qobject_cast<QLineEdit *>(editor)->text() : QString(),
                  l.november3);
        retype(editor, l.november3);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(editorClosed(ct.grid));
        EXPECT_EQ(ct.cell(split.row, "Active Date"), "2026-11-03");
        prompter.clear();
        ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored(split.pin, "ACTDATE").toDateTime().date(), QDate(2026, 11, 3));
        if (HasFailure())
            return;
    }
}

// Enter in the Attachments editor outside a cell's input (on a row of the
// grid, in a row's Type list, after Tab left a Date cell) is the OK button:
// it never removes the attachment, and the task keeps it in the register.
TEST_P(TaskCommitFlow, EnterInTheAttachmentsEditorIsOKAndRemovesNothing)
{
    if (GetParam() != SampleProject::Backend::SQLite)
        GTEST_SKIP() << "the keys are read alike on every database";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
    selectInBlock({Lot3});
    showTaskEditorTab();
    auto *mode = control<QComboBox>("cboCtTaskMode");
    mode->setCurrentIndex(2);
    QComboBox *storedTasks = control<QComboBox>("cboCtSelectTask");
    const long task = storedTasks->model()->index(storedTasks->currentIndex(), 1).data().toString().toLong();
    const QStringList before = attachmentsOf(task);
    ASSERT_EQ(before.size(), 2);
    const std::vector<std::pair<const char *, std::function<QWidget *(QTableWidget *)>>> ways{
        {"a row of the grid",
         [](QTableWidget *grid) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, 0));
             return static_cast<QWidget *>(grid);
         }},
        {"a row's Type list",
         [](QTableWidget *grid) {
             QWidget *type = grid->cellWidget(0, 2);
             type->setFocus();
             return type;
         }},
        {"Tab out of a Date cell",
         [](QTableWidget *grid) {
             TypedDateEdit *input = OpenCellDate(grid, 0, 1, "txtDateEditor");
             if (!input)
                 return static_cast<QWidget *>(nullptr);
             QTest::keyClick(input, Qt::Key_Tab);
             QCoreApplication::processEvents();
             return QApplication::focusWidget();
         }},
    };
    for (const auto &[name, enter] : ways) {
        SCOPED_TRACE(name);
        mode->setCurrentIndex(0);
        mode->setCurrentIndex(2);
        prompter.clear();
        int rowsLeft = -1;
        prompter.planDialog([&, enter = enter](QDialog *dialog) {
            dialog->show();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, HangGuardMs));
            auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
            QWidget *at = enter(grid);
            if (!at) {
                ADD_FAILURE() << "nowhere to press Enter";
                return 0;
            }
            QTest::keyClick(at, Qt::Key_Return);
            QCoreApplication::processEvents();
            rowsLeft = grid->rowCount() - 1;
            EXPECT_FALSE(dialog->isVisible()) << "Enter is OK";
            if (dialog->isVisible())
                QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            return dialog->result();
        });
        click("cmdCtAttachments");
        EXPECT_EQ(rowsLeft, 2);
        EXPECT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(attachmentsOf(task), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TaskCommitFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? std::string("SQLite")
                                                                                 : std::string("PostgreSQL");
                         });

TEST_P(TaskCommitFlow, ARetireTheMapRefusesAsksWhetherToRetireAnyway)
{
    composeSplit();
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Failed);
    const long tasks = count("Tasks");
    // No: the parent stays linked, its retire row open, and the task is written.
    prompter.planYesNoCancel(DialogResult::No);
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNoCancel),
              (QStringList{"Unable to remove the parcel to be retired from the map.\r\n"
                           "Would you like to retire it anyway?"}));
    EXPECT_EQ(count("Tasks"), tasks + 1);
    EXPECT_EQ(
        count("Transactions", "\"MasterID\"=" + QString::number(parentId) + " AND \"TimeClose\" IS NULL"), 1);
    EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM " + quotedTable("PARCELS") +
                     " WHERE \"ID\"=" + QString::number(parentId))
                  .toString(),
              "Y");
}

TEST_P(TaskCommitFlow, ASilentListenerPastTheLimitAsksAndCancelWritesNothing)
{
    composeSplit();
    silentOn("RETIRE");
    const QMap<QString, QStringList> before = dump();
    prompter.planYesNoCancel(DialogResult::Cancel);
    EXPECT_FALSE(commit());
    EXPECT_EQ(log().last(), "RETIRE|" + QString::number(parentId));
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNoCancel),
              (QStringList{"Unable to remove the parcel to be retired from the map.\r\n"
                           "Would you like to retire it anyway?"}));
    EXPECT_EQ(dump(), before);
}

TEST_P(TaskCommitFlow, ALinkedReplyForAnotherParcelDuringTheCommitIsHandledAfterIt)
{
    // A lot of an earlier split waits for the map.
    const long lot = sample->ParcelId("0111002010000");
    ASSERT_GT(lot, 0);
    const QString openLink =
        "\"MasterID\"=" + QString::number(lot) + " AND \"Role\"='L' AND \"TimeClose\" IS NULL";
    ASSERT_EQ(count("Transactions", openLink), 1);
    composeSplit();
    // The map reports that lot linked while the commit waits for RETIRE,
    // before its answer.
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Nothing);
    QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
        if (logged.startsWith("RETIRE"))
            harness->SendRaw("linked," + QByteArray::number(qlonglong(lot)) + "\r\nsuccess\r\n");
    });
    long openWhileWriting = -1;
    bool pageEnabled = true;
    QWidget *grid = window->findChild<QWidget *>("grdCtParcels");
    ProjectSql::SetStatementHook([&](const QString &) {
        if (openWhileWriting < 0) {
            openWhileWriting = count("Transactions", openLink);
            pageEnabled = grid->isEnabled();
        }
    });
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    ProjectSql::SetStatementHook(nullptr);
    // The reply waited for the commit, then was handled.
    EXPECT_EQ(openWhileWriting, 1);
    EXPECT_FALSE(pageEnabled) << "the page is disabled while the commit runs";
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(count("Transactions", openLink), 0);
    EXPECT_EQ(
        scalar("SELECT \"STATUS\" FROM " + quotedTable("PARCELS") + " WHERE \"ID\"=" + QString::number(lot))
            .toString(),
        "L");
    // The parent was retired on the map's own answer; the new task stays open.
    EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM " + quotedTable("PARCELS") +
                     " WHERE \"ID\"=" + QString::number(parentId))
                  .toString(),
              "N");
    EXPECT_EQ(scalar("SELECT \"Status\" FROM " + quotedTable("Tasks") +
                     " WHERE \"ID\"=(SELECT MAX(\"ID\") FROM " + quotedTable("Tasks") + ")")
                  .toString(),
              "O");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::YesNoCancel).isEmpty());
}

TEST_P(TaskCommitFlow, NewChildrenAddedOnThePageInheritTheParentsValues)
{
    CtGridView ct = startSplit();
    ASSERT_FALSE(HasFatalFailure());
    addNewChildren(2);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList children = newChildren(ct);
    ASSERT_EQ(children.size(), 2) << prompter.texts().join("\n").toStdString();
    click("cmdCtCreateTask");
    ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    const auto columns = [&](const QString &pin) {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"SUBNAME\",\"LEGAL\",\"AG\" FROM " + quotedTable("PARCELS") +
                           " WHERE \"PIN\"='" + pin + "'"));
        return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                        : QStringList();
    };
    const QStringList parent = columns(Lot1);
    ASSERT_EQ(parent, (QStringList{"ASPEN HEIGHTS", "LOT 1 BLOCK 1 ASPEN HEIGHTS", "Y"}));
    for (const QString &pin : children)
        EXPECT_EQ(columns(pin), parent) << pin.toStdString();
}

TEST_P(TaskCommitFlow, AMultiLineCellTakesALineBreakWithShiftEnterAndTheTaskWritesIt)
{
    const auto [ct, child, pin] = splitChild();
    ASSERT_GE(child, 0);
    QTableView *grid = ct.grid;
    // The legal description, a multi-line field.
    const int legal = ct.column("Legal Description");
    ASSERT_GE(legal, 0);
    QWidget *editor = editCell(grid, child, legal);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "txtCtMultiLineEditor");
    retype(editor, "line one");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, "line two");
    EXPECT_EQ(openEditor(grid), editor) << "Shift+Enter breaks the line";
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editorClosed(grid)) << "Enter ended the edit";
    EXPECT_EQ(ct.cell(child, "Legal Description"), "line one\nline two");
    // Escape leaves the cell's text as it was.
    editor = editCell(grid, child, legal);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "not kept");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(editorClosed(grid));
    EXPECT_EQ(ct.cell(child, "Legal Description"), "line one\nline two");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();

    ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(stored(pin, "LEGAL").toString(), "line one\nline two");
}

TEST_P(TaskCommitFlow, TheMultiLineEditorEndsWithTabKeepsARefusedTextAndStaysInTheGrid)
{
    const auto [ct, child, pin] = splitChild();
    ASSERT_GE(child, 0);
    QTableView *grid = ct.grid;
    const int legal = ct.column("Legal Description");
    ASSERT_GE(legal, 0);
    prompter.clear();
    // A number still in edit when more children are added is taken first.
    QWidget *pinEditor = editCell(grid, child, ct.column("Parcel Number"));
    ASSERT_NE(pinEditor, nullptr);
    retype(pinEditor, "0104001901000");
    addNewChildren(1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(newChildren(ct).size(), 3);
    EXPECT_EQ(ct.cell(child, "Parcel Number"), "0104001901000");
    EXPECT_TRUE(editorClosed(grid));

    const QString inherited = ct.cell(child, "Legal Description");
    // A key typed on the cell replaces its text, as in every other cell.
    grid->horizontalHeader()->showSection(legal);
    grid->setCurrentIndex(grid->model()->index(child, legal));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_X);
    auto *editor = qobject_cast<QPlainTextEdit *>(openEditor(grid));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), "x");
    // Too long for its column: refused, and the text stays in the editor.
    const QString tooLong(294, 'L');
    retype(editor, tooLong);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(openEditor(grid), editor);
    EXPECT_EQ(editor->toPlainText(), tooLong);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{"Legal Description takes at most 255 characters."});
    EXPECT_EQ(ct.cell(child, "Legal Description"), inherited);
    // Leaving it (the window's resizing takes the focus at every step) keeps
    // it as it is, and the text refused as it stands is not offered again.
    for (int step = 0; step < 2; ++step) {
        QFocusEvent away(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(editor, &away);
    }
    EXPECT_EQ(openEditor(grid), editor);
    EXPECT_EQ(editor->toPlainText(), tooLong);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).size(), 1);
    // Mended, Tab ends the edit without a tab character and moves on.
    retype(editor, "tab");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(ct.cell(child, "Legal Description"), "tab");
    EXPECT_NE(grid->currentIndex().column(), legal);
    if (QWidget *next = openEditor(grid))
        QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_TRUE(editorClosed(grid));
    // Refused and then cancelled: the cell as it was, and the grid free again.
    editor = qobject_cast<QPlainTextEdit *>(editCell(grid, child, legal));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textCursor().selectedText(), "tab");
    retype(editor, tooLong);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(openEditor(grid), editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(editorClosed(grid));
    EXPECT_EQ(ct.cell(child, "Legal Description"), "tab");
    const QModelIndex other = grid->model()->index(child + 1, legal);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(other).center());
    EXPECT_EQ(grid->currentIndex(), other);

    // Over the grid's last row the editor reaches up and shows its lines whole.
    const int last = grid->model()->rowCount() - 1;
    grid->setFixedHeight(grid->horizontalHeader()->height() + grid->rowHeight(0) * (last + 1) +
                         2 * grid->frameWidth() + grid->horizontalScrollBar()->height());
    QApplication::processEvents();
    editor = qobject_cast<QPlainTextEdit *>(editCell(grid, last, legal));
    ASSERT_NE(editor, nullptr);
    EXPECT_LE(editor->geometry().bottom(), grid->viewport()->height() - 1);
    EXPECT_GE(editor->height(), 3 * editor->fontMetrics().lineSpacing());
    QTest::keyClick(editor, Qt::Key_Escape);

    ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(stored("0104001901000", "LEGAL").toString(), "tab");
}

TEST_P(TaskCommitFlow, ARoundNumberTypedInItsEditorIsTakenInPlainDecimalsAndWritten)
{
    const auto [ct, child, pin] = splitChild();
    ASSERT_GE(child, 0);
    QTableView *grid = ct.grid;
    const int acres = ct.column("Acres");
    ASSERT_GE(acres, 0);
    prompter.clear();
    const struct {
        const char *typed, *cell;
    } cases[] = {{"100000", "100000"}, {"1000000", "1000000"}, {"150000", "150000"}, {"9000000", "9000000"}};
    for (const auto &c : cases) {
        QWidget *editor = editCell(grid, child, acres);
        ASSERT_NE(editor, nullptr) << c.typed;
        retype(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(editorClosed(grid)) << c.typed;
        EXPECT_EQ(ct.cell(child, "Acres"), c.cell);
        // Opened again, the editor shows it as it was typed.
        auto *again = qobject_cast<QLineEdit *>(editCell(grid, child, acres));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->text(), c.cell);
        QTest::keyClick(again, Qt::Key_Escape);
        EXPECT_TRUE(editorClosed(grid));
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    QWidget *editor = editCell(grid, child, acres);
    ASSERT_NE(editor, nullptr);
    retype(editor, "200000");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editorClosed(grid));
    ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(stored(pin, "TOTACRES").toDouble(), 200000);
}

TEST_P(TaskCommitFlow, EscapeTakesBackAValueListChoiceAndCreateTaskWritesTheValueBefore)
{
    const auto [ct, child, pin] = splitChild();
    ASSERT_GE(child, 0);
    QTableView *grid = ct.grid;
    const int type = ct.column("Parcel Type");
    ASSERT_GE(type, 0);
    ASSERT_EQ(ct.cell(child, "Parcel Type"), "3");
    grid->horizontalHeader()->showSection(type);
    const QModelIndex cell = grid->model()->index(child, type);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // "Common" typed as a clerk types it, each key to the editor once one
    // is open, then Escape.
    for (const QChar c : QString("Common")) {
        QWidget *at = openEditor(grid);
        QTest::keyClick(at ? at : grid, c.toLatin1());
    }
    QWidget *at = openEditor(grid);
    QTest::keyClick(at ? at : grid, Qt::Key_Escape);
    EXPECT_TRUE(editorClosed(grid));
    EXPECT_EQ(ct.cell(child, "Parcel Type"), "3");
    EXPECT_EQ(cell.data().toString(), "Standard");
    prompter.clear();
    ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(stored(pin, "PARCELTYPE").toString(), "3");
}

TEST_P(TaskCommitFlow, NumberAndDateCellsAreEditedInTheirEditorsAndTheTaskWritesThem)
{
    const auto [ct, child, pin] = splitChild();
    ASSERT_GE(child, 0);
    QTableView *grid = ct.grid;
    const int acres = ct.column("Acres"), active = ct.column("Active Date");
    ASSERT_GE(acres, 0);
    ASSERT_GE(active, 0);
    prompter.clear();
    // A number, and a date in the field's date format.
    const struct {
        int column;
        const char *editor, *typed, *cell;
    } entries[] = {
        {acres, "txtCtNumberEditor", "12.75", "12.75"},
        {active, "txtCtDateEditor", "03/04/2025", "2025-03-04"},
    };
    for (const auto &e : entries) {
        QWidget *editor = editCell(grid, child, e.column);
        ASSERT_NE(editor, nullptr) << e.editor;
        EXPECT_EQ(editor->objectName(), e.editor);
        retype(editor, e.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(editorClosed(grid)) << e.editor;
        EXPECT_EQ(grid->model()->index(child, e.column).data(Qt::EditRole).toString(), e.cell);
    }
    // Opened again, each editor starts from the value in its field's form;
    // Escape leaves the cell as it was.
    for (const auto &e : entries) {
        auto *editor = qobject_cast<QLineEdit *>(editCell(grid, child, e.column));
        ASSERT_NE(editor, nullptr) << e.editor;
        EXPECT_EQ(editor->text(), e.typed);
        retype(editor, "1");
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(editorClosed(grid)) << e.editor;
        EXPECT_EQ(grid->model()->index(child, e.column).data(Qt::EditRole).toString(), e.cell);
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    // A number the commit could not read is refused as a typed one is.
    // It keeps the cell in edit with the text as typed; Escape gives the
    // cell back as it was.
    QWidget *editor = editCell(grid, child, acres);
    ASSERT_NE(editor, nullptr);
    retype(editor, "2,5");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(openEditor(grid), editor);
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor)->text(), "2,5");
    EXPECT_EQ(ct.cell(child, "Acres"), "12.75");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).size(), 1);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(editorClosed(grid));
    EXPECT_EQ(ct.cell(child, "Acres"), "12.75");
    // The other child's date typed without leading zeros.
    const QString other = ct.cell(child + 1, "Parcel Number");
    QWidget *date = editCell(grid, child + 1, active);
    ASSERT_NE(date, nullptr);
    retype(date, "7/8/2025");
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_TRUE(editorClosed(grid));

    click("cmdCtCreateTask");
    ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    const QString where = " FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'";
    EXPECT_DOUBLE_EQ(scalar("SELECT \"TOTACRES\"" + where).toDouble(), 12.75);
    EXPECT_EQ(scalar("SELECT \"ACTDATE\"" + where).toDate(), QDate(2025, 3, 4));
    EXPECT_EQ(scalar("SELECT \"ACTDATE\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + other + "'")
                  .toDate(),
              QDate(2025, 7, 8));
}

// A date field bounded in its own form ("dd.MM.yyyy"), under a day-first
// locale: the grid's cell refuses the days before and after its bounds by
// name, as the maintenance save does, and takes the bounds themselves.
TEST_P(TaskCommitFlow, ADateFieldBoundedInItsOwnFormRefusesTheDaysOutsideItsBounds)
{
    beforeOpen = [this] {
        formatField("ACTDATE",
                    {{"dateFormat", "dd.MM.yyyy"}, {"minDate", "01.01.2000"}, {"maxDate", "31.12.2030"}});
    };
    QLocale::setDefault(QLocale("de_DE"));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    open();
    ASSERT_FALSE(HasFatalFailure());
    const auto [ct, child, pin] = splitChild();
    ASSERT_GE(child, 0);
    QTableView *grid = ct.grid;
    const int active = ct.column("Active Date");
    ASSERT_GE(active, 0);
    const QString refusal = "Active Date must be a date between 01.01.2000 and 31.12.2030.";
    for (const char *typed : {"31.12.1999", "01.01.2031"}) {
        prompter.clear();
        const QString before = ct.cell(child, "Active Date");
        QWidget *editor = editCell(grid, child, active);
        ASSERT_NE(editor, nullptr);
        retype(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(openEditor(grid), editor) << typed;
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList{refusal}) << typed;
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(editorClosed(grid));
        EXPECT_EQ(ct.cell(child, "Active Date"), before) << typed;
    }
    prompter.clear();
    QWidget *editor = editCell(grid, child, active);
    ASSERT_NE(editor, nullptr);
    retype(editor, "31.12.2030");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(editorClosed(grid));
    EXPECT_EQ(ct.cell(child, "Active Date"), "2030-12-31");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A date typed into the grid's date cells is read by the program's one date
// reader, as the maintenance pages and the date inputs read it, in the C and
// de_DE locales: what a cell takes is written, what it refuses is refused by
// the column's name and leaves the cell as it was. The field's own form
// ("MM/dd/yyyy") reads a two-digit year in its order too, and no date in
// the locale's order where that is another (de_DE's "8.7.2022").
TEST_P(TaskCommitFlow, DatesTypedIntoTheGridsDateCellsAreReadAsEveryDateInputReadsThem)
{
    struct Typed {
        const char *keys;
        QDate date; // invalid: refused
    };
    const struct {
        const char *locale;
        QList<Typed> typed;
        Typed first, second; // left in the two children's cells and written
    } locales[] = {
        {"C",
         {{"03/05/2024", {2024, 3, 5}},
          {"3/5/2024", {2024, 3, 5}},
          {"03-05-2024", {2024, 3, 5}},
          {"03052024", {2024, 3, 5}},
          {"02/29/2024", {2024, 2, 29}},
          {"2024-03-05", {2024, 3, 5}},
          {"02/30/2025", {}},
          {"3/4/25", {2025, 3, 4}},
          {"2/29/2025", {}}},
         {"5 Mar 2024", {2024, 3, 5}},
         {"7/8/2022 1:05 PM", {2022, 7, 8}}},
        {"de_DE",
         {{"03/05/2024", {2024, 3, 5}},
          {"7-8-2022", {2022, 7, 8}},
          {"02292024", {2024, 2, 29}},
          {"30.02.2025", {}},
          {"3/4/25", {2025, 3, 4}},
          {"05.03.24", {}},
          {"8.7.2022", {}}},
         {"03/05/24", {2024, 3, 5}},
         {"7/8/2022", {2022, 7, 8}}},
    };
    for (const auto &l : locales) {
        QLocale::setDefault(QLocale(l.locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        const SplitChild split = splitChild();
        const CtGridView &ct = split.ct;
        const int child = split.row;
        ASSERT_GE(child, 0) << l.locale;
        QTableView *grid = ct.grid;
        const int active = ct.column("Active Date");
        ASSERT_GE(active, 0);
        const QString other = ct.cell(child + 1, "Parcel Number");
        // Types the keys into a child's cell: true when the cell took them.
        const auto type = [&](int row, const Typed &t) {
            prompter.clear();
            const QString before = ct.cell(row, "Active Date");
            QWidget *editor = editCell(grid, row, active);
            EXPECT_NE(editor, nullptr) << t.keys;
            if (!editor)
                return false;
            retype(editor, t.keys);
            QTest::keyClick(editor, Qt::Key_Return);
            if (t.date.isValid()) {
                const bool taken = editorClosed(grid);
                EXPECT_TRUE(taken) << l.locale << " " << t.keys;
                if (!taken) {
                    QTest::keyClick(openEditor(grid), Qt::Key_Escape);
                    editorClosed(grid);
                }
                EXPECT_EQ(ct.cell(row, "Active Date"), t.date.toString(Qt::ISODate))
                    << l.locale << " " << t.keys;
                EXPECT_TRUE(prompter.shown().isEmpty())
                    << l.locale << " " << t.keys << ": " << prompter.texts().join("\n").toStdString();
                return taken;
            }
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
                      QStringList{"Active Date must be a date in the form MM/dd/yyyy."})
                << l.locale << " " << t.keys;
            QTest::keyClick(openEditor(grid) ? openEditor(grid) : grid, Qt::Key_Escape);
            EXPECT_TRUE(editorClosed(grid));
            EXPECT_EQ(ct.cell(row, "Active Date"), before) << l.locale << " " << t.keys;
            return false;
        };
        for (const Typed &t : l.typed)
            type(child, t);
        ASSERT_TRUE(type(child, l.first)) << l.locale << " " << l.first.keys;
        ASSERT_TRUE(type(child + 1, l.second)) << l.locale << " " << l.second.keys;
        prompter.clear();
        ASSERT_TRUE(createTask()) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored(split.pin, "ACTDATE").toDateTime().date(), l.first.date) << l.locale;
        EXPECT_EQ(stored(other, "ACTDATE").toDateTime().date(), l.second.date) << l.locale;
        if (HasFailure())
            return;
    }
}

// A date typed into the cell of a field of its own form (the sample's Active
// Date, "MM/dd/yyyy") in each locale, its year in four digits or two: the
// cell takes the date in the field's order or refuses it by the field's
// name, as the maintenance views read it.
TEST_P(TaskCommitFlow, ADateTypedIntoACellOfAFieldOfItsOwnFormIsReadInItsOrderOrRefusedByName)
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const SplitChild split = splitChild();
    const CtGridView &ct = split.ct;
    ASSERT_GE(split.row, 0);
    QTableView *grid = ct.grid;
    const int active = ct.column("Active Date");
    ASSERT_GE(active, 0);
    for (const char *locale : FieldDateTyping::Locales) {
        QLocale::setDefault(QLocale(locale));
        for (const FieldDateTyping::Typed &t : FieldDateTyping::ActiveDate) {
            SCOPED_TRACE(std::string(locale) + " " + t.keys);
            prompter.clear();
            const QString before = ct.cell(split.row, "Active Date");
            QWidget *editor = editCell(grid, split.row, active);
            ASSERT_NE(editor, nullptr);
            retype(editor, t.keys);
            QTest::keyClick(editor, Qt::Key_Return);
            if (t.date.isValid()) {
                EXPECT_TRUE(editorClosed(grid));
                EXPECT_EQ(ct.cell(split.row, "Active Date"), t.date.toString(Qt::ISODate));
                EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
            } else {
                EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
                          QStringList{FieldDateTyping::Refusal});
                QTest::keyClick(openEditor(grid) ? openEditor(grid) : grid, Qt::Key_Escape);
                EXPECT_TRUE(editorClosed(grid));
                EXPECT_EQ(ct.cell(split.row, "Active Date"), before);
            }
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_P(TaskCommitFlow, ASurvivingParentKeepsItsOwnValuesAndTakesOnlyWhatTheClerkTyped)
{
    // Two unlinked lots: the first retired, the second kept with a boundary
    // change (the status type here takes the survivor's copy as its child).
    const QString keep = "0104001005000", survivor = "0104001006000";
    beforeOpen = [this, survivor] {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("TaskTypes") +
                           " SET \"ChildrenMax\"=2 WHERE \"Name\"='CHANGE STATUS'"));
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"RESEARCH\"='Y', \"DELIVERED\"='N', " +
                           "\"SUBNAME\"='OLD TOWN', \"AG\"='Y' WHERE \"PIN\"='" + survivor + "'"));
    };
    open();
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({keep, survivor});
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(0);
    auto *types = control<QComboBox>("cboCtTaskTypes");
    types->setCurrentIndex(types->findText("Retire Or Un-retire"));
    ASSERT_EQ(types->currentText(), "Retire Or Un-retire");
    CtGridView ct{control<QTableView>("grdCtParcels")};
    const QString boundary =
        scalar("SELECT \"ID\" FROM " + quotedTable("TransTypes") + " WHERE \"Name\"='BOUNDARY CHANGE'")
            .toString();
    const int survivorRow = ct.cells("Parcel Number").indexOf(survivor);
    ASSERT_GE(survivorRow, 0);
    prompter.clear();
    ASSERT_TRUE(ct.type(survivorRow, "TRANSACTION", boundary));
    ASSERT_EQ(ct.roles().count("CX"), 1) << ct.roles().join(",").toStdString();
    // Making the copy asks for no parent: nothing of it is filled.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    const int copy = ct.roles().indexOf("CX");
    ASSERT_TRUE(ct.type(copy, "Remarks", "FENCE MOVED"));
    ASSERT_TRUE(ct.type(copy, "Acres", "1250.5"));
    const auto row = [&](const QString &pin) {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"SUBNAME\",\"LEGAL\",\"AG\",\"RESEARCH\",\"DELIVERED\",\"PARCELTYPE\"," +
                           QString("\"ESRIPARCELTYPE\",\"REMARKS\",\"TOTACRES\" FROM ") +
                           quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'"));
        QStringList cells;
        if (q.next())
            for (int i = 0; i < 9; ++i)
                cells << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
        return cells;
    };
    QStringList expected = row(survivor);
    expected[7] = "FENCE MOVED";
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    QStringList after = row(survivor);
    ASSERT_EQ(after.size(), 9);
    EXPECT_DOUBLE_EQ(after[8].toDouble(), 1250.5);
    after[8] = expected[8];
    EXPECT_EQ(after, expected);
}

// Existing parcels taken in as children of a recorded split become standard
// parcels when the task type is chosen again: for a child the clerk also
// typed in, the commit writes that type with what was typed, as the page
// shows it; one the clerk left alone keeps its own.
TEST_P(TaskCommitFlow, AnExistingChildMadeAStandardParcelByTheTypeIsWrittenAsThePageShowsIt)
{
    const QString parent = "0104001005000", unit = "0104001006000", other = "0104001007000";
    beforeOpen = [this, unit, other] {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"PARCELTYPE\"=2 WHERE \"PIN\" IN ('" +
                           unit + "','" + other + "')"));
    };
    open();
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({parent});
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(1);
    auto *types = control<QComboBox>("cboCtTaskTypes");
    types->setCurrentIndex(types->findText("Split"));
    ASSERT_EQ(types->currentText(), "Split");
    prompter.planDialog([&](QDialog *d) {
        auto *form = static_cast<frmSelectParcels *>(d);
        for (const QString &pin : {unit, other})
            form->PickList().NodeClick(form->PickList().Node("P" + QString::number(sample->ParcelId(pin))),
                                       false);
        QTest::mouseClick(d->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    click("cmdCtAddExistingChild");
    CtGridView ct{control<QTableView>("grdCtParcels")};
    const int unitRow = ct.cells("Parcel Number").indexOf(unit);
    ASSERT_GE(unitRow, 0) << ct.cells("Parcel Number").join(",").toStdString();
    ASSERT_EQ(ct.cell(unitRow, "Parcel Type"), "2");
    // The type chosen again: the children are standard parcels.
    types->setCurrentIndex(types->findText("Combination"));
    types->setCurrentIndex(types->findText("Split"));
    ASSERT_EQ(ct.cell(ct.cells("Parcel Number").indexOf(unit), "Parcel Type"), "3");
    ASSERT_TRUE(ct.type(ct.cells("Parcel Number").indexOf(unit), "Remarks", "UNIT MERGED"));
    prompter.clear();
    click("cmdCtCreateTask");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    const auto held = [&](const QString &pin) {
        return scalar("SELECT \"PARCELTYPE\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'")
                   .toString() +
               "/" +
               scalar("SELECT \"REMARKS\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'")
                   .toString();
    };
    EXPECT_EQ(held(unit), "3/UNIT MERGED");
    EXPECT_EQ(held(other), "2/");
}

TEST_P(TaskCommitFlow, ANumberOrDateTheCommitCannotReadIsRefusedAtTheCell)
{
    CtGridView ct = startSplit();
    const int child = addTwoNewChildren(ct);
    ASSERT_GE(child, 0);
    const QString pin = ct.cell(child, "Parcel Number");
    const QString acres = ct.cell(child, "Acres");
    prompter.clear();
    EXPECT_FALSE(ct.type(child, "Acres", "2,5"));
    EXPECT_EQ(ct.cell(child, "Acres"), acres);
    ASSERT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).size(), 1);
    EXPECT_FALSE(ct.type(child, "Active Date", "31/31/2025"));
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).size(), 2);
    // Values the columns cannot hold: NUMERIC(10,3), VARCHAR(255), the years of a date column.
    const struct {
        const char *caption;
        QString typed;
        QString message;
    } tooLarge[] = {
        {"Acres", "12345678", "Acres must be between 0 and 9999999."},
        {"Acres", "1.2345", "Acres takes at most 3 decimal places."},
        {"Legal Description", QString(256, 'L'), "Legal Description takes at most 255 characters."},
        {"Active Date", "01/01/0099", "Active Date must be a date between 01/01/0100 and 12/31/9999."},
    };
    for (const auto &c : tooLarge) {
        prompter.clear();
        const QString before = ct.cell(child, c.caption);
        EXPECT_FALSE(ct.type(child, c.caption, c.typed)) << c.caption;
        EXPECT_EQ(ct.cell(child, c.caption), before);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList{c.message});
    }
    EXPECT_TRUE(ct.type(child, "Active Date", "1/5/2025"));
    EXPECT_TRUE(ct.type(child, "Acres", "2.5"));
    click("cmdCtCreateTask");
    ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(
        scalar("SELECT \"TOTACRES\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'")
            .toDouble(),
        2.5);
    EXPECT_EQ(
        scalar("SELECT \"ACTDATE\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'").toDate(),
        QDate(2025, 1, 5));
}

TEST_P(TaskCommitFlow, SaveEditsLeavesTheStateOfAParcelTheClerkDidNotChange)
{
    // The retired parent of a stored split was made active again since.
    const QString parent = "0104001003000";
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"ACTIVE\"='Y' WHERE \"PIN\"='" +
                           parent + "'"));
    }
    selectInBlock({parent});
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(2);
    CtGridView ct{control<QTableView>("grdCtParcels")};
    ASSERT_EQ(ct.roles(), (QStringList{"P", "ROLE", "C", "C"}));
    ASSERT_TRUE(ct.type(2, "Remarks", "CORNER RESET"));
    const QString child = ct.cell(2, "Parcel Number");
    click("cmdCtCreateTask");
    ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT \"REMARKS\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + child + "'")
                  .toString(),
              "CORNER RESET");
    EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + parent + "'")
                  .toString(),
              "Y");
}

TEST_P(TaskCommitFlow, WhileTheCommitWaitsForTheMapNoOtherCommandRunsAndTheWindowStays)
{
    // The map refuses the retire and the clerk goes on; the parent's changed
    // map attribute then has the commit ask the map inside its transaction.
    composeSplit();
    const CtGridCols &cols = m_state->ctGridCols;
    const int parentRow = 0;
    ASSERT_EQ(rows().Value(parentRow, cols.Role).toString(), "P");
    rows().SetValue(parentRow, cols.Dirty, true);
    rows().SetEdited(parentRow, columnOf("TOTACRES"), "7.25");
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Failed);
    prompter.planYesNoCancel(DialogResult::No);
    int asked = 0;
    bool closed = true;
    QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
        if (logged != "VERIFYEDITSTATE" || ++asked != 2)
            return;
        // Inside the commit's wait: the tool bar and the window's close.
        window->abrMain_ToolClick("btnRetire");
        window->abrMain_ToolClick("btnDelete");
        closed = window->close();
    });
    const long tasks = count("Tasks");
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(asked, 2) << log().join("\n").toStdString();
    EXPECT_FALSE(closed);
    EXPECT_EQ(count("Tasks"), tasks + 1);
    EXPECT_EQ(log().filter("RETIRE").size(), 1) << log().join("\n").toStdString();
    // Only the commit's own question was asked.
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).size(), 0)
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(scalar("SELECT \"TOTACRES\" FROM " + quotedTable("PARCELS") +
                            " WHERE \"ID\"=" + QString::number(parentId))
                         .toDouble(),
                     7.25);
}

TEST_P(TaskCommitFlow, AParentsNumberIsWrittenAsTheGridHoldsItInALocaleOfDecimalCommas)
{
    // The grid holds "1.234" in the program's own form; a German clerk's
    // commit writes 1.234 acres, not 1234.
    QLocale::setDefault(QLocale("de_DE"));
    composeSplit();
    const CtGridCols &cols = m_state->ctGridCols;
    rows().SetValue(0, cols.Dirty, true);
    rows().SetEdited(0, columnOf("TOTACRES"), "1.234");
    const bool committed = commit();
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(committed) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(scalar("SELECT \"TOTACRES\" FROM " + quotedTable("PARCELS") +
                            " WHERE \"ID\"=" + QString::number(parentId))
                         .toDouble(),
                     1.234);
}

TEST_P(TaskCommitFlow, ASigtermDuringTheCommitsMapWaitClosesTheWindowOnceTheCommitHasEnded)
{
    // The program's own handling of SIGTERM, as main() sets it up.
    ASSERT_TRUE(TerminateSignal::Install());
    TerminateRequest terminate;
    const TerminateSignal watch([&terminate] { terminate.Request(); });
    terminate.EventLoopRuns();
    // As above: the parent's changed map attribute has the commit ask the
    // map inside its transaction, and the signal comes during that wait.
    composeSplit();
    const CtGridCols &cols = m_state->ctGridCols;
    rows().SetValue(0, cols.Dirty, true);
    rows().SetEdited(0, columnOf("TOTACRES"), "7.25");
    harness->Answers().Script("RETIRE", ListenerAnswers::Scripted::Failed);
    prompter.planYesNoCancel(DialogResult::No);
    int asked = 0;
    QObject::connect(&harness.listener(), &MapListener::commandReceived, [&](const QString &logged) {
        if (logged == "VERIFYEDITSTATE" && ++asked == 2)
            std::raise(SIGTERM);
    });
    const long tasks = count("Tasks");
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(asked, 2) << log().join("\n").toStdString();
    EXPECT_TRUE(terminate.Pending());
    EXPECT_TRUE(window->isVisible()) << "the window waited for the commit";
    EXPECT_EQ(count("Tasks"), tasks + 1);
    const auto acres = [&] {
        return scalar("SELECT \"TOTACRES\" FROM " + quotedTable("PARCELS") +
                      " WHERE \"ID\"=" + QString::number(parentId))
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(acres(), 7.25);
    // Once the commit has ended the window closes as its close button does.
    // (Its shut-down closes the project's connection.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangGuardMs));
    EXPECT_FALSE(terminate.Pending());
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskCommitFlow, ASecondClerksSplitOfTheSameParentIsRefusedAndWritesNothing)
{
    composeSplit();
    // Another program instance has retired the parent in the meantime.
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") +
                           " SET \"ACTIVE\"='N' WHERE \"ID\"=" + QString::number(parentId)));
    }
    const QMap<QString, QStringList> before = dump();
    EXPECT_FALSE(commit());
    EXPECT_EQ(dump(), before);
    const QStringList warnings = prompter.textsOf(ScriptedPrompter::Kind::Message);
    ASSERT_FALSE(warnings.filter(Lot1 + " was changed or removed by another task").isEmpty())
        << prompter.texts().join("\n").toStdString();
    // The map retired the parent before the register refused it: said so.
    EXPECT_FALSE(
        warnings.filter("These parcels were retired on the map but stay active here:\r\n" + Lot1).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskCommitFlow, AnAttachmentThatCannotBeWrittenNamesTheParcelsTheMapRetired)
{
    composeSplit();
    const QMap<QString, QStringList> before = dump();
    ProjectSql::SetStatementHook([](const QString &sql) {
        if (sql.contains("INSERT INTO") && sql.contains("Attachments"))
            throw DatabaseError(-1, "injected fault", sql);
    });
    EXPECT_FALSE(commit());
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(prompter.textsOf(ScriptedPrompter::Kind::Message)
                     .filter("These parcels were retired on the map but stay active here:\r\n" + Lot1)
                     .isEmpty())
        << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskCommitFlow, AnAttachmentTooLongForItsColumnIsRefusedBeforeTheMapIsAsked)
{
    if (GetParam() == SampleProject::Backend::SQLite)
        GTEST_SKIP() << "SQLite does not hold a text column to its declared length";
    composeSplit();
    page->Actions().Attachments().SetRows({{QString(300, 'S'), "03/02/2026", "3", "/surveys/lot1.pdf", {}}});
    const QMap<QString, QStringList> before = dump();
    harness->ClearLog();
    EXPECT_FALSE(commit());
    EXPECT_TRUE(log().filter("RETIRE").isEmpty()) << log().join("\n").toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).filter("cannot be stored").size(), 1)
        << prompter.texts().join("\n").toStdString();
}

TEST_P(TaskCommitFlow, ACommitThatFindsNoNewParcelLeavesTheCurrentRowTheOnlySelectedOne)
{
    // An existing task recorded: no parcel is new.
    selectInBlock({"0104001005000", "0104001006000"});
    showTaskEditorTab();
    control<QComboBox>("cboCtTaskMode")->setCurrentIndex(1);
    auto *types = control<QComboBox>("cboCtTaskTypes");
    types->setCurrentIndex(types->findText("Retire Or Un-retire"));
    if (types->currentText() != "Retire Or Un-retire")
        GTEST_SKIP() << "no such type in this mode";
    ASSERT_EQ(dgCards->selectionModel()->selectedRows().size(), 2);
    click("cmdCtCreateTask");
    ASSERT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
    const QModelIndexList selected = dgCards->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), dgCards->currentIndex().row());
}

TEST_P(TaskCommitFlow, AnAddNewMenuEntryWithNoTaskTypeLeavesTheStartFromNumber)
{
    startSplit();
    ASSERT_FALSE(HasFatalFailure());
    auto *startFrom = control<QLineEdit>("txtCtStartFrom");
    // No type chosen, as before any choice.
    control<QComboBox>("cboCtTaskTypes")->setCurrentIndex(-1);
    const QString from = startFrom->text();
    ASSERT_EQ(from.size(), Lot1.size());
    const int rowsBefore = rows().Count();
    addNewChildren(2);
    EXPECT_EQ(startFrom->text(), from);
    EXPECT_EQ(rows().Count(), rowsBefore);
}
