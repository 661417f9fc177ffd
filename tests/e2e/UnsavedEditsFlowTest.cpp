// What the clerk types on the maintenance page is kept or given up only by
// the clerk: every way away from the parcel shown asks first ("Save the
// changes to parcel ...?"), Save writing through the page's own save,
// Discard going on, Cancel leaving the grid's choice, its cursor and the
// page as they were. Esc gives back what a field showed as its edit began,
// and a field keeps showing its value while a dialog stands over the window.

#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "base/services/ParcelServices.h"
#include "base/state/RegisterWrites.h"
#include "maintenance/MaintenanceGridModel.h"
#include "platform/grid/FilterHeader.h"

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>

#include <cstdlib>

namespace {

const QString kLot5 = "0104001005000";
const QString kLot6 = "0104001006000";
const QString kLot5Old = "01-04-1-5";

enum class View { Grid, Controls };

const char *nameOf(View view)
{
    return view == View::Grid ? "grid view" : "controls view";
}

const char *nameOf(DialogResult answer)
{
    return answer == DialogResult::Yes ? "Save" : answer == DialogResult::No ? "Discard" : "Cancel";
}

class UnsavedEditsFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        maskField("DOCUMENT", "(999) 999-9999");
        openWindow();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        harness->ClearLog();
        prompter.clear();
    }

    int rowOf(const QString &pin) const
    {
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                return r;
        return -1;
    }

    // The view brought to the front, as a clerk switches (the tab's pop-up).
    void show(View view)
    {
        showMaintenanceView(view == View::Grid ? "MaintenanceGridTab" : "MaintenanceControlsTab");
    }

    const MaintenanceGridModel &maintenanceModel() const
    {
        return *static_cast<const MaintenanceGridModel *>(control<QTableView>("grdMaintenance")->model());
    }
    int maintenanceRow(const QString &field) const
    {
        for (int r = 0; r < maintenanceModel().Columns().size(); ++r)
            if (maintenanceModel().Columns()[r].dataField == field)
                return r;
        return -1;
    }
    // The controls view's editor of the field.
    QWidget *editorOf(const QString &field) const
    {
        for (QWidget *w : control<QWidget>("elaMaintControls")->findChildren<QWidget *>())
            if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) &&
                w->property("DataField").toString() == field)
                return w;
        return nullptr;
    }

    QString shown(View view, const QString &field) const
    {
        if (view == View::Grid)
            return maintenanceModel().CellValue(maintenanceRow(field)).toString();
        auto *edit = qobject_cast<QLineEdit *>(editorOf(field));
        return edit ? edit->text() : QString();
    }

    void type(View view, const QString &field, const QString &text)
    {
        if (view == View::Grid) {
            typeInMaintenance(field, text);
            return;
        }
        auto *edit = qobject_cast<QLineEdit *>(editorOf(field));
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    QString value(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }
    long currentParcel() const { return window->Services().parcels->CurrentParcelId(); }
    QStringList leaveQuestions() const { return prompter.textsOf(ScriptedPrompter::Kind::SaveDiscardCancel); }

    void clickHeading(int column)
    {
        auto *header = dgCards->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 4));
    }

    void typeFilter(int column, const QString &text)
    {
        if (!window->abrMain().Tool("btnFilterBar")->isChecked())
            window->abrMain().Tool("btnFilterBar")->trigger();
        auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
        ASSERT_NE(header, nullptr);
        QLineEdit *filter = header->Editor(column);
        ASSERT_NE(filter, nullptr);
        QTest::mouseClick(filter, Qt::LeftButton);
        QTest::keyClicks(filter, text);
    }
};

// One way away from the parcel shown: what it needs first (the clerk's
// choice before the edit), and the step itself.
struct Way {
    const char *name;
    QStringList chosen; // the block's parcels selected in the grid's order
    std::function<void()> leave;
};

} // namespace

