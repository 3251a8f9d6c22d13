#pragma once

#include "engine/system/Format.h"

#include <string_view>

namespace Tavrin::Utility {

// The engine's debugger output: wide text to the platform log sink's debug category
// (stderr only with TAVRIN_DEBUG=1).
void outputDebugString(std::u16string_view text);

template <typename... Args> void debugPrint(std::u16string_view fmt, const Args&... args) {
    outputDebugString(format(fmt, args...));
}

} // namespace Tavrin::Utility
