#pragma once

// An unbound genealogy grid: shows the columns of its row array under the
// captions given, as text, read-only. ReBind re-reads the array.

#include "platform/grid/GridArray.h"

#include <QAbstractTableModel>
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
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return m_rows.Value(index.row(), index.column()).toString();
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
};
