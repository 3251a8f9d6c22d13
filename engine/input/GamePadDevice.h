#pragma once

#include "engine/input/InputDevice.h"

#include <memory>

namespace Tavrin::InputSystem {

class ITavrinGamePadKeyBind;

class TvGamePadDevice : public ITavrinInputDevice, public ITavrinKeyBase {
public:
    InputDeviceType getType() const override { return InputDeviceType::GamePad; }

    // True for the stand-in pad of an index without a device.
    virtual bool isNull() const = 0;
    virtual uint32_t getAxisCount() const = 0;
    // Axes of the newer sample in -1..1, with a dead zone around the centre.
    virtual float getAxisX() const = 0;
    virtual float getAxisY() const = 0;
    virtual float getAxisZ() const = 0;
    virtual float getAxisRX() const = 0;
    virtual float getAxisRY() const = 0;
    virtual float getAxisRZ() const = 0;
    virtual void clearAxisBinds() = 0;
    virtual void addAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>& bind) = 0;
    virtual void removeAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>& bind) = 0;
};

} // namespace Tavrin::InputSystem
