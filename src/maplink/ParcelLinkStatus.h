#pragma once

// Two commands that change the link status of the parcels selected in the
// parcel grid outside the linking flow: the card menu's Force (the status
// "L" or NULL written for the selected active parcels, nothing sent to the
// map, nothing recorded as a task) and Remove from the map (the card menu's
// "Unlink Parcels From Map" and the tool btnRemoveLink: "UNLINK|ids" sent,
// and the status cleared only when the listener reports success).

#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"
#include "base/sql/JudgedParcels.h"
#include "maplink/LinkStatusRecords.h"

#include <QHash>
#include <QList>

#include <QSet>

class MapLink;
struct ProgramState;

class ParcelLinkStatus {
public:
    ParcelLinkStatus(ProgramState &state, MapLink &link, MapLinkWindow &window);

    // frmMenus.mnuForceParcel_Click
    void mnuForceParcel_Click();
    // frmStart.RemoveParcelsFromMap
    void RemoveParcelsFromMap();

private:
    // Force's write in one database transaction: the status of the parcels
    // still active and still of their counted status; the others go to
    // `passedOver`. Gives the parcels written.
    QSet<long> force(const QList<JudgedParcels::Parcel> &judged, bool toLinked,
                     QList<JudgedParcels::PassedOver> &passedOver);

    // The parcels whose link status is still as the question was asked
    // about it, read again once it is answered; the others go to
    // `passedOver`, and the map is not asked about them.
    QList<qint64> stillAsAsked(LinkStatusRecords &records, const QList<qint64> &ids,
                               const QHash<qint64, LinkStatusRecords::AsAsked> &asked,
                               QList<JudgedParcels::PassedOver> &passedOver);

    ProgramState &m_state;
    MapLink &m_link;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
};
