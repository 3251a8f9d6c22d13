#pragma once

#include "platform/input/InputService.h"

#include <mutex>

namespace Tavrin::Platform::Headless {

// The input service without any device: tests set what the devices would report.
class HeadlessInput final : public Input::IInputService {
public:
    bool readKeyboard(Input::KeyboardState& state) override;
    bool readMouse(Input::MouseState& state) override;
    uint32_t getMouseButtonCount() override;
    void getCursorPos(int32_t& x, int32_t& y) override;
    void setCursorPos(int32_t x, int32_t y) override;
    int getGamePadCount() override;
    bool isGamePadAttached(int slot) override;
    bool getGamePadCaps(int slot, Input::GamePadCaps& caps) override;
    bool readGamePad(int slot, Input::GamePadState& state) override;

    // Injection.
    void setKey(uint8_t scanCode, bool down);
    void releaseAllKeys();
    // While unavailable, reads fail as an unplugged or lost device would.
    void setKeyboardAvailable(bool available);
    void setMouseAvailable(bool available);
    void moveMouse(int32_t dx, int32_t dy, int32_t wheel = 0);
    void setMouseButton(uint32_t button, bool down);
    // The pointer moved by the user (as opposed to setCursorPos by the program).
    void moveCursorTo(int32_t x, int32_t y);
    // Plugs a pad into the slot (replacing any pad there), at rest.
    void attachGamePad(int slot, const Input::GamePadCaps& caps);
    void detachGamePad(int slot);
    void setGamePadState(int slot, const Input::GamePadState& state);
    void setGamePadButton(int slot, uint32_t button, bool down);
    void setGamePadAxes(int slot, int32_t x, int32_t y);

private:
    struct Pad {
        bool attached = false;
        Input::GamePadCaps caps;
        Input::GamePadState state;
    };

    std::mutex m_mutex;
    bool m_keyboardAvailable = true;
    bool m_mouseAvailable = true;
    Input::KeyboardState m_keys{};
    Input::MouseState m_mouse;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    Pad m_pads[Input::kMaxGamePads];
};

// The current input service when it is the headless one, else null.
HeadlessInput* headlessInput();

} // namespace Tavrin::Platform::Headless
