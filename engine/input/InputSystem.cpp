/*
 * Keeps the list of requested devices and drives them: createDevice finds or adds one,
 * updateDevices samples those in use or lost, and releaseDevice only marks one as not in use.
 * Keyboard and mouse objects are made here, while pads come from TvDI8GamePadManager, which shares
 * their ownership. getInstance sets the input service that createDevice passes on.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/DI8GamePadDevice.h"
#include "engine/input/DI8GamePadManager.h"
#include "engine/input/DI8KeyboardDevice.h"
#include "engine/input/DI8MouseDevice.h"

namespace Tavrin::InputSystem {

TvInputSystem* TvInputSystem::getInstance() {
    TvInputSystem* self = System::singleton<TvInputSystem>::getInstance();
    if (self == nullptr) {
        return nullptr;
    }
    // A null m_pInput marks the first call; later calls find it set and skip the pad listing.
    if (self->m_pInput == nullptr) {
        self->m_pInput = &Platform::Input::inputService();
        TvDI8GamePadManager* pads = TvDI8GamePadManager::getInstance();
        if (pads == nullptr || !pads->initialize(self->m_pInput)) {
            return nullptr;
        }
    }
    return self;
}

TvInputSystem::~TvInputSystem() {
    // The pad manager also holds the pads, so dropping this list alone need not disconnect them. A
    // null pad matches none of the casts and is skipped.
    for (const auto& device : m_devices) {
        if (auto* keyboard = dynamic_cast<TvDI8KeyboardDevice*>(device.get())) {
            keyboard->release();
        } else if (auto* mouse = dynamic_cast<TvDI8MouseDevice*>(device.get())) {
            mouse->release();
        } else if (auto* pad = dynamic_cast<TvDI8GamePadDevice*>(device.get())) {
            pad->release();
        }
    }
    m_pInput = nullptr;
}

ITavrinInputDevice* TvInputSystem::find(InputDeviceType type, uint32_t index) const {
    // Keyboard and mouse report index 0, so whatever index is asked for finds the single one.
    if (type != InputDeviceType::GamePad) {
        index = 0;
    }
    for (const auto& device : m_devices) {
        if (device && device->getType() == type && device->getIndex() == index) {
            return device.get();
        }
    }
    return nullptr;
}

ITavrinInputDevice* TvInputSystem::createDevice(InputDeviceType type, uint32_t index) {
    if (type != InputDeviceType::Keyboard && type != InputDeviceType::Mouse &&
        type != InputDeviceType::GamePad) {
        return nullptr;
    }
    ITavrinInputDevice* device = find(type, index);
    if (device == nullptr) {
        std::shared_ptr<ITavrinInputDevice> created;
        if (type == InputDeviceType::Keyboard) {
            auto keyboard = std::make_shared<TvDI8KeyboardDevice>();
            if (keyboard->create(m_pInput)) {
                created = keyboard;
            }
        } else if (type == InputDeviceType::Mouse) {
            auto mouse = std::make_shared<TvDI8MouseDevice>();
            if (mouse->create(m_pInput)) {
                created = mouse;
            }
        } else if (TvDI8GamePadManager* pads = TvDI8GamePadManager::getInstance()) {
            // The manager's initialize has already connected the attached pads. An index beyond
            // them but below kMaxGamePads yields a null pad, not a null pointer.
            created = pads->getGamePad(index);
        }
        if (!created) {
            return nullptr;
        }
        m_devices.push_back(created);
        device = find(type, index);
    }
    if (device != nullptr) {
        // A released device is still listed, so find returns the same object and it goes back in
        // use here.
        device->setState(InputDeviceState::Use);
    }
    return device;
}

void TvInputSystem::releaseDevice(ITavrinInputDevice* device) {
    if (device == nullptr) {
        return;
    }
    for (const auto& listed : m_devices) {
        // The address is compared before the device is used, so a pointer that is not listed is
        // never dereferenced.
        if (listed.get() == device) {
            device->setState(InputDeviceState::NotUse);
            return;
        }
    }
}

void TvInputSystem::updateDevices() {
    for (const auto& device : m_devices) {
        InputDeviceState state = device->getState();
        // Lost devices are updated too, because a reactivation is applied by the device's own
        // update.
        if (state == InputDeviceState::Use || state == InputDeviceState::Lost) {
            device->update();
        }
    }
}

} // namespace Tavrin::InputSystem
