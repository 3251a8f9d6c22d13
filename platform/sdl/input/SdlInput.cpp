/*
 * Collects keyboard, mouse and pad input from SDL events into a state snapshot that other threads
 * can read at any time. The service object registers a listener with the event tap; the window
 * thread's pump calls it for each event, and the shared state object updates its fields under one
 * mutex. Readers take the same mutex and copy the fields out, so a read never pumps SDL itself.
 * Cursor moves go the other way, as a custom event queued for the window thread. The key table at
 * the top serves both directions: SDL keys to scan codes for incoming events, and scan codes to
 * SDL keys for lookups and pushed test events.
 */
#include "platform/sdl/input/SdlInput.h"

#include "platform/Log.h"
#include "platform/sdl/window/SdlEventTap.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

namespace Tavrin::Platform::Sdl {

using namespace Input;

namespace {

// One pairing of an SDL scancode with an engine scan code. Several SDL codes may share a scan
// code, so the order of entries matters when the table is read backwards.
struct KeyMapping {
    SDL_Scancode sdl;
    uint8_t scan;
};

// Every key the engine names, by its scan code. The first entry for a scan code is the key's
// own SDL scancode; the later ones are other SDL codes that the same key is reported as.
constexpr KeyMapping kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, // kana (katakana/hiragana)
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, // ro, Brazilian /?
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, // henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, // muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, // yen
    {SDL_SCANCODE_KP_COMMA, 0x7E},       // Brazilian keypad period
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_INTERNATIONAL7, 0x91}, // the old Japanese keyboards' @, :, _ keys
    {SDL_SCANCODE_INTERNATIONAL8, 0x92},
    {SDL_SCANCODE_INTERNATIONAL9, 0x93},
    {SDL_SCANCODE_LANG5, 0x94}, // zenkaku/hankaku
    {SDL_SCANCODE_STOP, 0x95},
    {SDL_SCANCODE_LANG6, 0x96},
    {SDL_SCANCODE_LANG7, 0x97},
    {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_INTERNATIONAL6, 0xB3}, // keypad comma of the old Japanese keyboards
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_SYSREQ, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_LANG8, 0xE3}, // wake: SDL has no key of its own for it
    {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};

// Both lookup directions, expanded from kKeyMap into flat arrays so that a key event costs one
// index. In either array 0 means no mapping. kKeyboardStateSize has to exceed 0xED, the highest
// scan code in the map.
struct KeyTables {
    uint8_t scanFromSdl[SDL_NUM_SCANCODES] = {};
    int sdlFromScan[kKeyboardStateSize] = {};
    KeyTables() {
        for (const KeyMapping& m : kKeyMap) {
            scanFromSdl[m.sdl] = m.scan;
            // The first entry wins here: 0xB7 is listed for PRINTSCREEN and then SYSREQ, so both
            // SDL keys give 0xB7, but 0xB7 gives back PRINTSCREEN. Testing for 0 works because
            // that is SDL_SCANCODE_UNKNOWN, which the map does not list.
            if (sdlFromScan[m.scan] == 0) {
                sdlFromScan[m.scan] = m.sdl;
            }
        }
    }
};

// Built on first use; C++ makes the initialisation of a local static thread-safe, so the window
// thread and other callers may race to get here first.
const KeyTables& keyTables() {
    static const KeyTables tables;
    return tables;
}

// Game-controller buttons onto the raw pad numbering (see InputService.h); -1: not a button
// (the d-pad becomes hat 0).
constexpr int kControllerButtonMap[SDL_CONTROLLER_BUTTON_MAX] = {
    2,              // A (south)
    1,              // B (east)
    3,              // X (west)
    0,              // Y (north)
    8,              // back
    12,             // guide
    9,              // start
    10,             // left stick
    11,             // right stick
    6,              // left shoulder
    7,              // right shoulder
    -1, -1, -1, -1, // d-pad
    13,             // misc
    14, 15, 16, 17, // paddles
    18,             // touchpad
};
// The highest number in the map is 18, and the gaps at 4 and 5 are filled by the triggers, so the
// buttons run from 0 to 18.
constexpr uint32_t kControllerButtonCount = 19;
// Two axes for each stick and one for each trigger, as controllerAxis stores them.
constexpr uint32_t kControllerAxisCount = 6;
// A trigger also counts as a button once its value is above this, about half of SDL's 0 to 32767
// range: 16384 is still up, 16385 is down.
constexpr int32_t kTriggerButtonThreshold = 16384;