TEST_P(UnsavedEditsFlow, EveryWayAwayAsksAboutTypedValuesAndDoesWhatTheClerkAnswers)
{
    const QList<Way> ways = {
        {"a click on another parcel", {kLot5}, [this] { clickRow(rowOf(kLot6)); }},
        {"Down in the parcel grid",
         {kLot5},
         [this] {
             dgCards->setFocus();
             QTest::keyClick(dgCards, Qt::Key_Down);
         }},
        {"a Shift-click", {kLot5}, [this] { clickRow(rowOf(kLot6), Qt::ShiftModifier); }},
        {"a Ctrl-click", {kLot5}, [this] { clickRow(rowOf(kLot6), Qt::ControlModifier); }},
        {"the map's selection",
         {kLot5},
         [this] {
             window->Services().parcels->ParcelsSelectedFromMap(QString::number(sample->ParcelId(kLot6)),
                                                                false);
         }},
        {"another folder",
         {kLot5},
         [this] {
             QTreeWidgetItem *block = node("B0104");
             QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {},
                               trvCard->visualItemRect(block).center());
         }},
        {"a filter that hides the parcel", {kLot5}, [this] { typeFilter(3, "6"); }},
        {"another page", {kLot5}, [this] { showPage("GenealogyTab"); }},
        {"a command of the tool bar", {kLot5}, [this] { window->abrMain().Tool("btnFind")->trigger(); }},
    };
    for (View view : {View::Grid, View::Controls})
        for (const Way &way : ways)
            for (DialogResult answer : {DialogResult::Yes, DialogResult::No, DialogResult::Cancel}) {
                SCOPED_TRACE(std::string(nameOf(view)) + ", " + way.name + ", " + nameOf(answer));
                if (window->abrMain().Tool("btnFilterBar")->isChecked())
                    window->abrMain().Tool("btnFilterBar")->trigger();
                show(view);
                ASSERT_FALSE(HasFatalFailure());
                selectInBlock(way.chosen);
                ASSERT_FALSE(HasFatalFailure());
                const QString pin = window->Services().parcels->CurrentPin();
                const QString stored = value(pin, "OLD");
                const QStringList chosenBefore = selectedPins();
                const long currentBefore = currentParcel();
                const QString pageBefore = tabs()->TabKey(tabs()->CurrTab());
                prompter.clear();
                const QString typed = QString("typed %1 %2").arg(int(view)).arg(int(answer));
                type(view, "OLD", typed);
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
                prompter.planSaveDiscardCancel(answer);
                way.leave();
                ASSERT_EQ(leaveQuestions(), QStringList{"Save the changes to parcel " + pin + "?"})
                    << prompter.texts().join("\n").toStdString();
                EXPECT_EQ(value(pin, "OLD"), answer == DialogResult::Yes ? typed : stored);
                if (answer == DialogResult::Cancel) {
                    EXPECT_EQ(selectedPins(), chosenBefore);
                    EXPECT_EQ(currentParcel(), currentBefore);
                    EXPECT_EQ(tabs()->TabKey(tabs()->CurrTab()), pageBefore);
                    EXPECT_EQ(shown(view, "PIN"), pin);
                    EXPECT_EQ(shown(view, "OLD"), typed);
                    // The typed value is still the clerk's to save.
                    prompter.clear();
                    show(view);
                    QTest::mouseClick(
                        control<QPushButton>(view == View::Grid ? "cmdMaintSave0" : "cmdMaintSave1"),
                        Qt::LeftButton);
                    EXPECT_EQ(value(pin, "OLD"), typed);
                }
                // Back on the parcel, the page shows what is stored.
                if (window->abrMain().Tool("btnFilterBar")->isChecked())
                    window->abrMain().Tool("btnFilterBar")->trigger();
                show(view);
                selectInBlock({pin});
                EXPECT_EQ(shown(view, "OLD"), value(pin, "OLD"));
                // Nothing typed since: nothing is asked on the way away.
                prompter.clear();
                way.leave();
                EXPECT_TRUE(leaveQuestions().isEmpty()) << leaveQuestions().join("\n").toStdString();
                // The sample's value again for the next case.
                QSqlQuery q(sample->Database());
                ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"OLD\"='" + stored +
                                   "' WHERE \"PIN\"='" + pin + "'"));
                state.registerWrites->AnnounceParcels({sample->ParcelId(pin)}, "Retire");
                prompter.clear();
            }
}

// A heading sort keeps the grid's cursor on its parcel, so the page stays on
// it with what was typed and nothing is asked, whichever of the clerk's
// parcels was chosen first.
TEST_P(UnsavedEditsFlow, AHeadingSortKeepsThePagesParcelAndWhatWasTyped)
{
    for (View view : {View::Grid, View::Controls}) {
        SCOPED_TRACE(nameOf(view));
        show(view);
        ASSERT_FALSE(HasFatalFailure());
        selectInBlock({kLot6, kLot5});
        ASSERT_FALSE(HasFatalFailure());
        const long currentBefore = currentParcel();
        const QString pin = window->Services().parcels->CurrentPin();
        const QString stored = value(pin, "OLD");
        prompter.clear();
        type(view, "OLD", "typed before a sort");
        ASSERT_FALSE(HasFatalFailure());
        clickHeading(3);
        EXPECT_TRUE(leaveQuestions().isEmpty()) << leaveQuestions().join("\n").toStdString();
        EXPECT_EQ(currentParcel(), currentBefore);
        EXPECT_EQ(shown(view, "PIN"), pin);
        EXPECT_EQ(shown(view, "OLD"), "typed before a sort");
        EXPECT_EQ(value(pin, "OLD"), stored);
        // Given up on the way to the next case.
        prompter.planSaveDiscardCancel(DialogResult::No);
        selectInBlock({kLot6});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(leaveQuestions(), QStringList{"Save the changes to parcel " + pin + "?"});
        EXPECT_EQ(value(pin, "OLD"), stored);
        prompter.clear();
    }
}

