/*
 * Keeps two samples of one pad and answers key queries by comparing them. Each update applies a
 * pending activation change, swaps the samples, reads the pad into the newer one and lets the axis
 * binds press keys on top of it. Binds have to be added after create, since the accepted button
 * range comes from the caps it reads.
 */
#include "engine/input/DI8GamePadDevice.h"

#include <algorithm>

namespace Tavrin::InputSystem {

using Platform::Input::GamePadState;
using Platform::Input::kKeyDown;

TvDI8GamePadDevice::TvDI8GamePadDevice(int slot, uint32_t padIndex) : m_slot(slot), m_padIndex(padIndex) {
    release();
}

TvDI8GamePadDevice::~TvDI8GamePadDevice() {
    release();
}

InputDeviceState TvDI8GamePadDevice::getState() const {
    return connectionState();
}

bool TvDI8GamePadDevice::create(Platform::Input::IInputService* input) {
    if (!canConnect(input) || !input->getGamePadCaps(m_slot, m_caps)) {
        return false;
    }
    return connect(input);
}

void TvDI8GamePadDevice::release() {
    disconnect();
    m_caps = Platform::Input::GamePadCaps{};
    m_updateValid = false;
    m_buffers[0] = GamePadState{};
    m_buffers[1] = GamePadState{};
    // The extra keys vanish here but m_binds keeps its entries, which is why update checks an
    // extra key's range again before writing it.
    m_extra[0].clear();
    m_extra[1].clear();
    m_newer = 0;
}

void TvDI8GamePadDevice::addKeys(uint32_t n) {
    m_extra[0].resize(m_extra[0].size() + n, 0);
    m_extra[1].resize(m_extra[1].size() + n, 0);
}

void TvDI8GamePadDevice::addAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>& bind) {
    if (!bind) {
        return;
    }
    uint32_t key = bind->getKey();
    // Key 130 stands for extra key 2 (130 - 128) and needs at least three added keys; key 10 needs
    // a device with at least 11 buttons.
    bool fits = key < kButtonCount ? key < m_caps.buttonCount : key - kButtonCount < getExtraKeyCount();
    if (fits) {
        m_binds.push_back(bind);
    }
}

void TvDI8GamePadDevice::removeAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>& bind) {
    auto it = std::find(m_binds.begin(), m_binds.end(), bind);
    if (it != m_binds.end()) {
        m_binds.erase(it);
    }
}

// The newer sample at rest: no button, hats centred, no extra key.
void TvDI8GamePadDevice::clearNewer() {
    m_buffers[m_newer] = GamePadState{};
    std::fill(m_extra[m_newer].begin(), m_extra[m_newer].end(), 0);
}

void TvDI8GamePadDevice::update() {
    applyActivation();
    if (!m_acquired || m_pDevice == nullptr) {
        clearNewer();
        m_updateValid = true;
        return;
    }
    swapBuffers();
    // A pad unplugged since (or not yet back in its slot) reads as a pad at rest.
    if (!m_pDevice->readGamePad(m_slot, m_buffers[m_newer])) {
        clearNewer();
        m_updateValid = false;
        return;
    }
    m_updateValid = true;
    // The platform read does not fill the extra keys, so they would still hold an earlier update's
    // presses. The binds run after the read because their tests use the fresh axes.
    std::fill(m_extra[m_newer].begin(), m_extra[m_newer].end(), 0);
    for (const auto& bind : m_binds) {
        if (bind->test(*this)) {
            uint32_t key = bind->getKey();
            if (key < kButtonCount) {
                // Or-ing can only add a press, so a bind never releases a button held on the
                // device.
                m_buffers[m_newer].buttons[key] |= kKeyDown;
            } else if (key - kButtonCount < getExtraKeyCount()) {
                m_extra[m_newer][key - kButtonCount] |= kKeyDown;
            }
        }
    }
}

void TvDI8GamePadDevice::resetAll() {
    m_buffers[0] = GamePadState{};
    m_buffers[1] = GamePadState{};
}

void TvDI8GamePadDevice::reset(uint32_t key) {
    if (key < kButtonCount) {
        // The older sample stays, so a key down in both now answers isRelease; if it is still held
        // at the next update, it answers isPush.
        m_buffers[m_newer].buttons[key] = 0;
    } else if (validKey(key)) {
        m_extra[m_newer][key - kButtonCount] = 0;
    }
}

// Does no range check, so validKey has to pass first; an extra key not added yet would index past
// the end of m_extra.
uint8_t TvDI8GamePadDevice::newerByte(uint32_t key) const {
    return key < kButtonCount ? m_buffers[m_newer].buttons[key] : m_extra[m_newer][key - kButtonCount];
}

uint8_t TvDI8GamePadDevice::olderByte(uint32_t key) const {
    uint32_t older = m_newer ^ 1u;
    return key < kButtonCount ? m_buffers[older].buttons[key] : m_extra[older][key - kButtonCount];
}

bool TvDI8GamePadDevice::isPress(uint32_t key) const {
    return validKey(key) && (newerByte(key) & kKeyDown) != 0;
}

bool TvDI8GamePadDevice::isPush(uint32_t key) const {
    return validKey(key) && (newerByte(key) & kKeyDown) != 0 && (olderByte(key) & kKeyDown) == 0;
}

bool TvDI8GamePadDevice::isRelease(uint32_t key) const {
    return validKey(key) && (newerByte(key) & kKeyDown) == 0 && (olderByte(key) & kKeyDown) != 0;
}

float TvDI8GamePadDevice::axisValue(int32_t raw) {
    // Subtracting the dead zone makes the value start near 0 instead of jumping: 8193 gives
    // 1/24575, 20480 about 0.5 and 32767 exactly 1.
    if (raw > 8192) {
        return static_cast<float>(std::min(raw, 32767) - 8192) / 24575.0f;
    }
    // The negative side is one step longer, hence the divisor 24576: -20480 gives -0.5 and -32768
    // gives -1.
    if (raw < -8192) {
        return static_cast<float>(std::max(raw, -32768) + 8192) / 24576.0f;
    }
    return 0.0f;
}

float TvDI8GamePadDevice::getAxisX() const {
    return axisValue(m_buffers[m_newer].lX);
}
float TvDI8GamePadDevice::getAxisY() const {
    return axisValue(m_buffers[m_newer].lY);
}
float TvDI8GamePadDevice::getAxisZ() const {
    return axisValue(m_buffers[m_newer].lZ);
}
float TvDI8GamePadDevice::getAxisRX() const {
    return axisValue(m_buffers[m_newer].lRx);
}
float TvDI8GamePadDevice::getAxisRY() const {
    return axisValue(m_buffers[m_newer].lRy);
}
float TvDI8GamePadDevice::getAxisRZ() const {
    return axisValue(m_buffers[m_newer].lRz);
}

} // namespace Tavrin::InputSystem
