/*
 * Answers key queries from one copied replay frame, so every query between two updates reads the
 * same moment even when the controller moves on.
 */
#include "game/data/replay/ReplayDevice.h"

#include "game/data/replay/ReplayController.h"

namespace Fenmoor::Replay {

CReplayDevice::CReplayDevice(const CReplayController& controller) : m_controller(controller) {}

void CReplayDevice::update() {
    m_frame = m_controller.getCurrentFrame();
}

// Null covers both a missing frame and a key number out of range, so the queries below need one
// test; the pointer aims into m_frame and must not be kept across an update.
const CReplayKeyState* CReplayDevice::state(uint32_t key) const {
    return m_frame && key < CReplayFrame::kKeyCount ? &m_frame->keys[key] : nullptr;
}

bool CReplayDevice::isPress(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->press != 0;
}

bool CReplayDevice::isPush(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->push != 0;
}

bool CReplayDevice::isRelease(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->release != 0;
}

bool CReplayDevice::isRepeat(uint32_t key) const {
    const CReplayKeyState* s = state(key);
    return s != nullptr && s->repeat != 0;
}

} // namespace Fenmoor::Replay
