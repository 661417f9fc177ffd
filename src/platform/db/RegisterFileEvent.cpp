#include "platform/db/RegisterFileEvent.h"

#include "platform/db/HandledEvent.h"

namespace {

bool &fileFaultTold()
{
    static bool told = false;
    return told;
}

void endFileFaultEvent()
{
    fileFaultTold() = false;
}

} // namespace

bool RegisterFileEvent::FirstReport()
{
    // Off the window's thread nothing is marked, and every report is shown.
    if (!HandledEvent::Mark(endFileFaultEvent))
        return true;
    const bool first = !fileFaultTold();
    fileFaultTold() = true;
    return first;
}
