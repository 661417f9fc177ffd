// Record maintenance through the main window on the sample project, in both
// views: a clerk changes a parcel's fields and saves; exactly those columns
// and the modification date change, the same parcel stays current and the
// page shows what is stored. With the listener stand-in, mapped fields of a
// linked parcel wait for an editable map; a save the database refuses, or
// whose value a rule of the register keeps, is reported and leaves the edits
// on the page.

#include "FieldDateTyping.h"
#include "NullServices.h"
#include "MainWindowFlow.h"
#include "RegisterRules.h"

#include "base/services/OutsideDataServices.h"
#include "base/state/RegisterWrites.h"
#include "maintenance/DateInput.h"
#include "maintenance/MaintenanceGridModel.h"
#include "maintenance/NumberInput.h"
#include "maintenance/frmFieldSelector.h"
#include "platform/grid/FilterHeader.h"
#include "platform/grid/GridLayoutFile.h"
#include "base/grid/GridFilterProxy.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSet>
#include <QJsonObject>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QTabBar>

#include <functional>

namespace {

const QStringList kTables{"Setup",        "Users",           "TransTypes",  "TaskTypes", "Tasks",
                          "Transactions", "AttachmentTypes", "Attachments", "PARCELS"};
const QString kBlock = "C0104001";
// Not linked (status empty), and linked ("L").
const QString kPlainPin = "0104001005000";
const QString kLinkedPin = "0104001001000";
const QString kTitle = "Marrowby Administrator";

// Records the attribute events the vendor plug-ins would get.
class AttributeEvents : public NullOutsideDataServices {
public:
    explicit AttributeEvents(QStringList &log) : m_log(log) {}
    void SetupLinkedViewTabs() override {}
    void SetupSwapTableTab() override {}
    void UpdateLaunchURLTab(int) override {}
    void SendAttributeToVendors(const QString &id, long document, long eventType) override
    {
        m_log << QString("%1,%2,%3").arg(id).arg(document).arg(eventType);
    }

private:
    QStringList &m_log;
};

class MaintenanceFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void SetUp() override { createSample(GetParam()); }

    void open()
    {
        sample->OpenAsCurrentProject(state, prompter, home.path());
        MainWindowServices services;
        services.outsideData = std::make_unique<AttributeEvents>(events);
        window = std::make_unique<frmStart>(state, std::move(services));
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(window->Initialize()) << prompter.texts().join("\n").toStdString();
        trvCard = window->findChild<QTreeWidget *>("trvCard");
        dgCards = window->findChild<QTableView *>("dgCards");
        ASSERT_TRUE(harness.WaitForLog(1));
        harness->ClearLog();
        prompter.clear();
    }

    // Opens the block's folder and makes the parcel the grid's current row.
    void selectParcel(const QString &pin)
    {
        for (const QString &key : {QString("~root"), QString("A01"), QString("B0104")})
            node(key)->setExpanded(true);
        QTreeWidgetItem *block = node(kBlock);
        ASSERT_NE(block, nullptr);
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin) {
                clickRow(r);
                ASSERT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(pin));
                return;
            }
        FAIL() << "no row for " << pin.toStdString();
    }

    // The grid view through the tab control's pop-up, as a clerk switches.
    void showGridView()
    {
        TabControl *tabs = window->Pages().tabPlugIns();
        window->SetPopupMenu(
            [](QMenu &menu, const QPoint &) { return menu.findChild<QAction *>("mnuToggleView"); });
        window->SetLastMouseButton(2);
        window->tabPlugIns_MouseUp(
            tabs->tabBar()->mapTo(tabs, tabs->tabBar()->tabRect(tabs->CurrTab()).center()));
        ASSERT_EQ(tabs->TabKey(tabs->CurrTab()), "MaintenanceGridTab");
    }

    QTableView *grid() const { return control<QTableView>("grdMaintenance"); }
    const MaintenanceGridModel &gridModel() const
    {
        return *static_cast<const MaintenanceGridModel *>(grid()->model());
    }
    int gridRow(const QString &field) const
    {
        for (int r = 0; r < gridModel().Columns().size(); ++r)
            if (gridModel().Columns()[r].dataField == field)
                return r;
        return -1;
    }

    // Opens the editor of the field's grid cell, as a double click does.
    QWidget *editCell(const QString &field)
    {
        const QModelIndex cell = grid()->model()->index(gridRow(field), 0);
        EXPECT_TRUE(cell.isValid()) << field.toStdString();
        grid()->scrollTo(cell);
        grid()->setCurrentIndex(cell);
        grid()->edit(cell);
        return openEditor();
    }
    // The grid's cell editor while one is open.
    QWidget *openEditor() const
    {
        QWidget *editor = nullptr;
        for (QWidget *w : grid()->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->objectName().isEmpty())
                editor = w;
        return editor;
    }

    // Types into a grid cell as a clerk does and leaves it with Enter.
    void typeInCell(const QString &field, const QString &text)
    {
        QWidget *editor = editCell(field);
        ASSERT_NE(editor, nullptr) << field.toStdString();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        const QPointer<QWidget> open = editor;
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid has taken the value once its editor is gone.
        EXPECT_TRUE(QTest::qWaitFor([&open] { return !open; }, HangGuardMs)) << "the editor stayed open";
    }

    // Types into the controls view's editor of the field.
    QLineEdit *typeInControl(const QString &field, const QString &text)
    {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == field) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, text);
                return edit;
            }
        ADD_FAILURE() << "no editor for " << field.toStdString();
        return nullptr;
    }

    // Every row of every table, each cell as text, by table and first column.
    QMap<QString, QList<QStringList>> dump() const
    {
        QMap<QString, QList<QStringList>> all;
        for (const QString &t : kTables) {
            QSqlQuery q(sample->Database());
            EXPECT_TRUE(q.exec("SELECT * FROM " + quotedTable(t) + " ORDER BY 1"))
                << q.lastError().text().toStdString();
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.record().fieldName(i).toUpper() + "=" +
                                 (q.value(i).isNull() ? "<null>" : q.value(i).toString());
                all[t] << cells;
            }
        }
        return all;
    }

    // The cells that differ between two dumps, as "table.column" of the row
    // whose first cell is given.
    static QStringList changes(const QMap<QString, QList<QStringList>> &before,
                               const QMap<QString, QList<QStringList>> &after)
    {
        QStringList changed;
        for (const QString &t : kTables) {
            EXPECT_EQ(before[t].size(), after[t].size()) << t.toStdString();
            for (int r = 0; r < qMin(before[t].size(), after[t].size()); ++r)
                for (int c = 0; c < before[t][r].size(); ++c)
                    if (before[t][r][c] != after[t][r][c])
                        changed << t + "." + before[t][r][c].section('=', 0, 0) + "@" + before[t][r][0];
        }
        return changed;
    }

    QVariant parcelValue(const QString &pin, const QString &column) const
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                           pin + "'"));
        return q.next() ? q.value(0) : QVariant();
    }
    static QString dateText(const QVariant &v)
    {
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("yyyy-MM-dd HH:mm:ss")
                                                  : v.toString();
    }
    // The plain parcel's active date stored as the program stores a date
    // ("2026-03-05"), and the parcel shown afresh.
    void storeActiveDate(const QString &day)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"ACTDATE\"='" + day +
                           " 00:00:00' WHERE \"PIN\"='" + kPlainPin + "'"))
            << q.lastError().text().toStdString();
        selectParcel(kLinkedPin);
        selectParcel(kPlainPin);
    }

    // The edited values of the flows: a text with an apostrophe and a
    // non-ASCII letter, a number and a date.
    void expectSaved(const QMap<QString, QList<QStringList>> &before, const QString &pin)
    {
        const QString row = "ID=" + QString::number(sample->ParcelId(pin));
        QStringList changed = changes(before, dump());
        changed.sort();
        EXPECT_EQ(changed, (QStringList{"PARCELS.ACTDATE@" + row, "PARCELS.MODDATE@" + row,
                                        "PARCELS.OLD@" + row, "PARCELS.TOTACRES@" + row}));
        EXPECT_EQ(parcelValue(pin, "OLD").toString(), QString::fromUtf8("O'Brien Åsa"));
        EXPECT_DOUBLE_EQ(parcelValue(pin, "TOTACRES").toDouble(), 12.5);
        EXPECT_EQ(dateText(parcelValue(pin, "ACTDATE")), "2024-12-31 00:00:00");
        EXPECT_EQ(dateText(parcelValue(pin, "MODDATE")).left(10),
                  QDate::currentDate().toString("yyyy-MM-dd"));
        EXPECT_EQ(window->Services().parcels->CurrentParcelId(), sample->ParcelId(pin));
    }

    QStringList events;
};

