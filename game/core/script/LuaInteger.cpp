/*
 * Reads numbers out of Lua as 32-bit integers under one rounding rule. Both functions that take a
 * Lua state fetch the value through readNumber and round it with roundHalfToEven. They part at the
 * range check: isLuaInteger refuses a value beyond it, while toLuaInteger clamps through
 * toInt32HalfEven.
 */
#include "game/core/script/LuaInteger.h"

#include <cmath>
#include <limits>

namespace Fenmoor {

double roundHalfToEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    // floor goes towards minus infinity, so the fraction lies in [0, 1) for negative values too:
    // -2.5 gives lower -3 and fraction 0.5, and since -3 is odd the result is -2.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    if (fraction < 0.5) {
        return lower;
    }
    // Exactly halfway: take the even one of the two neighbours.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

namespace {
constexpr double kMin = static_cast<double>(std::numeric_limits<int32_t>::min());
constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());

bool readNumber(lua_State* L, int index, double& value) {
    // lua_isnumber also accepts texts that convert to a number; lua_tonumber converts them
    // without touching the stack slot.
    if (L == nullptr || !lua_isnumber(L, index)) {
        return false;
    }
    value = lua_tonumber(L, index);
    return true;
}
} // namespace

int32_t toInt32HalfEven(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = roundHalfToEven(value);
    // The ends are tested before the cast, because casting a double outside the int32_t range is
    // undefined. Infinities pass through the rounding unchanged and saturate here.
    if (rounded <= kMin) {
        return std::numeric_limits<int32_t>::min();
    }
    if (rounded >= kMax) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

bool isLuaInteger(lua_State* L, int index) {
    double value = 0.0;
    if (!readNumber(L, index, value) || !std::isfinite(value)) {
        return false;
    }
    const double rounded = roundHalfToEven(value);
    if (rounded < kMin || rounded > kMax) {
        return false;
    }
    return rounded == value;
}

int32_t toLuaInteger(lua_State* L, int index) {
    double value = 0.0;
    if (!readNumber(L, index, value)) {
        return 0;
    }
    return toInt32HalfEven(value);
}

} // namespace Fenmoor
