/*
 * Draws the maintenance grid's cells and carries values between the model and the cell editors.
 * createEditor chooses the widget from the column's settings, setEditorData fills it from the
 * model, and setModelData writes an edited value back. The grid shows a record as a column, so an
 * index's row picks the MaintGridColumn. The later methods recognise an editor by its class alone,
 * so a new kind of editor needs its own branch in them as well as in createEditor.
 */
#include "maintenance/MaintenanceCellDelegate.h"

#include "maintenance/MaintenanceGridLayout.h"
#include "maintenance/MaintenanceGridModel.h"
#include "maintenance/NumberInput.h"
#include "maintenance/DateInput.h"
#include "maintenance/MaskInput.h"
#include "platform/fields/EditMask.h"
#include "platform/grid/MultiLineCellEditor.h"
#include "platform/grid/ValueListEditor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

MaintenanceCellDelegate::MaintenanceCellDelegate(const MaintenanceGridModel &model, QObject *parent)
    : StyledRowDelegate(parent), m_model(model)
{
}

void MaintenanceCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The view greys out a cell it will not enter; a locked cell keeps the
    // text colour of its style while the grid itself is enabled.
    QStyleOptionViewItem cell = option;
    if (option.widget && option.widget->isEnabled()) {
        // The flag and the colour group are changed on the copy only, so the cell looks enabled
        // without becoming editable.
        cell.state |= QStyle::State_Enabled;
        cell.palette.setCurrentColorGroup(QPalette::Active);
    }
    StyledRowDelegate::paint(painter, cell, index);
}

QWidget *MaintenanceCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    const MaintGridColumn &column = m_model.Columns().at(index.row());
    // A number or date column without a field definition has no format to set up its input with,
    // so it falls through to the editors further down.
    const FieldFormat *format = column.field ? &column.field->Format() : nullptr;
    if (column.externalEditor == MaintenanceGridLayout::NumberEditor && format) {
        auto *editor = new NumberInput(parent);
        editor->setObjectName(column.externalEditor);
        editor->SetFormat(format->NumberFormat(), format->MinValue(), format->MaxValue());
        return editor;
    }
    if (column.externalEditor == MaintenanceGridLayout::DateEditor && format) {
        auto *editor = new DateInput(parent);
        editor->setObjectName(column.externalEditor);
        editor->SetFormat(format->DateFormat(), format->MinDate(), format->MaxDate());
        return editor;
    }
    if (column.externalEditor == MaintenanceGridLayout::MultiLineEditor) {
        auto *editor = new MultiLineCellEditor(*this, parent);
        editor->setObjectName(column.externalEditor);
        return editor;
    }
    // The external editors are tested first, so a column that names one and is also a drop-down
    // gets the external editor.
    if (column.dropDown) {
        QList<QPair<QString, QString>> items;
        for (const MaintValueItem &item : column.valueItems)
            items << qMakePair(item.value, item.displayValue);
        auto *editor = new ValueListEditor(*this, items, parent);
        editor->setObjectName("ddnMaintValueList");
        return editor;
    }
    auto *editor = new QLineEdit(parent);
    editor->setObjectName("txtMaintCellEditor");
    if (!column.editMask.isEmpty())
        editor->setInputMask(EditMask::InputMask(column.editMask));
    // A width of 0 means no limit, so the line edit then keeps its own default length.
    if (column.dataWidth > 0)
        editor->setMaxLength(column.dataWidth);
    Q_UNUSED(option);
    return editor;
}

void MaintenanceCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = m_model.CellValue(index.row());
    // The order of the casts matters: DateInput is itself a line edit, so the plain QLineEdit
    // branch has to stay last or it would take dates as bare text and bypass SetValue.
    if (auto *number = qobject_cast<NumberInput *>(editor)) {
        number->SetValue(value);
    } else if (auto *date = qobject_cast<DateInput *>(editor)) {
        date->SetValue(value);
    } else if (auto *text = qobject_cast<MultiLineCellEditor *>(editor)) {
        text->SetText(value.toString());
    } else if (auto *list = qobject_cast<ValueListEditor *>(editor)) {
        // Null goes in as the empty value, which setModelData turns back into Null.
        list->SetValue(value.isNull() ? QString() : value.toString());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // setText leaves the line unmodified, which setModelData relies on to tell typing from
        // merely opening the cell.
        line->setText(value.toString());
    }
}

void MaintenanceCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    // The multi-line editor places itself from the cell's rectangle, while the others get Qt's
    // usual placement.
    if (auto *text = qobject_cast<MultiLineCellEditor *>(editor))
        text->Place(option.rect);
    else
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

void MaintenanceCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                           const QModelIndex &index) const
{
    QVariant value;
    if (auto *number = qobject_cast<NumberInput *>(editor)) {
        // An editor that was opened but not changed writes nothing; otherwise the stored value
        // would be replaced by what its shown text reads back as.
        if (!number->IsModified())
            return;
        value = number->Value();
    } else if (auto *date = qobject_cast<DateInput *>(editor)) {
        if (!date->IsModified())
            return;
        // This may be a date-time, Null for an emptied field, or the typed text when it is no date
        // or lies outside the bounds, so the model has to cope with all three.
        value = date->Value();
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
        if (!text->document()->isModified())
            return;
        // An emptied box hands over an empty string here; only the value list below turns empty
        // into Null itself.
        value = text->toPlainText();
    } else if (auto *list = qobject_cast<ValueListEditor *>(editor)) {
        // A list without a value leaves the cell as it was, which differs from choosing the empty
        // value: that one writes Null.
        if (!list->HasValue())
            return;
        // The value list's empty value stands for Null.
        value = list->Value().isEmpty() ? QVariant() : QVariant(list->Value());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (!line->isModified())
            return;
        // A masked cell stores what was typed, without the mask's punctuation
        // (a parcel number stored with its literals keeps them).
        const MaintGridColumn &column = m_model.Columns().at(index.row());
        value = column.editMask.isEmpty() ? line->text()
                                          : MaskInput::ValueOf(*line, column.editMask, column.keepsLiterals);
    }
    // Edits from all the editor kinds meet in this one call, so the model's setData receives
    // differing types, from plain text to a date-time or Null.
    model->setData(index, value, Qt::EditRole);
}
