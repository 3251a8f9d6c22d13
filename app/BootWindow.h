#pragma once

#include "engine/window/WindowBase.h"

#include <atomic>

namespace Fenmoor {

// The program's window until the application object takes its place: the engine's default
// window (640x480, Escape or the close button end the program), which also closes when the
// process is asked to terminate (SIGTERM, SIGINT).
class CBootWindow : public Tavrin::Window::TvWindowBase {
public:
    CBootWindow();
    ~CBootWindow() override;

    bool onCreate() override;
    void onIdle() override;

    bool wasCreated() const { return m_created.load(); }

    // Makes SIGTERM and SIGINT ask the window to close instead of killing the process.
    static void installTerminationHandlers();

private:
    std::atomic<bool> m_created{false};
    bool m_closePosted = false;
};

} // namespace Fenmoor
