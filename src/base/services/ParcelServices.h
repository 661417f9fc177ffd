#pragma once

#include "base/grid/ParcelRows.h"
#include "base/services/SelectedParcel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct ParcelGridColumn;

// What the main window and the other subsystems use of the parcel folder
// tree and the parcel grid: the start, the tool bar's commands and the map
// link's replies. The parcel subsystem's own class (ParcelBrowser)
// implements it; the members past the start have do-nothing defaults, so a
// test replaces only what it watches.
class ParcelServices {
public:
    virtual ~ParcelServices() = default;

    // Lays the parcel grid's columns out as the start built them; false
    // leaves that to the main window, which shows the headings over an
    // empty grid.
    virtual bool SetGridColumns(const QList<ParcelGridColumn> &columns) = 0;
    // Builds the folder tree with its county root.
    virtual void InitCardTree() = 0;
    // Makes the record styles of the parcel, maintenance and create-task grids.
    virtual void CreateRecordStyles() = 0;
    // The selection hub: tools, status bar and pages in step with the
    // selected parcels; activates the shown right-hand page.
    virtual void UpdateGridSelection() = 0;

    // Re-reads the parcel grid, keeping place and selection; what every
    // command and reply ends with.
    virtual void RefreshGrids() = 0;
    // After a map reply of a running link queue that wrote these parcels
    // alone: reads again only their rows of the grid where it can (the whole
    // grid otherwise), and the pages follow when one of them is selected or
    // shown. The queue's end reads the whole grid.
    virtual void RefreshParcels(const QSet<long> &parcelIds) = 0;
    // Shows the parcels the map reported as selected (ids, or PINs when
    // isPinList).
    virtual void ParcelsSelectedFromMap(const QString &list, bool isPinList) = 0;
    // Finds one parcel by PIN or id and selects it in its folder.
    virtual void ParcelSelectSingleRow(const QString &value, bool byPin) = 0;
    // The PIN prefix of the folder selected in the tree.
    virtual QString GetSelectedTreePin() = 0;
    // Shows or hides the parcel grid's filter bar.
    virtual void ToggleGridFilterBar(bool show) = 0;
    // Adds the next parcel number after the grid's current parcel.
    virtual void DoParcelIncrement() = 0;
    // The parcel search dialog.
    virtual void ShowSearch() = 0;
    // The PIN of the parcel the right-hand pages show (CurrentParcelId);
    // empty when they show none.
    virtual QString CurrentPin() = 0;
    // The grid's selected rows, in the order of the selection.
    virtual QList<SelectedParcel> SelectedParcels() = 0;
    // A read-only copy of the grid's rows with its selection.
    virtual ParcelRows GridRows() = 0;
    // A read-only copy of the grid's selected rows alone (every field of its
    // statement), in the order of the selection, all of them selected; what
    // the commands on the selection read, at the cost of the selection.
    virtual ParcelRows SelectedRows() = 0;
    // The grid's selected parcel ids in the order of the selection, without
    // reading their rows.
    virtual QList<long> SelectedParcelIds() = 0;
    // A read-only copy of the grid's rows of these parcels (those it shows),
    // in the order given, all of them selected: a page that follows a few
    // written parcels of a large selection reads them alone.
    virtual ParcelRows RowsOfParcels(const QList<long> &parcelIds) = 0;
    // How many rows the grid shows, without copying them.
    virtual int GridRowCount() = 0;
    // After a task commit: re-reads the parcel grid, selects the parcels of
    // those ids that it shows (the last found current) and runs the selection
    // hub; false when the grid has no rows.
    virtual bool RequeryAndSelectParcels(const QList<long> &ids) = 0;
    // Adds the closed folder node of a new parcel's block beside the
    // selected folder.
    virtual void CreateBlockFolder(const QString &pin) = 0;
    // The key of the folder selected in the tree; empty for none.
    virtual QString SelectedFolderKey() = 0;
    // The parcel id of the grid's current row as the selection hub last
    // found it, the parcel the pages show; 0 for none.
    virtual long CurrentParcelId() = 0;
    // The pick list under that caption: 1 with the ticked, changeable
    // parcel ids joined by "," in ids; 2 after Cancel.
    virtual long PickExistingParcels(const QString &caption, QStringList &checkedIds,
                                     const QStringList &disabledIds, QString &ids) = 0;
    // The number after pin in the segment (a glyph-field number): the next
    // free one, or the next above the highest stored; empty when the
    // numbers ran out or after a reported error, "INVALID PIN" for a pin
    // that cannot be counted.
    virtual QString NextParcelNumber(const QString &pin, int segmentIndex, bool nextAvailable) = 0;
    // True while a read beside the window (the open folder's count) is
    // awaited.
    virtual bool ReadsPending() const = 0;
};
