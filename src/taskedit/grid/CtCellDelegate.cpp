#include "taskedit/grid/CtCellDelegate.h"

#include "base/text/TaskVocabulary.h"
#include "platform/fields/EditMask.h"
#include "platform/grid/MultiLineCellEditor.h"
#include "platform/grid/ValueListEditor.h"
#include "taskedit/grid/CtGridLayout.h"
#include "taskedit/grid/CtGridModel.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

void CtCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    StyledRowDelegate::paint(painter, option, index);
    const QPixmap picture = index.data(CtGridModel::PictureRole).value<QPixmap>();
    if (picture.isNull())
        return;
    // Centred by its size on screen: a picture drawn for a high-density
    // screen holds more pixels than it covers.
    const QRect cell = option.rect;
    const QSize size = picture.deviceIndependentSize().toSize();
    painter->drawPixmap(cell.x() + (cell.width() - size.width()) / 2,
                        cell.y() + (cell.height() - size.height()) / 2, picture);
}

QWidget *CtCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const QString name = index.data(CtGridModel::EditorRole).toString();
    if (name == CtGridLayout::MultiLineEditor) {
        auto *editor = new MultiLineCellEditor(*this, parent);
        editor->setObjectName(name);
        return editor;
    }
    if (name == CtGridLayout::NumberEditor || name == CtGridLayout::DateEditor) {
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(name);
        editor->setPlaceholderText(QString(NullText));
        if (name == CtGridLayout::NumberEditor)
            editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return editor;
    }
    if (QWidget *editor = fieldEditor(parent, index))
        return editor;
    return StyledRowDelegate::createEditor(parent, option, index);
}

QWidget *CtCellDelegate::fieldEditor(QWidget *parent, const QModelIndex &index) const
{
    const QVariantList items = index.data(CtGridModel::ValueItemsRole).toList();
    if (!items.isEmpty()) {
        QList<QPair<QString, QString>> pairs;
        for (const QVariant &item : items)
            pairs << qMakePair(item.toStringList().value(0), item.toStringList().value(1));
        auto *editor = new ValueListEditor(*this, pairs, parent);
        editor->setObjectName("ddnCtValueList");
        return editor;
    }
    const QString mask = index.data(CtGridModel::EditMaskRole).toString();
    if (mask.isEmpty())
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setObjectName("txtCtMaskEditor");
    editor->setInputMask(mask);
    editor->setProperty("EditMask", mask);
    return editor;
}

QLineEdit *CtCellDelegate::formattedEditor(QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const bool formatted = line && (line->objectName() == CtGridLayout::NumberEditor ||
                                    line->objectName() == CtGridLayout::DateEditor);
    return formatted ? line : nullptr;
}

void CtCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto *list = qobject_cast<ValueListEditor *>(editor))
        list->SetValue(value);
    else if (editor->property("EditMask").isValid())
        static_cast<QLineEdit *>(editor)->setText(value == NullText ? QString() : value);
    else if (QLineEdit *line = formattedEditor(editor))
        line->setText(index.data(CtGridModel::EditTextRole).toString());
    else
        StyledRowDelegate::setEditorData(editor, index);
}

void CtCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *list = qobject_cast<ValueListEditor *>(editor)) {
        if (list->HasValue())
            model->setData(index, list->Value(), Qt::EditRole);
        return;
    }
    if (const QVariant mask = editor->property("EditMask"); mask.isValid()) {
        // What was typed at the mask's places, without its punctuation.
        auto *masked = static_cast<QLineEdit *>(editor);
        if (masked->isModified())
            model->setData(index, EditMask::ValueOf(masked->displayText(), mask.toString()), Qt::EditRole);
        return;
    }
    QLineEdit *line = formattedEditor(editor);
    if (!line) {
        StyledRowDelegate::setModelData(editor, model, index);
        return;
    }
    // The edit form drops a date's time of day: a value left as it was
    // stays in the cell exactly, and the row is not marked as changed.
    if (line->isModified())
        model->setData(index, line->text(), Qt::EditRole);
}
