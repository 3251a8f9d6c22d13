#include "app/WindowPlacement.h"

namespace Fenmoor {

void CWindowPlacement::save(Tavrin::Platform::Window* window) {
    if (window == nullptr) {
        return;
    }
    window->getPosition(m_x, m_y);
    window->getClientSize(m_clientWidth, m_clientHeight);
    m_saved = true;
}

void CWindowPlacement::enterFullScreen(Tavrin::Platform::Window* window, int32_t, int32_t) {
    if (window == nullptr) {
        return;
    }
    // The renderer's back buffer keeps its size; the window scales each frame to the screen.
    window->setFullScreen(true);
    window->raise();
}

void CWindowPlacement::leaveFullScreen(Tavrin::Platform::Window* window) {
    if (window == nullptr) {
        return;
    }
    window->setFullScreen(false);
    if (m_saved) {
        window->setClientSize(m_clientWidth, m_clientHeight);
        window->setPosition(m_x, m_y);
    }
    window->raise();
}

} // namespace Fenmoor
