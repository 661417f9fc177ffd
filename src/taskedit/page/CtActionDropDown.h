#pragma once

// The transaction drop-down "ddnCtAction" of the create-task grid's
// transaction column: opening it lists the transaction types the row may
// take (for a parent whose task type leaves the choice to the user:
// RETIRE, UNRETIRE and every type that is not the system's; none for a row
// without a parcel id); choosing one writes it into the row through the
// grid's model. Closing it without a choice writes nothing. The list shows
// up to six types whole and a longer one in 1200 twips, and it is as wide as
// the transaction column, at least 1200 twips.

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

    // How many rows of a list of count types show at once, each row that
    // many twips high.
    static int VisibleRows(int count, int rowTwips);

    // widthTwips: the drop-down's width as the page keeps it.
    CtActionDropDown(std::function<Types(int row)> types, std::function<int()> widthTwips,
                     QAbstractItemDelegate *pictures, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    std::function<Types(int)> m_types;
    std::function<int()> m_widthTwips;
    QAbstractItemDelegate *m_pictures;
};
