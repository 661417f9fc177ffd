#pragma once

// The model behind "grdMaintenance": the grid's columns (one per field) as
// rows, and the bound parcel as the one data column. It holds a private,
// disconnected copy of the parcel row; edits stay in it until the save.

#include "maintenance/MaintGridColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <functional>

class SqlDialect;

class MaintenanceGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MaintenanceGridModel(const SqlDialect &dialect, QObject *parent = nullptr);

    void SetColumns(const MaintGridColumns &columns);
    const MaintGridColumns &Columns() const { return m_columns; }
    MaintGridColumn &Column(int index) { return m_columns[index]; }

    // Binds a copy of the parcel row (field name to value); Unbind empties
    // the grid. Both forget the edits. The same parcel (`parcelId`) bound
    // again takes its values in place, so the grid's current cell and
    // selection stay on their fields; another parcel starts afresh.
    void Bind(const QHash<QString, QVariant> &row, const QString &parcelId = QString());
    void Unbind();
    bool IsBound() const { return m_bound; }
    // The same parcel's row read again, with its editability: the cells the
    // user changed keep their values and stay edited, and so does the cell
    // whose editor is open (openColumn, -1 for none); the others take the
    // row's. Only the cells that change are told, one by one, so an open
    // editor keeps what is typed in it. An edited cell that is locked now
    // (the parcel number of a parcel linked meanwhile) takes the row's
    // value; gives those cells with the values they had.
    QHash<int, QVariant> Rebind(const QHash<QString, QVariant> &row, bool linked, const QString &pinColumn,
                                int openColumn);
    // The data fields of the cells the user changed.
    QStringList EditedFields() const;
    // The cell shows again the value it held before the clerk's first edit
    // of it, and counts as unedited; false when it was not edited.
    bool Revert(int column);
    // The cells of these fields count as unedited (their values written):
    // the next Rebind gives them the row's values.
    void Unedit(const QStringList &fields);
    // Locks every column whose field may not be edited (PIN of a linked
    // parcel included) and remembers the link state for the cell styles.
    void SetEditability(bool linked, const QString &pinColumn);

    // The value of a column's cell, and whether the user changed it.
    QVariant CellValue(int column) const;
    bool Edited(int column) const { return m_edited.contains(column); }

    // Decides whether an edited cell's value is taken (the text as the save
    // reads it); a refused value leaves the cell as it was.
    using Check = std::function<bool(int column, const QString &text)>;
    void SetCheck(Check check) { m_check = std::move(check); }

    // The colours of the "MaintLocked" and "MaintUnLocked" styles.
    void SetStyles(const QColor &locked, const QColor &unlocked);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A cell's value was stored into the row (the after-update notification).
    void AfterColUpdate(int column);

private:
    QString shownText(int column) const;
    bool lockedOf(const MaintGridColumn &column, bool linked, const QString &pinColumn) const;

    const SqlDialect &m_dialect;
    MaintGridColumns m_columns;
    QHash<QString, QVariant> m_row;
    QSet<int> m_edited;
    // Each edited cell's value before the clerk's first edit of it.
    QHash<int, QVariant> m_before;
    Check m_check;
    bool m_bound = false;
    QString m_parcelId;
    bool m_linked = false;
    QColor m_locked, m_unlocked;
};
