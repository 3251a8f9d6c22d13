#pragma once
// The game's keys as a person's hands work them: a device whose keys are down while a test holds
// them, sampled by the virtual key's own update once a frame, as the frame loop samples the
// keyboard. Pushes, hold counts and repeats are therefore the engine's own: a press's first frame
// is a push with hold count 0, its first repeat comes in the frame after, with hold count 1.
#include "engine/input/VirtualKey.h"
#include "game/core/manager/GameManager.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>

namespace Fenmoor::Test {

// A keyboard whose keys are held while the test says so; device key n drives game key n.
class HeldKeys final : public Tavrin::InputSystem::ITavrinKeyBase {
public:
    void resetAll() override {}
    void reset(uint32_t) override {}
    bool isPress(uint32_t key) const override { return held.count(key) != 0; }
    bool isPush(uint32_t) const override { return false; }
    bool isRelease(uint32_t) const override { return false; }
    uint32_t getKeyCount() const override { return CGameManager::kGameKeyCount; }

    std::set<uint32_t> held;
};

// The game's twelve keys over a held-keys device, repeating as the game's.
inline std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> makeKeys(HeldKeys& device) {
    auto keys = std::make_shared<Tavrin::InputSystem::TvVirtualKey>();
    keys->setRepeatInterval(CGameManager::kKeyRepeatInterval);
    keys->addDevice(&device);
    for (uint32_t key = 0; key < CGameManager::kGameKeyCount; ++key) {
        keys->bind(key, 0, key);
    }
    return keys;
}

// A test's hands on a virtual key it already has (the one the game manager hands out): the
// twelve game keys are bound to a held-keys device of the hands' own, with the game's repeat
// interval. `frame` is one frame's sample: exactly the given keys down, then the key object's
// update. A fixture whose frames run without new keys calls `step` in each, so that a key held
// on is pushed in its first frame only and repeats as the game's does.
class Hands {
public:
    explicit Hands(std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys) : m_keys(std::move(keys)) {
        m_keys->setRepeatInterval(CGameManager::kKeyRepeatInterval);
        m_keys->addDevice(&m_device);
        const uint32_t device = m_keys->getDeviceCount() - 1;
        for (uint32_t key = 0; key < CGameManager::kGameKeyCount; ++key) {
            m_keys->bind(key, device, key);
        }
    }
    ~Hands() { m_keys->removeDevice(&m_device); }
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;

    // These keys down (and no other) from the next sample on.
    template <typename Keys> void hold(const Keys& held) {
        m_device.held = std::set<uint32_t>(held.begin(), held.end());
    }
    void hold(std::initializer_list<uint32_t> held) { hold<std::initializer_list<uint32_t>>(held); }
    // The frame loop's sample of the keys.
    void step() { m_keys->update(); }
    // One frame with exactly these keys down.
    template <typename Keys> void frame(const Keys& held) {
        hold(held);
        step();
    }
    void frame(std::initializer_list<uint32_t> held) { frame<std::initializer_list<uint32_t>>(held); }

    Tavrin::InputSystem::TvVirtualKey& keys() { return *m_keys; }

private:
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> m_keys;
    HeldKeys m_device;
};

} // namespace Fenmoor::Test
