#include "engine/input/InputWindowHook.h"

#include "engine/window/WindowBase.h"

namespace Tavrin::InputSystem {

TvInputWindowHook::~TvInputWindowHook() {
    detachHook();
}

Window::TvLResult TvInputWindowHook::onWindowMessage(Window::TvWindowHandle, Platform::Message message,
                                                     uint64_t wParam, int64_t) {
    if (message == Platform::Message::Activate) {
        onActivate(wParam != 0);
    } else if (message == Platform::Message::Size &&
               wParam == static_cast<uint64_t>(Platform::SizeKind::Restored)) {
        onActivate(true);
    }
    return 0;
}

bool TvInputWindowHook::mainWindowExists() {
    Window::ITavrinWindow* window = Window::TvWindowBase::getMainWindow();
    return window != nullptr && window->getWindowHandle() != nullptr;
}

bool TvInputWindowHook::attachHook() {
    Window::ITavrinWindow* window = Window::TvWindowBase::getMainWindow();
    if (window == nullptr) {
        return false;
    }
    if (!m_hooked) {
        window->getHookList().addHook(this);
        m_hooked = true;
    }
    return true;
}

void TvInputWindowHook::detachHook() {
    if (!m_hooked) {
        return;
    }
    m_hooked = false;
    if (Window::ITavrinWindow* window = Window::TvWindowBase::getMainWindow()) {
        window->getHookList().removeHook(this);
    }
}

bool TvInputWindowHook::canConnect(const Platform::Input::IInputService* input) {
    return input != nullptr && mainWindowExists();
}

bool TvInputWindowHook::connect(Platform::Input::IInputService* input) {
    m_pDevice = input;
    if (!attachHook()) {
        return false;
    }
    m_acquired = true;
    return true;
}

bool TvInputWindowHook::reconnect(Platform::Input::IInputService* input) {
    if (!canConnect(input)) {
        return false;
    }
    release();
    if (!connect(input)) {
        release();
        return false;
    }
    return true;
}

void TvInputWindowHook::disconnect() {
    detachHook();
    m_activation.take();
    m_pDevice = nullptr;
    m_acquired = false;
}

void TvInputWindowHook::applyActivation() {
    TvDeviceActivation::Change change = m_activation.take();
    if (m_pDevice == nullptr) {
        return;
    }
    if (change.deactivated) {
        m_acquired = false;
        onDeactivated();
    }
    if (change.active >= 0) {
        m_acquired = change.active == 1;
    }
}

InputDeviceState TvInputWindowHook::connectionState() const {
    if (m_state == InputDeviceState::NotUse) {
        return m_state;
    }
    return m_acquired ? m_state : InputDeviceState::Lost;
}

} // namespace Tavrin::InputSystem
