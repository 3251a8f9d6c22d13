#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace Fenmoor {

// The windowed frame of the main window, saved once so that leaving full screen brings the
// same position and size back. Full screen is the desktop's full screen with the frame
// scaled from the back buffer; the window also gets the keyboard focus.
class CWindowPlacement {
public:
    void save(Tavrin::Platform::Window* window);
    bool isSaved() const { return m_saved; }
    // The window covers the screen; the frame of width x height is scaled to it.
    void enterFullScreen(Tavrin::Platform::Window* window, int32_t width, int32_t height);
    // Back to the saved frame.
    void leaveFullScreen(Tavrin::Platform::Window* window);

    int32_t getX() const { return m_x; }
    int32_t getY() const { return m_y; }
    int32_t getClientWidth() const { return m_clientWidth; }
    int32_t getClientHeight() const { return m_clientHeight; }

private:
    bool m_saved = false;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
};

} // namespace Fenmoor
