#pragma once

// The maintenance grid view (page "MaintenanceGridTab"): "grdMaintenance"
// shows the current parcel as one column, a row per grid column; its
// columns come from the layout (MaintenanceGridLayout). Binding reads the
// parcel row afresh into a private copy and locks what may not be edited;
// the first edit enables the page's save button; a right click on the
// captions or the cells opens the column chooser.

#include "base/grid/ParcelRows.h"
#include "maintenance/MaintenanceField.h"

#include <QList>
#include <QObject>

class FieldDefinitions;
class MaintenanceGridModel;
class QPushButton;
class QTableView;
struct ProgramState;

class MaintenanceGridView : public QObject {
    Q_OBJECT
public:
    MaintenanceGridView(ProgramState &state, QTableView &grid, QPushButton &saveButton,
                        QObject *parent = nullptr);

    // frmStart.BuildMaintenanceGrid: the columns and the layout file's name.
    void BuildMaintenanceGrid(const FieldDefinitions *fields);
    // frmStart.BindMaintenanceGrid: a copy of the parcel's row (empty for none).
    void BindMaintenanceGrid(const ParcelRows &row, bool linked);
    // The same parcel's row read again, the user's edits kept (an editor
    // left open too). Gives the edits dropped because their fields can no
    // longer be edited (shown: what was typed).
    QList<MaintenanceField> RebindMaintenanceGrid(const ParcelRows &row, bool linked);
    // True while the user has changed a cell, or is typing in one.
    bool HasEdits() const;
    QStringList EditedFields() const;
    // The fields written by a save that kept others typed: their cells take
    // the register's values on the next read.
    void Unedit(const QStringList &fields);
    // The visible, unlocked columns' fields in column order; stored texts
    // from the parcel grid's row (field name, any case, to value).
    QList<MaintenanceField> CollectFields(const std::function<QVariant(const QString &)> &storedValue) const;
    // The column chooser over the grid's columns.
    void ShowColumnChooser();

    MaintenanceGridModel &Model() const { return *m_model; }

signals:
    void Edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLayout();
    QHash<QString, QVariant> valuesOf(const ParcelRows &row) const;
    // The column whose cell editor is open; -1 for none.
    int openColumn() const;

    ProgramState &m_state;
    QTableView &m_grid;
    QPushButton &m_save;
    MaintenanceGridModel *m_model = nullptr;
};
