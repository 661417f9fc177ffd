#pragma once

#include "rooms/Beta.h"
