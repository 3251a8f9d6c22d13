#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tavrin::Platform::Input {

// Keyboard state in the classic PC scan-code layout: byte i belongs to the key with scan
// code i (extended keys at 0x80 + their code). A key is down while bit 7 of its byte is set.
constexpr std::size_t kKeyboardStateSize = 256;
using KeyboardState = std::array<uint8_t, kKeyboardStateSize>;

constexpr uint8_t kKeyDown = 0x80;

// Mouse buttons in the usual numbering: 0 left, 1 right, 2 middle, 3 and 4 the side
// buttons, 5 to 7 any further buttons.
constexpr std::size_t kMouseButtonCount = 8;

struct MouseState {
    // Motion since the previous read; the wheel counts 120 per notch, away from the user positive.
    int32_t moveX = 0;
    int32_t moveY = 0;
    int32_t moveZ = 0;
    std::array<uint8_t, kMouseButtonCount> buttons{};
};

constexpr int kMaxGamePads = 4;
constexpr std::size_t kGamePadButtonCount = 128;
constexpr std::size_t kGamePadPovCount = 4;
// A centred point-of-view hat.
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

// One pad in the joystick layout the engine reads: six axes in -32768..32767, two sliders,
// four point-of-view hats in hundredths of a degree clockwise from up (or kPovCentred) and
// 128 button bytes (bit 7 = down).
//
// Pads that the platform knows as game controllers are laid out like the common
// four-face-button pad whose raw numbering the default pad settings assume:
//   0 north face button (Y / triangle)    1 east (B / circle)     2 south (A / cross)
//   3 west (X / square)                   4 left trigger          5 right trigger
//   6 left shoulder                       7 right shoulder        8 back / select
//   9 start                               10 left stick press     11 right stick press
//   12 guide                              13 misc                 14..17 paddles   18 touchpad
// The d-pad is hat 0; axes: lX/lY the left stick, lRx/lRy the right stick, lZ/lRz the left
// and right trigger (0..32767). The triggers also press buttons 4 and 5 past half travel.
// Other joysticks report their axes in order (lX, lY, lZ, lRx, lRy, lRz, then the sliders),
// their hats and their buttons in the device's own numbering.
struct GamePadState {
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0;
    int32_t lRx = 0;
    int32_t lRy = 0;
    int32_t lRz = 0;
    std::array<int32_t, 2> sliders{};
    std::array<uint32_t, kGamePadPovCount> pov{kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    std::array<uint8_t, kGamePadButtonCount> buttons{};
};

struct GamePadCaps {
    uint32_t axisCount = 0;
    uint32_t buttonCount = 0;
    uint32_t povCount = 0;
};

// The input service. The window thread collects what the devices report; the game thread
// copies snapshots of it once per frame. Every operation is safe to call from any thread.
class IInputService {
public:
    virtual ~IInputService() = default;

    // Copies the keyboard state. False when no keyboard can be read (the state is zeroed).
    virtual bool readKeyboard(KeyboardState& state) = 0;

    // Copies the buttons and hands over the motion gathered since the previous read
    // (which starts a new gathering). False when no mouse can be read (the state is zeroed).
    virtual bool readMouse(MouseState& state) = 0;
    virtual uint32_t getMouseButtonCount() = 0;
    // The cursor in client coordinates of the main window.
    virtual void getCursorPos(int32_t& x, int32_t& y) = 0;
    // Moves the cursor to a position in client coordinates; reading the position afterwards
    // gives it even before the system has moved the pointer.
    virtual void setCursorPos(int32_t x, int32_t y) = 0;

    // Pads occupy slots 0 .. kMaxGamePads-1. A slot is attached while a device is plugged
    // into it; a pad unplugged and plugged in again takes the lowest free slot.
    // getGamePadCount is the number of slots up to the highest attached one.
    virtual int getGamePadCount() = 0;
    virtual bool isGamePadAttached(int slot) = 0;
    virtual bool getGamePadCaps(int slot, GamePadCaps& caps) = 0;
    // False when no pad is attached at the slot (the state is reset to rest).
    virtual bool readGamePad(int slot, GamePadState& state) = 0;
};

// The process's input service, created for the chosen back end on first use.
IInputService& inputService();
// Drops the current service; the next inputService() creates one for the back end chosen
// then. Only for start-up and tests, while no device reads it.
void resetInputService();

} // namespace Tavrin::Platform::Input