TEST_P(MaintenanceFlow, GridViewSavesExactlyTheChangedColumns)
{
    open();
    selectParcel(kPlainPin);
    showGridView();
    ASSERT_TRUE(grid()->isEnabled());
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    QPushButton *save = control<QPushButton>("cmdMaintSave0");
    EXPECT_FALSE(save->isEnabled());
    const auto before = dump();
    typeInCell("OLD", QString::fromUtf8("O'Brien Åsa"));
    EXPECT_TRUE(save->isEnabled());
    typeInCell("TOTACRES", "12.5");
    typeInCell("ACTDATE", "12/31/2024");
    QTest::mouseClick(save, Qt::LeftButton);
    expectSaved(before, kPlainPin);
    // Shown again from the stored row, the save button waiting for an edit.
    EXPECT_EQ(gridModel().CellValue(gridRow("OLD")).toString(), QString::fromUtf8("O'Brien Åsa"));
    EXPECT_EQ(grid()->model()->index(gridRow("ACTDATE"), 0).data().toString(), "12/31/2024");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    // The map was asked, and told nothing: the parcel is not linked.
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));
    EXPECT_TRUE(events.isEmpty());
}

TEST_P(MaintenanceFlow, EnterAndTabEndTheEditOfAMultiLineCellAndShiftEnterBreaksItsLine)
{
    open();
    selectParcel(kPlainPin);
    showGridView();
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    QWidget *editor = editCell("REMARKS");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "txtMaintMultiLineEditor");
    typeInCell("REMARKS", "walk grid save");
    EXPECT_EQ(openEditor(), nullptr) << "Enter ended the edit";
    EXPECT_EQ(gridModel().CellValue(gridRow("REMARKS")).toString(), "walk grid save");
    // A line of its own is asked for with Shift+Enter.
    editor = editCell("LEGAL");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, "Lot 4");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor, "Block 2");
    EXPECT_EQ(openEditor(), editor);
    const QPointer<QWidget> open = editor;
    QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([&open] { return !open; }, HangGuardMs)) << "the editor stayed open";
    EXPECT_EQ(openEditor(), nullptr);
    // Opened again the text is selected, so typing replaces it; Tab ends
    // the edit and moves on, no tab character typed.
    editor = editCell("REMARKS");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(editor)->textCursor().selectedText(), "walk grid save");
    QTest::keyClicks(editor, "tab");
    const QPointer<QWidget> tabbed = editor;
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&tabbed] { return !tabbed || !tabbed->isVisible(); }, HangGuardMs));
    if (QWidget *next = openEditor())
        QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_EQ(gridModel().CellValue(gridRow("REMARKS")).toString(), "tab");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_EQ(parcelValue(kPlainPin, "REMARKS").toString(), "tab");
    EXPECT_EQ(parcelValue(kPlainPin, "LEGAL").toString(), "Lot 4\nBlock 2");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A date typed with slashes and without leading zeros is saved as shown, in
// both views.
TEST_P(MaintenanceFlow, ADateTypedWithoutLeadingZerosIsSavedAsShownInBothViews)
{
    open();
    selectParcel(kPlainPin);
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    typeInControl("ACTDATE", "3/5/2024");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2024-03-05 00:00:00");
    showGridView();
    typeInCell("ACTDATE", "7/8/2022");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2022-07-08 00:00:00");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The date fields as a clerk meets them: a click from elsewhere selects the
// date, so that what is typed replaces it; Escape takes back what was typed
// since the field was entered, and Save then keeps the stored date. In the
// controls view and in the grid view (whose cell is entered by a click and
// typing, or by its editor opened).
TEST_P(MaintenanceFlow, AClickSelectsTheDateAndEscapeTakesBackTheTypingInBothViews)
{
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), HangGuardMs));
    selectParcel(kPlainPin);
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    DateInput *date = nullptr;
    for (DateInput *input : window->findChildren<DateInput *>())
        if (input->property("DataField").toString() == "ACTDATE")
            date = input;
    ASSERT_NE(date, nullptr);
    QPushButton *save = control<QPushButton>("cmdMaintSave1");
    QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center());
    QTest::keyClicks(date, "07/08/2022");
    EXPECT_EQ(date->text(), "07/08/2022");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2022-07-08 00:00:00");

    // Typed, then taken back; the other field's edit is saved alone.
    const auto before = dump();
    const QString id = "ID=" + QString::number(sample->ParcelId(kPlainPin));
    QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center());
    QTest::keyClicks(date, "03/04/2025");
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_EQ(date->text(), "07/08/2022");
    typeInControl("OLD", "E-1");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    // (The modification date may be the one of the first save, within
    // its second.)
    QStringList changed = changes(before, dump());
    changed.removeAll("PARCELS.MODDATE@" + id);
    EXPECT_EQ(changed, QStringList{"PARCELS.OLD@" + id});
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2022-07-08 00:00:00");

    showGridView();
    QPushButton *gridSave = control<QPushButton>("cmdMaintSave0");
    const QModelIndex cell = grid()->model()->index(gridRow("ACTDATE"), 0);
    const auto cellCentre = [&] {
        grid()->scrollTo(cell);
        return grid()->visualRect(cell).center();
    };
    // Keys go where the clerk's keys go: to the cell's editor once open.
    const auto typeKeys = [](const QString &keys) {
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    const auto endEdit = [this](Qt::Key key) {
        QWidget *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, key);
        EXPECT_TRUE(QTest::qWaitFor([this] { return openEditor() == nullptr; }, HangGuardMs));
    };
    const struct Entering {
        const char *name;
        std::function<void()> enter;
        const char *typed;
        QDate date;
    } enterings[] = {
        {"a click, then typing",
         [&] {
             grid()->setCurrentIndex(grid()->model()->index(gridRow("OLD"), 0));
             QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre());
         },
         "03/04/2025", QDate(2025, 3, 4)},
        {"its editor opened (as a double click opens it)",
         [&] {
             grid()->setCurrentIndex(grid()->model()->index(gridRow("OLD"), 0));
             ASSERT_NE(editCell("ACTDATE"), nullptr);
         },
         "11/12/2021", QDate(2021, 11, 12)},
    };
    for (const Entering &e : enterings) {
        SCOPED_TRACE(e.name);
        const QString shown = cell.data().toString();
        e.enter();
        typeKeys("09/09/1999");
        endEdit(Qt::Key_Escape);
        EXPECT_EQ(cell.data().toString(), shown);
        EXPECT_FALSE(gridModel().Edited(gridRow("ACTDATE")));
        e.enter();
        typeKeys(e.typed);
        endEdit(Qt::Key_Return);
        QTest::mouseClick(gridSave, Qt::LeftButton);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), e.date.toString("yyyy-MM-dd") + " 00:00:00");
    }
}