// A save refused (a value the field cannot take, another clerk's change of
// the field meanwhile) keeps the clerk on the page with what was typed, the
// grid's choice as it was; given up, the next way away goes on.
TEST_P(UnsavedEditsFlow, ARefusedSaveKeepsTheClerkOnThePage)
{
    const QString otherClerk = QStringLiteral("unsaved-edits-clerk-B");
    openOtherClerk(otherClerk);
    ASSERT_FALSE(HasFatalFailure());
    const auto closeOtherClerk = qScopeGuard([&] { QSqlDatabase::removeDatabase(otherClerk); });
    struct Case {
        const char *name;
        View view;
        QString field;
        QString typed;
        QString caption;
    };
    const QList<Case> cases = {
        {"a date that is none, controls view", View::Controls, "ACTDATE", "13/45/2020", "Invalid Value"},
        {"another clerk's change, grid view", View::Grid, "OLD", "clash in the grid", "Parcel Changed"},
        {"another clerk's change, controls view", View::Controls, "OLD", "clash in the controls",
         "Parcel Changed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.view);
        ASSERT_FALSE(HasFatalFailure());
        selectInBlock({kLot5});
        type(c.view, c.field, c.typed);
        ASSERT_FALSE(HasFatalFailure());
        if (c.caption == "Parcel Changed") {
            QSqlQuery q(QSqlDatabase::database(otherClerk));
            ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"OLD\"='" + c.typed +
                               " by B' WHERE \"PIN\"='" + kLot5 + "'"));
        }
        const QString stored = value(kLot5, c.field);
        prompter.clear();
        prompter.planSaveDiscardCancel(DialogResult::Yes);
        clickRow(rowOf(kLot6));
        EXPECT_EQ(leaveQuestions().size(), 1);
        QStringList captions;
        for (const ScriptedPrompter::Shown &box : prompter.shown())
            if (box.kind == ScriptedPrompter::Kind::Message)
                captions << box.caption;
        EXPECT_EQ(captions, QStringList{c.caption});
        EXPECT_EQ(selectedPins(), QStringList{kLot5});
        EXPECT_EQ(currentParcel(), sample->ParcelId(kLot5));
        EXPECT_EQ(shown(c.view, c.field), c.typed);
        EXPECT_EQ(value(kLot5, c.field), stored);
        prompter.clear();
        prompter.planSaveDiscardCancel(DialogResult::No);
        clickRow(rowOf(kLot6));
        EXPECT_EQ(currentParcel(), sample->ParcelId(kLot6));
        EXPECT_EQ(value(kLot5, c.field), stored);
        prompter.clear();
    }
}