// Turns SDL hat bits into an angle in hundredths of a degree, clockwise from up: right is 9000,
// which is 90 degrees. The centred hat, and bit patterns that are no real direction, give
// kPovCentred.
uint32_t povFromHat(uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kPovCentred;
    }
}

// Gives the field that a raw joystick axis is stored in, or null from axis 8 on. Axes 6 and 7
// become sliders 0 and 1. Callers must check for null unless they have already limited the axis to
// 0 to 7.
int32_t* joystickAxisField(GamePadState& s, int axis) {
    switch (axis) {
    case 0:
        return &s.lX;
    case 1:
        return &s.lY;
    case 2:
        return &s.lZ;
    case 3:
        return &s.lRx;
    case 4:
        return &s.lRy;
    case 5:
        return &s.lRz;
    case 6:
    case 7:
        return &s.sliders[axis - 6];
    default:
        return nullptr;
    }
}

// What the window thread gathers. Shared with the event listener, which may outlive the
// service object (listeners stay registered), so the listener holds it by shared pointer.
class SdlInputState {
public:
    // Runs before the listener is registered, so no other thread can see the object yet and the
    // pads are opened without the lock. If pad support does not start, keyboard and mouse still
    // work.
    SdlInputState() {
        // SDL returns the highest 32-bit value when it has no event numbers left; the warp code
        // treats that value as having no event.
        m_warpEvent = SDL_RegisterEvents(1);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            writeLog(LogCategory::Debug, std::string("game pads unavailable: ") + SDL_GetError() + "\n");
        } else {
            m_padsReady = true;
            for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
                openPad(i);
            }
        }
    }

    // Ends the use of SDL while the object may still be referenced elsewhere. Clearing m_alive
    // under the lock makes any later onEvent return at once. The pads must be closed before the
    // subsystem that owns them is released, and clearing m_padsReady keeps a second call from
    // releasing it twice.
    void shutDown() {
        std::lock_guard lock(m_mutex);
        m_alive = false;
        for (Pad& pad : m_pads) {
            closePad(pad);
        }
        if (m_padsReady) {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
            m_padsReady = false;
        }
    }

    // Applies one SDL event to the snapshot, on the thread that pumps events. The lock covers the
    // whole update, so a reader sees the state either before or after an event, never halfway.
    void onEvent(const SDL_Event& e) {
        std::lock_guard lock(m_mutex);
        if (!m_alive) {
            return;
        }
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys missing from the map give 0 and are dropped, so m_keys[0] is never set.
            if (uint8_t scan = keyTables().scanFromSdl[e.key.keysym.scancode]; scan != 0) {
                m_keys[scan] = e.type == SDL_KEYDOWN ? kKeyDown : 0;
            }
            break;
        case SDL_WINDOWEVENT:
            // Keys let go while another window has the focus never report their release here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Without this a key held while switching windows would read as down until it was
                // pressed and released again. Movement sums and pad state are left as they are.
                m_keys.fill(0);
                m_mouse.buttons.fill(0);
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion adds up until readMouse takes it: steps of 3 and -1 between two reads arrive
            // as 2. The cursor position is absolute and is simply replaced.
            m_mouse.moveX += e.motion.xrel;
            m_mouse.moveY += e.motion.yrel;
            m_cursorX = e.motion.x;
            m_cursorY = e.motion.y;
            break;
        case SDL_MOUSEWHEEL:
            // One wheel notch counts as 120. SDL marks a reversed scrolling direction as flipped,
            // and the sign is turned back: y = 2 gives 240, or -240 when flipped.
            m_mouse.moveZ += (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (int b = mouseButton(e.button.button); b >= 0) {
                m_mouse.buttons[b] = e.type == SDL_MOUSEBUTTONDOWN ? kKeyDown : 0;
            }
            break;
        case SDL_JOYDEVICEADDED:
            // For an added device SDL passes a device index here, while the removal event and the
            // other pad events carry the instance id that padOf expects.
            openPad(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            if (Pad* pad = padOf(e.jdevice.which)) {
                closePad(*pad);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL reports a game controller both through controller events and through raw
            // joystick events. Here the controller ones are used for pads opened as controllers,
            // and the joystick cases below skip those pads, so the raw numbering cannot overwrite
            // the mapped one.
            if (Pad* pad = padOf(e.caxis.which); pad && pad->controller) {
                controllerAxis(*pad, e.caxis.axis, e.caxis.value);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = padOf(e.cbutton.which); pad && pad->controller) {
                controllerButton(*pad, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_JOYAXISMOTION:
            if (Pad* pad = padOf(e.jaxis.which); pad && !pad->controller) {
                // Axes beyond the eight that have a field are ignored.
                if (int32_t* field = joystickAxisField(pad->state, e.jaxis.axis)) {
                    *field = e.jaxis.value;
                }
            }
            break;
        case SDL_JOYHATMOTION:
            if (Pad* pad = padOf(e.jhat.which); pad && !pad->controller && e.jhat.hat < kGamePadPovCount) {
                pad->state.pov[e.jhat.hat] = povFromHat(e.jhat.value);
            }
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (Pad* pad = padOf(e.jbutton.which);
                pad && !pad->controller && e.jbutton.button < kGamePadButtonCount) {
                pad->state.buttons[e.jbutton.button] = e.type == SDL_JOYBUTTONDOWN ? kKeyDown : 0;
            }
            break;
        default:
            // The warp event's number is assigned at run time, so it cannot be a case label. The
            // sentinel test keeps a failed registration from matching anything.
            if (e.type == m_warpEvent && m_warpEvent != static_cast<uint32_t>(-1)) {
                SDL_Window* window = SDL_GetMouseFocus();
                // The pointer may be outside the program's windows; then the window with keyboard
                // focus is used, and with neither the move is dropped.
                if (window == nullptr) {
                    window = SDL_GetKeyboardFocus();
                }
                if (window != nullptr) {
                    SDL_WarpMouseInWindow(window, e.user.code,
                                          static_cast<int>(reinterpret_cast<intptr_t>(e.user.data1)));
                }
            }
            break;
        }
    }

    bool readKeyboard(KeyboardState& state) {
        std::lock_guard lock(m_mutex);
        state = m_keys;
        return true;
    }

    // Hands out the movement gathered since the previous call and starts again from zero, so two
    // independent callers would split the movement between them. Buttons carry over, since they
    // hold a state and not a sum.
    bool readMouse(MouseState& state) {
        std::lock_guard lock(m_mutex);
        state = m_mouse;
        m_mouse.moveX = m_mouse.moveY = m_mouse.moveZ = 0;
        return true;
    }

    void getCursorPos(int32_t& x, int32_t& y) {
        std::lock_guard lock(m_mutex);
        x = m_cursorX;
        y = m_cursorY;
    }

    // Stores the new position first, so getCursorPos returns it at once, before the window thread
    // has moved the real pointer. Later motion events replace it.
    void setCursorPos(int32_t x, int32_t y) {
        {
            // The lock ends with this block, so SDL_PushEvent below runs without it.
            std::lock_guard lock(m_mutex);
            m_cursorX = x;
            m_cursorY = y;
        }
        // Only the window thread may move the pointer: hand the move to it.
        if (m_warpEvent != static_cast<uint32_t>(-1)) {
            SDL_Event e{};
            e.type = m_warpEvent;
            e.user.code = x;
            // A user event has one integer code, which takes x; y travels inside the pointer field
            // and is cast back in onEvent. The pointer is never dereferenced.
            e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(y));
            SDL_PushEvent(&e);
        }
    }

    // Returns the highest attached slot plus one, not the number of pads: with pads in slots 0 and
    // 2 it returns 3. A loop up to this count can therefore meet an empty slot, which
    // isGamePadAttached tells apart.
    int getGamePadCount() {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (int i = 0; i < kMaxGamePads; ++i) {
            if (m_pads[i].attached()) {
                count = i + 1;
            }
        }
        return count;
    }

    bool isGamePadAttached(int slot) {
        std::lock_guard lock(m_mutex);
        return slot >= 0 && slot < kMaxGamePads && m_pads[slot].attached();
    }

    // For a bad or empty slot the output is reset as well as false returned, so a caller does not
    // keep the values of a pad that has gone.
    bool getGamePadCaps(int slot, GamePadCaps& caps) {
        std::lock_guard lock(m_mutex);
        if (slot < 0 || slot >= kMaxGamePads || !m_pads[slot].attached()) {
            caps = GamePadCaps{};
            return false;
        }
        caps = m_pads[slot].caps;
        return true;
    }

    // Copies the last state gathered from events without asking the device. As with the caps, an
    // empty slot yields a default state and false.
    bool readGamePad(int slot, GamePadState& state) {
        std::lock_guard lock(m_mutex);
        if (slot < 0 || slot >= kMaxGamePads || !m_pads[slot].attached()) {
            state = GamePadState{};
            return false;
        }
        state = m_pads[slot].state;
        return true;
    }

private:
    // One pad slot. At most one of the two handles is set: a device opened as a controller does
    // not get a joystick handle here as well. With neither set the slot is free.
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;
        SDL_Joystick* joystick = nullptr;
        uint8_t dpad = 0; // SDL_HAT_* bits from the controller's d-pad buttons
        GamePadCaps caps;
        GamePadState state;
        bool attached() const { return controller != nullptr || joystick != nullptr; }
    };

    // Reorders SDL's buttons, which count left, middle, right from 1, into left 0, right 1, middle
    // 2. The side buttons follow as 3 and 4, and SDL's 6 to 8 become 5 to 7. Anything else gives
    // -1, so m_mouse.buttons needs at least eight entries.
    static int mouseButton(uint8_t sdlButton) {
        switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return sdlButton >= 6 && sdlButton <= 8 ? sdlButton - 1 : -1;
        }
    }

    Pad* padOf(SDL_JoystickID id) {
        for (Pad& pad : m_pads) {
            if (pad.attached() && pad.id == id) {
                return &pad;
            }
        }
        return nullptr;
    }

    // Opens a device into the first free slot, as a game controller if SDL knows it as one and
    // otherwise as a plain joystick. Pads already open keep their slots; a device that finds no
    // free slot is ignored.
    void openPad(int deviceIndex) {
        if (!m_padsReady) {
            return;
        }
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        if (id < 0 || padOf(id) != nullptr) {
            return; // already open: present at start-up and announced again by its event
        }
        auto free =
            std::find_if(std::begin(m_pads), std::end(m_pads), [](const Pad& p) { return !p.attached(); });
        if (free == std::end(m_pads)) {
            return;
        }
        Pad& pad = *free;
        pad = Pad{};
        pad.id = id;
        if (SDL_IsGameController(deviceIndex)) {
            // If this fails the pointer stays null and the device is tried as a plain joystick
            // below.
            pad.controller = SDL_GameControllerOpen(deviceIndex);
        }
        if (pad.controller != nullptr) {
            pad.caps = GamePadCaps{kControllerAxisCount, kControllerButtonCount, 1};
            // Events report changes only, so the present position of each control is read once
            // here. A stick already held over would otherwise read as the default until it moved.
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
                auto axis = static_cast<SDL_GameControllerAxis>(a);
                controllerAxis(pad, static_cast<uint8_t>(a), SDL_GameControllerGetAxis(pad.controller, axis));
            }
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
                auto button = static_cast<SDL_GameControllerButton>(b);
                controllerButton(pad, static_cast<uint8_t>(b),
                                 SDL_GameControllerGetButton(pad.controller, button));
            }
            return;
        }
        pad.joystick = SDL_JoystickOpen(deviceIndex);
        if (pad.joystick == nullptr) {
            pad = Pad{};
            return;
        }
        // SDL returns a negative count on failure, which becomes 0. The upper limit of 8 matches
        // joystickAxisField, so the pointer it returns in the loop below is not null.
        int axes = std::clamp(SDL_JoystickNumAxes(pad.joystick), 0, 8);
        int buttons =
            std::clamp(SDL_JoystickNumButtons(pad.joystick), 0, static_cast<int>(kGamePadButtonCount));
        int hats = std::clamp(SDL_JoystickNumHats(pad.joystick), 0, static_cast<int>(kGamePadPovCount));
        pad.caps = GamePadCaps{static_cast<uint32_t>(axes), static_cast<uint32_t>(buttons),
                               static_cast<uint32_t>(hats)};
        for (int a = 0; a < axes; ++a) {
            *joystickAxisField(pad.state, a) = SDL_JoystickGetAxis(pad.joystick, a);
        }
        for (int h = 0; h < hats; ++h) {
            pad.state.pov[h] = povFromHat(SDL_JoystickGetHat(pad.joystick, h));
        }
        for (int b = 0; b < buttons; ++b) {
            pad.state.buttons[b] = SDL_JoystickGetButton(pad.joystick, b) ? kKeyDown : 0;
        }
    }

    // Closes whichever handle is open and resets the slot, which frees it for the next device and
    // clears the last readings. Harmless on an empty slot.
    static void closePad(Pad& pad) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
        }
        if (pad.joystick != nullptr) {
            SDL_JoystickClose(pad.joystick);
        }
        pad = Pad{};
    }

    // Stores a controller axis in its field. The triggers appear twice, as the axes lZ and lRz and
    // as buttons 4 and 5, the two numbers that kControllerButtonMap leaves out.
    static void controllerAxis(Pad& pad, uint8_t axis, int16_t value) {
        switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            pad.state.lX = value;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            pad.state.lY = value;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            pad.state.lRx = value;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            pad.state.lRy = value;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            pad.state.lZ = value;
            pad.state.buttons[4] = value > kTriggerButtonThreshold ? kKeyDown : 0;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            pad.state.lRz = value;
            pad.state.buttons[5] = value > kTriggerButtonThreshold ? kKeyDown : 0;
            break;
        default:
            break;
        }
    }

    // Stores a controller button under its raw number, or folds a d-pad button into hat 0. Button
    // numbers beyond the map's end are rejected first, since they index the table.
    static void controllerButton(Pad& pad, uint8_t button, bool down) {
        if (button >= SDL_CONTROLLER_BUTTON_MAX) {
            return;
        }
        if (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
            // Must follow the order of SDL's d-pad button numbers: up, down, left, right.
            static constexpr uint8_t kHatBit[] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
            uint8_t bit = kHatBit[button - SDL_CONTROLLER_BUTTON_DPAD_UP];
            // The held buttons are kept apart from the resulting angle, so that letting go of one
            // restores the other. Up then down gives bits 1 and 4, which cancel to centred;
            // releasing down leaves 1, which is up again. Up with right is 3, an angle of 4500.
            pad.dpad = down ? (pad.dpad | bit) : (pad.dpad & ~bit);
            // Opposite directions together cancel out, as on a hat switch.
            uint8_t hat = pad.dpad;
            if ((hat & (SDL_HAT_UP | SDL_HAT_DOWN)) == (SDL_HAT_UP | SDL_HAT_DOWN)) {
                hat &= ~(SDL_HAT_UP | SDL_HAT_DOWN);
            }
            if ((hat & (SDL_HAT_LEFT | SDL_HAT_RIGHT)) == (SDL_HAT_LEFT | SDL_HAT_RIGHT)) {
                hat &= ~(SDL_HAT_LEFT | SDL_HAT_RIGHT);
            }
            pad.state.pov[0] = povFromHat(hat);
            return;
        }
        int mapped = kControllerButtonMap[button];
        if (mapped >= 0) {
            pad.state.buttons[mapped] = down ? kKeyDown : 0;
        }
    }

    // Guards the fields below. It is not recursive, so the private helpers do not lock; they rely
    // on the caller holding it, or on running inside the constructor.
    std::mutex m_mutex;
    bool m_alive = true;
    bool m_padsReady = false;
    // Set once in the constructor and not changed afterwards, which is why setCursorPos may read
    // it without the lock.
    uint32_t m_warpEvent = static_cast<uint32_t>(-1);
    KeyboardState m_keys{};
    MouseState m_mouse;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    Pad m_pads[kMaxGamePads];
};

