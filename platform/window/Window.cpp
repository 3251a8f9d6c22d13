#include "platform/Window.h"

#include "platform/Platform.h"
#include "platform/SdlModule.h"
#include "platform/ThreadId.h"
#include "platform/headless/window/HeadlessWindow.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <unordered_map>

namespace Tavrin::Platform {

namespace {
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unordered_map<uint32_t, Window*>& registry() {
    static std::unordered_map<uint32_t, Window*> windows;
    return windows;
}
std::atomic<uint32_t> g_nextWindowId{1};

std::shared_ptr<MessageQueue> queueOf(uint32_t windowId) {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(windowId);
    return it == registry().end() ? nullptr : it->second->queue();
}
} // namespace

Window::Window()
    : m_id(g_nextWindowId.fetch_add(1)), m_threadId(currentThreadId()), m_queue(threadMessageQueue()) {
    std::lock_guard lock(registryMutex());
    registry()[m_id] = this;
}

Window::~Window() {
    std::lock_guard lock(registryMutex());
    registry().erase(m_id);
}

void Window::sendDestroy() noexcept {
    if (m_destroySent) {
        return;
    }
    m_destroySent = true;
    if (!m_procedure) {
        return;
    }
    // Sent from the back ends' destructors, which must not fail: a handler that runs out of
    // memory (its quit message, say) loses the message, and the window closes without it.
    try {
        m_procedure({m_id, Message::Destroy, 0, 0});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window: its destroy message ended by an exception: %s; it closes without it\n",
                     e.what());
    }
}

void Window::setProcedure(WindowProcedure procedure) {
    m_procedure = std::move(procedure);
}

void Window::post(Message message, uint64_t wParam, int64_t lParam) {
    // The queue is kept alive for the post even when the window goes away meanwhile.
    const std::shared_ptr<MessageQueue> queue = m_queue;
    queue->post({m_id, message, wParam, lParam});
}

int64_t dispatchMessage(const WindowMessage& message) {
    Window* window = nullptr;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(message.window);
        if (it != registry().end() && it->second->threadId() == currentThreadId()) {
            window = it->second;
        }
    }
    // Only the window's own thread destroys it, so it stays alive for this call.
    if (window != nullptr && window->m_procedure) {
        return window->m_procedure(message);
    }
    return defaultWindowProcedure(message);
}

int64_t defaultWindowProcedure(const WindowMessage& message) {
    if (message.message == Message::SystemCommand &&
        message.wParam == static_cast<uint64_t>(SystemCommandKind::Close)) {
        if (auto queue = queueOf(message.window)) {
            queue->post({message.window, Message::Close, 0, 0});
        }
    }
    return 0;
}

std::unique_ptr<Window> Window::create(const WindowCreateInfo& info) {
    if (currentBackend() == Backend::Sdl) {
        const SdlBackEnd* sdl = sdlBackEnd();
        return sdl != nullptr ? sdl->createWindow(info) : nullptr;
    }
    return Headless::createHeadlessWindow(info);
}

void shutdownWindowSystem() {
    // A back end that was never loaded holds nothing.
    if (const SdlBackEnd* sdl = loadedSdlBackEnd(); sdl != nullptr && currentBackend() == Backend::Sdl) {
        sdl->shutdown();
    }
}

bool getScreenSize(int32_t& width, int32_t& height) {
    if (currentBackend() == Backend::Sdl) {
        const SdlBackEnd* sdl = sdlBackEnd();
        return sdl != nullptr && sdl->getScreenSize(width, height);
    }
    return Headless::getHeadlessScreenSize(width, height);
}

} // namespace Tavrin::Platform
