#pragma once

#include "engine/input/InputDevice.h"

namespace Fenmoor {

// A key device without keys: holds a device index that has no device behind it.
class CEmptyKeyDevice final : public Tavrin::InputSystem::ITavrinKeyBase {
public:
    void resetAll() override {}
    void reset(uint32_t) override {}
    bool isPress(uint32_t) const override { return false; }
    bool isPush(uint32_t) const override { return false; }
    bool isRelease(uint32_t) const override { return false; }
    uint32_t getKeyCount() const override { return 0; }
};

} // namespace Fenmoor
