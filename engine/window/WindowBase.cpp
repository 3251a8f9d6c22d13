#include "engine/window/WindowBase.h"

#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "engine/thread/ThreadManager.h"

namespace Tavrin::Window {

using Utility::debugPrint;

std::atomic<ITavrinWindow*> TvWindowBase::ms_pMainWindow{nullptr};

namespace {
constexpr uint32_t kIdleSleepMs = 20;
constexpr uint32_t kStartupPauseMs = 100;
constexpr size_t kWindowTextUnits = 2048;

// Ends the window with the thread body however the body is left (a wait inside it may be
// interrupted): the window belongs to the thread that created it.
struct WindowCloser {
    std::function<void()> close;
    ~WindowCloser() { close(); }
};
} // namespace

TvWindowBase::TvWindowBase() = default;

TvWindowBase::~TvWindowBase() {
    stop();
    m_hooks.removeHook(this);
    ITavrinWindow* self = this;
    ms_pMainWindow.compare_exchange_strong(self, nullptr);
    // The window thread has ended: a window it left behind (it could not be stopped) is let
    // go without being destroyed from this thread.
    std::lock_guard lock(m_windowMutex);
    if (m_window && getHandle() != nullptr) {
        (void)m_window.release();
    }
    m_window.reset();
}

TvLResult TvWindowBase::onWindowMessage(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                                        int64_t) {
    if (message == Platform::Message::KeyDown && wParam == static_cast<uint64_t>(Platform::KeyCode::Escape)) {
        if (window != nullptr) {
            window->post(Platform::Message::Close);
        }
        return 1;
    }
    return 0;
}

void TvWindowBase::onIdle() {
    sleep(kIdleSleepMs);
}

bool TvWindowBase::isMainWindow() {
    return ms_pMainWindow.load() == static_cast<ITavrinWindow*>(this);
}

bool TvWindowBase::setWindowText(const std::u16string& text) {
    std::lock_guard lock(m_windowMutex);
    return m_window && m_window->setTitle(Utility::narrow(text));
}

std::u16string TvWindowBase::getWindowText() {
    std::lock_guard lock(m_windowMutex);
    if (!m_window) {
        return {};
    }
    std::u16string text = Utility::widen(m_window->getTitle());
    if (text.size() >= kWindowTextUnits) {
        text.resize(kWindowTextUnits - 1);
    }
    return text;
}

bool TvWindowBase::setWindowPosition(int32_t x, int32_t y) {
    std::lock_guard lock(m_windowMutex);
    return m_window && m_window->setPosition(x, y);
}

bool TvWindowBase::getWindowPosition(int32_t& x, int32_t& y) {
    std::lock_guard lock(m_windowMutex);
    return m_window && m_window->getPosition(x, y);
}

bool TvWindowBase::getCreateParams(TvWindowCreateParams&) {
    return true;
}

bool TvWindowBase::onCreate() {
    return true;
}

bool TvWindowBase::closeMessage() {
    return true;
}

void TvWindowBase::terminate() {}

TvWindowHandle TvWindowBase::getWindowHandle() {
    std::lock_guard lock(m_windowMutex);
    return m_window.get();
}

void TvWindowBase::invalidateThread() {
    debugPrint(u"call invalidateThread()\n");
    // Invalidate first: the loop woken by the close must already see the thread as ended,
    // whatever closeMessage answers, or it would block again with nobody left to wake it.
    TvThread::invalidateThread();
    if (m_blockingLoop.load()) {
        std::lock_guard lock(m_windowMutex);
        if (m_window) {
            m_window->post(Platform::Message::Close);
        }
    }
}

void TvWindowBase::postClose() {
    {
        std::lock_guard lock(m_windowMutex);
        if (m_window) {
            m_window->post(Platform::Message::Close);
            return;
        }
    }
    TvThread::invalidateThread();
}

void TvWindowBase::centerWindow() {
    std::lock_guard lock(m_windowMutex);
    if (!m_window) {
        return;
    }
    int32_t screenWidth = 0, screenHeight = 0;
    if (!Platform::getScreenSize(screenWidth, screenHeight)) {
        return;
    }
    m_window->setPosition((screenWidth - m_params.windowWidth) >> 1,
                          (screenHeight - m_params.windowHeight) >> 1);
}

void TvWindowBase::showCursor(bool show) {
    if (show == m_cursorVisible) {
        return;
    }
    m_cursorVisible = show;
    std::lock_guard lock(m_windowMutex);
    if (m_window) {
        m_window->showCursor(show);
    }
}

int32_t TvWindowBase::createMainWindow() {
    {
        std::lock_guard lock(m_windowMutex);
        if (m_window) {
            return -1;
        }
    }
    // There are no dialog resources here: a dialog template makes an ordinary window that
    // answers unhandled messages like a dialog does.
    m_dialog = m_params.dialogTemplate != 0;
    Platform::WindowCreateInfo info;
    info.title = Utility::narrow(m_params.windowTitle);
    info.x = m_params.x == kUseDefaultPosition ? Platform::kDefaultPosition : m_params.x;
    info.y = m_params.y == kUseDefaultPosition ? Platform::kDefaultPosition : m_params.y;
    info.clientWidth = m_params.clientWidth;
    info.clientHeight = m_params.clientHeight;
    info.resizable = (m_params.style & kStyleSizeFrame) != 0;
    info.borderless = (m_params.style & kStylePopup) != 0;
    std::unique_ptr<Platform::Window> window = Platform::Window::create(info);
    if (!window) {
        return 1;
    }
    int32_t outerWidth = 0, outerHeight = 0;
    window->getOuterSize(outerWidth, outerHeight);
    m_params.windowWidth = outerWidth;
    m_params.windowHeight = outerHeight;
    Platform::Window* raw = window.get();
    window->setProcedure([this, raw](const Platform::WindowMessage& message) {
        return windowProc(raw, message.message, message.wParam, message.lParam);
    });
    if (!m_cursorVisible) {
        window->showCursor(false);
    }
    m_hooks.addHook(this);
    std::lock_guard lock(m_windowMutex);
    m_window = std::move(window);
    return 0;
}

void TvWindowBase::destroyWindow() {
    std::unique_ptr<Platform::Window> window;
    {
        std::lock_guard lock(m_windowMutex);
        window = std::move(m_window);
    }
    // Destroying sends the destroy message through the procedure; the handle is already
    // forgotten so nobody posts to a dying window.
    window.reset();
}

TvLResult TvWindowBase::windowProc(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                                   int64_t lParam) {
    switch (message) {
    case Platform::Message::Close:
        // Hooks never see a close: the window is not destroyed by it.
        if (closeMessage()) {
            TvThread::invalidateThread();
        }
        return 1;
    case Platform::Message::Destroy:
        if (window != nullptr) {
            window->show(false);
        }
        if (isMainWindow()) {
            Platform::postQuitMessage(0);
        }
        break;
    default:
        break;
    }
    return m_dialog ? m_hooks.dispatchDialog(window, message, wParam, lParam, nullptr)
                    : m_hooks.dispatch(window, message, wParam, lParam, nullptr);
}

void TvWindowBase::dispatchOne(const Platform::WindowMessage& message) {
    if (message.message != Platform::Message::Quit) {
        Platform::dispatchMessage(message);
    }
}

void TvWindowBase::run() {
    ITavrinWindow* none = nullptr;
    if (ms_pMainWindow.compare_exchange_strong(none, this)) {
        // The main window's loop is what ends the run: left by an exception, it would stop none
        // of the other threads, and the game would go on without a window while the program
        // waited for it for good. The run ends at once instead, with the exception's line.
        setExceptionEndsProgram(true);
        debugPrint(u"MainWindowThread h=%d\n", TvThread::getThreadId());
    }
    if (!getCreateParams(m_params)) {
        return;
    }
    if (createMainWindow() != 0) {
        return;
    }
    WindowCloser closer{[this] { destroyWindow(); }};
    std::shared_ptr<Platform::MessageQueue> queue = Platform::threadMessageQueue();
    debugPrint(u"MainWindow created.\n");
    onStartupPause();
    sleep(kStartupPauseMs);
    if (!onCreate()) {
        return;
    }
    {
        std::lock_guard lock(m_windowMutex);
        m_window->show(true);
        if (isMainWindow()) {
            m_window->raise();
        }
    }
    while (update()) {
        Platform::WindowMessage message;
        if (m_blockingLoop.load()) {
            queue->get(message);
            dispatchOne(message);
        } else {
            while (queue->peek(message, true)) {
                dispatchOne(message);
            }
            onIdle();
        }
    }
    debugPrint(u"call stopAllThread()\n");
    if (isMainWindow()) {
        Thread::TvThreadManager::getInstance()->stopAllThread();
    }
    debugPrint(u"succeeded\n");
    terminate();
}

} // namespace Tavrin::Window
