#pragma once

// Where the map link's news meets the main window: its connection, panel
// texts and caption go to the window's chrome; the parcels and tasks it
// wrote, the map's selection and the parcels drawn for a new task go to the
// other subsystems' services. Connected once, where the window is put
// together.

class MainChrome;
class MapLinkNews;
struct ServicePeers;

class MapLinkWiring {
public:
    // peers: the services the news reaches; a missing one hears nothing.
    static void Connect(MapLinkNews &news, MainChrome &chrome, const ServicePeers &peers);
};
