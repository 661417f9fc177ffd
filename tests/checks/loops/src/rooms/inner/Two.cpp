#include "rooms/inner/Two.h"

#include "rooms/inner/Three.h"
