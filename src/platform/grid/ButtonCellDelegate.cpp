/*
 * Draws an ordinary text cell with a push button over its right end and reports a left click
 * released on it. Painting, hit testing and editor placement all take the button's area from
 * ButtonRect, so what is drawn, what reacts and what the editor leaves free agree. The rest is
 * left to QStyledItemDelegate.
 */
#include "platform/grid/ButtonCellDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

ButtonCellDelegate::ButtonCellDelegate(Pressed pressed, QObject *parent)
    : QStyledItemDelegate(parent), m_pressed(std::move(pressed))
{
}

QRect ButtonCellDelegate::ButtonRect(const QRect &cell)
{
    // In a cell 100 wide and 20 high starting at x 0, the button is 24 wide and covers x 76 to 99.
    // In a cell narrower than that it takes the whole width.
    const int width = qMin(cell.height() + 4, cell.width());
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

void ButtonCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem text(option);
    text.rect.setRight(ButtonRect(option.rect).left() - 1);
    if (m_elide)
        text.textElideMode = *m_elide;
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, view);
}

bool ButtonCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            ButtonRect(option.rect).contains(mouse->position().toPoint())) {
            // Only the release reports the cell. The double click is still consumed below, so that
            // it does not open the cell's editor.
            if (event->type() == QEvent::MouseButtonRelease && m_pressed)
                m_pressed(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void ButtonCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    QRect clear = editor->geometry();
    // qMin only ever pulls the right edge in, so an editor already ending short of the button
    // keeps its size.
    clear.setRight(qMin(clear.right(), ButtonRect(option.rect).left() - 1));
    editor->setGeometry(clear);
}
