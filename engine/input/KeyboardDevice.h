#pragma once

#include "engine/input/InputDevice.h"

namespace Tavrin::InputSystem {

class TvKeyboardDevice : public ITavrinInputDevice, public ITavrinKeyBase {
public:
    InputDeviceType getType() const override { return InputDeviceType::Keyboard; }
};

} // namespace Tavrin::InputSystem
