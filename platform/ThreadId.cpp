#include "platform/ThreadId.h"

#include <atomic>

namespace Tavrin::Platform {

namespace {
std::atomic<uint32_t> g_nextId{1};
thread_local uint32_t t_id = 0;
} // namespace

uint32_t allocateThreadId() {
    return g_nextId.fetch_add(1);
}

void adoptThreadId(uint32_t id) {
    t_id = id;
}

uint32_t currentThreadId() {
    if (t_id == 0) {
        t_id = allocateThreadId();
    }
    return t_id;
}

} // namespace Tavrin::Platform
