#pragma once

#include "rooms/inner/One.h"
