#pragma once

#include <cstdint>

namespace Tavrin {

// Engine results: 0 success, small positive values soft results, negative values failure.
using TvResult = int32_t;

inline constexpr TvResult kResultOk = 0;
// Timed out, or already started.
inline constexpr TvResult kResultFalse = 1;
// The general failure code.
inline constexpr TvResult kResultFail = static_cast<TvResult>(0x80000008u);

inline constexpr bool succeeded(TvResult result) {
    return result >= 0;
}
inline constexpr bool failed(TvResult result) {
    return result < 0;
}

} // namespace Tavrin
