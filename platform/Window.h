#pragma once

#include "platform/MessageQueue.h"
#include "platform/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tavrin::Platform {

// Position value that lets the system choose where the window goes.
inline constexpr int32_t kDefaultPosition = INT32_MIN;

struct WindowCreateInfo {
    std::string title; // UTF-8
    int32_t x = kDefaultPosition, y = kDefaultPosition;
    int32_t clientWidth = 640, clientHeight = 480;
    bool resizable = false;
    bool borderless = false;
};

// The window procedure: receives every message dispatched to the window and answers it.
using WindowProcedure = std::function<int64_t(const WindowMessage&)>;

// A top-level window, created on the thread that will run its message loop. Messages for
// it go to that thread's queue (`post` works from any thread); `dispatchMessage` on that
// thread hands them to the window's procedure. Destroying the window sends Message::Destroy
// to the procedure first. Positions and sizes are in screen pixels; the outer size includes
// the frame.
class Window {
public:
    // Creates the window (hidden) with the back end chosen at start-up; null on failure.
    static std::unique_ptr<Window> create(const WindowCreateInfo& info);

    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    uint32_t id() const { return m_id; }
    uint32_t threadId() const { return m_threadId; }
    const std::shared_ptr<MessageQueue>& queue() const { return m_queue; }

    void setProcedure(WindowProcedure procedure);
    // Posts a message for this window to its thread's queue; any thread.
    void post(Message message, uint64_t wParam = 0, int64_t lParam = 0);

    virtual void show(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Brings the window to the front and gives it the keyboard focus.
    virtual void raise() = 0;
    virtual bool setTitle(std::string_view utf8) = 0;
    virtual std::string getTitle() const = 0;
    virtual bool setPosition(int32_t x, int32_t y) = 0;
    virtual bool getPosition(int32_t& x, int32_t& y) const = 0;
    virtual bool setClientSize(int32_t width, int32_t height) = 0;
    virtual bool getClientSize(int32_t& width, int32_t& height) const = 0;
    virtual bool getOuterSize(int32_t& width, int32_t& height) const = 0;
    // Desktop full screen (the window covers the screen at the desktop's resolution) or back.
    virtual bool setFullScreen(bool fullScreen) = 0;
    virtual bool isFullScreen() const = 0;
    // Shows or hides the mouse cursor while it is over the window.
    virtual void showCursor(bool show) = 0;
    // Keeps the screen saver away while the window lives (true) or lets it come again.
    virtual void inhibitScreenSaver(bool inhibit) = 0;

protected:
    Window();
    // Sends Message::Destroy to the procedure; back ends call it first in their destructor. An
    // exception of the procedure ends the message with a line on stderr, never the destructor.
    void sendDestroy() noexcept;

private:
    friend int64_t dispatchMessage(const WindowMessage& message);
    uint32_t m_id;
    uint32_t m_threadId;
    std::shared_ptr<MessageQueue> m_queue;
    WindowProcedure m_procedure;
    bool m_destroySent = false;
};

// Hands a message to its window's procedure on the calling thread (the window's thread).
// A message for no live window goes to defaultWindowProcedure.
int64_t dispatchMessage(const WindowMessage& message);

// What a window does with a message nobody answered: a SystemCommand Close posts Close;
// everything else is answered with 0.
int64_t defaultWindowProcedure(const WindowMessage& message);

// Ends the window system once no window is left (the end of the program): the SDL back end
// releases everything SDL still holds.
void shutdownWindowSystem();

// The size of the primary screen in pixels; false when it is unknown.
bool getScreenSize(int32_t& width, int32_t& height);

} // namespace Tavrin::Platform
