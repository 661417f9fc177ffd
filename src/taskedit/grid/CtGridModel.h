#pragma once

#include <QAbstractTableModel>

#include <functional>

class CtGrid;
class QColor;

// Shows the create-task grid's row array: column i of the array in column i
// of the view, a cell of a column with a value list as that value's picture
// (the header row's "ROLE" as text), the columns' captions as headings. The
// edit role gives a cell's value as the array holds it.
class CtGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role under which a cell gives its picture for a centred painting.
    static constexpr int PictureRole = Qt::UserRole + 1;
    // The role under which a cell names its column's cell editor (empty for
    // editing in the cell itself).
    static constexpr int EditorRole = Qt::UserRole + 2;
    // The role under which a number or date cell gives the text its editor
    // starts from, in the field's edit format (empty for the null).
    static constexpr int EditTextRole = Qt::UserRole + 3;
    // The roles under which a cell gives its column's value list (value and
    // display text pairs; none for a column without one) and edit mask.
    static constexpr int ValueItemsRole = Qt::UserRole + 4;
    static constexpr int EditMaskRole = Qt::UserRole + 5;

    explicit CtGridModel(const CtGrid &grid, QObject *parent = nullptr);

    // Re-reads the rows (and the columns) from the grid.
    void ReBind();
    // The values of these rows changed in the grid, which holds the rows and
    // columns it held: the view keeps its place, its selection and an open
    // cell editor. Otherwise as ReBind.
    void RowsRefilled(const QList<int> &rows);

    // How the page edits and paints the rows: whether a cell takes input, a
    // typed text for a cell (false refuses it), and a row's colours.
    struct Editing {
        std::function<bool(int row, int column)> takesInput;
        std::function<bool(int row, int column, const QString &text)> commit;
        std::function<QPair<QColor, QColor>(int row)> colours;
    };
    void SetEditing(Editing editing) { m_editing = std::move(editing); }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Whether the row is the header row ("ROLE").
    bool isHeader(int row) const;

    const CtGrid &m_grid;
    Editing m_editing;
    int m_rows = 0;
    int m_columns = 0;
};
