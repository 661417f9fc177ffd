#pragma once

// Widens a grid's columns to what they show: after each filling of the grid
// (a new model, a reset, new rows or headings, a column shown that was
// hidden; a hidden grid when it is painted next) every shown column is made at
// least as wide as its heading and as the values of the rows in view (a long
// free text only up to about 32 characters). Columns are never narrowed, so
// widths from a saved layout or the code stay where they were wide enough.

#include <QObject>
#include <QPointer>

class QAbstractItemModel;
class QHeaderView;
class QTableView;

class ColumnFit : public QObject {
    Q_OBJECT
public:
    // Makes the grid fit its columns from now on (once per grid).
    static void Attach(QTableView &view);
    // Widens the columns now.
    void Fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ColumnFit(QTableView &view);
    void watch(QAbstractItemModel *model);
    void watchHeader();
    void schedule();

    QTableView &m_view;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QHeaderView> m_header;
    bool m_pending = false;
    bool m_stale = false;
};
