// Both maintenance views over the sample project: a masked field reads and
// writes every character its mask takes, in the controls view's masked input
// and the grid's cell editor, through the register and back; a stored date
// outside the field's bounds shows as stored and stays so when another field
// is saved, the bounds holding for what is typed.

#include "AnnouncingPeers.h"
#include "SampleProject.h"
#include "SaveSteps.h"
#include "ScriptedPrompter.h"
#include "base/state/ProgramState.h"
#include "maintenance/DateInput.h"
#include "maintenance/MaintenanceControlsView.h"
#include "maintenance/MaintenanceGridModel.h"
#include "maintenance/MaintenanceGridView.h"
#include "maintenance/MaintenanceSave.h"
#include "maintenance/MaskInput.h"
#include "maintenance/ParcelRowReader.h"
#include "platform/fields/EditMask.h"
#include "platform/fields/FieldDefinitions.h"

#include <QAbstractItemDelegate>
#include <QLocale>
#include <QScopeGuard>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MaintenanceStoredValuesTest : public ::testing::TestWithParam<SampleBackend> {
protected:
    void SetUp() override
    {
        sample = SampleProject::Create(GetParam());
        if (sample->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->OpenAsCurrentProject(state, prompter, home.path());
        SaveSteps::UseSampleParcels(state, *sample);
        document = add("DOCUMENT", FieldDefinition::Text, FieldFormat::ControlMaskedText);
        document->setAllowsNull(false);
        actDate = add("ACTDATE", FieldDefinition::DateTime, FieldFormat::ControlDate);
        actDate->Format().setDateFormat("yyyy-MM-dd");
        actDate->Format().setMinDate("2000-01-01");
        actDate->Format().setMaxDate("2030-12-31");
        remarks = add("REMARKS", FieldDefinition::Text, FieldFormat::ControlText);
        id = sample->ParcelId("0104001005000");
    }

    FieldDefinitionPtr add(const QString &column, int kind, int control)
    {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(column);
        f->setCaption(column);
        f->setDataKind(kind);
        f->setAllowsNull(true);
        f->Format().setControlKind(control);
        state.parcelFields->Add(f);
        return f;
    }
    // The views made after the fields are set.
    void build()
    {
        controls = std::make_unique<MaintenanceControlsView>(state, container, controlsSave);
        controls->BuildMaintenanceControls(state.parcelFields.get(), nullptr);
        grid = std::make_unique<MaintenanceGridView>(state, table, gridSave);
        grid->BuildMaintenanceGrid(state.parcelFields.get());
    }
    QString parcels() const { return "\"" + sample->Table("PARCELS").replace(".", "\".\"") + "\""; }
    void store(const QString &column, const QString &literal)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE " + parcels() + " SET \"" + column + "\"=" + literal +
                           " WHERE \"ID\"=" + QString::number(id)))
            << q.lastError().text().toStdString();
    }
    QVariant stored(const QString &column) const
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(
            q.exec("SELECT \"" + column + "\" FROM " + parcels() + " WHERE \"ID\"=" + QString::number(id)));
        return q.next() ? q.value(0) : QVariant();
    }
    ParcelRead bindControls()
    {
        ParcelRead read = ParcelRowReader::Read(state, id);
        controls->BindMaintenanceControls(read.values, false);
        return read;
    }
    // The grid bound to the parcel read afresh, and its cell of the column.
    QModelIndex bindGrid(const QString &column, ParcelRead &read)
    {
        read = ParcelRowReader::Read(state, id);
        grid->BindMaintenanceGrid(read.values, false);
        return cellOf(column);
    }
    QModelIndex cellOf(const QString &column) const
    {
        for (int i = 0; i < grid->Model().Columns().size(); ++i)
            if (grid->Model().Columns().at(i).dataField == column)
                return grid->Model().index(i, 0);
        return {};
    }
    // The grid's cell editor of the cell, holding its value.
    std::unique_ptr<QWidget> cellEditor(const QModelIndex &cell)
    {
        QAbstractItemDelegate *delegate = table.itemDelegateForIndex(cell);
        std::unique_ptr<QWidget> editor(delegate->createEditor(&table, QStyleOptionViewItem(), cell));
        delegate->setEditorData(editor.get(), cell);
        return editor;
    }
    void commitCell(QWidget *editor, const QModelIndex &cell)
    {
        table.itemDelegateForIndex(cell)->setModelData(editor, &grid->Model(), cell);
    }
    MaintenanceSave::Outcome saveGrid(const ParcelRead &read)
    {
        const auto storedValue = [&read](const QString &column) { return read.values.Value(0, column); };
        return MaintenanceSave(state, chrome, {}).Save(id, false, grid->CollectFields(storedValue));
    }
    MaintenanceSave::Outcome saveControls(const ParcelRead &read)
    {
        return MaintenanceSave(state, chrome, {}).Save(id, false, controls->CollectFields(read.values));
    }
    // Typed from the first place on, over what the line holds.
    static void typeOver(QLineEdit &line, const QString &text)
    {
        line.setCursorPosition(0);
        QTest::keyClicks(&line, text);
    }

    QTemporaryDir home;
    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
    const NullMainChrome chrome;
    FieldDefinitionPtr document, actDate, remarks;
    qint64 id = 0;
    QWidget container;
    QPushButton controlsSave{"Save", &container};
    std::unique_ptr<MaintenanceControlsView> controls;
    QTableView table;
    QPushButton gridSave;
    std::unique_ptr<MaintenanceGridView> grid;
};

