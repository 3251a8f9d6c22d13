#pragma once

#include <cstdint>

namespace Tavrin::Random {

// The game's random source. `getRange` and `getRangeReal` are built on `get`.
class ITavrinRandomGenerator {
public:
    virtual ~ITavrinRandomGenerator() = default;
    virtual void setSeed(uint32_t seed) = 0;
    virtual uint32_t getSeed() const = 0;
    virtual uint32_t get() = 0;

    // A number from min to max, both included (the bounds may come in either order). Equal
    // bounds give min without drawing. Over the full 32-bit range the raw draw is returned.
    int32_t getRange(int32_t min, int32_t max);
    // min + (max - min) * r with 0 <= r < 1 (bounds in either order); rounding to float can
    // give the upper bound itself. Equal or unordered bounds give min without drawing.
    float getRangeReal(float min, float max);
};

} // namespace Tavrin::Random