// A date field without a form of its own, in each locale: both views show a
// stored 5 March 2026 in the locale's one form, the text shown typed back
// is that date, and 3 November typed in that form (the day first where the
// locale writes it first) is saved as that date.
TEST_P(MaintenanceFlow, ADateFieldWithoutAFormShowsAndReadsTheLocalesOneFormInBothViews)
{
    formatField("ACTDATE", {{"dateFormat", ""}});
    open();
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    const struct {
        const char *locale, *march5, *november3;
    } locales[] = {{"C", "03/05/2026", "11/03/2026"},
                   {"de_DE", "05.03.2026", "03.11.2026"},
                   {"fr_FR", "05/03/2026", "03/11/2026"},
                   {"es_ES", "5/3/2026", "3/11/2026"}};
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const auto storeMarch5 = [this] { storeActiveDate("2026-03-05"); };
    const auto saved = [this] { return dateText(parcelValue(kPlainPin, "ACTDATE")).left(10); };
    for (const auto &l : locales) {
        SCOPED_TRACE(std::string("controls view, ") + l.locale);
        QLocale::setDefault(QLocale(l.locale));
        storeMarch5();
        QLineEdit *day = nullptr;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == "ACTDATE")
                day = edit;
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->text(), l.march5);
        for (const char *typed : {l.march5, l.november3}) {
            prompter.clear();
            typeInControl("ACTDATE", typed);
            QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
            EXPECT_EQ(saved(), typed == l.march5 ? "2026-03-05" : "2026-11-03") << typed;
        }
    }
    showGridView();
    for (const auto &l : locales) {
        SCOPED_TRACE(std::string("grid view, ") + l.locale);
        QLocale::setDefault(QLocale(l.locale));
        storeMarch5();
        EXPECT_EQ(grid()->model()->index(gridRow("ACTDATE"), 0).data().toString(), l.march5);
        for (const char *typed : {l.march5, l.november3}) {
            prompter.clear();
            QWidget *editor = editCell("ACTDATE");
            ASSERT_NE(editor, nullptr);
            auto *line = qobject_cast<QLineEdit *>(editor);
            EXPECT_EQ(line ? line->text() : QString(), l.march5);
            QTest::keyClick(editor, Qt::Key_Escape);
            typeInCell("ACTDATE", typed);
            QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
            EXPECT_EQ(saved(), typed == l.march5 ? "2026-03-05" : "2026-11-03") << typed;
        }
        EXPECT_EQ(grid()->model()->index(gridRow("ACTDATE"), 0).data().toString(), l.november3);
    }
}

// A date typed into a field of its own form (the sample's Active Date,
// "MM/dd/yyyy") in each locale, its year in four digits or two: saved as the
// date in the field's order or refused by the field's name, in both views,
// as the create-task grid's cell reads it.
TEST_P(MaintenanceFlow, ADateTypedIntoAFieldOfItsOwnFormIsReadInItsOrderOrRefusedByName)
{
    open();
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const auto saved = [this] { return dateText(parcelValue(kPlainPin, "ACTDATE")).left(10); };
    const auto expect = [&](const FieldDateTyping::Typed &t) {
        if (t.date.isValid()) {
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
            EXPECT_EQ(saved(), t.date.toString(Qt::ISODate));
        } else {
            EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
                      QStringList{FieldDateTyping::Refusal});
            EXPECT_EQ(saved(), "2001-05-01");
        }
    };
    for (const bool gridView : {false, true}) {
        if (gridView)
            showGridView();
        for (const char *locale : FieldDateTyping::Locales) {
            QLocale::setDefault(QLocale(locale));
            for (const FieldDateTyping::Typed &t : FieldDateTyping::ActiveDate) {
                SCOPED_TRACE(std::string(gridView ? "grid view, " : "controls view, ") + locale + " " +
                             t.keys);
                // A date none of the typed ones is.
                storeActiveDate("2001-05-01");
                prompter.clear();
                if (gridView) {
                    typeInCell("ACTDATE", t.keys);
                    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
                } else {
                    typeInControl("ACTDATE", t.keys);
                    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
                }
                expect(t);
            }
        }
    }
}

// A date before 1950 in a field of two-digit years, which "06/15/49" would
// name a century later: both views show it in the field's order with its
// year written whole, in every locale, and that text typed back is saved as
// the date stored.
TEST_P(MaintenanceFlow, ADateItsFieldsTwoDigitYearCannotNameShowsWithItsYearWholeAndIsSavedBack)
{
    formatField("ACTDATE", {{"dateFormat", "MM/dd/yy"}});
    open();
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const char *const locales[] = {"C", "fr_FR"};
    for (const char *locale : locales) {
        SCOPED_TRACE(std::string("controls view, ") + locale);
        QLocale::setDefault(QLocale(locale));
        storeActiveDate("1949-06-15");
        QLineEdit *day = nullptr;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == "ACTDATE")
                day = edit;
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->text(), "06/15/1949");
        typeInControl("ACTDATE", day->text());
        QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
        EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "1949-06-15 00:00:00");
    }
    showGridView();
    for (const char *locale : locales) {
        SCOPED_TRACE(std::string("grid view, ") + locale);
        QLocale::setDefault(QLocale(locale));
        storeActiveDate("1949-06-15");
        EXPECT_EQ(grid()->model()->index(gridRow("ACTDATE"), 0).data().toString(), "06/15/1949");
        typeInCell("ACTDATE", "06/15/1949");
        QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
        EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "1949-06-15 00:00:00");
    }
}

