#pragma once

#include "engine/input/InputDevice.h"
#include "engine/input/VirtualKey.h"
#include "game/data/replay/ReplayFrame.h"

#include <cstdint>

namespace Fenmoor::Tools::ReplayTool {

// The frames of a replay from the game keys held in each frame, by the game's own virtual key:
// the twelve game keys bound as the game binds them, its repeat interval, the default repeat
// delay, updated once per frame as the frame loop does and captured as a recording captures
// them. The first frame starts with every key up.
class CFrameDeriver {
public:
    CFrameDeriver();
    CFrameDeriver(const CFrameDeriver&) = delete;
    CFrameDeriver& operator=(const CFrameDeriver&) = delete;

    // The next frame: `heldKeys` bit i is game key i held.
    Replay::CReplayFrame next(uint32_t heldKeys, float frameValue);

private:
    // A device whose key i is down while bit i of the held keys is set.
    class CHeldKeyDevice final : public Tavrin::InputSystem::ITavrinKeyBase {
    public:
        void setHeld(uint32_t keys) { m_held = keys; }
        void resetAll() override {}
        void reset(uint32_t) override {}
        bool isPress(uint32_t key) const override { return key < 32 && ((m_held >> key) & 1u) != 0; }
        bool isPush(uint32_t) const override { return false; }
        bool isRelease(uint32_t) const override { return false; }
        uint32_t getKeyCount() const override { return Replay::CReplayFrame::kKeyCount; }

    private:
        uint32_t m_held = 0;
    };

    CHeldKeyDevice m_device;
    Tavrin::InputSystem::TvVirtualKey m_key;
};

// Whether two frames hold the same key states (the frame value aside).
bool sameKeyStates(const Replay::CReplayFrame& a, const Replay::CReplayFrame& b);

} // namespace Fenmoor::Tools::ReplayTool
