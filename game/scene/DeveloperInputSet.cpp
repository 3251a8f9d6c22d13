/*
 * Collects the input devices of a developer scene and joins the keyboard and the first pad into
 * one virtual key. The stick directions become pad keys 0 to 3, the same numbers that kBinds uses
 * for the pad.
 */
#include "game/scene/DeveloperInputSet.h"

#include "engine/input/GamePadKeyBind.h"

#include <iterator>
#include <memory>

namespace Fenmoor::Scene {

namespace {

namespace Input = Tavrin::InputSystem;

struct KeyBind {
    uint32_t keyboardKey;
    int32_t padKey; // -1: none
};

// The position in this table is the virtual key number, so reordering the rows changes what the
// scenes read.
constexpr KeyBind kBinds[] = {
    {KeyboardKeys::Up, 0},   {KeyboardKeys::Right, 1},  {KeyboardKeys::Down, 2},
    {KeyboardKeys::Left, 3}, {KeyboardKeys::Space, -1},
};

} // namespace

bool CDeveloperInputSet::create(IDeveloperInput& input, uint32_t keyCount) {
    m_keyboard = keysOf(input.createDevice(Input::InputDeviceType::Keyboard, 0));
    m_mouse = dynamic_cast<Input::TvMouseDevice*>(input.createDevice(Input::InputDeviceType::Mouse, 0));
    // A false return leaves the devices found so far in the members, with nothing bound on the
    // virtual key.
    if (m_keyboard == nullptr || m_mouse == nullptr) {
        return false;
    }
    for (uint32_t index = 0; index < kPadCount; ++index) {
        auto* pad =
            dynamic_cast<Input::TvGamePadDevice*>(input.createDevice(Input::InputDeviceType::GamePad, index));
        if (pad == nullptr) {
            return false;
        }
        pad->addAxisBind(std::make_shared<Input::TvYAxisMinusBind>(0, -kStickThreshold));
        pad->addAxisBind(std::make_shared<Input::TvXAxisPlusBind>(1, kStickThreshold));
        pad->addAxisBind(std::make_shared<Input::TvYAxisPlusBind>(2, kStickThreshold));
        pad->addAxisBind(std::make_shared<Input::TvXAxisMinusBind>(3, -kStickThreshold));
        m_pads[index] = pad;
    }
    // The order of these two calls matters: the binds below name the keyboard as device 0 and the
    // pad as device 1.
    m_virtualKey.addDevice(m_keyboard);
    m_virtualKey.addDevice(m_pads[0]);
    for (uint32_t key = 0; key < keyCount && key < std::size(kBinds); ++key) {
        m_virtualKey.bind(key, 0, kBinds[key].keyboardKey);
        if (kBinds[key].padKey >= 0) {
            m_virtualKey.bind(key, 1, static_cast<uint32_t>(kBinds[key].padKey));
        }
    }
    return true;
}

} // namespace Fenmoor::Scene
