#pragma once
// The game's keys as a player's hands leave them for one frame.
#include "engine/input/VirtualKey.h"
#include "game/core/manager/GameManager.h"

#include <cstdint>
#include <initializer_list>

namespace Fenmoor::Test {

// Every game key up, then the given ones down, each held for `holdCount` frames so far (1: pushed
// this frame).
template <typename Keys>
void holdOnly(Tavrin::InputSystem::TvVirtualKey& keys, const Keys& held, uint32_t holdCount = 1) {
    for (uint32_t key = 0; key < CGameManager::kGameKeyCount; ++key) {
        keys.setPress(key, false);
        keys.setHoldCount(key, 0);
    }
    for (uint32_t key : held) {
        keys.setPress(key, true);
        keys.setHoldCount(key, holdCount);
    }
}

inline void holdOnly(Tavrin::InputSystem::TvVirtualKey& keys, std::initializer_list<uint32_t> held,
                     uint32_t holdCount = 1) {
    holdOnly<std::initializer_list<uint32_t>>(keys, held, holdCount);
}

// One frame of a person's hands: the keys' state of the frame before becomes the older one, as
// the game's input update leaves it, then the given keys are down. A key held on is therefore
// pushed in its first frame only, where holdOnly alone pushes it again in every frame.
template <typename Keys>
void holdOn(Tavrin::InputSystem::TvVirtualKey& keys, const Keys& held, uint32_t holdCount) {
    keys.update();
    holdOnly(keys, held, holdCount);
}

} // namespace Fenmoor::Test