// Closing the window with typed values asks first; cancelled, the window
// stays with them. The page's other view keeps what was typed in the first
// (it is the same page), and the close asks about each.
TEST_P(UnsavedEditsFlow, ClosingTheWindowAsksAboutTypedValues)
{
    show(View::Grid);
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({kLot5});
    type(View::Grid, "OLD", "kept open");
    prompter.clear();
    prompter.planSaveDiscardCancel(DialogResult::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(leaveQuestions(), QStringList{"Save the changes to parcel " + kLot5 + "?"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shown(View::Grid, "OLD"), "kept open");
    prompter.clear();
    show(View::Controls);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(leaveQuestions().isEmpty());
    type(View::Controls, "LEGAL", "saved on close");
    // Read by another clerk: the window's close ends the project's connection.
    const QString otherClerk = QStringLiteral("unsaved-edits-close-B");
    openOtherClerk(otherClerk);
    ASSERT_FALSE(HasFatalFailure());
    const auto closeOtherClerk = qScopeGuard([&] { QSqlDatabase::removeDatabase(otherClerk); });
    prompter.planSaveDiscardCancel(DialogResult::Yes);
    prompter.planSaveDiscardCancel(DialogResult::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(leaveQuestions().size(), 2);
    QSqlQuery q(QSqlDatabase::database(otherClerk));
    ASSERT_TRUE(q.exec("SELECT \"OLD\", \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                       kLot5 + "'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "kept open");
    EXPECT_EQ(q.value(1).toString(), "saved on close");
}

// Esc while a field is edited gives back what it showed as the edit began;
// a second Esc, or one with nothing edited, changes nothing.
TEST_P(UnsavedEditsFlow, EscGivesBackWhatTheFieldShowedBeforeTheEdit)
{
    show(View::Controls);
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({kLot5});
    struct Case {
        const char *kind;
        QString field;
        std::function<void(QWidget *)> edit;
    };
    const auto typeInto = [](const QString &text) {
        return [text](QWidget *editor) {
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClicks(editor, text);
        };
    };
    const QList<Case> cases = {
        {"text", "OLD", typeInto("-9")},
        {"number", "TOTACRES", typeInto("7")},
        {"date", "ACTDATE", typeInto("1")},
        {"masked", "DOCUMENT",
         [](QWidget *editor) {
             QTest::keyClick(editor, Qt::Key_Home);
             QTest::keyClicks(editor, "5");
         }},
        {"list", "RESEARCH", [](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Up); }},
    };
    const auto shownBy = [](QWidget *editor) {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            return combo->currentText();
        return static_cast<QLineEdit *>(editor)->displayText();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget *editor = editorOf(c.field);
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, HangGuardMs));
        const QString before = shownBy(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(shownBy(editor), before) << "Esc with nothing edited";
        c.edit(editor);
        ASSERT_NE(shownBy(editor), before);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(shownBy(editor), before);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(shownBy(editor), before) << "a second Esc";
        EXPECT_FALSE(control<QPushButton>("cmdMaintSave1")->isEnabled());
    }
    // A field edited before it had the focus again goes back to what it
    // held before that edit; another field's edit stays.
    auto *old = qobject_cast<QLineEdit *>(editorOf("OLD"));
    const QString oldBefore = old->text();
    type(View::Controls, "LEGAL", "kept edit");
    type(View::Controls, "OLD", "first edit");
    editorOf("DOCUMENT")->setFocus();
    old->setFocus();
    QTest::keyClicks(old, " and more");
    QTest::keyClick(old, Qt::Key_Escape);
    EXPECT_EQ(old->text(), oldBefore);
    EXPECT_EQ(shown(View::Controls, "LEGAL"), "kept edit");
    EXPECT_TRUE(control<QPushButton>("cmdMaintSave1")->isEnabled());

    // In the grid view, the cell's editor gives back the cell's value.
    show(View::Grid);
    ASSERT_FALSE(HasFatalFailure());
    QTableView *grid = control<QTableView>("grdMaintenance");
    for (const QString &field :
         {QString("OLD"), QString("TOTACRES"), QString("ACTDATE"), QString("DOCUMENT")}) {
        SCOPED_TRACE(field.toStdString());
        const QModelIndex cell = grid->model()->index(maintenanceRow(field), 0);
        const QString before = cell.data().toString();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "8");
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(cell.data().toString(), before);
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_EQ(cell.data().toString(), before) << "a second Esc";
    }
}

// A dialog standing over the window leaves every field showing its value,
// the field with the focus too.
TEST_P(UnsavedEditsFlow, EveryFieldShowsItsValueWhileADialogStandsOverTheWindow)
{
    show(View::Controls);
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({kLot5});
    QStringList fields;
    for (QLineEdit *w : control<QWidget>("elaMaintControls")->findChildren<QLineEdit *>())
        if (!w->property("DataField").toString().isEmpty())
            fields << w->property("DataField").toString();
    const auto texts = [&] {
        QStringList shownTexts;
        for (const QString &field : fields)
            shownTexts << field + "=" + static_cast<QLineEdit *>(editorOf(field))->displayText();
        return shownTexts;
    };
    for (const QString &focused : {QString("TOTACRES"), QString("OLD")}) {
        SCOPED_TRACE(focused.toStdString());
        QApplication::setActiveWindow(window.get());
        editorOf(focused)->setFocus();
        const QStringList before = texts();
        ASSERT_FALSE(static_cast<QLineEdit *>(editorOf("TOTACRES"))->displayText().isEmpty());
        QStringList whileShown;
        QDialog dialog(window.get());
        dialog.setWindowTitle("Search");
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, HangGuardMs));
            whileShown = texts();
            dialog.reject();
        });
        dialog.exec();
        EXPECT_EQ(whileShown, before);
        EXPECT_EQ(texts(), before);
    }

    // The grid view's cell, its editor open.
    show(View::Grid);
    ASSERT_FALSE(HasFatalFailure());
    QTableView *grid = control<QTableView>("grdMaintenance");
    const QModelIndex acres = grid->model()->index(maintenanceRow("TOTACRES"), 0);
    const auto cellShown = [&] {
        if (auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(acres)))
            return editor->displayText();
        for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return editor->displayText();
        return acres.data().toString();
    };
    grid->setFocus();
    grid->setCurrentIndex(acres);
    grid->edit(acres);
    const QString before = cellShown();
    ASSERT_FALSE(before.isEmpty());
    QString whileShown;
    QDialog dialog(window.get());
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, HangGuardMs));
        whileShown = cellShown();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(whileShown, before);
    EXPECT_EQ(cellShown(), before);
}

