#pragma once

#include <cstdint>

namespace Tavrin::Platform {

// Our window messages. The values are ours; room is left for more.
enum class Message : uint32_t {
    Null = 0,
    Close = 1,         // the user (or the program) asks the window to close
    Destroy = 2,       // the window is being destroyed (sent, never posted)
    KeyDown = 3,       // wParam: KeyCode; lParam: 1 when it is a key repeat
    KeyUp = 4,         // wParam: KeyCode
    Activate = 5,      // wParam: 1 active, 0 inactive
    Size = 6,          // wParam: SizeKind; lParam: makeSizeParam(client width, client height)
    SystemCommand = 7, // wParam: SystemCommandKind
    Quit = 8,          // ends a message loop's get; wParam: the exit code
    User = 0x400,      // first value free for the program's own messages
};

// Keys as the window reports them in KeyDown/KeyUp. Letters and digits follow the order of
// their characters (KeyCode::A + n, KeyCode::Digit0 + n).
enum class KeyCode : uint32_t {
    Unknown = 0,
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Left,
    Up,
    Right,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A = 0x41,
    Z = 0x5A,
    Digit0 = 0x30,
    Digit9 = 0x39,
};

enum class SizeKind : uint32_t { Restored = 0, Minimized = 1, Maximized = 2 };

enum class SystemCommandKind : uint32_t { Close = 0, Minimize = 1, Restore = 2, Maximize = 3, KeyMenu = 4 };

inline constexpr int64_t makeSizeParam(int32_t width, int32_t height) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(height)) << 32) |
                                static_cast<uint32_t>(width));
}
inline constexpr int32_t sizeParamWidth(int64_t param) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(param)));
}
inline constexpr int32_t sizeParamHeight(int64_t param) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(param) >> 32));
}

// One queued message. `window` is the id of the target window (0: the thread itself).
struct WindowMessage {
    uint32_t window = 0;
    Message message = Message::Null;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

} // namespace Tavrin::Platform
