#pragma once

#include "engine/input/GamePadDevice.h"
#include "engine/input/MouseDevice.h"
#include "engine/input/VirtualKey.h"
#include "game/scene/DeveloperInput.h"

#include <array>
#include <cstdint>

namespace Fenmoor::Scene {

// The devices of the input and script tests: the keyboard, the mouse, pads 0 to 3 (each with
// its left stick as pad keys 0 to 3) and a virtual key of the scene over the keyboard (device
// 0) and the first pad (device 1).
class CDeveloperInputSet {
public:
    static constexpr uint32_t kPadCount = 4;
    static constexpr float kStickThreshold = 0.6f;

    // Creates the devices and binds virtual keys 0 to keyCount - 1 (at most 5): 0 Up / pad 0,
    // 1 Right / pad 1, 2 Down / pad 2, 3 Left / pad 3, 4 Space. False when a device cannot be
    // created; an unplugged pad slot is a null pad and counts as created.
    bool create(IDeveloperInput& input, uint32_t keyCount);

    Tavrin::InputSystem::ITavrinKeyBase* getKeyboard() const { return m_keyboard; }
    Tavrin::InputSystem::TvMouseDevice* getMouse() const { return m_mouse; }
    Tavrin::InputSystem::TvGamePadDevice* getPad(uint32_t index) const {
        return index < kPadCount ? m_pads[index] : nullptr;
    }
    Tavrin::InputSystem::TvVirtualKey& getVirtualKey() { return m_virtualKey; }
    const Tavrin::InputSystem::TvVirtualKey& getVirtualKey() const { return m_virtualKey; }

private:
    Tavrin::InputSystem::ITavrinKeyBase* m_keyboard = nullptr;
    Tavrin::InputSystem::TvMouseDevice* m_mouse = nullptr;
    std::array<Tavrin::InputSystem::TvGamePadDevice*, kPadCount> m_pads{};
    Tavrin::InputSystem::TvVirtualKey m_virtualKey;
};

} // namespace Fenmoor::Scene