// A field of two-digit years holds the leap day of 2000: shown "02/29/00" in
// both views, and that text typed back is saved as 2000-02-29.
TEST_P(MaintenanceFlow, TheLeapDayOf2000InAFieldOfTwoDigitYearsIsShownAndSavedBack)
{
    formatField("ACTDATE", {{"dateFormat", "MM/dd/yy"}});
    open();
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") +
                       " SET \"ACTDATE\"='2000-02-29 00:00:00' WHERE \"PIN\"='" + kPlainPin + "'"));
    selectParcel(kPlainPin);
    QLineEdit *day = typeInControl("ACTDATE", "02/28/00");
    ASSERT_NE(day, nullptr);
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2000-02-28 00:00:00");
    typeInControl("ACTDATE", "02/29/00");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2000-02-29 00:00:00");
    EXPECT_EQ(day->text(), "02/29/00");
    showGridView();
    EXPECT_EQ(grid()->model()->index(gridRow("ACTDATE"), 0).data().toString(), "02/29/00");
    typeInCell("ACTDATE", "02/28/00");
    typeInCell("ACTDATE", "02/29/00");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList());
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2000-02-29 00:00:00");
}

TEST_P(MaintenanceFlow, ControlsViewSavesExactlyTheChangedColumns)
{
    open();
    selectParcel(kPlainPin);
    TabControl *tabs = window->Pages().tabPlugIns();
    ASSERT_EQ(tabs->TabKey(tabs->CurrTab()), "MaintenanceControlsTab");
    QPushButton *save = control<QPushButton>("cmdMaintSave1");
    EXPECT_FALSE(save->isEnabled());
    const auto before = dump();
    typeInControl("OLD", QString::fromUtf8("O'Brien Åsa"));
    EXPECT_TRUE(save->isEnabled());
    typeInControl("TOTACRES", "12.5");
    typeInControl("ACTDATE", "12/31/2024");
    // The Integration tool on: the plug-ins hear of the edit.
    window->abrMain().Tool("btnIntegration")->setChecked(true);
    QTest::mouseClick(save, Qt::LeftButton);
    expectSaved(before, kPlainPin);
    QLineEdit *old = nullptr;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        if (edit->property("DataField").toString() == "OLD")
            old = edit;
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->text(), QString::fromUtf8("O'Brien Åsa"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(events, QStringList{QString::number(sample->ParcelId(kPlainPin)) + ",-1,2"});
}

TEST_P(MaintenanceFlow, NotEditableMapLeavesTheMappedFieldOutAndSendsNoUpdate)
{
    open();
    harness->Map().editing = false;
    selectParcel(kLinkedPin);
    const QVariant acres = parcelValue(kLinkedPin, "TOTACRES");
    typeInControl("OLD", "X-1");
    typeInControl("TOTACRES", "12.5");
    prompter.planYesNo(true);
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::YesNo);
    EXPECT_EQ(prompter.shown()[0].caption, "Confirm Update");
    EXPECT_EQ(
        prompter.shown()[0].text,
        "Some of the fields being edited are linked to the map and will not be saved because " + kTitle +
            " is either not connected to " + kTitle +
            " Listener OR the parcel layers are not editable.\r\nDo you want to continue saving the fields "
            "not linked to the map?");
    EXPECT_EQ(parcelValue(kLinkedPin, "OLD").toString(), "X-1");
    EXPECT_EQ(parcelValue(kLinkedPin, "TOTACRES"), acres);
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE"}));

    // Only the mapped field changed: a message, and nothing written.
    prompter.clear();
    harness->ClearLog();
    const auto before = dump();
    typeInControl("TOTACRES", "12.5");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::Message);
    EXPECT_EQ(prompter.shown()[0].text,
              "All of the fields being edited are linked to the map and will not be saved because " + kTitle +
                  " is either not connected to " + kTitle +
                  " Listener OR the parcel layers are not editable.");
    EXPECT_TRUE(changes(before, dump()).isEmpty());
    EXPECT_EQ(harness.Heard(), QStringList{"VERIFYEDITSTATE"});
}

TEST_P(MaintenanceFlow, EditableMapWritesBothAndSendsUpdate)
{
    open();
    harness->Map().editing = true;
    selectParcel(kLinkedPin);
    typeInControl("OLD", "X-2");
    typeInControl("TOTACRES", "12.5");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(parcelValue(kLinkedPin, "OLD").toString(), "X-2");
    EXPECT_DOUBLE_EQ(parcelValue(kLinkedPin, "TOTACRES").toDouble(), 12.5);
    ASSERT_TRUE(harness.WaitForLog(2));
    EXPECT_EQ(harness.Heard(), (QStringList{"LOCATE|mark", "VERIFYEDITSTATE",
                                            "UPDATE|" + QString::number(sample->ParcelId(kLinkedPin))}));
}

TEST_P(MaintenanceFlow, RefusedSaveIsReportedAndKeepsTheEdits)
{
    QSqlQuery q(sample->Database());
    if (GetParam() == SampleProject::Backend::PostgreSQL) {
        ASSERT_TRUE(q.exec("CREATE FUNCTION " + sample->Schema() +
                           ".refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'parcel locked'; END $$ "
                           "LANGUAGE plpgsql"))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("CREATE TRIGGER refuse BEFORE UPDATE ON " + quotedTable("PARCELS") +
                           " FOR EACH ROW EXECUTE FUNCTION " + sample->Schema() + ".refuse()"))
            << q.lastError().text().toStdString();
    } else {
        ASSERT_TRUE(q.exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"PARCELS\" BEGIN "
                           "SELECT RAISE(ABORT, 'parcel locked'); END"))
            << q.lastError().text().toStdString();
    }
    open();
    selectParcel(kPlainPin);
    const auto before = dump();
    QLineEdit *old = typeInControl("OLD", "refused");
    QPushButton *save = control<QPushButton>("cmdMaintSave1");
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(prompter.shown()[0].text.contains("parcel locked"))
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.shown()[0].text.contains("frmStart.cmdMaintSave_Click"));
    EXPECT_TRUE(changes(before, dump()).isEmpty());
    EXPECT_EQ(old->text(), "refused");
    EXPECT_TRUE(save->isEnabled());
}

