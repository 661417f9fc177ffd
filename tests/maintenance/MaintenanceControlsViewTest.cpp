// The maintenance controls view without a database: the editors made for
// the fields shown in maintenance, their tab order, and binding a parcel
// row (values an editor cannot show leave it empty; the binding itself
// enables no save button).

#include "BareProgramState.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "maintenance/MaintenanceControlsView.h"
#include "maintenance/NumberInput.h"
#include "platform/fields/ControlPosition.h"
#include "platform/fields/FieldDefinitions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class MaintenanceControlsViewTest : public ::testing::Test, protected BareProgramState {
protected:
    void SetUp() override
    {
        TableNames::SetDefaultNames(state);
        state.parcelFields = std::make_shared<FieldDefinitions>();
        save = new QPushButton("Save", &container);
        view = std::make_unique<MaintenanceControlsView>(state, container, *save);
    }

    FieldDefinitionPtr add(const QString &column, int kind, int tabIndex)
    {
        auto field = std::make_shared<FieldDefinition>();
        field->setColumnName(column);
        field->setAllowsNull(true);
        field->Format().setControlKind(kind);
        field->Format().Layout().ControlPosition().setTabIndex(tabIndex);
        field->Format().Layout().LabelLayout().setCaption(column + ":");
        state.parcelFields->Add(field);
        return field;
    }

    void build()
    {
        ControlPosition position;
        position.setLeft(9120);
        position.setTop(3000);
        position.setWidth(540);
        position.setHeight(540);
        view->BuildMaintenanceControls(state.parcelFields.get(), &position);
    }

    ParcelRows row(const QStringList &fields, const QVector<QVariant> &values)
    {
        return ParcelRows(fields, {values}, {});
    }

    QWidget container;
    QPushButton *save = nullptr;
    std::unique_ptr<MaintenanceControlsView> view;
};

TEST_F(MaintenanceControlsViewTest, EditorsFollowTheFieldsAndTabIndexes)
{
    add("C", FieldFormat::ControlText, 3);
    add("A", FieldFormat::ControlText, 1);
    add("HIDDEN", FieldFormat::ControlText, 2)->setHidden(true);
    add("NOTSHOWN", FieldFormat::ControlText, 2)->Format().setShowInMaintenance(false);
    add("B", FieldFormat::ControlNumber, 2);
    add("Z", FieldFormat::ControlText, 0);
    add("NOKIND", 9, 4);
    build();
    EXPECT_EQ(view->Editors().size(), 4);
    EXPECT_EQ(view->EditorOf("HIDDEN"), nullptr);
    EXPECT_EQ(view->EditorOf("NOTSHOWN"), nullptr);
    EXPECT_EQ(view->EditorOf("NOKIND"), nullptr);
    EXPECT_EQ(container.findChildren<QLabel *>().size(), 5); // the field without an editor keeps its label
    QStringList order;
    // The Tab key's stops (labels take no focus).
    QWidget *w = view->EditorOf("A");
    while (order.size() < 5) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << (w == save ? QString("save") : w->property("DataField").toString());
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, (QStringList{"A", "B", "C", "save", "Z"}));
    EXPECT_EQ(save->geometry().topLeft(), QPoint(608, 200));
}

TEST_F(MaintenanceControlsViewTest, BindingShowsWhatTheEditorsCanShowAndEnablesNoSave)
{
    auto number = add("N", FieldFormat::ControlNumber, 1);
    number->Format().setMinValue(0);
    number->Format().setMaxValue(10);
    auto list = add("L", FieldFormat::ControlValueList, 2);
    list->DomainValues().Add("<Null>", "<Null>");
    list->DomainValues().Add("Y", "Y");
    auto type = add(state.colParcelType, FieldFormat::ControlValueList, 3);
    type->DomainValues().Add("3", "Standard");
    type->DomainValues().Add("1", "Common");
    auto text = add("T", FieldFormat::ControlText, 4);
    build();
    const QStringList fields{"N", "L", state.colParcelType, "T", "STATUS"};
    view->BindMaintenanceControls(row(fields, {12.5, QVariant(), 1, "  padded  ", "L"}), false);
    // Outside the bounds, shown as stored: the bounds hold for what is typed.
    EXPECT_EQ(static_cast<QLineEdit *>(view->EditorOf("N"))->text(), "12.5");
    EXPECT_EQ(static_cast<QComboBox *>(view->EditorOf("L"))->currentText(), "<Null>");
    EXPECT_EQ(static_cast<QComboBox *>(view->EditorOf(state.colParcelType))->currentText(), "Common");
    EXPECT_EQ(static_cast<QLineEdit *>(view->EditorOf("T"))->text(), "padded");
    EXPECT_FALSE(save->isEnabled());
    // A value not in the list selects nothing; nothing was edited, so
    // nothing would be written.
    view->BindMaintenanceControls(row(fields, {5, "Q", 3, "x", ""}), false);
    EXPECT_EQ(static_cast<QComboBox *>(view->EditorOf("L"))->currentIndex(), -1);
    EXPECT_EQ(static_cast<QLineEdit *>(view->EditorOf("N"))->text(), "5");
    for (const MaintenanceField &f : view->CollectFields(row(fields, {5, "Q", 3, "x", ""})))
        EXPECT_FALSE(f.edited) << f.field->ColumnName().toStdString();
    // The user's change does.
    QTest::keyClicks(view->EditorOf("T"), "y");
    EXPECT_TRUE(save->isEnabled());
    // The parcel-type list is saved by its code.
    const QList<MaintenanceField> collected = view->CollectFields(row(fields, {5, "Q", 3, "x", ""}));
    bool seen = false;
    for (const MaintenanceField &f : collected)
        if (f.field == type) {
            EXPECT_EQ(f.shown, "3");
            seen = true;
        }
    EXPECT_TRUE(seen);
    // No current parcel: every editor empty and disabled.
    view->BindMaintenanceControls(ParcelRows(), false);
    for (QWidget *editor : view->Editors())
        EXPECT_FALSE(editor->isEnabled());
    EXPECT_FALSE(save->isEnabled());
}

} // namespace

// The stored value's own digits, every one of them, in plain decimals: a
// double with the fewest digits that read back as it, a decimal the
// database gives as text or a 64-bit whole number as it is.
TEST(NumberInput, ShowsAStoredNumberInPlainDecimalsWithEveryDigit)
{
    const struct {
        QVariant stored;
        const char *shown;
    } cases[] = {
        {0.00001, "0.00001"},
        {1e15, "1000000000000000"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.1234567890123456, "0.1234567890123456"},
        {1250.5, "1250.5"},
        {-0.000125, "-0.000125"},
        {QVariant(qlonglong(1234567890123456789LL)), "1234567890123456789"},
        {QString("1234567890123456.78"), "1234567890123456.78"},
        {QString("0.1234567890123456789"), "0.1234567890123456789"},
    };
    for (const auto &c : cases) {
        NumberInput input;
        input.SetValue(c.stored);
        EXPECT_EQ(input.text().toStdString(), c.shown);
        EXPECT_EQ(input.Value().toString().toStdString(), c.shown);
    }
}
