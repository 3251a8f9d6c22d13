/*
 * Stands in for real input hardware when the developer scenes are tested: a test sets key, button
 * and cursor state directly on plain objects, and a scene reads them back through the engine's
 * device interfaces. The scene gets its devices from createDevice, which hands out pointers to
 * members of the input object, so what the test changes there is what the scene sees at its next
 * query. Time passes for the keyboard only when the test calls step; the devices' own update does
 * nothing. A test therefore steps the keyboard first and updates the scene after it.
 */
#pragma once

#include "engine/input/GamePadKeyBind.h"
#include "engine/input/KeyName.h"
#include "engine/input/KeyboardDevice.h"
#include "engine/input/MouseDevice.h"
#include "engine/input/NullGamePadDevice.h"
#include "game/scene/DeveloperInput.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

namespace Fenmoor::Test {

// A keyboard whose frames the test steps: `step` makes the listed keys the ones down now and
// the former ones those of the frame before.
class FakeKeyboard final : public Tavrin::InputSystem::TvKeyboardDevice {
public:
    using State = std::array<bool, Tavrin::InputSystem::kKeyboardKeyCount>;

    // Push and release come from comparing two frames, so the old state must be copied before it
    // is cleared. With Down held in two steps running, isPush is true after the first only; a
    // following empty step makes isRelease true. Each key must be below kKeyboardKeyCount, since
    // the index is not checked here.
    void step(std::initializer_list<uint32_t> held) {
        m_before = m_now;
        m_now.fill(false);
        for (uint32_t key : held) {
            m_now[key] = true;
        }
    }

    // Also down in this frame.
    void hold(uint32_t key) { m_now[key] = true; }

    Tavrin::InputSystem::InputDeviceState getState() const override {
        return Tavrin::InputSystem::InputDeviceState::Use;
    }
    uint32_t getIndex() const override { return 0; }
    // Empty so that a scene updating its devices does not shift the frames and lose a push the
    // test has just set.
    void update() override {}
    void setState(Tavrin::InputSystem::InputDeviceState) override {}
    void resetAll() override { m_now.fill(false), m_before.fill(false); }
    // Clears both frames, so the key reads as neither pressed nor just released afterwards.
    void reset(uint32_t key) override {
        if (key < m_now.size()) {
            m_now[key] = m_before[key] = false;
        }
    }
    bool isPress(uint32_t key) const override { return key < m_now.size() && m_now[key]; }
    // isPress comes first because its range check also guards the index into m_before.
    bool isPush(uint32_t key) const override { return isPress(key) && !m_before[key]; }
    bool isRelease(uint32_t key) const override { return key < m_now.size() && !m_now[key] && m_before[key]; }
    uint32_t getKeyCount() const override { return static_cast<uint32_t>(m_now.size()); }

private:
    State m_now{};
    State m_before{};
};

// A mouse at a fixed place with the listed buttons down.
class FakeMouse final : public Tavrin::InputSystem::TvMouseDevice {
public:
    std::set<uint32_t> held;
    int32_t x = 0;
    int32_t y = 0;

    Tavrin::InputSystem::InputDeviceState getState() const override {
        return Tavrin::InputSystem::InputDeviceState::Use;
    }
    uint32_t getIndex() const override { return 0; }
    void update() override {}
    void setState(Tavrin::InputSystem::InputDeviceState) override {}
    void resetAll() override {}
    void reset(uint32_t) override {}
    // A held button reads as pressed but is never reported as pushed or released, however the set
    // changes between frames.
    bool isPress(uint32_t key) const override { return held.count(key) != 0; }
    bool isPush(uint32_t) const override { return false; }
    bool isRelease(uint32_t) const override { return false; }
    uint32_t getKeyCount() const override { return 8; }
    int32_t getMoveX() const override { return 0; }
    int32_t getMoveY() const override { return 0; }
    int32_t getMoveZ() const override { return 0; }
    void getMove(int32_t& mx, int32_t& my, int32_t& mz) const override { mx = my = mz = 0; }
    void getMoveXY(int32_t& mx, int32_t& my) const override { mx = my = 0; }
    int32_t getCursorX() const override { return x; }
    int32_t getCursorY() const override { return y; }
    void getCursorPos(int32_t& cx, int32_t& cy) const override { cx = x, cy = y; }
    // Moves the place that later cursor queries return; the movement getters still give 0.
    void setCursorPos(int32_t cx, int32_t cy) override { x = cx, y = cy; }
    void release() override {}
    bool isAcquired() const override { return true; }
};

// An unplugged pad slot that notes the axis binds it was given.
class NotingPad final : public Tavrin::InputSystem::TvNullGamePadDevice {
public:
    using TvNullGamePadDevice::TvNullGamePadDevice;
    std::vector<std::shared_ptr<Tavrin::InputSystem::ITavrinGamePadKeyBind>> binds;

    // Leaves in binds only what was added since the last clear.
    void clearAxisBinds() override { binds.clear(); }
    void addAxisBind(const std::shared_ptr<Tavrin::InputSystem::ITavrinGamePadKeyBind>& bind) override {
        binds.push_back(bind);
    }
};

// The developer scenes' devices: one fake keyboard, mouse and four pads; a kind or a pad index
// listed in `failing` cannot be created.
class FakeDeveloperInput final : public Scene::IDeveloperInput {
public:
    FakeKeyboard keyboard;
    FakeMouse mouse;
    std::array<NotingPad, 4> pads{NotingPad(0), NotingPad(1), NotingPad(2), NotingPad(3)};
    // Only the keyboard and the pads can be made to fail; the mouse is always handed out.
    bool keyboardFails = false;
    std::set<uint32_t> failingPads;

    // The devices stay owned by this object, so a returned pointer must not be deleted or outlive
    // it. Asking twice gives the same device with its state kept. The index matters only for pads.
    Tavrin::InputSystem::ITavrinInputDevice* createDevice(Tavrin::InputSystem::InputDeviceType type,
                                                          uint32_t index) override {
        using Tavrin::InputSystem::InputDeviceType;
        switch (type) {
        case InputDeviceType::Keyboard:
            return keyboardFails ? nullptr : &keyboard;
        case InputDeviceType::Mouse:
            return &mouse;
        case InputDeviceType::GamePad:
            // The range check must precede taking the address: index 4 gives null, as does index 2
            // once it is in failingPads.
            return index < pads.size() && failingPads.count(index) == 0 ? &pads[index] : nullptr;
        }
        return nullptr;
    }
};

} // namespace Fenmoor::Test