TEST_P(MaintenanceStoredValuesTest, EveryPlaceholderOfAMaskIsTypedSavedAndShownInBothViews)
{
    const struct {
        const char *mask, *typed, *written;
    } cases[] = {
        {"@&,9", "bc3", "bc3"},
        {"&&&-999", "AB1234", "AB1234"},
        {">@@-<&&", "abCD", "ABcd"},
        {"[99]{&}", "12z", "12z"},
        {"AaNnXx90Dd#HhBb", "Kk7m#%5093-Fa10", "Kk7m#%5093-Fa10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        document->Format().setEditMask(c.mask);
        build();
        const QString shown = EditMask::Fill(c.written, c.mask);

        // The controls view: typed into an empty field, written, shown again.
        store("DOCUMENT", "NULL");
        ParcelRead read = bindControls();
        auto *input = qobject_cast<MaskInput *>(controls->EditorOf("DOCUMENT"));
        ASSERT_TRUE(input);
        typeOver(*input, c.typed);
        EXPECT_EQ(saveControls(read), MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored("DOCUMENT").toString().toStdString(), c.written);
        bindControls();
        EXPECT_EQ(EditMask::FromInput(input->displayText()).trimmed(), shown);
        EXPECT_EQ(input->Value().toStdString(), c.written);

        // The grid: the cell shows it, its editor holds it, and what is
        // typed there is written.
        store("DOCUMENT", "'x'");
        QModelIndex cell = bindGrid("DOCUMENT", read);
        ASSERT_TRUE(cell.isValid());
        std::unique_ptr<QWidget> editor = cellEditor(cell);
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_TRUE(line);
        typeOver(*line, c.typed);
        commitCell(line, cell);
        EXPECT_EQ(saveGrid(read), MaintenanceSave::Outcome::Written)
            << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(stored("DOCUMENT").toString().toStdString(), c.written);
        cell = bindGrid("DOCUMENT", read);
        EXPECT_EQ(cell.data().toString(), shown);
        editor = cellEditor(cell);
        line = qobject_cast<QLineEdit *>(editor.get());
        EXPECT_EQ(EditMask::FromInput(line->displayText()).trimmed(), shown);
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(MaintenanceStoredValuesTest, AStoredDateOutsideTheBoundsShowsAsStoredAndOutlivesASaveOfAnotherField)
{
    build();
    store("ACTDATE", "'1850-06-15 00:00:00'");
    const QDate stored1850(1850, 6, 15);

    // The controls view shows it; a save of the remarks leaves it.
    ParcelRead read = bindControls();
    auto *date = qobject_cast<DateInput *>(controls->EditorOf("ACTDATE"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text(), "1850-06-15");
    auto *text = qobject_cast<QLineEdit *>(controls->EditorOf("REMARKS"));
    ASSERT_TRUE(text);
    text->selectAll();
    QTest::keyClicks(text, "controls");
    EXPECT_EQ(saveControls(read), MaintenanceSave::Outcome::Written)
        << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(stored("REMARKS").toString(), "controls");
    EXPECT_EQ(stored("ACTDATE").toDateTime().date(), stored1850);
    // The stored date typed again is no typed date outside the bounds.
    read = bindControls();
    date->selectAll();
    QTest::keyClicks(date, "1850-06-15");
    EXPECT_NE(saveControls(read), MaintenanceSave::Outcome::Failed);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(stored("ACTDATE").toDateTime().date(), stored1850);

    // The grid shows it, in the cell and in the cell's editor; a save of
    // the remarks leaves it.
    QModelIndex cell = bindGrid("ACTDATE", read);
    ASSERT_TRUE(cell.isValid());
    EXPECT_TRUE(cell.data().toString().startsWith("1850-06-15")) << cell.data().toString().toStdString();
    std::unique_ptr<QWidget> editor = cellEditor(cell);
    auto *cellDate = qobject_cast<DateInput *>(editor.get());
    ASSERT_TRUE(cellDate);
    EXPECT_EQ(cellDate->text(), "1850-06-15");
    cellDate->selectAll();
    QTest::keyClicks(cellDate, "1850-06-15");
    commitCell(cellDate, cell);
    grid->Model().setData(cellOf("REMARKS"), "grid", Qt::EditRole);
    EXPECT_EQ(saveGrid(read), MaintenanceSave::Outcome::Written) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(stored("REMARKS").toString(), "grid");
    EXPECT_EQ(stored("ACTDATE").toDateTime().date(), stored1850);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();

    // A date typed outside the bounds is refused by name, in both views.
    read = bindControls();
    date->selectAll();
    QTest::keyClicks(date, "1851-01-01");
    EXPECT_NE(saveControls(read), MaintenanceSave::Outcome::Written);
    EXPECT_TRUE(
        prompter.texts().join("\n").contains("ACTDATE must be a date between 2000-01-01 and 2030-12-31."))
        << prompter.texts().join("\n").toStdString();
    cell = bindGrid("ACTDATE", read);
    editor = cellEditor(cell);
    cellDate = qobject_cast<DateInput *>(editor.get());
    cellDate->selectAll();
    QTest::keyClicks(cellDate, "1851-01-01");
    const qsizetype before = prompter.texts().size();
    commitCell(cellDate, cell);
    EXPECT_GT(prompter.texts().size(), before) << "refused at the cell";
    EXPECT_EQ(stored("ACTDATE").toDateTime().date(), stored1850);
}

// A date column whose field gives no date form shows its dates in the one
// regional form of the clerk's locale, with the time of day they hold; a
// field's own form holds; a text column shows a date's text as stored.
TEST_P(MaintenanceStoredValuesTest, ADateColumnWithoutAFormOfItsOwnShowsTheRegionalForm)
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    actDate->Format().setDateFormat("");
    build();
    store("ACTDATE", "'2024-03-05 14:30:05'");
    store("REMARKS", "'2024-03-05'");
    ParcelRead read;
    for (const auto &[locale, shown] :
         {std::pair{"C", "03/05/2024 14:30:05"}, std::pair{"de_DE", "05.03.2024 14:30:05"}}) {
        QLocale::setDefault(QLocale(locale));
        EXPECT_EQ(bindGrid("ACTDATE", read).data().toString(), QString(shown)) << locale;
        EXPECT_EQ(cellOf("REMARKS").data().toString(), "2024-03-05") << locale;
    }
    actDate->Format().setDateFormat("yyyy-MM-dd");
    EXPECT_EQ(bindGrid("ACTDATE", read).data().toString(), "2024-03-05");
}

INSTANTIATE_TEST_SUITE_P(Backends, MaintenanceStoredValuesTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
