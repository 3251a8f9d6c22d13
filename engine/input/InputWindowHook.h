#pragma once

#include "engine/window/WinHook.h"

namespace Tavrin::Window {
class ITavrinWindow;
}

namespace Tavrin::InputSystem {

// The window side of an input device: a hook on the main window that follows the
// application's activation. Input is read only while the application is active; on
// deactivation the device forgets every pressed key. The hook runs on the window thread and
// only records the change (see TvDeviceActivation); it never answers a message.
class TvInputWindowHook : public Window::ITavrinWinHook {
public:
    ~TvInputWindowHook() override;

    // Activate (wParam non-zero) or a restored size: active; Activate with 0: inactive.
    // Always 0, so the message goes on to the next hook.
    Window::TvLResult onWindowMessage(Window::TvWindowHandle window, Platform::Message message,
                                      uint64_t wParam, int64_t lParam) override;

protected:
    TvInputWindowHook() = default;

    virtual void onActivate(bool active) = 0;

    // Whether a main window exists and has been created.
    static bool mainWindowExists();
    // Appends this hook to the main window's hook list; false without a main window.
    bool attachHook();
    // Takes this hook off the main window's list again (when hooked and a main window exists).
    void detachHook();

private:
    bool m_hooked = false;
};

} // namespace Tavrin::InputSystem
