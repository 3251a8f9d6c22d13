#pragma once

#include "engine/input/InputDevice.h"
#include "engine/system/SharedVectorPtr.h"
#include "engine/thread/Singleton.h"
#include "platform/input/InputService.h"

#include <cstdint>

namespace Tavrin::InputSystem {

// Owns the connection to the platform's input and every device in use. Devices are created
// once and stay until the system is released; releasing a device only marks it not in use.
class TvInputSystem {
public:
    TvInputSystem(const TvInputSystem&) = delete;
    TvInputSystem& operator=(const TvInputSystem&) = delete;

    // The input system, connected to the platform and with the attached pads found; null when
    // that fails (a later call then returns the instance without trying again).
    static TvInputSystem* getInstance();

    // The keyboard (index ignored), the mouse (index ignored) or the pad of that index,
    // created on first request and marked in use. Null for another kind or a device that
    // cannot be created. A pad index without a pad gives a null pad, which stays not in use.
    virtual ITavrinInputDevice* createDevice(InputDeviceType type, uint32_t index);
    // Marks a keyboard, mouse or attached pad not in use; it stays listed and hooked.
    virtual void releaseDevice(ITavrinInputDevice* device);
    virtual ~TvInputSystem();

    ITavrinInputDevice* getKeyboard() const { return find(InputDeviceType::Keyboard, 0); }
    ITavrinInputDevice* getMouse() const { return find(InputDeviceType::Mouse, 0); }
    ITavrinInputDevice* getGamePad(uint32_t index) const { return find(InputDeviceType::GamePad, index); }

    // Once per frame on the game thread, before the virtual keys: updates every device in
    // use, in creation order.
    void updateDevices();

    std::size_t getDeviceCount() const { return m_devices.size(); }

private:
    friend class System::singleton<TvInputSystem>;
    TvInputSystem() = default;

    ITavrinInputDevice* find(InputDeviceType type, uint32_t index) const;

    Platform::Input::IInputService* m_pInput = nullptr;
    System::shared_vector_ptr<ITavrinInputDevice> m_devices;
};

} // namespace Tavrin::InputSystem