namespace {

// The screen columns, first and last, a box paints the text it shows in (read
// from its own pixels: what the clerk sees of it where nothing stands over
// it); {-1, -1} when it shows none.
QPair<int, int> textColumns(QLineEdit *box)
{
    const QImage image = box->grab().toImage();
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    QHash<QRgb, int> counts;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    int first = -1;
    int last = -1;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 48) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    if (first < 0)
        return {-1, -1};
    return {box->mapToGlobal(QPoint(first, 0)).x(), box->mapToGlobal(QPoint(last, 0)).x()};
}

} // namespace

TEST_P(UnsavedEditsFlow, AFieldPartlyUnderADialogShowsItsValueWhereItIsInSight)
{
    // The clerk's screen, 1366x768, filled by the window; the program's
    // dialogs open centred on it (as Qt places a dialog on its parent), of
    // the sizes of Search and of the genealogy report's settings. There
    // the dialog stands over the right part of the boxes of the page's
    // first column.
    window->move(0, 0);
    window->resize(1366, 768);
    show(View::Controls);
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({kLot5});
    QList<QLineEdit *> boxes;
    for (QLineEdit *w : control<QWidget>("elaMaintControls")->findChildren<QLineEdit *>())
        if (!w->property("DataField").toString().isEmpty())
            boxes << w;
    auto *acres = static_cast<QLineEdit *>(editorOf("TOTACRES"));
    ASSERT_FALSE(acres->displayText().isEmpty());
    for (const QString &focused : {QString("TOTACRES"), QString("OLD")})
        for (const QSize size : {QSize(251, 638), QSize(296, 270)}) {
            SCOPED_TRACE((focused + QString(" %1x%2").arg(size.width()).arg(size.height())).toStdString());
            QApplication::setActiveWindow(window.get());
            editorOf(focused)->setFocus();
            QDialog dialog(window.get());
            dialog.resize(size);
            dialog.move(window->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
            QStringList hidden;
            QTimer::singleShot(0, &dialog, [&] {
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, HangGuardMs));
                const QRect over = dialog.frameGeometry();
                const QRect acresBox(acres->mapToGlobal(QPoint(0, 0)), acres->size());
                // The case the clerk met: Acres is partly under the dialog.
                EXPECT_TRUE(over.intersects(acresBox) && !over.contains(acresBox.topLeft()));
                // A box whose beginning is in sight shows there the beginning
                // of its value (its first two characters) in sight.
                for (QLineEdit *box : boxes) {
                    const int first = textColumns(box).first;
                    const QPoint start = box->mapToGlobal(QPoint(3, box->height() / 2));
                    const int head = box->fontMetrics().horizontalAdvance(box->displayText().left(2));
                    if (first >= 0 && !over.contains(start) &&
                        (over.contains(QPoint(first, start.y())) ||
                         over.contains(QPoint(first + head, start.y()))))
                        hidden << box->property("DataField").toString() + "=" + box->displayText();
                }
                dialog.reject();
            });
            dialog.exec();
            EXPECT_TRUE(hidden.isEmpty())
                << "shown only under the dialog: " << hidden.join(", ").toStdString();
        }
}

namespace {

// What stands under the clerk's typing as the page is left: another
// clerk's deletion or change, a save that cannot keep every typed value.
enum class Under { Deleted, Changed, MapNotEditable, ConfirmNo, ConfirmYes, Refused };

const char *nameOf(Under under)
{
    switch (under) {
    case Under::Deleted:
        return "another clerk deleted the parcel";
    case Under::Changed:
        return "another clerk changed the typed field";
    case Under::MapNotEditable:
        return "a map attribute the map will not let be edited";
    case Under::ConfirmNo:
        return "Confirm Update answered No";
    case Under::ConfirmYes:
        return "Confirm Update answered Yes";
    case Under::Refused:
        return "a refused value";
    }
    return "";
}

enum class Away { Click, Page, Close };

const char *nameOf(Away away)
{
    return away == Away::Click  ? "a click on another parcel"
           : away == Away::Page ? "another page"
                                : "the close";
}

} // namespace

