#pragma once

// New children drawn on the map, in the state-specific workflow (state code
// "NM"): the Add Selected button asks the map listener to build parcels from
// the features selected on the map ("BUILDGEOPARCELS"); its answer
// ("selectedgeoparcels") turns each drawn parcel into a new child row with
// a PIN composed by the chosen parcel type (Standard, Common, Single, or one
// row per floor for Multi) that no parcel of the register and no row of the
// grid holds, and the feature's id in CTFEATUREOID. Once the task is
// written, the features are linked to the new parcels ("CTGEOLINK").
//
// The composition takes the PIN format's last segment as the unit and the
// one before it as a three-character condominium code.

#include "base/services/ServicePeers.h"
#include "platform/grid/GridArray.h"
#include "taskedit/parcels/DrawnParcelNumbers.h"

#include <QString>

#include <functional>

class CtGrid;
class MapLinkServices;
class clsTaskType;
struct ProgramState;

class CtGeoParcels {
public:
    struct Page {
        // The TypeID of the parcel type chosen in cboCtParcelType: 1 Common,
        // 2 Single, 3 Standard, 4 Multi.
        std::function<long()> parcelTypeId;
        // The count box txtCtAddChildren: floors per drawn Multi parcel.
        std::function<int()> floorsWanted;
        // Inheritance into the new rows first..last (task type may be none).
        std::function<void(const clsTaskType *taskType, int first, int last, GridArray &rows)>
            performInheritance;
        // The map link the drawn parcels are asked of and linked through;
        // without it the button and the links do nothing.
        ServicePeer<MapLinkServices> mapLink;
    };

    CtGeoParcels(ProgramState &state, CtGrid &grid, Page page);

    // The pause before "CTGEOLINK", in milliseconds (1500); tests shorten it.
    void SetGeoLinkPause(int ms) { m_geoLinkPause = ms; }

    // The Add Selected click: an edit session verified, the drawn parcels
    // asked for; the reply adds them while the wait turns the event loop.
    void AskForDrawnParcels();
    // Adds the drawn parcels of a successful "selectedgeoparcels" reply.
    void ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels);
    // Sends the pairs of feature id and new parcel id of the written rows.
    void ctAddGeoParcelLinks(const GridArray &rows);

private:
    // The register's PINs, read through the project's connection.
    DrawnParcelNumbers::Register storedPins() const;
    void reportLeftOut(const DrawnParcelNumbers &numbers) const;
    void appendRow(GridArray &rows, const QString &pin, const DrawnParcelNumbers::Item &item,
                   long typeId) const;
    QString text(const GridArray &rows, int row, long column) const;
    long wholeNumber(const GridArray &rows, int row, long column) const;

    ProgramState &m_state;
    CtGrid &m_grid;
    Page m_page;
    int m_geoLinkPause = 1500;
};
