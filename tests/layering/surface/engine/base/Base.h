/*
 * Supplies the constant 1 that low() and user() build on.
 */
#pragma once

inline int base() {
    return 1;
}
