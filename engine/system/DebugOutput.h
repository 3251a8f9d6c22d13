#pragma once

#include "engine/system/Format.h"

#include <new>
#include <string_view>

namespace Tavrin::Utility {

// The engine's debugger output: wide text to the platform log sink's debug category
// (stderr only with TAVRIN_DEBUG=1).
void outputDebugString(std::u16string_view text);

// Also written from destructors and on the way out of a failed start: a line that finds no memory
// is dropped rather than ending the program.
template <typename... Args> void debugPrint(std::u16string_view fmt, const Args&... args) noexcept {
    try {
        outputDebugString(format(fmt, args...));
    } catch (const std::bad_alloc&) {
    }
}

} // namespace Tavrin::Utility