// Typed values leave the page only as the clerk chooses: a parcel another
// clerk deleted under the typing is told, with what was typed, before the
// page moves; a save that keeps nothing or only part keeps the clerk on the
// page with every value it did not write, and the register holds only what
// was saved.
TEST_P(UnsavedEditsFlow, TypedValuesTheRegisterDidNotTakeAreKeptOrToldOnEveryWayAway)
{
    // The window closed, the project is made again for the next case.
    QStringList otherClerks;
    const auto closeOtherClerks = qScopeGuard([&] {
        for (const QString &name : otherClerks)
            QSqlDatabase::removeDatabase(name);
    });
    QString otherClerk;
    const auto openClerkB = [&] {
        otherClerk = QString("typed-values-clerk-B-%1").arg(otherClerks.size());
        otherClerks << otherClerk;
        openOtherClerk(otherClerk);
    };
    openClerkB();
    ASSERT_FALSE(HasFatalFailure());
    const auto clerkB = [&](const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(otherClerk));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    };
    harness->Map().editing = false;
    for (View view : {View::Grid, View::Controls})
        for (Under under : {Under::Deleted, Under::Changed, Under::MapNotEditable, Under::ConfirmNo,
                            Under::ConfirmYes, Under::Refused})
            for (Away away : {Away::Click, Away::Page, Away::Close}) {
                // The grid view refuses such a value at its cell, as it is
                // typed: none reaches its save.
                if (view == View::Grid && under == Under::Refused)
                    continue;
                SCOPED_TRACE(std::string(nameOf(view)) + ", " + nameOf(under) + ", " + nameOf(away));
                if (!window) {
                    createSample(GetParam());
                    ASSERT_FALSE(HasFatalFailure());
                    maskField("DOCUMENT", "(999) 999-9999");
                    openWindow();
                    ASSERT_FALSE(HasFatalFailure());
                    window->abrMain().Tool("btnIntegration")->setChecked(false);
                    openClerkB();
                    ASSERT_FALSE(HasFatalFailure());
                }
                const QString parcels = quotedTable("PARCELS");
                const QString keptRow = quotedTable("KEPTPARCEL");
                const bool onMap =
                    under == Under::MapNotEditable || under == Under::ConfirmNo || under == Under::ConfirmYes;
                const QString pin = onMap ? Lot1 : kLot5;
                show(view);
                ASSERT_FALSE(HasFatalFailure());
                selectInBlock({pin});
                ASSERT_FALSE(HasFatalFailure());
                const QString oldBefore = value(pin, "OLD");
                const QString acresBefore = value(pin, "TOTACRES");
                const QString dateBefore = value(pin, "ACTDATE");
                // What the clerk types: a map attribute on the linked parcel,
                // with another field where the map's question is asked.
                QStringList fields;
                QStringList typed;
                if (under == Under::Refused) {
                    fields = {"ACTDATE"};
                    typed = {"13/45/2020"};
                } else if (under == Under::MapNotEditable) {
                    fields = {"TOTACRES"};
                    typed = {"12.5"};
                } else if (onMap) {
                    fields = {"OLD", "TOTACRES"};
                    typed = {"typed beside the map", "12.5"};
                } else {
                    fields = {"OLD"};
                    typed = {QString("typed %1 %2").arg(int(under)).arg(int(away))};
                }
                for (qsizetype i = 0; i < fields.size(); ++i) {
                    type(view, fields[i], typed[i]);
                    ASSERT_FALSE(HasFatalFailure());
                }
                if (under == Under::Deleted) {
                    clerkB("CREATE TABLE " + keptRow + " AS SELECT * FROM " + parcels + " WHERE \"PIN\"='" +
                           pin + "'");
                    clerkB("DELETE FROM " + parcels + " WHERE \"PIN\"='" + pin + "'");
                } else if (under == Under::Changed) {
                    clerkB("UPDATE " + parcels + " SET \"OLD\"='changed by B' WHERE \"PIN\"='" + pin + "'");
                }
                prompter.clear();
                if (under != Under::Deleted)
                    prompter.planSaveDiscardCancel(DialogResult::Yes);
                if (under == Under::ConfirmNo || under == Under::ConfirmYes)
                    prompter.planYesNo(under == Under::ConfirmYes);
                // What the window shows while each box stands.
                QStringList seen;
                prompter.whileShown = [&](const ScriptedPrompter::Shown &box) {
                    seen << box.caption + ": " + tabs()->TabKey(tabs()->CurrTab()) + " " + shown(view, "PIN");
                };
                bool closed = false;
                if (away == Away::Click)
                    clickRow(rowOf(kLot6));
                else if (away == Away::Page)
                    showPage("GenealogyTab");
                else
                    closed = window->close();
                prompter.whileShown = nullptr;
                QStringList captions;
                QString told;
                for (const ScriptedPrompter::Shown &box : prompter.shown())
                    if (box.kind != ScriptedPrompter::Kind::SaveDiscardCancel) {
                        captions << box.caption;
                        told += box.text + "\n";
                    }
                const QString page = view == View::Grid ? "MaintenanceGridTab" : "MaintenanceControlsTab";
                if (under == Under::Deleted) {
                    // Nothing can be saved: the clerk is told which parcel
                    // went and what was typed, while the page still shows it.
                    EXPECT_EQ(captions, QStringList{"Parcel Deleted"}) << told.toStdString();
                    EXPECT_TRUE(told.contains(pin) && told.contains(typed[0])) << told.toStdString();
                    EXPECT_EQ(seen, QStringList{"Parcel Deleted: " + page + " " + pin});
                    QSqlQuery count(QSqlDatabase::database(otherClerk));
                    ASSERT_TRUE(
                        count.exec("SELECT COUNT(*) FROM " + parcels + " WHERE \"PIN\"='" + pin + "'"));
                    ASSERT_TRUE(count.next());
                    EXPECT_EQ(count.value(0).toInt(), 0);
                    count.finish();
                    if (away == Away::Click)
                        EXPECT_EQ(currentParcel(), sample->ParcelId(kLot6));
                    else if (away == Away::Page)
                        EXPECT_EQ(tabs()->TabKey(tabs()->CurrTab()), "GenealogyTab");
                    else
                        EXPECT_TRUE(closed);
                    if (!closed) {
                        clerkB("INSERT INTO " + parcels + " SELECT * FROM " + keptRow);
                        clerkB("DROP TABLE " + keptRow);
                    }
                } else {
                    // The clerk stays on the parcel, told why, with every
                    // typed value the register did not take.
                    const QString why = under == Under::Changed                   ? "Parcel Changed"
                                        : under == Under::Refused                 ? "Invalid Value"
                                        : onMap && under != Under::MapNotEditable ? "Confirm Update"
                                                                                  : state.productTitle;
                    EXPECT_EQ(captions, QStringList{why}) << told.toStdString();
                    EXPECT_EQ(leaveQuestions(), QStringList{"Save the changes to parcel " + pin + "?"});
                    EXPECT_FALSE(closed);
                    EXPECT_EQ(tabs()->TabKey(tabs()->CurrTab()), page);
                    EXPECT_EQ(currentParcel(), sample->ParcelId(pin));
                    EXPECT_EQ(shown(view, "PIN"), pin);
                    for (qsizetype i = 0; i < fields.size(); ++i) {
                        const bool written = under == Under::ConfirmYes && fields[i] == "OLD";
                        if (!written) {
                            EXPECT_TRUE(shown(view, fields[i]).startsWith(typed[i]))
                                << fields[i].toStdString() << " shows "
                                << shown(view, fields[i]).toStdString();
                        }
                    }
                    EXPECT_EQ(value(pin, "OLD"), under == Under::Changed      ? QString("changed by B")
                                                 : under == Under::ConfirmYes ? typed[0]
                                                                              : oldBefore);
                    EXPECT_EQ(value(pin, "TOTACRES"), acresBefore);
                    EXPECT_EQ(value(pin, "ACTDATE"), dateBefore);
                    // Given up by the clerk's own choice, the way goes on.
                    prompter.clear();
                    prompter.planSaveDiscardCancel(DialogResult::No);
                    clickRow(rowOf(kLot6));
                    EXPECT_EQ(leaveQuestions().size(), 1);
                }
                prompter.clear();
                if (closed) {
                    closeWindow();
                    continue;
                }
                clerkB("UPDATE " + parcels +
                       " SET \"OLD\"=" + (oldBefore.isEmpty() ? "NULL" : "'" + oldBefore + "'") +
                       " WHERE \"PIN\"='" + pin + "'");
                state.registerWrites->AnnounceParcels({sample->ParcelId(pin)}, "Retire");
            }
}

