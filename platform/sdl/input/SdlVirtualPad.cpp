/*
 * Attaches a virtual joystick to SDL and keeps it open, so that tests can set its controls and
 * have SDL report them like those of a real device.
 */
#include "platform/sdl/input/SdlVirtualPad.h"

#include <SDL.h>

namespace Tavrin::Platform::Sdl {

std::unique_ptr<SdlVirtualPad> SdlVirtualPad::plugIn(bool gameController, int axes, int buttons, int hats) {
    SDL_JoystickType type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    if (index < 0) {
        return nullptr;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) {
        // Without this a failed open would leave a device attached that no object owns.
        SDL_JoystickDetachVirtual(index);
        return nullptr;
    }
    return std::unique_ptr<SdlVirtualPad>(new SdlVirtualPad(joystick, SDL_JoystickInstanceID(joystick)));
}

SdlVirtualPad::~SdlVirtualPad() {
    // SDL detaches by device index, which shifts as devices come and go, so the current index is
    // found through the lasting instance id.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == m_instanceId) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickClose(static_cast<SDL_Joystick*>(m_joystick));
}

// Like the other setters, returns true when SDL accepted the value.
bool SdlVirtualPad::setAxis(int axis, int16_t value) {
    return SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(m_joystick), axis, value) == 0;
}

bool SdlVirtualPad::setButton(int button, bool down) {
    return SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(m_joystick), button,
                                        down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SdlVirtualPad::setHat(int hat, uint8_t value) {
    return SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(m_joystick), hat, value) == 0;
}

} // namespace Tavrin::Platform::Sdl
