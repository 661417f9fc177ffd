#pragma once

// The selection of a view whose rows come from a KeyedTableModel read a
// window at a time (the view's model is that model or a proxy over it). A
// new read keeps the selected rows on their rows by key (KeyedTableModel);
// a selected row that rows added before it pushed past the rows now held
// is remembered by its key and selected again when it comes: fetched as
// the view scrolls on, or held again by a later read. A selection the
// clerk starts afresh (a plain click, a clear) forgets such rows, and so
// does a model that holds every row (the row is gone). The view selects
// whole rows.

#include "platform/grid/CommandedSelectionModel.h"

#include <QSet>
#include <QString>

#include <functional>

class KeyedTableModel;

class KeyedSelectionModel : public CommandedSelectionModel {
    Q_OBJECT
public:
    // The key of a row of the keyed model.
    using KeyOf = std::function<QString(int sourceRow)>;
    KeyedSelectionModel(QAbstractItemModel *viewModel, KeyedTableModel *source, KeyOf keyOf,
                        QObject *parent = nullptr);

    using CommandedSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

private:
    void changeBegins();
    void changeDone();
    void rowsCame(const QModelIndex &parent, int first, int last);
    // The view's rows from first to last whose keys are among `keys` are
    // selected; their keys leave `keys`.
    void selectRows(QSet<QString> &keys, int first, int last);
    QString keyOfViewRow(int row) const;
    QSet<QString> selectedKeys() const;
    bool sourceHasMore() const;

    KeyedTableModel *m_source;
    KeyOf m_keyOf;
    // The keys of selected rows past the rows held.
    QSet<QString> m_awaited;
    // Taken as a new read begins: the keys selected, and those awaited.
    QSet<QString> m_selectedBefore;
    QSet<QString> m_awaitedBefore;
    bool m_changing = false;
};
