#include "engine/input/VirtualKey.h"

#include <algorithm>

namespace Tavrin::InputSystem {

void TvVirtualKey::resetAll() {
    for (uint32_t key = getKeyCount(); key-- > 0;) {
        reset(key);
    }
}

void TvVirtualKey::reset(uint32_t key) {
    if (key >= getKeyCount()) {
        return;
    }
    for (auto& keys : m_keys) {
        keys[key].down = false;
        keys[key].hold = 0;
    }
}

bool TvVirtualKey::isPress(uint32_t key) const {
    return key < getKeyCount() && newer(key).down;
}

bool TvVirtualKey::isPush(uint32_t key) const {
    return key < getKeyCount() && newer(key).down && !older(key).down;
}

bool TvVirtualKey::isRelease(uint32_t key) const {
    return key < getKeyCount() && !newer(key).down && older(key).down;
}

void TvVirtualKey::update() {
    swapBuffers();
    for (uint32_t key = 0; key < getKeyCount(); ++key) {
        KeyState& n = m_keys[m_newer][key];
        const KeyState& o = m_keys[m_newer ^ 1u][key];
        if (n.binds.empty()) {
            continue;
        }
        bool down = std::any_of(n.binds.begin(), n.binds.end(), [this](const auto& bind) {
            ITavrinKeyBase* device = bind.first < m_devices.size() ? m_devices[bind.first] : nullptr;
            return device != nullptr && device->isPress(bind.second);
        });
        if (down) {
            n.hold = o.down ? o.hold + 1 : 0;
        } else {
            n.hold = 0;
        }
        n.down = down;
    }
}

void TvVirtualKey::clear() {
    m_devices.clear();
    m_keys[0].clear();
    m_keys[1].clear();
}

bool TvVirtualKey::addDevice(ITavrinKeyBase* device) {
    if (device == nullptr) {
        return false;
    }
    m_devices.push_back(device);
    return true;
}

void TvVirtualKey::removeDeviceAt(uint32_t deviceIndex) {
    if (deviceIndex < m_devices.size()) {
        m_devices.erase(m_devices.begin() + deviceIndex);
    }
}

void TvVirtualKey::removeDevice(ITavrinKeyBase* device) {
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it != m_devices.end()) {
        m_devices.erase(it);
    }
}

ITavrinKeyBase* TvVirtualKey::getDevice(uint32_t deviceIndex) const {
    return deviceIndex < m_devices.size() ? m_devices[deviceIndex] : nullptr;
}

bool TvVirtualKey::bind(uint32_t key, uint32_t deviceIndex, uint32_t deviceKey) {
    if (key >= kMaxKeyCount) {
        return false;
    }
    if (getKeyCount() <= key) {
        m_keys[0].resize(key + 1);
        m_keys[1].resize(key + 1);
    }
    if (deviceIndex >= getDeviceCount()) {
        return false;
    }
    m_keys[0][key].binds.emplace_back(deviceIndex, deviceKey);
    m_keys[1][key].binds.emplace_back(deviceIndex, deviceKey);
    return true;
}

uint32_t TvVirtualKey::getHoldCount(uint32_t key) const {
    return key < getKeyCount() ? newer(key).hold : 0;
}

void TvVirtualKey::setHoldCount(uint32_t key, uint32_t count) {
    if (key < getKeyCount()) {
        m_keys[m_newer][key].hold = count;
    }
}

void TvVirtualKey::setPress(uint32_t key, bool press) {
    if (key < getKeyCount()) {
        m_keys[m_newer][key].down = press;
    }
}

bool TvVirtualKey::isRepeat(uint32_t key) const {
    uint32_t hold = getHoldCount(key);
    if (hold == 1) {
        return true;
    }
    if (hold == 0 || hold < m_repeatDelay || m_repeatInterval == 0) {
        return false;
    }
    return hold % m_repeatInterval == 0;
}

} // namespace Tavrin::InputSystem
