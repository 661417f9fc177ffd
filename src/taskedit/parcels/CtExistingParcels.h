#pragma once

// The create-task page's buttons on existing rows: Add Parents and Add
// Existing (the pick list's answer brings the parent or child rows in line
// with the picked parcels), Remove and Apply Value. Nothing is written to
// the database.

#include <QString>
#include <QStringList>

class CtCellRules;
class CtGrid;
class QSqlQuery;
struct ProgramState;
class clsTaskType;

class CtExistingParcels {
public:
    CtExistingParcels(ProgramState &state, CtGrid &grid) : m_state(state), m_grid(grid) {}

    // The lists handed to the pick list: mode 1 parents, 2 children. New
    // children (rows without a parcel id) are left out.
    void PickLists(int mode, QStringList &checked, QStringList &disabled) const;
    // Brings the rows in line with the picked ids (joined by ","); mode 1
    // parents, 2 children. Rows without a parcel id stay in mode 2.
    void ctAddExistingParcels(const QString &ids, int mode, const clsTaskType *type);
    // Removes the row (and a surviving parent's child copy, and a trailing
    // header row); false when an open to-do task refuses it.
    bool Remove(int row, bool toDoTaskOpen);
    // The text of the current cell into the same column of every row of the
    // same role group where typing it would be accepted; a PIN never changes.
    void ApplyValue(int row, int column, const CtCellRules &rules, const clsTaskType *type);

private:
    QString parcelId(int row) const;
    void removeHeaderWithoutChildren();
    // Adds the read parcels as parents (mode 1) or children of the type.
    void addRows(QSqlQuery &read, int mode, const clsTaskType &type);

    ProgramState &m_state;
    CtGrid &m_grid;
};
