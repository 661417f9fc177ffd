/*
 * Presents the rows and columns of a CtGrid to Qt's views without copying the cells. Reads go
 * straight to the grid, while the row and column counts are cached, so whoever changes the grid
 * must call ReBind or RowsRefilled for the views to follow. Edits, editability and row colours are
 * delegated to the callbacks in m_editing; an unset callback means no commit, no editable cell or
 * no colour of its own. Custom roles hand out what is needed to paint pictures and open the right
 * cell editor.
 */
#include "taskedit/grid/CtGridModel.h"

#include "platform/grid/GridLayout.h"
#include "taskedit/grid/CtGrid.h"
#include "taskedit/grid/CtGridLayout.h"
#include "taskedit/grid/CtTypedCell.h"
#include "platform/ui/ImageList.h"

#include <QColor>
#include <QPixmap>

#include <algorithm>

// Keeps only a reference to the grid, which must therefore outlive the model.
CtGridModel::CtGridModel(const CtGrid &grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
{
    ReBind();
}

void CtGridModel::ReBind()
{
    beginResetModel();
    m_rows = m_grid.Rows().Count();
    // The smaller count wins, so that each column shown has both a definition and a place in the
    // row array: 12 definitions over rows 10 wide give 10 columns.
    m_columns = qMin(static_cast<int>(m_grid.Columns().size()), m_grid.Rows().ColumnCount());
    endResetModel();
}

void CtGridModel::RowsRefilled(const QList<int> &rows)
{
    const int columns = qMin(static_cast<int>(m_grid.Columns().size()), m_grid.Rows().ColumnCount());
    // A dataChanged signal cannot announce a changed size, so a different row or column count
    // needs a full reset. A reset also drops the views' current cell and selection, which is why
    // it is kept for the cases that need it.
    if (m_grid.Rows().Count() != m_rows || columns != m_columns) {
        ReBind();
        return;
    }
    if (rows.isEmpty() || m_columns == 0)
        return;
    const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
    if (*first < 0 || *last >= m_rows) {
        ReBind();
        return;
    }
    // One signal spans the lowest to the highest row: for rows 7 and 2 it covers 2 to 7, including
    // rows between that did not change.
    emit dataChanged(index(*first, 0), index(*last, m_columns - 1));
}

int CtGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CtGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CtGridModel::data(const QModelIndex &index, int role) const
{
    // Compares with the grid's live count and not the cached one, as the grid may have lost rows
    // before ReBind is called.
    if (!index.isValid() || index.row() >= m_grid.Rows().Count())
        return {};
    const CtGridColumn &column = m_grid.Columns().at(index.column());
    const QVariant value = m_grid.Rows().Value(index.row(), index.column());
    const QString picture = column.PictureOf(value.toString());
    switch (role) {
    case Qt::DisplayRole:
        // Cells drawn as a check box or a picture give no text, which would otherwise appear
        // beside it. The tooltip below supplies the value of a picture cell.
        if (column.checkBox || !picture.isEmpty() || value.typeId() == QMetaType::Bool)
            return {};
        // The header row shows its captions as they are.
        if (isHeader(index.row()))
            return value.toString();
        // A date shows in its field's form, else as every grid shows dates.
        if (column.field && column.externalEditor == CtGridLayout::DateEditor)
            if (const QString shown = CtTypedCell::EditText(*column.field, value.toString());
                !shown.isEmpty())
                return shown;
        return column.DisplayOf(value.toString());
    case Qt::EditRole:
        return value;
    case Qt::ToolTipRole:
        return picture.isEmpty() ? QVariant() : QVariant(value.toString());
    case Qt::CheckStateRole:
        // A value that is not a bool gets no check box, even in a check-box column.
        if (column.checkBox && value.typeId() == QMetaType::Bool)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case PictureRole:
        return picture.isEmpty() ? QVariant() : QVariant(ImageList::Picture(picture));
    case EditorRole:
        return column.externalEditor;
    case ValueItemsRole: {
        if (!column.valueList)
            return {};
        QVariantList items;
        for (const CtValueItem &item : column.valueItems)
            items << QVariant(QStringList{item.value, item.display});
        return items;
    }
    case EditMaskRole:
        return column.editMask;
    case EditTextRole:
        return column.field ? CtTypedCell::EditText(*column.field, value.toString()) : value.toString();
    case Qt::TextAlignmentRole:
        return column.centred ? QVariant(Qt::AlignCenter) : QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_editing.colours)
            return {};
        const QPair<QColor, QColor> colours = m_editing.colours(index.row());
        const QColor &c = role == Qt::BackgroundRole ? colours.first : colours.second;
        // An invalid colour is turned into an empty variant, so the view falls back to its own
        // palette.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

bool CtGridModel::isHeader(int row) const
{
    // The header row is an ordinary row of the grid, known only by the text "ROLE" in its role
    // column. Without a role column no row counts as header.
    const int role = CtGridLayout::ColumnOf(m_grid.Columns(), CtGridLayout::Role);
    return role >= 0 && m_grid.Rows().Value(row, role).toString() == QLatin1String("ROLE");
}

Qt::ItemFlags CtGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editing.takesInput && m_editing.takesInput(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool CtGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_editing.commit)
        return false;
    if (!m_editing.commit(index.row(), index.column(), value.toString()))
        return false;
    // The whole row is announced, not just the edited cell, since its colours are asked for per
    // row and the commit may have altered other cells. The bounds are checked after the commit
    // because a ReBind during it can leave fewer rows.
    if (index.row() < rowCount() && columnCount() > 0)
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant CtGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row numbers and sections out of range go to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    const CtGridColumn &column = m_grid.Columns().at(section);
    if (role == Qt::DisplayRole)
        return column.caption;
    // Lets the layout code collect a column's extra properties through the model, without knowing
    // CtGridColumn.
    if (role == GridLayout::ColumnPropertiesRole)
        return CtGridLayout::ColumnProperties(column);
    return {};
}
