#pragma once

#include "engine/input/DeviceActivation.h"
#include "engine/input/InputDevice.h"
#include "engine/window/WinHook.h"
#include "platform/input/InputService.h"

namespace Tavrin::Window {
class ITavrinWindow;
}

namespace Tavrin::InputSystem {

// The window side and the connection of an input device: a hook on the main window that
// follows the application's activation, and the platform service the device reads. Input is
// read only while the application is active; on deactivation the device forgets every
// pressed key. The hook runs on the window thread and only records the change (see
// TvDeviceActivation); the device applies it in its next update. It never answers a message.
class TvInputWindowHook : public Window::ITavrinWinHook {
public:
    ~TvInputWindowHook() override;

    // Activate (wParam non-zero) or a restored size: active; Activate with 0: inactive.
    // Always 0, so the message goes on to the next hook.
    Window::TvLResult onWindowMessage(Window::TvWindowHandle window, Platform::Message message,
                                      uint64_t wParam, int64_t lParam) override;

protected:
    TvInputWindowHook() = default;

    // Recorded on the window thread; applied by applyActivation on the game thread.
    void onActivate(bool active) { m_activation.post(active); }
    // The device forgets every pressed key (a deactivation was applied).
    virtual void onDeactivated() = 0;

    // A service and a created main window exist, so connecting can work.
    static bool canConnect(const Platform::Input::IInputService* input);
    // Keeps the service, hooks the main window and acquires; false when hooking fails.
    bool connect(Platform::Input::IInputService* input);
    // Releases what the device holds, then connects afresh; a failed connection leaves the
    // device released. False without a service or a main window, changing nothing then.
    bool reconnect(Platform::Input::IInputService* input);
    // Forgets the connection and everything the device sampled.
    virtual void release() = 0;
    // Unhooks, forgets a pending activation change and the service; not acquired.
    void disconnect();
    // Applies the change the hook recorded since the last update.
    void applyActivation();
    // NotUse as set; otherwise Lost while not acquired.
    InputDeviceState connectionState() const;

    Platform::Input::IInputService* m_pDevice = nullptr;
    InputDeviceState m_state = InputDeviceState::NotUse;
    bool m_acquired = false;

    // Whether a main window exists and has been created.
    static bool mainWindowExists();
    // Appends this hook to the main window's hook list; false without a main window.
    bool attachHook();
    // Takes this hook off the main window's list again (when hooked and a main window exists).
    void detachHook();

private:
    bool m_hooked = false;
    TvDeviceActivation m_activation;
};

} // namespace Tavrin::InputSystem
