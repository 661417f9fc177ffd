// The create-task grid's masked cell editor: it holds the cell's value
// through the field's mask and hands back every character typed at the
// mask's places, whichever of the mask's placeholders takes it.

#include "platform/fields/EditMask.h"
#include "taskedit/grid/CtCellDelegate.h"
#include "taskedit/grid/CtGridModel.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(CtCellDelegateMask, EveryPlaceholderHoldsTheCellsValueAndTakesWhatIsTyped)
{
    const struct {
        const char *mask, *cell, *typed, *value;
    } cases[] = {
        {"@&,9", "xy1", "bc3", "bc3"},
        {"&&&-999", "ZZ9000", "AB1234", "AB1234"},
        {">@@-<&&", "QRst", "abCD", "ABcd"},
        {"[99]{&}", "00a", "12z", "12z"},
        {"AaNnXx90Dd#HhBb", "Zz0a!?1011+Ab01", "Kk7m#%5093-Fa10", "Kk7m#%5093-Fa10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        QStandardItemModel model(1, 1);
        const QModelIndex cell = model.index(0, 0);
        model.setData(cell, c.cell, Qt::EditRole);
        model.setData(cell, c.mask, CtGridModel::EditMaskRole);
        QWidget parent;
        CtCellDelegate delegate;
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), cell));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_TRUE(line);
        delegate.setEditorData(line, cell);
        EXPECT_EQ(EditMask::FromInput(line->displayText()).trimmed(), EditMask::Fill(c.cell, c.mask));
        line->setCursorPosition(0);
        QTest::keyClicks(line, c.typed);
        delegate.setModelData(line, &model, cell);
        EXPECT_EQ(model.data(cell, Qt::EditRole).toString().toStdString(), c.value);
    }
}
