#include "rooms/Beta.h"

// A source that includes a header which includes it back closes a loop.
#include "rooms/Alpha.h"
