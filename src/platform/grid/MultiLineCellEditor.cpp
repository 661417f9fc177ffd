#include "platform/grid/MultiLineCellEditor.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>

MultiLineCellEditor::MultiLineCellEditor(const QAbstractItemDelegate &delegate, QWidget *parent)
    // The delegate's signals are not const; its editor-making is.
    : QPlainTextEdit(parent), m_delegate(const_cast<QAbstractItemDelegate &>(delegate))
{
    // A cell is one line high: the editor reaches below it to show a few.
    const int lines = 3;
    setMinimumHeight(fontMetrics().lineSpacing() * lines + 2 * int(document()->documentMargin()) +
                     2 * frameWidth());
}

void MultiLineCellEditor::keyPressEvent(QKeyEvent *event)
{
    // The item delegate leaves Enter to a text input, which would take it as
    // a line break; here it ends the edit as in the other cells.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit m_delegate.commitData(this);
        emit m_delegate.closeEditor(this, QAbstractItemDelegate::SubmitModelCache);
        event->accept();
        return;
    }
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
