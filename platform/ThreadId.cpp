/*
 * Hands out thread ids from one atomic counter, which starts at 1 because 0 marks a thread without
 * an id.
 */
#include "platform/ThreadId.h"

#include <atomic>

namespace Tavrin::Platform {

namespace {
std::atomic<uint32_t> g_nextId{1};
} // namespace

uint32_t allocateThreadId() {
    return g_nextId.fetch_add(1);
}

void adoptThreadId(uint32_t id) {
    Detail::t_threadId = id;
}

uint32_t Detail::assignThreadId() {
    t_threadId = allocateThreadId();
    return t_threadId;
}

} // namespace Tavrin::Platform
