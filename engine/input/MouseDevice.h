#pragma once

#include "engine/input/InputDevice.h"

#include <cstdint>

namespace Tavrin::InputSystem {

class TvMouseDevice : public ITavrinInputDevice, public ITavrinKeyBase {
public:
    InputDeviceType getType() const override { return InputDeviceType::Mouse; }

    // Motion of the newer sample (relative to the sample before); Z is the wheel.
    virtual int32_t getMoveX() const = 0;
    virtual int32_t getMoveY() const = 0;
    virtual int32_t getMoveZ() const = 0;
    virtual void getMove(int32_t& x, int32_t& y, int32_t& z) const = 0;
    virtual void getMoveXY(int32_t& x, int32_t& y) const = 0;
    // The cursor in client coordinates of the main window.
    virtual int32_t getCursorX() const = 0;
    virtual int32_t getCursorY() const = 0;
    virtual void getCursorPos(int32_t& x, int32_t& y) const = 0;
    virtual void setCursorPos(int32_t x, int32_t y) = 0;
    virtual void release() = 0;
    virtual bool isAcquired() const = 0;
};

} // namespace Tavrin::InputSystem
