/*
 * Builds the game's key sets from the keyboard and pad devices and hands them out to the rest of
 * the game. Setup creates the devices, adds the left stick to the pad as extra keys, then binds
 * the game keys to both devices from the codes in the settings. Two sets with equal binds result,
 * one that a replay may overwrite and a live one; the getters return null while no set exists.
 */
#include "engine/input/DI8GamePadDevice.h"
#include "engine/input/GamePadKeyBind.h"
#include "engine/input/InputSystem.h"
#include "game/core/manager/EmptyKeyDevice.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor {

using namespace Tavrin::InputSystem;

bool CGameManager::setupInputBindings() {
    TvInputSystem* input = TvInputSystem::getInstance();
    if (input == nullptr) {
        return false;
    }
    ITavrinKeyBase* keyboard = nullptr;
    if (input->createDevice(InputDeviceType::Keyboard, 0) != nullptr) {
        keyboard = dynamic_cast<ITavrinKeyBase*>(input->getKeyboard());
    }
    // The mouse is the input system's own; no game key reads it.
    input->createDevice(InputDeviceType::Mouse, 0);

    // Unlike a missing keyboard, a missing pad device ends the set-up, before any key set is made.
    if (input->createDevice(InputDeviceType::GamePad, 0) == nullptr) {
        return false;
    }
    ITavrinInputDevice* padDevice = input->getGamePad(0);
    if (padDevice == nullptr) {
        return false;
    }
    if (auto* pad = dynamic_cast<TvDI8GamePadDevice*>(padDevice)) {
        // The left stick as four more pad keys: up, right, down, left.
        const uint32_t first = TvDI8GamePadDevice::getButtonCount();
        pad->addKeys(4);
        // The stick's key numbers continue after the buttons: with, say, 32 buttons, up is 32,
        // right 33, down 34 and left 35.
        pad->addAxisBind(std::make_shared<TvYAxisMinusBind>(first + 0, 0.0f));
        pad->addAxisBind(std::make_shared<TvXAxisPlusBind>(first + 1, 0.0f));
        pad->addAxisBind(std::make_shared<TvYAxisPlusBind>(first + 2, 0.0f));
        pad->addAxisBind(std::make_shared<TvXAxisMinusBind>(first + 3, 0.0f));
    }
    auto* pad = dynamic_cast<ITavrinKeyBase*>(padDevice);

    // The device indices stay fixed: without a keyboard an empty device holds index 0, so the
    // keyboard binds never read the pad.
    if (keyboard == nullptr) {
        m_pEmptyKeyboard = std::make_unique<CEmptyKeyDevice>();
        keyboard = m_pEmptyKeyboard.get();
    }
    if (pad == nullptr) {
        m_pEmptyPad = std::make_unique<CEmptyKeyDevice>();
        pad = m_pEmptyPad.get();
    }
    // The game keys, and their live twin with the same binds, which no replay overrides.
    const CGameSetting& setting = getSetting();
    auto makeKeys = [&] {
        auto keys = std::make_shared<TvVirtualKey>();
        keys->setRepeatInterval(kKeyRepeatInterval);
        keys->addDevice(keyboard);
        keys->addDevice(pad);
        const std::vector<int32_t>& keyCodes = setting.getKeyboardKeys();
        const std::vector<int32_t>& padCodes = setting.getPadButtons();
        for (uint32_t i = 0; i < kGameKeyCount; ++i) {
            // A code list shorter than the key count is no error: with five pad codes, keys 5 and
            // up get no pad bind.
            if (i < keyCodes.size()) {
                keys->bind(i, 0, static_cast<uint32_t>(keyCodes[i]));
            }
            if (i < padCodes.size()) {
                keys->bind(i, 1, static_cast<uint32_t>(padCodes[i]));
            }
        }
        return keys;
    };
    m_virtualKeys.push_back(makeKeys());
    m_pLiveVirtualKey = makeKeys();
    return true;
}

// The key sets go first because they were given raw pointers to the empty devices, which are freed
// after them.
void CGameManager::releaseInputBindings() {
    m_virtualKeys.clear();
    m_pLiveVirtualKey.reset();
    m_pEmptyPad.reset();
    m_pEmptyKeyboard.reset();
}

std::shared_ptr<TvVirtualKey> CGameManager::getVirtualKey() const {
    return m_virtualKeys.empty() ? nullptr : m_virtualKeys.front();
}

// Replaces both sets with the given one: with the live twin gone, getLiveVirtualKey falls back to
// these keys, and null leaves no keys at all.
void CGameManager::setVirtualKey(std::shared_ptr<TvVirtualKey> keys) {
    m_virtualKeys.clear();
    m_pLiveVirtualKey.reset();
    if (keys) {
        m_virtualKeys.push_back(std::move(keys));
    }
}

std::shared_ptr<TvVirtualKey> CGameManager::getLiveVirtualKey() const {
    return m_pLiveVirtualKey ? m_pLiveVirtualKey : getVirtualKey();
}

std::shared_ptr<TvVirtualKey> CGameManager::getVirtualKeyAt(size_t index) const {
    return index < m_virtualKeys.size() ? m_virtualKeys[index] : nullptr;
}

} // namespace Fenmoor