// A rule of the register that keeps the parcel's row as it was whenever its
// Old Number would change (the database says a row changed, or none): the
// save in either view tells which field the register kept, writes nothing
// and keeps the edit on the page. A rule that writes the Document in
// capitals takes the save: the rule's value is stored, and nothing is said.
TEST_P(MaintenanceFlow, AValueARuleOfTheRegisterKeepsIsToldAndOneItChangesIsSaved)
{
    ASSERT_EQ(RegisterRules::Add(*sample, "PARCELS", "OLD", RegisterRules::Rule::KeepRow), QString());
    ASSERT_EQ(RegisterRules::Add(*sample, "PARCELS", "DOCUMENT", RegisterRules::Rule::Capitals), QString());
    open();
    selectParcel(kPlainPin);
    QList<RegisterWrite> heard;
    QObject::connect(state.registerWrites.get(), &RegisterWrites::Written,
                     [&heard](const RegisterWrite &write) { heard << write; });
    const QString old = parcelValue(kPlainPin, "OLD").toString();
    const auto before = dump();
    QLineEdit *typed = typeInControl("OLD", "M-17");
    QPushButton *save = control<QPushButton>("cmdMaintSave1");
    QTest::mouseClick(save, Qt::LeftButton);
    const auto keptTold = [&](const char *view) {
        SCOPED_TRACE(view);
        ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(prompter.shown()[0].kind, ScriptedPrompter::Kind::Message);
        EXPECT_EQ(prompter.shown()[0].text,
                  "A rule of the register kept this parcel as it was: the change was not taken. Nothing was "
                  "saved.\r\nOld Number is still \"" +
                      old + "\", not \"M-17\".");
        EXPECT_TRUE(changes(before, dump()).isEmpty());
        prompter.clear();
    };
    keptTold("controls view");
    EXPECT_EQ(typed->text(), "M-17");
    EXPECT_TRUE(save->isEnabled());

    showGridView();
    ASSERT_FALSE(HasFatalFailure());
    typeInCell("OLD", "M-17");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    keptTold("grid view");
    EXPECT_EQ(grid()->model()->index(gridRow("OLD"), 0).data().toString(), "M-17");
    EXPECT_TRUE(heard.isEmpty()) << "a save not taken is not announced";

    typeInCell("OLD", old);
    typeInCell("DOCUMENT", "bk 12 pg 7");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(parcelValue(kPlainPin, "DOCUMENT").toString(), "BK 12 PG 7");
    EXPECT_EQ(parcelValue(kPlainPin, "OLD").toString(), old);
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.last().parcels, QSet<long>{long(sample->ParcelId(kPlainPin))});
}

TEST_P(MaintenanceFlow, AValueItsColumnCannotHoldIsRefusedInBothViews)
{
    open();
    selectParcel(kPlainPin);
    const auto before = dump();
    // The controls view keeps the typed values and refuses the save.
    QLineEdit *acres = typeInControl("TOTACRES", "12345678");
    typeInControl("OLD", "kept");
    QPushButton *save = control<QPushButton>("cmdMaintSave1");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{"Acres takes at most 7 digits before the decimal point."});
    EXPECT_TRUE(changes(before, dump()).isEmpty());
    EXPECT_EQ(acres->text(), "12345678");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(harness.Heard().isEmpty()) << "refused before the map is asked";

    // The grid view refuses the cell as it is left.
    prompter.clear();
    showGridView();
    const QString shown = gridModel().CellValue(gridRow("TOTACRES")).toString();
    typeInCell("TOTACRES", "12345678");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{"Acres takes at most 7 digits before the decimal point."});
    EXPECT_EQ(gridModel().CellValue(gridRow("TOTACRES")).toString(), shown);
    EXPECT_FALSE(gridModel().Edited(gridRow("TOTACRES")));
    EXPECT_TRUE(changes(before, dump()).isEmpty());
}

TEST_P(MaintenanceFlow, ABoundedNumberAndDateAreRefusedInBothViews)
{
    formatField("TOTACRES", {{"minValue", 0}, {"maxValue", 10}});
    formatField("ACTDATE", {{"minDate", "2000-01-01"}, {"maxDate", "2030-12-31"}});
    open();
    selectParcel(kPlainPin);
    const QString acresRefused = "Acres must be between 0 and 10.";
    // The bounds named as the field's input reads a date, in its own form.
    const QString dateRefused = "Active Date must be a date between 01/01/2000 and 12/31/2030.";
    const auto before = dump();
    // The controls view refuses the save and keeps what the clerk typed.
    QLineEdit *acres = typeInControl("TOTACRES", "12.5");
    QLineEdit *day = typeInControl("ACTDATE", "01/01/2031");
    QPushButton *save = control<QPushButton>("cmdMaintSave1");
    QTest::mouseClick(save, Qt::LeftButton);
    // Collected as the page lists its inputs: dates before numbers.
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{dateRefused + "\r\n" + acresRefused});
    EXPECT_TRUE(changes(before, dump()).isEmpty());
    EXPECT_EQ(acres->text(), "12.5");
    EXPECT_EQ(day->text(), "01/01/2031");
    EXPECT_TRUE(save->isEnabled());
    // The bounds themselves are taken.
    prompter.clear();
    typeInControl("TOTACRES", "10");
    typeInControl("ACTDATE", "12/31/2030");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_DOUBLE_EQ(parcelValue(kPlainPin, "TOTACRES").toDouble(), 10);
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2030-12-31 00:00:00");

    // The grid view refuses each cell as it is left.
    showGridView();
    typeInCell("TOTACRES", "-1");
    typeInCell("ACTDATE", "12/31/1999");
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), (QStringList{acresRefused, dateRefused}));
    EXPECT_FALSE(gridModel().Edited(gridRow("TOTACRES")));
    EXPECT_FALSE(gridModel().Edited(gridRow("ACTDATE")));
    EXPECT_DOUBLE_EQ(gridModel().CellValue(gridRow("TOTACRES")).toDouble(), 10);
}

