#pragma once

// Shows parcels chosen elsewhere (the genealogy page, the task viewer, a
// to-do task, the map) in the folder tree and the parcel grid, as a user
// would: back to the root, then the folders of the parcel's PIN one level
// after the other, then the parcel's rows selected in the grid. Nothing else
// runs meanwhile (a map selection is handled to its end before the next
// reply): the tree and the grid are painted once, when the event loop is
// back, as they stand after the deepest level.
//
// Values from outside never change what the statements do: parcel ids are
// read as whole numbers and PINs are bound parameters.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <functional>

class QSqlQuery;
struct MapSelection;
struct ProgramState;

class ParcelLocator {
public:
    // What locating needs of the folder tree and the parcel grid.
    struct View {
        // Unselects the selected folder, selects the root and opens it.
        std::function<void()> resetTreeToRoot;
        std::function<bool(const QString &key)> nodeExists;
        std::function<bool(const QString &key)> hasChildren;
        std::function<bool(const QString &key)> isSelected;
        std::function<bool(const QString &key)> isExpanded;
        // Expands the folder (loading its children when it was collapsed).
        std::function<void(const QString &key)> expand;
        std::function<void(const QString &key)> select;
        // Opens the selected folder (its parcels into the grid).
        std::function<void()> nodeClickSelected;
        std::function<void(const QString &key)> ensureVisible;
        // The grid: its row count, the row of a parcel (-1 when not shown),
        // clearing and setting the selection (the last row given becomes
        // the current one).
        std::function<int()> gridRowCount;
        std::function<int(long parcelId)> rowOfParcel;
        std::function<void()> clearGridSelection;
        std::function<void(const QList<int> &rows)> selectGridRows;
        std::function<void()> updateGridSelection;
    };

    // mapSelection: the last map selection, which ParcelsSelectedFromMap
    // keeps for the "Map Selection" folder.
    ParcelLocator(ProgramState &state, View view, MapSelection &mapSelection);

    // Opens one folder by its key; true when it is open or was left as it
    // was, false after an error (reported).
    bool SelectTreeViewNode(const QString &key);
    // Finds one parcel by PIN or id and selects it in its deepest folder.
    void ParcelSelectSingleRow(const QString &value, bool byPin);
    // Shows the parcels the map reported as selected: in their folder when
    // they share one deepest folder, else in the "Map Selection" folder.
    void ParcelsSelectedFromMap(const QString &list, bool byPin);

    // The ids of a comma-separated list; false when an item is not a whole number.
    static bool ParseIds(const QString &list, QList<qlonglong> &ids);
    // The PINs of a map selection, separated by "','".
    static QStringList SplitPins(const QString &list);
    // How many ids or PINs of a map selection one statement looks up.
    static constexpr int BatchSize = 1000;

private:
    struct Parcel {
        long id = 0;
        QString pin;
        QStringList segments; // segment values in PIN order
    };

    // The parcels of the PINs or ids with their segment values; none when
    // the format has no segments to read.
    std::optional<QList<Parcel>> query(const QStringList &pins, const QList<qlonglong> &ids, bool byPin);
    bool isFolderLevel(int index) const;
    bool openFolders(const Parcel &parcel, int deepest, bool &called);

    ProgramState &m_state;
    View m_view;
    MapSelection &m_mapSelection;
};
