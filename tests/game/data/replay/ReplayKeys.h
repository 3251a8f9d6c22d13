#pragma once

#include "engine/input/InputDevice.h"
#include "engine/input/VirtualKey.h"

#include <functional>
#include <memory>

namespace Fenmoor::Test {

// A keyboard whose keys are whatever the function says at the moment they are read.
class ScriptedKeyDevice final : public Tavrin::InputSystem::ITavrinKeyBase {
public:
    explicit ScriptedKeyDevice(std::function<bool(uint32_t key)> pressed) : m_pressed(std::move(pressed)) {}
    void resetAll() override {}
    void reset(uint32_t) override {}
    bool isPress(uint32_t key) const override { return m_pressed(key); }
    bool isPush(uint32_t) const override { return false; }
    bool isRelease(uint32_t) const override { return false; }
    uint32_t getKeyCount() const override { return 12; }

private:
    std::function<bool(uint32_t)> m_pressed;
};

// The game's twelve keys, each bound to the same key of the device, repeating as the game's.
inline std::shared_ptr<Tavrin::InputSystem::TvVirtualKey>
makeGameKeys(Tavrin::InputSystem::ITavrinKeyBase& device) {
    auto keys = std::make_shared<Tavrin::InputSystem::TvVirtualKey>();
    keys->setRepeatInterval(8);
    keys->addDevice(&device);
    for (uint32_t key = 0; key < 12; ++key) {
        keys->bind(key, 0, key);
    }
    return keys;
}

} // namespace Fenmoor::Test
