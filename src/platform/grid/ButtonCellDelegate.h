#pragma once

// A grid column whose cells carry a small button at their right end (the
// "..." of a file cell): a click on it reports the cell; the rest of the cell
// shows and edits its text as usual, its editor leaving the button clear.

#include <QStyledItemDelegate>

#include <functional>

class ButtonCellDelegate : public QStyledItemDelegate {
public:
    using Pressed = std::function<void(const QModelIndex &)>;

    explicit ButtonCellDelegate(Pressed pressed, QObject *parent = nullptr);

    // Where the button of a cell lies.
    static QRect ButtonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    Pressed m_pressed;
};
