/*
 * Adds 1 to base(), so low() gives 1 + 1 = 2.
 */
#include "engine/low/Low.h"

#include "engine/base/Base.h"

int low() {
    return base() + 1;
}
