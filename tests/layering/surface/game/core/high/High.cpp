/*
 * Adds 2 to low(), giving 4, with game code calling engine code.
 */
#include "game/core/high/High.h"

#include "engine/low/Low.h"

int high() {
    return low() + 2;
}