// A click on a page's tab with typed values asks while the window still
// shows the parcel asked about; a filter keystroke that keeps the shown
// parcel in view asks nothing and keeps what was typed.
TEST_P(UnsavedEditsFlow, TheQuestionStandsOverTheParcelItAsksAbout)
{
    for (View view : {View::Grid, View::Controls}) {
        SCOPED_TRACE(nameOf(view));
        show(view);
        ASSERT_FALSE(HasFatalFailure());
        selectInBlock({kLot5});
        type(view, "OLD", "typed before a tab");
        ASSERT_FALSE(HasFatalFailure());
        const QString page = tabs()->TabKey(tabs()->CurrTab());
        QStringList seen;
        prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
            seen << tabs()->TabKey(tabs()->CurrTab()) + " " + tabs()->currentWidget()->objectName() + " " +
                        shown(view, "OLD");
        };
        const QString pageWidget = tabs()->currentWidget()->objectName();
        prompter.clear();
        prompter.planSaveDiscardCancel(DialogResult::Cancel);
        QTabBar *bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs()->IndexOfKey("GenealogyTab")).center());
        prompter.whileShown = nullptr;
        EXPECT_EQ(leaveQuestions(), QStringList{"Save the changes to parcel " + kLot5 + "?"});
        EXPECT_EQ(seen, QStringList{page + " " + pageWidget + " typed before a tab"});
        EXPECT_EQ(tabs()->TabKey(tabs()->CurrTab()), page);
        EXPECT_EQ(shown(view, "OLD"), "typed before a tab");

        // The lot column's filter "5" keeps lot 5 in view.
        prompter.clear();
        typeFilter(3, "5");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(leaveQuestions().isEmpty()) << leaveQuestions().join("\n").toStdString();
        EXPECT_EQ(currentParcel(), sample->ParcelId(kLot5));
        EXPECT_EQ(shown(view, "OLD"), "typed before a tab");
        window->abrMain().Tool("btnFilterBar")->trigger();
        prompter.clear();
        prompter.planSaveDiscardCancel(DialogResult::No);
        selectInBlock({kLot6});
        EXPECT_EQ(leaveQuestions().size(), 1);
        prompter.clear();
    }
}

