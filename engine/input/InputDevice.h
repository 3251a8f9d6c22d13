#pragma once

#include <cstdint>

namespace Tavrin::InputSystem {

// Device kinds, the value of getType.
enum class InputDeviceType : uint32_t { Keyboard = 1, Mouse = 2, GamePad = 3 };

// Device states, the value of getState. The frame loop updates devices in Use and Lost.
enum class InputDeviceState : uint32_t {
    Use = 1,    // in use
    NotUse = 2, // released, or never requested
    Lost = 3,   // in use but currently not readable (the application is inactive)
};

// One input device as the input system keeps it.
class ITavrinInputDevice {
public:
    virtual InputDeviceType getType() const = 0;
    virtual InputDeviceState getState() const = 0;
    virtual uint32_t getIndex() const = 0;
    // Reads the device into the newer of its two state buffers (game thread, once per frame).
    virtual void update() = 0;
    virtual ~ITavrinInputDevice() = default;
    // Switches between in use and not in use (the input system's create and release).
    virtual void setState(InputDeviceState state) = 0;
};

// The uniform key interface of keyboards, mice, pads and virtual keys. Key codes mean
// different things per device; a code outside the device's range answers false and changes
// nothing.
class ITavrinKeyBase {
public:
    virtual void resetAll() = 0;
    virtual void reset(uint32_t key) = 0;
    // Down in the newer sample.
    virtual bool isPress(uint32_t key) const = 0;
    // Down in the newer sample and up in the older one.
    virtual bool isPush(uint32_t key) const = 0;
    // Up in the newer sample and down in the older one.
    virtual bool isRelease(uint32_t key) const = 0;
    virtual uint32_t getKeyCount() const = 0;
    virtual ~ITavrinKeyBase() = default;
};

} // namespace Tavrin::InputSystem