// A date field bounded in its own form ("dd.MM.yyyy"), under a day-first
// locale: both views refuse the days before and after its bounds by name,
// as the create-task grid's cell does, and save the bounds themselves.
TEST_P(MaintenanceFlow, ADateFieldBoundedInItsOwnFormIsHeldInBothViews)
{
    formatField("ACTDATE",
                {{"dateFormat", "dd.MM.yyyy"}, {"minDate", "01.01.2000"}, {"maxDate", "31.12.2030"}});
    QLocale::setDefault(QLocale("fr_FR"));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    open();
    selectParcel(kPlainPin);
    window->abrMain().Tool("btnIntegration")->setChecked(false);
    const QString refused = "Active Date must be a date between 01.01.2000 and 31.12.2030.";
    const auto before = dump();
    QPushButton *save = control<QPushButton>("cmdMaintSave1");
    for (const char *typed : {"31.12.1999", "01.01.2031"}) {
        prompter.clear();
        typeInControl("ACTDATE", typed);
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList{refused}) << typed;
        EXPECT_TRUE(changes(before, dump()).isEmpty()) << typed;
    }
    prompter.clear();
    typeInControl("ACTDATE", "01.01.2000");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2000-01-01 00:00:00");

    showGridView();
    for (const char *typed : {"31.12.1999", "01.01.2031"}) {
        prompter.clear();
        typeInCell("ACTDATE", typed);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList{refused}) << typed;
        EXPECT_FALSE(gridModel().Edited(gridRow("ACTDATE"))) << typed;
    }
    prompter.clear();
    typeInCell("ACTDATE", "31.12.2030");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(dateText(parcelValue(kPlainPin, "ACTDATE")), "2030-12-31 00:00:00");
}

TEST_P(MaintenanceFlow, AStoredNumberOutsideTheBoundsShowsAsStoredAndOutlivesEveryOtherEdit)
{
    formatField("TOTACRES", {{"minValue", 0}, {"maxValue", 10}});
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"TOTACRES\"=1234.125 WHERE \"PIN\"='" +
                       kPlainPin + "'"))
        << q.lastError().text().toStdString();
    open();
    selectParcel(kPlainPin);
    NumberInput *acres = nullptr;
    for (auto *number : window->findChildren<NumberInput *>())
        if (number->property("DataField").toString() == "TOTACRES")
            acres = number;
    ASSERT_NE(acres, nullptr);
    EXPECT_EQ(acres->text(), "1234.125");
    // Keys that cancel out, then a save of another field: the number stays.
    acres->setFocus();
    QTest::keyClick(acres, Qt::Key_End);
    QTest::keyClicks(acres, "5");
    QTest::keyClick(acres, Qt::Key_Backspace);
    typeInControl("OLD", "controls");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(parcelValue(kPlainPin, "OLD").toString(), "controls");
    EXPECT_DOUBLE_EQ(parcelValue(kPlainPin, "TOTACRES").toDouble(), 1234.125);
    EXPECT_EQ(acres->Value().toString(), "1234.125");

    // The grid: its cell and its editor show it; the same keys there and a
    // save of another field leave it.
    showGridView();
    const QModelIndex cell = grid()->model()->index(gridRow("TOTACRES"), 0);
    EXPECT_EQ(cell.data().toString(), "1234.125");
    auto *editor = qobject_cast<QLineEdit *>(editCell("TOTACRES"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1234.125");
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Backspace);
    const QPointer<QWidget> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&open] { return !open; }, HangGuardMs));
    typeInCell("OLD", "grid");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(parcelValue(kPlainPin, "OLD").toString(), "grid");
    EXPECT_DOUBLE_EQ(parcelValue(kPlainPin, "TOTACRES").toDouble(), 1234.125);
    EXPECT_EQ(cell.data().toString(), "1234.125");
}

TEST_P(MaintenanceFlow, ANumberShowsInItsFormatAtRestAndPlainWhileEditedInBothViews)
{
    // The clerk's locale is German: the number still shows in the one form
    // the input reads, a point before the decimals.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    formatField("DOCUMENT", {{"controlKind", 2}, {"numberFormat", "$#,##0.00"}});
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"DOCUMENT\"='1234.5' WHERE \"PIN\"='" +
                       kPlainPin + "'"))
        << q.lastError().text().toStdString();
    open();
    selectParcel(kPlainPin);
    QLineEdit *document = nullptr;
    for (auto *number : window->findChildren<NumberInput *>())
        if (number->property("DataField").toString() == "DOCUMENT")
            document = number;
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text(), "$1,234.50");
    document->setFocus();
    EXPECT_EQ(document->text(), "1234.50");
    typeInControl("DOCUMENT", "98765.4");
    document->clearFocus();
    EXPECT_EQ(document->text(), "$98,765.40");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(parcelValue(kPlainPin, "DOCUMENT").toDouble(), 98765.4);
    EXPECT_EQ(document->text(), "$98,765.40");

    showGridView();
    const QModelIndex cell = grid()->model()->index(gridRow("DOCUMENT"), 0);
    EXPECT_EQ(cell.data().toString(), "$98,765.40");
    auto *editor = qobject_cast<QLineEdit *>(editCell("DOCUMENT"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "98765.40");
    QTest::keyClick(editor, Qt::Key_Escape);
    typeInCell("DOCUMENT", "1000");
    EXPECT_EQ(cell.data().toString(), "$1,000.00");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(parcelValue(kPlainPin, "DOCUMENT").toDouble(), 1000);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(MaintenanceFlow, BindingFollowsTheCurrentParcelAndLocksTheLinkedPin)
{
    open();
    selectParcel(kLinkedPin);
    QLineEdit *pin = nullptr;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        if (edit->property("DataField").toString() == "PIN")
            pin = edit;
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->text(), kLinkedPin);
    EXPECT_FALSE(pin->isEnabled());
    selectParcel(kPlainPin);
    EXPECT_EQ(pin->text(), kPlainPin);
    EXPECT_TRUE(pin->isEnabled());
    // The binding itself enables no save button.
    EXPECT_FALSE(control<QPushButton>("cmdMaintSave1")->isEnabled());
    showGridView();
    EXPECT_EQ(gridModel().CellValue(gridRow("PIN")).toString(), kPlainPin);
}

