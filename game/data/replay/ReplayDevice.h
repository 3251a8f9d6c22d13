#pragma once

#include "engine/input/InputDevice.h"
#include "game/data/replay/ReplayFrame.h"

#include <cstdint>
#include <optional>

namespace Fenmoor::Replay {

class CReplayController;

// An input device of the twelve game keys that answers from the replay's current frame
// instead of hardware: each update takes the controller's current frame (none before the
// first update, and none while the replay has no frames: every key is then up). Key numbers
// of 12 and above answer false. A reset changes nothing: the recorded states are what they
// are.
class CReplayDevice final : public Tavrin::InputSystem::ITavrinInputDevice,
                            public Tavrin::InputSystem::ITavrinKeyBase {
public:
    explicit CReplayDevice(const CReplayController& controller);

    // It stands in for the keyboard.
    Tavrin::InputSystem::InputDeviceType getType() const override {
        return Tavrin::InputSystem::InputDeviceType::Keyboard;
    }
    Tavrin::InputSystem::InputDeviceState getState() const override { return m_state; }
    uint32_t getIndex() const override { return 0; }
    void update() override;
    void setState(Tavrin::InputSystem::InputDeviceState state) override { m_state = state; }

    void resetAll() override {}
    void reset(uint32_t) override {}
    bool isPress(uint32_t key) const override;
    bool isPush(uint32_t key) const override;
    bool isRelease(uint32_t key) const override;
    bool isRepeat(uint32_t key) const;
    uint32_t getKeyCount() const override { return CReplayFrame::kKeyCount; }

private:
    const CReplayKeyState* state(uint32_t key) const;

    const CReplayController& m_controller;
    // A copy of the frame: the replay's frame list may grow or be replaced under it.
    std::optional<CReplayFrame> m_frame;
    Tavrin::InputSystem::InputDeviceState m_state = Tavrin::InputSystem::InputDeviceState::Use;
};

} // namespace Fenmoor::Replay
