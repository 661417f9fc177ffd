#include "platform/grid/ValueListEditor.h"

#include <QAbstractItemDelegate>

ValueListEditor::ValueListEditor(const QAbstractItemDelegate &delegate,
                                 const QList<QPair<QString, QString>> &items, QWidget *parent)
    : QComboBox(parent)
{
    setMaxVisibleItems(10);
    for (const auto &[value, display] : items)
        addItem(display, value);
    // The delegate's signals are not const; its editor-making is.
    auto &owner = const_cast<QAbstractItemDelegate &>(delegate);
    connect(this, &QComboBox::activated, &owner, [&owner, this] {
        emit owner.commitData(this);
        emit owner.closeEditor(this);
    });
}

void ValueListEditor::SetValue(const QString &value)
{
    setCurrentIndex(findData(value));
}
