#pragma once

// The named record styles of the main window's grids: the parcel grid's and
// the create-task grid's link-status styles and the maintenance grid's
// editability styles. Made once per main window by CreateRecordStyles; the
// members keep the styles for the grids' style requests.

#include <QString>

#include <memory>

class QAbstractItemView;
struct GridStyle;
struct ProgramState;

class RecordStyles {
public:
    // Makes the fourteen styles. An error stops it where it happened: the
    // standard error text is shown and the styles not yet made stay empty.
    void CreateRecordStyles(ProgramState &state, QAbstractItemView *dgCards,
                            QAbstractItemView *grdMaintenance, QAbstractItemView *grdCtParcels);

    // Removes the last style of that name (any letter case) from the grid's
    // collection; nothing when it has none.
    static void DeleteExistingStyle(ProgramState &state, const QString &styleName, QAbstractItemView *grid);

    std::shared_ptr<GridStyle> m_cardsStyleUnlinked, m_cardsStyleLinked, m_cardsStyleUnknown,
        m_cardsStyleRetired, m_cardsStyleUnknownRetired, m_cardsStyleFabricHistory;
    std::shared_ptr<GridStyle> m_maintStyleLocked, m_maintStyleUnlocked;
    std::shared_ptr<GridStyle> m_ctStyleUnlinked, m_ctStyleLinked, m_ctStyleRetired, m_ctStyleUnknown,
        m_ctStyleUnknownRetired, m_ctStyleFabricHistory;
};
