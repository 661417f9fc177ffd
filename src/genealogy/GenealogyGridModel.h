#pragma once

// An unbound genealogy grid: shows the columns of its row array under the
// captions given, as text, read-only; a role column shows each role code as
// its picture, the code in its tip; a date column shows its stored dates in
// the one regional form of the clerk's locale, as the page shows every date.
// ReBind re-reads the array: the rows of the same owner read again keep the
// grid's selection, current row and Shift anchor on their rows by their ids.

#include "base/grid/TransactionRolePicture.h"
#include "platform/grid/GridArray.h"
#include "platform/grid/KeyedTableModel.h"
#include "platform/system/RegionalDate.h"

#include <QSet>
#include <QStringList>

class GenealogyGridModel : public KeyedTableModel {
public:
    // `keyColumns` hold the ids that tell the rows apart.
    GenealogyGridModel(GridArray &rows, QStringList captions, QList<int> keyColumns,
                       QObject *parent = nullptr)
        : KeyedTableModel(parent), m_rows(rows), m_captions(std::move(captions)),
          m_keyColumns(std::move(keyColumns))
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
    // Call around a change of the array's rows. The rows of `owner` (the
    // node whose rows they are) after another's start afresh; without an
    // owner they are the same owner's.
    void BeginReBind(const QString &owner)
    {
        // Rows into an empty grid start afresh too: the clerk had no place.
        m_afresh = owner != m_owner || m_rows.Count() == 0;
        m_owner = owner;
        if (m_afresh)
            beginResetModel();
        else
            BeginKeyedChange(keys());
    }
    void BeginReBind() { BeginReBind(m_owner); }
    // True where the rows started afresh (another owner's, or rows into an
    // empty grid).
    bool ReBind()
    {
        if (m_afresh)
            endResetModel();
        else
            EndKeyedChange(keys());
        return m_afresh;
    }

private:
    QList<QString> keys() const
    {
        QList<QString> keys;
        keys.reserve(m_rows.Count());
        for (int row = 0; row < m_rows.Count(); ++row) {
            QString key;
            for (const int column : m_keyColumns)
                key += m_rows.Value(row, column).toString() + QChar(0x1f);
            keys << key;
        }
        return keys;
    }

    GridArray &m_rows;
    QStringList m_captions;
    QList<int> m_keyColumns;
    QString m_owner;
    bool m_afresh = false;
    int m_roleColumn = -1;
    QSet<int> m_dateColumns;
};
