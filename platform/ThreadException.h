#pragma once

#include <cstdint>

namespace Tavrin::Platform {

// The line for a thread body that an exception left: "thread <id> ended by an exception: <what>"
// on the error log, with "; the program ends" when `programEnds`. Allocates nothing of its own:
// the exception may be the one that tells that memory ran out.
void reportThreadException(uint32_t id, const char* what, bool programEnds);

// The line, then the program ends at once with status 1: for a thread whose work others wait
// for, who would otherwise wait for good. No destructor runs: other threads may still be in the
// middle of what the dead thread left half done.
[[noreturn]] void endProgramForThreadException(uint32_t id, const char* what);

} // namespace Tavrin::Platform