// Esc gives back what the field held before the clerk's typing in it began,
// after a map reply read the page again and after the field was left and
// entered again; a second Esc changes nothing.
TEST_P(UnsavedEditsFlow, EscGivesBackTheValueFromBeforeTheTypingWhateverReadThePageMeanwhile)
{
    QTableView *grid = control<QTableView>("grdMaintenance");
    const auto openEditor = [&](View view) -> QWidget * {
        if (view == View::Controls) {
            QWidget *editor = editorOf("OLD");
            editor->setFocus();
            EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, HangGuardMs));
            return editor;
        }
        const QModelIndex cell = grid->model()->index(maintenanceRow("OLD"), 0);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        return QApplication::focusWidget();
    };
    const auto leaveField = [&](View view) {
        if (view == View::Controls) {
            editorOf("LEGAL")->setFocus();
            return;
        }
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_Return);
    };
    const QList<std::pair<const char *, std::function<void(View)>>> meanwhile = {
        {"a map reply read the page again", [&](View) { window->Services().parcels->RefreshGrids(); }},
        {"the field was left and entered again", [&](View view) { leaveField(view); }},
    };
    for (View view : {View::Grid, View::Controls})
        for (const auto &[what, step] : meanwhile) {
            SCOPED_TRACE(std::string(nameOf(view)) + ", " + what);
            show(view);
            ASSERT_FALSE(HasFatalFailure());
            selectInBlock({kLot5});
            const QString stored = value(kLot5, "OLD");
            ASSERT_EQ(shown(view, "OLD"), stored);
            QWidget *editor = openEditor(view);
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClicks(editor, " typed");
            step(view);
            editor = QApplication::focusWidget();
            if (!editor || (view == View::Grid && !grid->isAncestorOf(editor)) ||
                (view == View::Controls && editor != editorOf("OLD")))
                editor = openEditor(view);
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, " more");
            QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_EQ(shown(view, "OLD"), stored);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(shown(view, "OLD"), stored) << "a second Esc";
            EXPECT_FALSE(
                control<QPushButton>(view == View::Grid ? "cmdMaintSave0" : "cmdMaintSave1")->isEnabled());
            // Nothing typed is left to ask about.
            prompter.clear();
            selectInBlock({kLot6});
            EXPECT_TRUE(leaveQuestions().isEmpty()) << leaveQuestions().join("\n").toStdString();
            EXPECT_EQ(value(kLot5, "OLD"), stored);
        }
}

INSTANTIATE_TEST_SUITE_P(Backends, UnsavedEditsFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? std::string("SQLite")
                                                                                 : std::string("PostgreSQL");
                         });
