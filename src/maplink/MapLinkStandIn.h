#pragma once

#include "MapLinkServices.h"

// Stands in for the map link until it is built: no listener is ever reached.
class MapLinkStandIn : public MapLinkServices {
public:
    void ConnectToArcmap() override {}
    void DisconnectFromArcmap() override {}
    void SendToMRL(const QString &) override {}
    bool SendToMRLWait(const QString &, int, const QString &) override { return true; }
};
