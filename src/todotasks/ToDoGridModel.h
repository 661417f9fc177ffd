#pragma once

// The rows of the to-do grid "grdToDo": the display columns of the pending
// and open to-do rows, as read. The status column shows a picture (TI_OPEN
// for a pending task, TI_LOCKED for an open one) in place of its number;
// the rows of a task that the current user holds open are bold. Everything
// shown is worked out when the rows are set or added: data() reads no
// database. Rows read a window at a time come on as the view asks for more
// (fetchMore), through the fetch set for them; while the view's reads are
// held (the grid reads on in steps of its own, ToDoReadSteps), the asking
// reads nothing and is told (MoreAsked). A new read of the rows keeps
// the grid's selection, current row and Shift anchor on their rows by key.

#include "platform/grid/KeyedTableModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class ToDoGridModel : public KeyedTableModel {
    Q_OBJECT
public:
    using KeyedTableModel::KeyedTableModel;

    // The fields that tell the rows apart (the table's key where every one
    // of its fields is read, else the task and its parent); rows with the
    // same key pair off in order.
    void SetKeyFields(const QStringList &fields) { m_keyFields = fields; }
    // The key of a row held, and the keys of rows as read (fields, values).
    QString KeyOf(int row) const { return m_keys.value(row); }
    // The first row of the key held; -1 where none is.
    int RowOfKey(const QString &key) const;
    QList<QString> KeysOf(const QStringList &fields, const QVector<QVariant> &values) const
    {
        QList<QString> keys;
        appendKeys(keys, fields, values, 0);
        return keys;
    }

    // The field names as read, their captions, and the rows' values, one
    // row after the other. A row is bold when its status is 1 and its
    // MR_USEROPEN equals currentUser exactly.
    // With `more`, further rows follow through the fetch.
    void SetRows(const QStringList &fields, const QStringList &captions, QVector<QVariant> values,
                 const QString &currentUser, bool more = false);
    // Reads up to `count` rows from row `first`, one after the other; fewer
    // rows than asked for end the rows.
    using Fetch = std::function<QVector<QVariant>(int first, int count)>;
    void SetFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    // While held, a view's asking for more rows (fetchMore) reads nothing
    // and is told by MoreAsked, for whoever reads on in steps of its own.
    void HoldViewReads(bool held) { m_viewReadsHeld = held; }
    // The rows a fetch asks for at a time.
    static constexpr int PageRows = 256;
    // Reads up to `count` rows more through the fetch, as fetchMore reads
    // PageRows; fewer than asked for end the rows.
    void ReadOn(int count);
    // The rows as they were read, with the same columns; nothing shown.
    void Clear();
    // No rows, still bound to its columns: a read again fills it (the rows
    // of a register no longer in its place).
    void DropRows();

    bool IsBound() const { return m_bound; }
    int FieldIndex(const QString &field) const;
    QVariant Value(int row, const QString &field) const;
    QVariant Value(int row, int column) const;
    int TaskIdColumn() const { return m_taskIdColumn; }
    bool IsBold(int row) const { return row >= 0 && row < m_bold.size() && m_bold[row]; }

    // The picture of a stored status: 0 TI_OPEN, 1 TI_LOCKED, else none.
    static QVariant StatusPicture(const QVariant &status);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The view asked for more rows while its reads are held.
    void MoreAsked();

private:
    void markBold(int from);
    // The key of each row of `values` from row `from` on, after `keys`.
    void appendKeys(QList<QString> &keys, const QStringList &fields, const QVector<QVariant> &values,
                    qsizetype from) const;
    // The status picture data() shows, drawn once per model.
    const QVariant &statusPicture(const QVariant &status) const;

    QStringList m_fields;
    QStringList m_captions;
    QVector<QVariant> m_values;
    int m_rowCount = 0;
    QVector<bool> m_bold;
    QStringList m_keyFields;
    QList<QString> m_keys;
    // The first row of each key, made when first asked for after the keys
    // changed.
    mutable QHash<QString, int> m_rowOfKey;
    mutable bool m_rowOfKeyKnown = false;
    int m_statusColumn = -1;
    int m_taskIdColumn = -1;
    bool m_bound = false;
    bool m_more = false;
    QString m_currentUser;
    Fetch m_fetch;
    bool m_viewReadsHeld = false;
    mutable QVariant m_pictures[2];
};
