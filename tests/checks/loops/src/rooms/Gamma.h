#pragma once

// Above the loop, not in it; the same name in another folder is another room.
#include "rooms/Alpha.h"
#include "rooms/inner/One.h"
