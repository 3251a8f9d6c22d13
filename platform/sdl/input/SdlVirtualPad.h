#pragma once

#include <cstdint>
#include <memory>

namespace Tavrin::Platform::Sdl {

// A pad that exists only inside SDL, for tests of the whole path from SDL's joystick layer
// through the window thread into the input service. Plugging it in and out behaves like a
// device; its state changes arrive with the window thread's next event pump. Needs the SDL
// input service to exist (it starts SDL's pad support).
class SdlVirtualPad {
public:
    // gameController: announced as a standard controller (buttons and axes in SDL's controller
    // order); else a plain joystick. Null when SDL refuses.
    static std::unique_ptr<SdlVirtualPad> plugIn(bool gameController, int axes, int buttons, int hats);
    ~SdlVirtualPad(); // unplugs it
    SdlVirtualPad(const SdlVirtualPad&) = delete;
    SdlVirtualPad& operator=(const SdlVirtualPad&) = delete;

    bool setAxis(int axis, int16_t value);
    bool setButton(int button, bool down);
    // SDL hat bits: 1 up, 2 right, 4 down, 8 left.
    bool setHat(int hat, uint8_t value);

private:
    SdlVirtualPad(void* joystick, int32_t instanceId) : m_joystick(joystick), m_instanceId(instanceId) {}

    void* m_joystick;
    int32_t m_instanceId;
};

} // namespace Tavrin::Platform::Sdl
