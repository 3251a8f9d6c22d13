#pragma once

#include <cstdint>

namespace Tavrin::Platform {

// A small process-unique id of the calling thread, never 0 and never all ones (both mean
// "no thread" to the engine). Assigned on a thread's first call, or before its body runs
// for threads started through NativeThread.
uint32_t currentThreadId();

// Takes a fresh id for a thread about to be started.
uint32_t allocateThreadId();

// Gives the calling thread a pre-allocated id; only NativeThread's entry uses it.
void adoptThreadId(uint32_t id);

} // namespace Tavrin::Platform
