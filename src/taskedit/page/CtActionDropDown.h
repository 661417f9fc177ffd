#pragma once

// The transaction drop-down "ddnCtAction" of the create-task grid's
// transaction column: opening it lists the transaction types the row may
// take (for a parent whose task type leaves the choice to the user:
// RETIRE, UNRETIRE and every type that is not the system's; none for a row
// without a parcel id); choosing one writes it into the row through the
// grid's model. Closing it without a choice writes nothing.

#include <QList>
#include <QPair>
#include <QStyledItemDelegate>

#include <functional>

class CtGrid;
struct ProgramState;
class clsTaskType;

class CtActionDropDown : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Types = QList<QPair<long, QString>>;

    // The types the row may take (id, name); reports its own errors.
    static Types TypesFor(ProgramState &state, const CtGrid &grid, int row, const clsTaskType *type);

    CtActionDropDown(std::function<Types(int row)> types, QAbstractItemDelegate *pictures, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    std::function<Types(int)> m_types;
    QAbstractItemDelegate *m_pictures;
};
