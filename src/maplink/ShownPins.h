#pragma once

// Names a parcel by the number the window shows it by, read from the
// window's own rows: the parcel grid's row, else the PIN the link queue or
// the snake link took it with. A box that tells of a parcel whose record
// the register would not give (another clerk's work holds it) names it so,
// with no further wait.

#include "maplink/ReplyRecording.h"

class MapLinkWindow;
struct ProgramState;

class ShownPins {
public:
    static ReplyRecording::ShownPin Of(ProgramState &state, MapLinkWindow &window);
};
