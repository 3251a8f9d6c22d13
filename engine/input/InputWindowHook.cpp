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

} // namespace Tavrin::InputSystem
