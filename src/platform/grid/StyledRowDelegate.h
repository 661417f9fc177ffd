#pragma once

// Paints a grid's cells in the colours its record styles give them. A text
// whose colour lies too close to its back colour for reading (yellow on light
// grey) keeps both colours and gets a thin dark or light outline, so it stands
// out of its row. Enter in a cell editor ends the edit and moves the grid
// on (EnterMovesOn).

#include <QStyledItemDelegate>

class StyledRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool eventFilter(QObject *editor, QEvent *event) override;

    // The contrast of two colours as screens measure it, from 1 (the same
    // lightness) to 21 (black on white).
    static double Contrast(const QColor &a, const QColor &b);
    // Whether a text in that colour on that back colour is drawn outlined.
    static bool Outlined(const QColor &text, const QColor &back);
    // The outline's colour: dark round a light text, light round a dark one.
    static QColor OutlineOf(const QColor &text);
};
