#pragma once

#include "platform/input/InputService.h"

#include <memory>

namespace Tavrin::Platform::Sdl {

// The input service fed from SDL's events on the window thread: keyboard, mouse, and up to
// four pads (game controllers, else raw joysticks), plugged in and out while running.
std::unique_ptr<Input::IInputService> createSdlInput();

// The SDL scancode (as its number) that stands for a keyboard scan code, 0 for none.
int sdlScancodeForScanCode(uint8_t scanCode);

// Puts a key event for a scan code into SDL's event queue, as the keyboard would. For tests
// of the whole path through the window thread. False when SDL refused it.
bool pushSdlKeyEvent(uint8_t scanCode, bool down);

} // namespace Tavrin::Platform::Sdl
