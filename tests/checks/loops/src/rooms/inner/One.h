#pragma once

#include "rooms/Gamma.h"
#include "rooms/inner/Two.h"
