/*
 * Adds low() and base(), 2 + 1 = 3; the macros add includes only.
 */
#include "engine/base/Base.h"
#include "engine/low/Low.h"
#ifdef INCLUDE_SIDE
#include "engine/side/Side.h"
#endif
#ifdef INCLUDE_HIGH
#include "game/core/high/High.h"
#endif

int user() {
    return low() + base();
}
