#include "app/BootWindow.h"

#include <csignal>

namespace Fenmoor {

namespace {
// Written by the signal handler, read by the window thread's idle step.
std::atomic<bool> g_terminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onTerminationSignal(int) {
    g_terminationRequested.store(true);
}
} // namespace

CBootWindow::CBootWindow() {
    // Polling loop: the idle step notices a termination request within one idle pause.
    setBlockingLoop(false);
}

CBootWindow::~CBootWindow() {
    stop();
}

void CBootWindow::installTerminationHandlers() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool CBootWindow::onCreate() {
    centerWindow();
    m_created.store(true);
    return true;
}

void CBootWindow::onIdle() {
    if (g_terminationRequested.load() && !m_closePosted) {
        // The same path as the close button.
        m_closePosted = true;
        if (Tavrin::Window::TvWindowHandle window = getWindowHandle()) {
            window->post(Tavrin::Platform::Message::Close);
        }
    }
    TvWindowBase::onIdle();
}

} // namespace Fenmoor
