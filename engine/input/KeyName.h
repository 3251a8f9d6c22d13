#pragma once

#include <cstdint>

namespace Tavrin::InputSystem {

// The engine's keyboard key codes run from 0 to 143; the settings file and scripts use them.
constexpr uint32_t kKeyboardKeyCount = 144;

// The name of a keyboard key code ("Escape", "D1", ...), null for a code outside 0..143.
const char16_t* getKeyName(uint32_t keyCode);

// The keyboard scan code of a key code, -1 for a code outside 0..143.
int getKeyScanCode(uint32_t keyCode);

} // namespace Tavrin::InputSystem
