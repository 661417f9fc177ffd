#pragma once

// The cell editor of a value-list column: a drop-down list of the display
// texts, each keeping its value, at most ten rows shown at a time. Picking an
// item from the open list ends the edit at once; Enter on the closed list
// ends it too. A choice made on the closed list by a key (a typed letter, an
// arrow) or the wheel only changes what the editor shows: Escape takes it
// back, as in any other cell.

#include <QComboBox>
#include <QList>
#include <QPair>

class QAbstractItemDelegate;

class ValueListEditor : public QComboBox {
    Q_OBJECT
public:
    // The items as (value, display text) pairs, in their order.
    ValueListEditor(const QAbstractItemDelegate &delegate, const QList<QPair<QString, QString>> &items,
                    QWidget *parent);

    // Selects the first item of the value; none when no item has it.
    void SetValue(const QString &value);
    // Whether an item is chosen, and its value.
    bool HasValue() const { return currentIndex() >= 0; }
    QString Value() const { return currentData().toString(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // While a key or the wheel changes the choice on the closed list.
    bool m_browsing = false;
};
