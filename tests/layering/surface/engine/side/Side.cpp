/*
 * Returns a fixed 3 and includes only its own header.
 */
#include "engine/side/Side.h"

int side() {
    return 3;
}