TEST_P(MaintenanceFlow, ColumnChooserHidesAColumnAndTheLayoutIsSavedAtShutDown)
{
    open();
    selectParcel(kPlainPin);
    showGridView();
    prompter.planDialog([](QDialog *dialog) {
        auto *chooser = static_cast<frmFieldSelector *>(dialog);
        QTreeWidget *list = chooser->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == "OLD")
                list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    const QModelIndex cell = grid()->model()->index(0, 0);
    const QPoint at = grid()->visualRect(cell).center();
    QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(grid()->verticalHeader()->isSectionHidden(gridRow("OLD")));
    // Shut-down keeps the layout under the project's name.
    closeWindow();
    GridLayoutFile file(state.localFiles ? state.localFiles->MaintenanceGridLayoutFile()
                                         : LocalFiles(home.path()).MaintenanceGridLayoutFile());
    file.Load();
    const int stored = file.IndexOf("Sample County");
    ASSERT_GE(stored, 0);
    bool seen = false;
    for (const QJsonValue &v : file.Layout(stored).value("columns").toArray())
        if (v.toObject().value("name").toString() == "OLD") {
            EXPECT_FALSE(v.toObject().value("visible").toBool());
            seen = true;
        }
    EXPECT_TRUE(seen);
}

TEST_P(MaintenanceFlow, AMaskedFieldIsShownThroughItsMaskAndSavedWithoutItsPunctuation)
{
    // The document number as a phone-like masked field; one parcel holds a
    // number, the other none.
    maskField("DOCUMENT", "(999) 999-9999");
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"DOCUMENT\"=CASE WHEN \"PIN\"='" +
                       kPlainPin + "' THEN '5551234567' END" + " WHERE \"PIN\" IN ('" + kPlainPin + "','" +
                       kLinkedPin + "')"))
        << q.lastError().text().toStdString();
    open();
    selectParcel(kPlainPin);
    auto *document = qobject_cast<QLineEdit *>(window->findChild<QWidget *>("DynamicMask1"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->displayText(), "(555) 123-4567");
    // The last digit changed, as a clerk types it.
    document->setFocus();
    QTest::keyClick(document, Qt::Key_End);
    QTest::keyClick(document, Qt::Key_Backspace);
    QTest::keyClicks(document, "8");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_EQ(parcelValue(kPlainPin, "DOCUMENT").toString(), "5551234568");

    // A Null field shows "<Null>", not the mask's blanks; typed into and
    // rubbed out it stays Null.
    selectParcel(kLinkedPin);
    EXPECT_EQ(document->displayText(), "");
    EXPECT_EQ(document->placeholderText(), "<Null>");
    document->setFocus();
    QTest::keyClick(document, Qt::Key_Home);
    QTest::keyClicks(document, "5");
    QTest::keyClick(document, Qt::Key_Backspace);
    document->clearFocus();
    EXPECT_EQ(document->displayText(), "");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_TRUE(parcelValue(kLinkedPin, "DOCUMENT").isNull())
        << parcelValue(kLinkedPin, "DOCUMENT").toString().toStdString();

    // The grid view shows the cell through the mask and stores what was typed.
    selectParcel(kPlainPin);
    showGridView();
    const QModelIndex cell = grid()->model()->index(gridRow("DOCUMENT"), 0);
    EXPECT_EQ(cell.data().toString(), "(555) 123-4568");
    typeInCell("DOCUMENT", "5559876543");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_EQ(parcelValue(kPlainPin, "DOCUMENT").toString(), "5559876543");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A place of the mask left blank before the places typed keeps its place:
// the value is shown again as it was typed, in both views.
TEST_P(MaintenanceFlow, AMaskedValueWithAPlaceLeftBlankIsShownAgainAsTyped)
{
    maskField("DOCUMENT", "(999) 999-9999");
    open();
    selectParcel(kPlainPin);
    auto *document = qobject_cast<QLineEdit *>(window->findChild<QWidget *>("DynamicMask1"));
    ASSERT_NE(document, nullptr);
    // The area code left blank, as a clerk types it.
    document->setFocus();
    QTest::keyClick(document, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(document, Qt::Key_Delete);
    QTest::keyClick(document, Qt::Key_Home);
    QTest::keyClicks(document, "   5551234");
    EXPECT_EQ(document->displayText(), "(   ) 555-1234");
    QTest::mouseClick(control<QPushButton>("cmdMaintSave1"), Qt::LeftButton);
    EXPECT_EQ(parcelValue(kPlainPin, "DOCUMENT").toString(), "   5551234");
    selectParcel(kLinkedPin);
    selectParcel(kPlainPin);
    EXPECT_EQ(document->displayText(), "(   ) 555-1234");
    showGridView();
    EXPECT_EQ(grid()->model()->index(gridRow("DOCUMENT"), 0).data().toString(), "(   ) 555-1234");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(MaintenanceFlow, EnterMovesTheGridOnAsTabDoes)
{
    open();
    selectParcel(kPlainPin);
    showGridView();
    // Where Tab goes from the Old Number cell.
    const QModelIndex old = grid()->model()->index(gridRow("OLD"), 0);
    grid()->setFocus();
    grid()->setCurrentIndex(old);
    QTest::keyClick(grid(), Qt::Key_Tab);
    const QModelIndex next = grid()->currentIndex();
    ASSERT_NE(next, old);
    // Enter on the cell at rest goes there too.
    grid()->setCurrentIndex(old);
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(grid()->currentIndex(), next);
    // The arrow keys wrap at the ends of a row as Tab and Shift+Tab go.
    grid()->setCurrentIndex(old);
    QTest::keyClick(grid(), Qt::Key_Right);
    EXPECT_EQ(grid()->currentIndex(), next);
    QTest::keyClick(grid(), Qt::Key_Left);
    EXPECT_EQ(grid()->currentIndex(), old);
    // Enter in the cell's editor ends the edit and goes on, opening nothing.
    typeInCell("OLD", "moved on");
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid()->currentIndex() == next; }, HangGuardMs));
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_EQ(gridModel().CellValue(gridRow("OLD")).toString(), "moved on");
}

TEST_P(MaintenanceFlow, TabEnterTheArrowsAndClicksPassTheLockedRowsBy)
{
    open();
    // The rows shown locked: the fields that may not be edited, and on a
    // linked parcel its number too.
    const struct {
        QString pin;
        QStringList locked;
    } parcels[] = {
        {kPlainPin, {"ACTIVE", "MODDATE", "STATUS"}},
        {kLinkedPin, {"ACTIVE", "MODDATE", "PIN", "STATUS"}},
    };
    for (const auto &parcel : parcels) {
        selectParcel(parcel.pin);
        TabControl *tabs = window->Pages().tabPlugIns();
        if (tabs->TabKey(tabs->CurrTab()) != "MaintenanceGridTab")
            showGridView();
        ASSERT_FALSE(HasFatalFailure());
        const QHeaderView *rows = grid()->verticalHeader();
        QStringList locked;
        QSet<int> open;
        int first = -1;
        for (int visual = 0; visual < rows->count(); ++visual) {
            const int r = rows->logicalIndex(visual);
            if (rows->isSectionHidden(r))
                continue;
            if (gridModel().Columns()[r].locked) {
                locked << gridModel().Columns()[r].dataField;
            } else {
                open << r;
                first = first < 0 ? r : first;
            }
        }
        locked.sort();
        ASSERT_EQ(locked, parcel.locked) << parcel.pin.toStdString();
        // Each key walks every open row and no locked one.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Down}) {
            grid()->setFocus();
            grid()->setCurrentIndex(grid()->model()->index(first, 0));
            QSet<int> reached{grid()->currentIndex().row()};
            for (int i = 0; i < rows->count() + 2; ++i) {
                QTest::keyClick(grid(), key);
                reached << grid()->currentIndex().row();
            }
            EXPECT_EQ(reached, open) << parcel.pin.toStdString() << " key " << key;
        }
        // A click or a double click on a locked row leaves the cursor where
        // it was and opens no editor.
        const QModelIndex before = grid()->model()->index(first, 0);
        grid()->setCurrentIndex(before);
        for (const QString &field : parcel.locked) {
            const QModelIndex cell = grid()->model()->index(gridRow(field), 0);
            grid()->scrollTo(cell);
            const QPoint at = grid()->visualRect(cell).center();
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(grid()->currentIndex(), before) << field.toStdString();
            EXPECT_EQ(openEditor(), nullptr) << field.toStdString();
        }
    }
}

