#pragma once

#include "rooms/Alpha.h"
