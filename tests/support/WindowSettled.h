#pragma once

// The main window at rest: the reads it runs beside the window (the open
// folder's count, the task viewer's) answered and shown, its layout settled.

#include "LayoutSettled.h"

#include "app/frmStart.h"

inline bool WindowSettled(frmStart &window, int timeoutMs = HangGuardMs)
{
    return LayoutSettled(
        window, [&window] { return window.ReadsPending(); }, timeoutMs);
}
