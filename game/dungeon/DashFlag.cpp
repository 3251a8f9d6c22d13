/*
 * Holds the dash state in one atomic whose relaxed loads and stores order no other memory access.
 */
#include "game/dungeon/DashFlag.h"

#include <atomic>

namespace Fenmoor::Dungeon {

namespace {
std::atomic<bool> g_dashing{false};
} // namespace

bool isDashing() {
    return g_dashing.load(std::memory_order_relaxed);
}

void setDashing(bool dashing) {
    g_dashing.store(dashing, std::memory_order_relaxed);
}

} // namespace Fenmoor::Dungeon
