#pragma once

#include <cstdint>

namespace Tavrin::Platform {

namespace Detail {
// The calling thread's id once it has one; 0 before. Read inline by currentThreadId, because
// locks ask for it on every enter.
inline constinit thread_local uint32_t t_threadId = 0;
// Gives the calling thread a fresh id and returns it.
uint32_t assignThreadId();
} // namespace Detail

// A small process-unique id of the calling thread, never 0 and never all ones (both mean
// "no thread" to the engine). Assigned on a thread's first call, or before its body runs
// for threads started through NativeThread.
inline uint32_t currentThreadId() {
    const uint32_t id = Detail::t_threadId;
    return id != 0 ? id : Detail::assignThreadId();
}

// Takes a fresh id for a thread about to be started.
uint32_t allocateThreadId();

// Gives the calling thread a pre-allocated id; only NativeThread's entry uses it.
void adoptThreadId(uint32_t id);

} // namespace Tavrin::Platform
