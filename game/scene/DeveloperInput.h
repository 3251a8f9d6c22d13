#pragma once

#include "engine/input/InputDevice.h"

#include <cstdint>
#include <memory>

namespace Fenmoor::Scene {

// Where the developer scenes take their input devices from: the engine's input system in the
// game, fake devices in tests.
class IDeveloperInput {
public:
    virtual ~IDeveloperInput() = default;
    // The device of that kind and index, created and marked in use; null when it cannot be had.
    virtual Tavrin::InputSystem::ITavrinInputDevice* createDevice(Tavrin::InputSystem::InputDeviceType type,
                                                                  uint32_t index) = 0;
};

// The engine's input system; every device is null when the system cannot start.
std::shared_ptr<IDeveloperInput> makeEngineInput();

// The keys of a device, or null for a null device or one without keys.
Tavrin::InputSystem::ITavrinKeyBase* keysOf(Tavrin::InputSystem::ITavrinInputDevice* device);

// The engine's keyboard key codes the developer scenes read.
namespace KeyboardKeys {
constexpr uint32_t D1 = 1; // D2 to D9 follow, then D0
constexpr uint32_t D0 = 10;
constexpr uint32_t R = 18;
constexpr uint32_t Return = 27;
constexpr uint32_t LeftControl = 28;
constexpr uint32_t A = 29;
constexpr uint32_t S = 30;
constexpr uint32_t D = 31;
constexpr uint32_t LeftShift = 41;
constexpr uint32_t Z = 43;
constexpr uint32_t X = 44;
constexpr uint32_t C = 45;
constexpr uint32_t Space = 56;
constexpr uint32_t Up = 120;
constexpr uint32_t Left = 122;
constexpr uint32_t Right = 123;
constexpr uint32_t Down = 125;
} // namespace KeyboardKeys

} // namespace Fenmoor::Scene
