#pragma once

// Names a parcel by the number the window shows it by, read from the
// window's own rows: the parcel grid's row, else the PIN the link queue or
// the snake link took it with. A box that tells of a parcel whose record
// the register would not give (another clerk's work holds it) names it so,
// with no further wait.

#include <QString>

#include <functional>

class LinkingRuns;
class MapLinkWindow;
struct ProgramState;

class ShownPins {
public:
    // The number the clerk sees a parcel by where the window shows it (the
    // parcel grid's row, the link queue's entry), found without reading the
    // register; empty when nothing shows it.
    using Pin = std::function<QString(qint64 parcelId)>;
    static Pin Of(ProgramState &state, MapLinkWindow &window, LinkingRuns &runs);
};