// The service that callers hold. It forwards each read to the shared state and owns the listener
// registration.
class SdlInput final : public IInputService {
public:
    SdlInput() : m_state(std::make_shared<SdlInputState>()) {
        // A weak pointer keeps the listener from holding the state alive; lock() then keeps it
        // alive for the length of one call.
        std::weak_ptr<SdlInputState> weak = m_state;
        m_listener = addSdlEventListener([weak](const SDL_Event& e) {
            if (auto state = weak.lock()) {
                state->onEvent(e);
            }
        });
    }
    ~SdlInput() override {
        // The listener goes first: the removal waits for a call running on another thread, so no
        // event is being handled when the pads are closed.
        removeSdlEventListener(m_listener);
        m_state->shutDown();
    }
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    bool readKeyboard(KeyboardState& state) override { return m_state->readKeyboard(state); }
    bool readMouse(MouseState& state) override { return m_state->readMouse(state); }
    uint32_t getMouseButtonCount() override { return static_cast<uint32_t>(kMouseButtonCount); }
    void getCursorPos(int32_t& x, int32_t& y) override { m_state->getCursorPos(x, y); }
    void setCursorPos(int32_t x, int32_t y) override { m_state->setCursorPos(x, y); }
    int getGamePadCount() override { return m_state->getGamePadCount(); }
    bool isGamePadAttached(int slot) override { return m_state->isGamePadAttached(slot); }
    bool getGamePadCaps(int slot, GamePadCaps& caps) override { return m_state->getGamePadCaps(slot, caps); }
    bool readGamePad(int slot, GamePadState& state) override { return m_state->readGamePad(slot, state); }

private:
    std::shared_ptr<SdlInputState> m_state;
    int m_listener = 0;
};

} // namespace

std::unique_ptr<IInputService> createSdlInput() {
    return std::make_unique<SdlInput>();
}

// A scan code listed more than once gives its first SDL key, for example PRINTSCREEN for 0xB7.
int sdlScancodeForScanCode(uint8_t scanCode) {
    return keyTables().sdlFromScan[scanCode];
}

// Also returns false for a scan code that has no SDL key, and then queues nothing. The window id
// stays 0, so the window code passes the key to each live window, and the repeat flag stays 0, so
// it counts as a fresh press.
bool pushSdlKeyEvent(uint8_t scanCode, bool down) {
    int sdl = sdlScancodeForScanCode(scanCode);
    if (sdl == 0) {
        return false;
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sdl);
    // The key symbol depends on the current keyboard layout, so it is looked up from the scancode
    // to match what a real key press carries.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
    // error.
    return SDL_PushEvent(&e) == 1;
}

} // namespace Tavrin::Platform::Sdl
