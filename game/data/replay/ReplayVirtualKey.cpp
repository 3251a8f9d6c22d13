/*
 * Serves key queries from a stored array of states by overriding the base's answers, so code that
 * takes a virtual key can read a snapshot or a replayed frame the same way.
 */
#include "game/data/replay/ReplayVirtualKey.h"

#include "game/data/replay/ReplayInfo.h"

namespace Fenmoor::Replay {

// The frame value 0.0 is only a filler for captureKeys, since just the keys array is kept.
CReplayVirtualKey::CReplayVirtualKey(const Tavrin::InputSystem::TvVirtualKey& key)
    : m_states(captureKeys(key, 0.0f).keys) {}

// The presence test comes first, as dereferencing an empty optional is undefined.
const CReplayKeyState* CReplayVirtualKey::state(uint32_t key) const {
    return m_states && key < CReplayFrame::kKeyCount ? &(*m_states)[key] : nullptr;
}

bool CReplayVirtualKey::isPress(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->press != 0;
}

bool CReplayVirtualKey::isPush(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->push != 0;
}

bool CReplayVirtualKey::isRelease(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->release != 0;
}

bool CReplayVirtualKey::isRepeat(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->repeat != 0;
}

uint32_t CReplayVirtualKey::getHoldCount(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr ? s->holdCount : 0;
}

} // namespace Fenmoor::Replay
