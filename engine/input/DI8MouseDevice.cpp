/*
 * Samples buttons and motion into two alternating buffers and caches the pointer position beside
 * them. Button queries compare the two samples, motion comes from the newer one, and the cursor
 * getters return the cache without asking the platform. Create must succeed before a button is
 * accepted, because the button count is 0 until then.
 */
#include "engine/input/DI8MouseDevice.h"

#include <algorithm>

namespace Tavrin::InputSystem {

using Platform::Input::kKeyDown;
using Platform::Input::MouseState;

TvDI8MouseDevice::~TvDI8MouseDevice() {
    release();
}

InputDeviceState TvDI8MouseDevice::getState() const {
    return connectionState();
}

bool TvDI8MouseDevice::create(Platform::Input::IInputService* input) {
    if (!reconnect(input)) {
        return false;
    }
    // The cap keeps validButton, the sole check before buttons is indexed, within the platform's
    // button limit even when the mouse reports more.
    m_buttonCount = std::min<uint32_t>(input->getMouseButtonCount(), Platform::Input::kMouseButtonCount);
    return true;
}

void TvDI8MouseDevice::release() {
    disconnect();
    m_buffers[0] = MouseState{};
    m_buffers[1] = MouseState{};
    m_newer = 0;
    m_buttonCount = 0;
    m_cursorX = 0;
    m_cursorY = 0;
}

void TvDI8MouseDevice::update() {
    applyActivation();
    if (!m_acquired || m_pDevice == nullptr) {
        return;
    }
    m_newer ^= 1u;
    m_pDevice->getCursorPos(m_cursorX, m_cursorY);
    MouseState& state = m_buffers[m_newer];
    if (!m_pDevice->readMouse(state) && !m_pDevice->readMouse(state)) {
        // After two failed reads an empty state stands in, so motion from an earlier sample is not
        // delivered again.
        state = MouseState{};
    }
}

void TvDI8MouseDevice::resetAll() {
    m_buffers[0] = MouseState{};
    m_buffers[1] = MouseState{};
}

void TvDI8MouseDevice::reset(uint32_t button) {
    if (validButton(button)) {
        // Motion in the same sample survives; a button down in the older sample now answers
        // isRelease.
        m_buffers[m_newer].buttons[button] = 0;
    }
}

bool TvDI8MouseDevice::isPress(uint32_t button) const {
    return validButton(button) && (newer().buttons[button] & kKeyDown) != 0;
}

bool TvDI8MouseDevice::isPush(uint32_t button) const {
    return validButton(button) && (newer().buttons[button] & kKeyDown) != 0 &&
           (older().buttons[button] & kKeyDown) == 0;
}

bool TvDI8MouseDevice::isRelease(uint32_t button) const {
    return validButton(button) && (newer().buttons[button] & kKeyDown) == 0 &&
           (older().buttons[button] & kKeyDown) != 0;
}

void TvDI8MouseDevice::getMove(int32_t& x, int32_t& y, int32_t& z) const {
    x = newer().moveX;
    y = newer().moveY;
    z = newer().moveZ;
}

void TvDI8MouseDevice::getMoveXY(int32_t& x, int32_t& y) const {
    x = newer().moveX;
    y = newer().moveY;
}

void TvDI8MouseDevice::getCursorPos(int32_t& x, int32_t& y) const {
    x = m_cursorX;
    y = m_cursorY;
}

void TvDI8MouseDevice::setCursorPos(int32_t x, int32_t y) {
    // Without a device just the cached position changes.
    if (m_pDevice != nullptr) {
        m_pDevice->setCursorPos(x, y);
    }
    m_cursorX = x;
    m_cursorY = y;
}

} // namespace Tavrin::InputSystem
