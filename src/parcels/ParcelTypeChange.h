#pragma once

// The parcel grid menu's "Change Parcel Type": writes a new parcel type code
// (1 condominium common area, 2 condominium unit, 3 standard parcel) for the
// parcels selected in the parcel grid, with the parent columns of units and
// the modification date, in one database transaction; then announces the
// parcels it wrote to the register's holders and refreshes the grids. A
// parcel whose type changed since the grid read it, or that is gone, is
// passed over and named to the clerk. A parcel made a unit gets the common
// area ("XH" parcel) of the task that created it as its parent; a parcel without such a task is left alone.

#include <QList>
#include <QString>

#include <functional>

class CardGrid;
struct ProgramState;

class ParcelTypeChange {
public:
    // One selected row of the parcel grid, in selection order.
    struct SelectedRow {
        QString parcelId;
        QString parcelType; // the row's parcel-type value as text
        QString pin;        // named when the row changed since the grid read it
    };

    // frmStart.ChangeParcelType. Rows already of newType leave `selection`
    // first (the caller takes them out of the grid's selection); nothing
    // happens when none is left. refreshGrids runs after a successful write.
    // Shows its own error messages.
    static void ChangeParcelType(ProgramState &state, long newType, QList<SelectedRow> &selection,
                                 const std::function<void()> &refreshGrids);
    // The same on the parcel grid's selected rows: rows already of newType
    // are taken out of the grid's selection before anything is written.
    static void ChangeParcelType(ProgramState &state, long newType, CardGrid &dgCards,
                                 const std::function<void()> &refreshGrids);
    // The rows of the grid's selection, in grid order, with their types.
    static QList<SelectedRow> SelectedRows(const ProgramState &state, const CardGrid &dgCards);

    // frmStart.GetUnitParentByTrans: the common area of a task in which the
    // unit was created as a child. False when there is none, or after an
    // error, which it reports itself.
    static bool GetUnitParentByTrans(ProgramState &state, long unitId, long &parentId, QString &parentPin);

private:
    // Takes the rows already of newType out of the selection, last first;
    // true when any left it.
    static bool dropRowsOfType(QList<SelectedRow> &selection, long newType);
};
