/*
 * Samples the whole keyboard once per update into one of two buffers and answers key queries by
 * comparing them. Key codes pass through getKeyScanCode first, and a negative result makes a query
 * answer false. While the keyboard is not acquired, update applies any pending activation change
 * and then returns without swapping or reading.
 */
#include "engine/input/DI8KeyboardDevice.h"

#include "engine/input/KeyName.h"

namespace Tavrin::InputSystem {

using Platform::Input::kKeyDown;

TvDI8KeyboardDevice::~TvDI8KeyboardDevice() {
    release();
}

InputDeviceState TvDI8KeyboardDevice::getState() const {
    return connectionState();
}

bool TvDI8KeyboardDevice::create(Platform::Input::IInputService* input) {
    return reconnect(input);
}

void TvDI8KeyboardDevice::release() {
    disconnect();
    for (auto& buffer : m_buffers) {
        buffer.fill(0);
    }
    m_newer = 0;
}

void TvDI8KeyboardDevice::update() {
    applyActivation();
    if (!m_acquired || m_pDevice == nullptr) {
        return;
    }
    // The flip turns the last reading into the older sample, and the read below overwrites the one
    // before it.
    m_newer ^= 1u;
    // A lost read is tried once more; a second failure reads as all keys up.
    if (!m_pDevice->readKeyboard(m_buffers[m_newer]) && !m_pDevice->readKeyboard(m_buffers[m_newer])) {
        m_buffers[m_newer].fill(0);
    }
}

void TvDI8KeyboardDevice::resetAll() {
    for (auto& buffer : m_buffers) {
        buffer.fill(0);
    }
}

void TvDI8KeyboardDevice::reset(uint32_t key) {
    int scan = getKeyScanCode(key);
    if (scan < 0) {
        return;
    }
    // Clearing both samples leaves no release edge; a key still held answers isPush after the next
    // update.
    m_buffers[0][scan] = 0;
    m_buffers[1][scan] = 0;
}

bool TvDI8KeyboardDevice::isPress(uint32_t key) const {
    int scan = getKeyScanCode(key);
    return scan >= 0 && (newer()[scan] & kKeyDown) != 0;
}

bool TvDI8KeyboardDevice::isPush(uint32_t key) const {
    int scan = getKeyScanCode(key);
    return scan >= 0 && (newer()[scan] & kKeyDown) != 0 && (older()[scan] & kKeyDown) == 0;
}

bool TvDI8KeyboardDevice::isRelease(uint32_t key) const {
    int scan = getKeyScanCode(key);
    return scan >= 0 && (newer()[scan] & kKeyDown) == 0 && (older()[scan] & kKeyDown) != 0;
}

uint32_t TvDI8KeyboardDevice::getKeyCount() const {
    return kKeyboardKeyCount;
}

} // namespace Tavrin::InputSystem
