/*
 * Lists the held keys and axis values of the input devices as lines of debug text. initialize
 * creates the device set and the text, update advances the virtual keys, and draw queues a
 * callback that builds the lines from the devices' state at that moment. Until initialize has
 * succeeded m_ready is false, which keeps the device pointers from being used.
 */
#include "game/scene/InputTest.h"

#include "engine/input/KeyName.h"
#include "engine/system/Format.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Scene {

namespace {

using Tavrin::Utility::format;

// "%d " for each held key of the device.
std::u16string heldKeys(const Tavrin::InputSystem::ITavrinKeyBase& keys) {
    // With keys 0 and 1 held the result is "0 1 "; with none held it is empty.
    std::u16string text;
    for (uint32_t key = 0; key < keys.getKeyCount(); ++key) {
        if (keys.isPress(key)) {
            text += format(u"%d ", static_cast<int32_t>(key));
        }
    }
    return text;
}

} // namespace

CInputTest::CInputTest(std::shared_ptr<IDeveloperInput> input) : m_input(std::move(input)) {}

bool CInputTest::initialize() {
    // The chain stops at the first failure, so the null check guards the dereference after it, and
    // m_ready is set only when everything was made.
    if (!m_input || !m_devices.create(*m_input, kVirtualKeyCount) || !m_text.create(kFontHeight)) {
        return false;
    }
    m_ready = true;
    return true;
}

bool CInputTest::update() {
    if (m_ready) {
        // Only the virtual key set is updated here; the other devices are merely read.
        m_devices.getVirtualKey().update();
    }
    return true;
}

bool CInputTest::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        queue->addRenderQueue(kDrawPriority, [this] { m_text.drawLines(getTextLines()); });
    }
    return true;
}

std::vector<CDebugTextLine> CInputTest::getTextLines() const {
    std::vector<CDebugTextLine> lines;
    if (!m_ready) {
        // No lines at all before the devices exist.
        return lines;
    }
    const Tavrin::InputSystem::ITavrinKeyBase& keyboard = *m_devices.getKeyboard();
    std::u16string names;
    for (uint32_t key = 0; key < keyboard.getKeyCount(); ++key) {
        const char16_t* name = Tavrin::InputSystem::getKeyName(key);
        // Keys without a name are skipped even while held.
        if (keyboard.isPress(key) && name != nullptr) {
            names += name;
            names += u' ';
        }
    }
    lines.push_back({10, 10, u"Press keyboard keys."});
    lines.push_back({20, 25, names});

    const Tavrin::InputSystem::TvMouseDevice& mouse = *m_devices.getMouse();
    lines.push_back({10, 55, u"Press mouse keys."});
    lines.push_back({20, 70, heldKeys(mouse)});
    lines.push_back({20, 85, format(u"X:%d Y:%d", mouse.getCursorX(), mouse.getCursorY())});

    lines.push_back({10, 115, u"Press GamePad keys."});
    int32_t y = 130;
    for (uint32_t index = 0; index < CDeveloperInputSet::kPadCount; ++index) {
        const Tavrin::InputSystem::TvGamePadDevice& pad = *m_devices.getPad(index);
        lines.push_back({20, y, format(u"GamePad [%d]", static_cast<int32_t>(index))});
        lines.push_back({30, y + 15, u"Button: " + heldKeys(pad)});
        lines.push_back(
            {30, y + 30, format(u"Axis: %.2f, %.2f, %.2f ", pad.getAxisX(), pad.getAxisY(), pad.getAxisZ())});
        lines.push_back(
            {30, y + 45,
             format(u"Rotation Axis: %.2f, %.2f, %.2f ", pad.getAxisRX(), pad.getAxisRY(), pad.getAxisRZ())});
        // Each pad takes four lines, 15 apart: pad 0 uses y 130 to 175 and pad 1 starts at 190.
        // After four pads y is 370, which puts the virtual key heading at 385.
        y += 60;
    }
    lines.push_back({10, y + 15, u"Press VirtualKey."});
    lines.push_back({20, y + 30, u"Button: " + heldKeys(m_devices.getVirtualKey())});
    return lines;
}

} // namespace Fenmoor::Scene
