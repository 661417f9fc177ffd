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

void MultiLineCellEditor::SetText(const QString &text)
{
    setPlainText(text);
    selectAll();
}

QRect MultiLineCellEditor::PlaceFor(const QRect &cell, int height, int parentHeight)
{
    QRect place(cell.topLeft(), QSize(cell.width(), qMax(height, cell.height())));
    const int below = place.bottom() - (parentHeight - 1);
    if (below > 0)
        place.moveTop(qMax(0, place.top() - below));
    return place;
}

void MultiLineCellEditor::Place(const QRect &cell)
{
    const int parentHeight = parentWidget() ? parentWidget()->height() : cell.bottom() + minimumHeight();
    setGeometry(PlaceFor(cell, minimumHeight(), parentHeight));
}

void MultiLineCellEditor::keyPressEvent(QKeyEvent *event)
{
    // The item delegate leaves Enter and Tab to a text input, which would
    // take them as a line break and a tab character; here they end the edit
    // as in the other cells.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if ((enter && !(event->modifiers() & Qt::ShiftModifier)) || tab) {
        const bool back =
            event->key() == Qt::Key_Backtab || (tab && (event->modifiers() & Qt::ShiftModifier));
        emit m_delegate.commitData(this);
        emit m_delegate.closeEditor(this, enter  ? QAbstractItemDelegate::SubmitModelCache
                                          : back ? QAbstractItemDelegate::EditPreviousItem
                                                 : QAbstractItemDelegate::EditNextItem);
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
