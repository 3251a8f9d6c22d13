/*
 * Produces pseudo-random numbers. get steps a four-word xorshift state, and getRange and
 * getRangeReal each scale one draw to a range whose ends may come in either order. setSeed derives
 * the whole state from one number, so equal seeds repeat the same sequence; the mutex keeps a draw
 * and a reseeding from mixing.
 */
#include "engine/system/RandomGenerator.h"
#include "engine/system/XorshiftRandomGenerator.h"

#include <cmath>

namespace Tavrin::Random {

int32_t ITavrinRandomGenerator::getRange(int32_t min, int32_t max) {
    if (min == max) {
        return min;
    }
    if (min > max) {
        const int32_t t = min;
        min = max;
        max = t;
    }
    // Unsigned arithmetic wraps where signed would overflow. For -5 to 5 the span is 11, and a
    // draw of 25 leaves 3, giving -2.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    const uint32_t draw = get();
    // The full 32-bit range wraps the span to 0: every raw value is already in range.
    if (span == 0) {
        return static_cast<int32_t>(draw);
    }
    return static_cast<int32_t>(draw % span + static_cast<uint32_t>(min));
}

float ITavrinRandomGenerator::getRangeReal(float min, float max) {
    // True for equal bounds and also when either is NaN; no draw is used up.
    if (!(min < max) && !(max < min)) {
        return min;
    }
    const double r = static_cast<double>(get()) / 4294967296.0;
    if (min < max) {
        const float product = static_cast<float>(static_cast<double>(max - min) * r);
        return static_cast<float>(min + product);
    }
    const float product = static_cast<float>(static_cast<double>(min - max) * r);
    return static_cast<float>(max + product);
}

void TvXorshiftRandomGenerator::setSeed(uint32_t seed) {
    std::lock_guard lock(m_mutex);
    m_seed = seed;
    m_x = seed;
    // The OR masks keep these words nonzero for every seed, since an all-zero xorshift state would
    // produce zeros forever.
    m_y = seed | 0xAAAAAAAAu;
    m_z = seed | 0x55555555u;
    m_w = ~seed;
}

uint32_t TvXorshiftRandomGenerator::getSeed() const {
    std::lock_guard lock(m_mutex);
    return m_seed;
}

uint32_t TvXorshiftRandomGenerator::get() {
    std::lock_guard lock(m_mutex);
    const uint32_t t = m_x ^ (m_x << 11);
    m_x = m_y;
    m_y = m_z;
    m_z = m_w;
    m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
    return m_w;
}

} // namespace Tavrin::Random
