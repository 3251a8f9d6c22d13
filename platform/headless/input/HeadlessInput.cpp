/*
 * Holds keyboard, mouse, cursor and game pad state in memory: the injection methods change it and
 * the read methods copy it out, with m_mutex keeping each access whole across threads. Keys,
 * buttons and axes stay as set until changed, but reading the mouse uses up its motion. A read
 * that fails hands back a cleared state.
 */
#include "platform/headless/input/HeadlessInput.h"

namespace Tavrin::Platform::Headless {

using namespace Input;

namespace {
// Has to be tested before m_pads is indexed; the callers rely on && and || stopping early.
bool validSlot(int slot) {
    return slot >= 0 && slot < kMaxGamePads;
}
} // namespace

bool HeadlessInput::readKeyboard(KeyboardState& state) {
    std::lock_guard lock(m_mutex);
    if (!m_keyboardAvailable) {
        // Only the caller's copy is cleared: keys held in m_keys show again once the keyboard is
        // available.
        state.fill(0);
        return false;
    }
    state = m_keys;
    return true;
}

bool HeadlessInput::readMouse(MouseState& state) {
    std::lock_guard lock(m_mutex);
    if (!m_mouseAvailable) {
        state = MouseState{};
        return false;
    }
    state = m_mouse;
    // Motion is relative to the last successful read: moves of 3 and 4 read as 7, then as 0.
    // Buttons are kept.
    m_mouse.moveX = m_mouse.moveY = m_mouse.moveZ = 0;
    return true;
}

uint32_t HeadlessInput::getMouseButtonCount() {
    return static_cast<uint32_t>(kMouseButtonCount);
}

void HeadlessInput::getCursorPos(int32_t& x, int32_t& y) {
    std::lock_guard lock(m_mutex);
    x = m_cursorX;
    y = m_cursorY;
}

void HeadlessInput::setCursorPos(int32_t x, int32_t y) {
    // Takes no lock itself, because moveCursorTo locks the same mutex and std::mutex is not
    // recursive.
    moveCursorTo(x, y);
}

int HeadlessInput::getGamePadCount() {
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (int i = 0; i < kMaxGamePads; ++i) {
        if (m_pads[i].attached) {
            // The result is the highest attached slot plus one, not the number of pads: pads in
            // slots 0 and 2 give 3, so slots below it may be empty.
            count = i + 1;
        }
    }
    return count;
}

bool HeadlessInput::isGamePadAttached(int slot) {
    std::lock_guard lock(m_mutex);
    return validSlot(slot) && m_pads[slot].attached;
}

bool HeadlessInput::getGamePadCaps(int slot, GamePadCaps& caps) {
    std::lock_guard lock(m_mutex);
    if (!validSlot(slot) || !m_pads[slot].attached) {
        caps = GamePadCaps{};
        return false;
    }
    caps = m_pads[slot].caps;
    return true;
}

bool HeadlessInput::readGamePad(int slot, GamePadState& state) {
    std::lock_guard lock(m_mutex);
    if (!validSlot(slot) || !m_pads[slot].attached) {
        state = GamePadState{};
        return false;
    }
    state = m_pads[slot].state;
    return true;
}

void HeadlessInput::setKey(uint8_t scanCode, bool down) {
    std::lock_guard lock(m_mutex);
    m_keys[scanCode] = down ? kKeyDown : 0;
}

void HeadlessInput::releaseAllKeys() {
    std::lock_guard lock(m_mutex);
    m_keys.fill(0);
}

void HeadlessInput::setKeyboardAvailable(bool available) {
    std::lock_guard lock(m_mutex);
    m_keyboardAvailable = available;
}

void HeadlessInput::setMouseAvailable(bool available) {
    std::lock_guard lock(m_mutex);
    m_mouseAvailable = available;
}

void HeadlessInput::moveMouse(int32_t dx, int32_t dy, int32_t wheel) {
    std::lock_guard lock(m_mutex);
    m_mouse.moveX += dx;
    m_mouse.moveY += dy;
    m_mouse.moveZ += wheel;
    // The cursor follows the same deltas without being held to any screen bounds; the wheel does
    // not affect it.
    m_cursorX += dx;
    m_cursorY += dy;
}

void HeadlessInput::setMouseButton(uint32_t button, bool down) {
    std::lock_guard lock(m_mutex);
    if (button < kMouseButtonCount) {
        m_mouse.buttons[button] = down ? kKeyDown : 0;
    }
}

void HeadlessInput::moveCursorTo(int32_t x, int32_t y) {
    std::lock_guard lock(m_mutex);
    m_cursorX = x;
    m_cursorY = y;
}

void HeadlessInput::attachGamePad(int slot, const GamePadCaps& caps) {
    std::lock_guard lock(m_mutex);
    if (validSlot(slot)) {
        // Replaces the whole entry, so no buttons or axes carry over from an earlier pad.
        m_pads[slot] = Pad{true, caps, GamePadState{}};
    }
}

void HeadlessInput::detachGamePad(int slot) {
    std::lock_guard lock(m_mutex);
    if (validSlot(slot)) {
        m_pads[slot] = Pad{};
    }
}

void HeadlessInput::setGamePadState(int slot, const GamePadState& state) {
    std::lock_guard lock(m_mutex);
    // State for an empty slot is dropped, so attachGamePad has to come first.
    if (validSlot(slot) && m_pads[slot].attached) {
        m_pads[slot].state = state;
    }
}

void HeadlessInput::setGamePadButton(int slot, uint32_t button, bool down) {
    std::lock_guard lock(m_mutex);
    if (validSlot(slot) && m_pads[slot].attached && button < kGamePadButtonCount) {
        m_pads[slot].state.buttons[button] = down ? kKeyDown : 0;
    }
}

void HeadlessInput::setGamePadAxes(int slot, int32_t x, int32_t y) {
    std::lock_guard lock(m_mutex);
    if (validSlot(slot) && m_pads[slot].attached) {
        // Only these two axes change; buttons and the rest of the state stay.
        m_pads[slot].state.lX = x;
        m_pads[slot].state.lY = y;
    }
}

HeadlessInput* headlessInput() {
    // The pointer form of dynamic_cast yields null for another kind of service instead of
    // throwing.
    return dynamic_cast<HeadlessInput*>(&Input::inputService());
}

} // namespace Tavrin::Platform::Headless
