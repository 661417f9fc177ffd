/*
 * Lets a clerk pick a transaction type in a grid cell. Opening the editor asks the supplied
 * function for the row's types and fills a combo box that starts with no choice; a choice is
 * written to the model as the type's id, not its name. TypesFor decides which rows get a list at
 * all, and painting is passed to another delegate when one was given.
 */
#include "taskedit/page/CtActionDropDown.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/model/clsTaskType.h"
#include "taskedit/grid/CtGrid.h"
#include "taskedit/page/CtActionTypes.h"

#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QComboBox>

CtActionDropDown::Types CtActionDropDown::TypesFor(ProgramState &state, const CtGrid &grid, int row,
                                                   const clsTaskType *type)
{
    const long parcelId = NumberText::RoundToLong(NumberText::Val(grid.Text(row, state.ctGridCols.ParcelID)));
    // Only a row with a positive parcel id and a task type whose PTransID is -1 gets a list; all
    // others get an empty one, without a query.
    if (!type || parcelId <= 0 || type->PTransID != -1)
        return {};
    Types types;
    // A failed read is reported here and the list stays empty, so the exception does not travel up
    // through the opening of the editor.
    try {
        types = CtActionTypes::Read(state);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(state, e, QStringLiteral("frmStart.ddnCTAction_DropDownOpen"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the actions")});
    }
    return types;
}

int CtActionDropDown::VisibleRows(int count, int rowTwips)
{
    const int tallest = 1200;
    if (count <= 6)
        return qMax(count, 1);
    // Whole rows only: ten types at 240 twips a row show 1200 / 240 = 5 at once. The inner qMax
    // prevents a division by zero, the outer one keeps at least one row.
    return qMax(1, tallest / qMax(rowTwips, 1));
}

CtActionDropDown::CtActionDropDown(std::function<Types(int)> types, std::function<int()> widthTwips,
                                   QAbstractItemDelegate *pictures, QObject *parent)
    : QStyledItemDelegate(parent), m_types(std::move(types)), m_widthTwips(std::move(widthTwips)),
      m_pictures(pictures)
{
}

QWidget *CtActionDropDown::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    auto *list = new QComboBox(parent);
    list->setObjectName("ddnCtAction");
    for (const auto &[id, name] : m_types(index.row()))
        list->addItem(name, qlonglong(id));
    // A combo box selects its first item when filled; without this, closing the list untouched
    // would write that type into the row.
    list->setCurrentIndex(-1);
    if (list->count() > 0)
        list->setMaxVisibleItems(
            VisibleRows(list->count(), qRound(Twips::FromPixelsY(list->view()->sizeHintForRow(0)))));
    return list;
}

// Left empty on purpose: the base class would put the cell's value into the combo box and could
// undo the empty selection that setModelData relies on.
void CtActionDropDown::setEditorData(QWidget *, const QModelIndex &) const {}

void CtActionDropDown::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    auto *list = qobject_cast<QComboBox *>(editor);
    // Closed without a choice: nothing is written.
    if (!list || list->currentIndex() < 0)
        return;
    model->setData(index, QString::number(list->currentData().toLongLong()));
}

void CtActionDropDown::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    QRect place = option.rect;
    // The list may be wider than its cell but not narrower; without a width function the 1200
    // twips apply.
    const int least = Twips::ToPixelsX(qMax(m_widthTwips ? m_widthTwips() : 0, 1200));
    place.setWidth(qMax(place.width(), least));
    editor->setGeometry(place);
}

void CtActionDropDown::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (m_pictures)
        m_pictures->paint(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}
