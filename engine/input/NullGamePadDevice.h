#pragma once

#include "engine/input/GamePadDevice.h"

namespace Tavrin::InputSystem {

// Stands in for a pad index without a device: never in use, never pressed, axes at rest.
// Test pads derive from it to note what they are given.
class TvNullGamePadDevice : public TvGamePadDevice {
public:
    explicit TvNullGamePadDevice(uint32_t index) : m_index(index) {}

    InputDeviceState getState() const override { return InputDeviceState::NotUse; }
    uint32_t getIndex() const override { return m_index; }
    void update() override {}
    void setState(InputDeviceState) override {}

    void resetAll() override {}
    void reset(uint32_t) override {}
    bool isPress(uint32_t) const override { return false; }
    bool isPush(uint32_t) const override { return false; }
    bool isRelease(uint32_t) const override { return false; }
    uint32_t getKeyCount() const override { return 0; }

    bool isNull() const override { return true; }
    uint32_t getAxisCount() const override { return 0; }
    float getAxisX() const override { return 0.0f; }
    float getAxisY() const override { return 0.0f; }
    float getAxisZ() const override { return 0.0f; }
    float getAxisRX() const override { return 0.0f; }
    float getAxisRY() const override { return 0.0f; }
    float getAxisRZ() const override { return 0.0f; }
    void clearAxisBinds() override {}
    void addAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>&) override {}
    void removeAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>&) override {}

private:
    uint32_t m_index;
};

} // namespace Tavrin::InputSystem
