#pragma once

#include <cstdint>

// Deterministic noise, so every run of a benchmark draws the same frame.
struct Noise {
    uint32_t state = 12345;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};
