/*
 * Ends the edit as soon as the combo box reports an activated item, except while a key or wheel
 * event is handled: both handlers raise a flag for the length of the base call, and the activation
 * handler returns while it is up.
 */
#include "platform/grid/ValueListEditor.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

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
        if (m_browsing)
            return;
        // The value is committed while the editor is still open; closing comes second.
        emit owner.commitData(this);
        emit owner.closeEditor(this);
    });
}

void ValueListEditor::SetValue(const QString &value)
{
    // findData gives -1 for an unknown value, which clears the choice and turns HasValue false.
    setCurrentIndex(findData(value));
}

void ValueListEditor::keyPressEvent(QKeyEvent *event)
{
    const QScopedValueRollback<bool> browsing(m_browsing, true);
    QComboBox::keyPressEvent(event);
}

void ValueListEditor::wheelEvent(QWheelEvent *event)
{
    const QScopedValueRollback<bool> browsing(m_browsing, true);
    QComboBox::wheelEvent(event);
}
