#pragma once

// A grid column whose cells carry a small button at their right end (the
// "..." of a file cell): a click on it reports the cell; the rest of the cell
// shows and edits its text as usual, its editor leaving the button clear.

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class ButtonCellDelegate : public QStyledItemDelegate {
public:
    using Pressed = std::function<void(const QModelIndex &)>;

    explicit ButtonCellDelegate(Pressed pressed, QObject *parent = nullptr);

    // How a text too long for its cell is cut (the view's way unless set):
    // a path cut at its left keeps its file name in view.
    void SetElideMode(Qt::TextElideMode mode) { m_elide = mode; }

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
    std::optional<Qt::TextElideMode> m_elide;
};