TEST_P(MaintenanceFlow, TheFirstOpeningShowsOnlyRowsTheColumnChooserCanHide)
{
    open();
    selectParcel(kPlainPin);
    showGridView();
    QStringList shown;
    for (int r = 0; r < gridModel().Columns().size(); ++r)
        if (!grid()->verticalHeader()->isSectionHidden(r))
            shown << gridModel().Columns()[r].dataField;
    EXPECT_FALSE(shown.contains("PARENTID"));
    EXPECT_FALSE(shown.contains("PARENTPIN"));
    // Every row shown is a ticked entry of the chooser, and nothing else is.
    QStringList ticked;
    prompter.planDialog([&ticked](QDialog *dialog) {
        QTreeWidget *list = static_cast<frmFieldSelector *>(dialog)->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                ticked << list->topLevelItem(i)->text(1);
        return int(QDialog::Rejected);
    });
    const QPoint at = grid()->visualRect(grid()->model()->index(gridRow("OLD"), 0)).center();
    QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {}, at);
    shown.sort();
    ticked.sort();
    EXPECT_EQ(ticked, shown);
}

TEST_P(MaintenanceFlow, EscapeTakesBackAValueListChoiceAndTheSaveTellsTheMapNothing)
{
    // The linked parcel is a tract on the map.
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") + " SET \"ESRIPARCELTYPE\"=8 WHERE \"PIN\"='" +
                       kLinkedPin + "'"))
        << q.lastError().text().toStdString();
    open();
    harness->Map().editing = true;
    selectParcel(kLinkedPin);
    showGridView();
    const int row = gridRow("ESRIPARCELTYPE");
    const QModelIndex cell = grid()->model()->index(row, 0);
    ASSERT_EQ(cell.data().toString(), "Tract");
    // Keys as a clerk types them: each to the editor once one is open.
    const auto type = [this](const QString &keys, Qt::Key end) {
        for (const QChar c : keys) {
            QWidget *at = openEditor();
            QTest::keyClick(at ? at : grid(), c.toLatin1());
        }
        QWidget *at = openEditor();
        QTest::keyClick(at ? at : grid(), end);
        EXPECT_TRUE(QTest::qWaitFor([this] { return openEditor() == nullptr; }, HangGuardMs));
    };
    grid()->scrollTo(cell);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell).center());
    type("Lot", Qt::Key_Escape);
    EXPECT_EQ(cell.data().toString(), "Tract");
    EXPECT_FALSE(gridModel().Edited(row));
    typeInCell("OLD", "X-3");
    const auto before = dump();
    QTest::mouseClick(control<QPushButton>("cmdMaintSave0"), Qt::LeftButton);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(parcelValue(kLinkedPin, "OLD").toString(), "X-3");
    EXPECT_EQ(parcelValue(kLinkedPin, "ESRIPARCELTYPE").toString(), "8");
    QStringList changed = changes(before, dump());
    changed.sort();
    const QString id = "ID=" + QString::number(sample->ParcelId(kLinkedPin));
    EXPECT_EQ(changed, (QStringList{"PARCELS.MODDATE@" + id, "PARCELS.OLD@" + id}));
    for (const QString &sent : harness.Heard())
        EXPECT_FALSE(sent.startsWith("UPDATE")) << sent.toStdString();
    // Typed and taken with Enter, the choice is the cell's.
    grid()->scrollTo(cell);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell).center());
    type("Lot", Qt::Key_Return);
    EXPECT_EQ(cell.data().toString(), "Lot");
    EXPECT_TRUE(gridModel().Edited(row));
}

// A field with a date form of its own ("MM/dd/yyyy", the sample's Active
// Date) shown in the parcel grid (a column the office adds) shows a date in
// that form there too, in every locale, as its input beside shows it; that
// text typed into the grid's filter row finds the parcel's row (and ISO
// does too), never another day's.
TEST_P(MaintenanceFlow, AFieldsOwnDateFormShowsInTheParcelGridAndItsFilterReadsIt)
{
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(
        q.exec("UPDATE " + quotedTable("Setup") +
               " SET \"VBVariableValue\"='SUBNAME|ACTDATE' WHERE \"VBVariableName\"='EXTRATABLECOLUMNS'"))
        << q.lastError().text().toStdString();
    open();
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    ASSERT_TRUE(q.exec("UPDATE " + quotedTable("PARCELS") +
                       " SET \"ACTDATE\"='2026-03-05 00:00:00' WHERE \"PIN\"='" + kPlainPin + "'"))
        << q.lastError().text().toStdString();
    int column = -1;
    for (int c = 0; c < dgCards->model()->columnCount(); ++c)
        if (dgCards->model()->headerData(c, Qt::Horizontal, GridFilterProxy::DataFieldRole).toString() ==
            "ACTDATE")
            column = c;
    ASSERT_GE(column, 0);
    window->abrMain().Tool("btnFilterBar")->trigger();
    auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
    ASSERT_NE(header, nullptr);
    for (const char *locale : {"C", "de_DE", "fr_FR", "es_ES"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(locale));
        selectParcel(kLinkedPin);
        selectParcel(kPlainPin);
        QLineEdit *day = nullptr;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == "ACTDATE")
                day = edit;
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->text(), "03/05/2026");
        const int row = dgCards->currentIndex().row();
        EXPECT_EQ(dgCards->model()->index(row, column).data().toString(), day->text());
        // The box's text, then the date in ISO, as filters.
        for (const QString &typed : {day->text(), QString("2026-03-05")}) {
            QLineEdit *filter = header->Editor(column);
            ASSERT_NE(filter, nullptr);
            QTest::mouseClick(filter, Qt::LeftButton);
            filter->selectAll();
            QTest::keyClicks(filter, typed);
            QStringList pins;
            for (int r = 0; r < dgCards->model()->rowCount(); ++r)
                pins << pinAt(r);
            EXPECT_TRUE(pins.contains(kPlainPin)) << typed.toStdString();
            for (int r = 0; r < dgCards->model()->rowCount(); ++r)
                EXPECT_EQ(dgCards->model()->index(r, column).data().toString(), day->text())
                    << typed.toStdString();
            filter->selectAll();
            QTest::keyClick(filter, Qt::Key_Delete);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MaintenanceFlow,
                         ::testing::Values(SampleProject::Backend::SQLite,
                                           SampleProject::Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleProject::Backend::SQLite ? std::string("SQLite")
                                                                                 : std::string("PostgreSQL");
                         });

} // namespace
