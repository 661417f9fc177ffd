#pragma once

// An unbound genealogy grid: shows the columns of its row array under the
// captions given, as text, read-only; a role column shows each role code as
// its picture, the code in its tip; a date column shows its stored dates in
// the one regional form of the clerk's locale, as the page shows every date.
// ReBind re-reads the array.

#include "base/grid/TransactionRolePicture.h"
#include "platform/grid/GridArray.h"
#include "platform/system/RegionalDate.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

class GenealogyGridModel : public QAbstractTableModel {
public:
    GenealogyGridModel(GridArray &rows, QStringList captions, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_rows(rows), m_captions(std::move(captions))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows.Count();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_captions.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QString value = m_rows.Value(index.row(), index.column()).toString();
        if (index.column() == m_roleColumn) {
            const QPixmap picture = TransactionRolePicture::Of(value);
            if (!picture.isNull()) {
                if (role == Qt::DecorationRole)
                    return picture;
                if (role == Qt::TextAlignmentRole)
                    return int(Qt::AlignCenter);
                return role == Qt::ToolTipRole ? QVariant(value) : QVariant();
            }
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        return m_dateColumns.contains(index.column()) ? RegionalDate::OfStored(value) : value;
    }
    // The column whose role codes show as pictures.
    void SetRoleColumn(int column) { m_roleColumn = column; }
    // Whether a column holds dates.
    void SetDateColumn(int column, bool dates)
    {
        if (dates)
            m_dateColumns.insert(column);
        else
            m_dateColumns.remove(column);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < m_captions.size())
            return m_captions.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void SetCaption(int column, const QString &caption)
    {
        m_captions[column] = caption;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    // Call around a change of the array's rows.
    void BeginReBind() { beginResetModel(); }
    void ReBind() { endResetModel(); }

private:
    GridArray &m_rows;
    QStringList m_captions;
    int m_roleColumn = -1;
    QSet<int> m_dateColumns;
};
