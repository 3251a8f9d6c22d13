/*
 * Turns a mask of held game keys into a full replay frame by feeding it through a small device
 * into a virtual key. That virtual key keeps its state between calls, so a replay's frames have to
 * be asked for in order, one call per frame, from a single deriver.
 */
#include "tools/replay-tool/FrameDeriver.h"

#include "game/core/manager/GameManager.h"
#include "game/data/replay/ReplayInfo.h"

namespace Fenmoor::Tools::ReplayTool {

static_assert(CGameManager::kGameKeyCount == Replay::CReplayFrame::kKeyCount);

CFrameDeriver::CFrameDeriver() {
    m_key.setRepeatInterval(CGameManager::kKeyRepeatInterval);
    m_key.addDevice(&m_device);
    for (uint32_t key = 0; key < CGameManager::kGameKeyCount; ++key) {
        m_key.bind(key, 0, key);
    }
}

Replay::CReplayFrame CFrameDeriver::next(uint32_t heldKeys, float frameValue) {
    // The mask has to be in place before the update, or the frame would be derived from the keys
    // of the call before.
    m_device.setHeld(heldKeys);
    m_key.update();
    return Replay::captureKeys(m_key, frameValue);
}

bool sameKeyStates(const Replay::CReplayFrame& a, const Replay::CReplayFrame& b) {
    for (uint32_t key = 0; key < Replay::CReplayFrame::kKeyCount; ++key) {
        const Replay::CReplayKeyState& x = a.keys[key];
        const Replay::CReplayKeyState& y = b.keys[key];
        if (x.holdCount != y.holdCount || x.press != y.press || x.push != y.push || x.release != y.release ||
            x.repeat != y.repeat) {
            return false;
        }
    }
    return true;
}

} // namespace Fenmoor::Tools::ReplayTool
