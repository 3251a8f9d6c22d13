#include "platform/sdl/window/SdlWindow.h"

#include "platform/FrameMailbox.h"
#include "platform/Log.h"
#include "platform/graphics/Canvas.h"
#include "platform/sdl/window/SdlEventTap.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Tavrin::Platform::Sdl {

namespace {

class SdlWindow;

// Live SDL windows, for routing events by SDL window id. The first one shows the frames.
std::mutex& windowsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<SdlWindow*>& windows() {
    static std::vector<SdlWindow*> list;
    return list;
}

// The window thread sleeps in SDL's event wait between events. A message or a frame posted
// from another thread pushes this SDL event while it sleeps; SDL wakes a waiting thread for
// every pushed event.
std::atomic<bool> g_sleeping{false};
std::atomic<uint32_t> g_wakeEvent{static_cast<uint32_t>(-1)};

void wakeWindowThread() {
    const uint32_t type = g_wakeEvent.load();
    if (type != static_cast<uint32_t>(-1) && g_sleeping.exchange(false)) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
}

// SDL sleeps in the display connection only with a display system that can be woken that way,
// and only while no game pad or sensor needs polling; otherwise its wait polls every
// millisecond, which costs more than the queue's own timer.
bool displayCanWakeWaiters() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// SDL's dummy and offscreen drivers have no display: every event comes from the program's own
// threads (SDL_PushEvent) or from the window thread's own SDL calls, so instead of pumping on the
// queue's timer the window thread can sleep until something is posted or pushed.
bool displayIsHeadless() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

std::mutex g_headlessMutex;
std::condition_variable g_headlessWake;
bool g_headlessWoken = false; // guarded by g_headlessMutex

void wakeHeadless() {
    {
        std::lock_guard lock(g_headlessMutex);
        g_headlessWoken = true;
    }
    g_headlessWake.notify_all();
}

// An event watch: SDL calls it for every pushed event, on the pushing thread. SDL's poll pushes a
// sentinel of its own on every poll, which is nothing to wake for.
int SDLCALL wakeHeadlessOnPush(void*, SDL_Event* event) {
    if (event != nullptr && event->type != SDL_POLLSENTINEL) {
        wakeHeadless();
    }
    return 0;
}

bool sdlHasEventsBesidesSentinel() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) == SDL_TRUE ||
           SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT) == SDL_TRUE;
}

bool nothingNeedsPolling() {
    return (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 || SDL_NumJoysticks() == 0) &&
           (SDL_WasInit(SDL_INIT_SENSOR) == 0 || SDL_NumSensors() == 0);
}

void dispatchSdlEvent(const SDL_Event& event);

KeyCode translateKey(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<uint32_t>(KeyCode::A) + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<uint32_t>(KeyCode::Digit0) + 1 + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<KeyCode>(static_cast<uint32_t>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
    case SDL_SCANCODE_0:
        return KeyCode::Digit0;
    case SDL_SCANCODE_ESCAPE:
        return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::Return;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_LEFT:
        return KeyCode::Left;
    case SDL_SCANCODE_UP:
        return KeyCode::Up;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::Right;
    case SDL_SCANCODE_DOWN:
        return KeyCode::Down;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
        return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
        return KeyCode::RightAlt;
    default:
        return KeyCode::Unknown;
    }
}

class SdlWindow : public Window {
public:
    SdlWindow(SDL_Window* window) : m_window(window), m_sdlId(SDL_GetWindowID(window)) {
        // A renderer is optional: without one (no display driver that can draw) the window
        // still works, it just shows no frames. With no display at all (SDL's dummy and
        // offscreen drivers) there is nothing to show them on: the frames are taken from the
        // mailbox and go nowhere, instead of being drawn into memory that nobody looks at.
        if (!displayIsHeadless()) {
            m_renderer = SDL_CreateRenderer(window, -1, 0);
            if (m_renderer == nullptr) {
                m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            }
        }
        if (m_renderer != nullptr) {
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        }
        {
            std::lock_guard lock(windowsMutex());
            windows().push_back(this);
        }
        EventWait wait;
        if (displayCanWakeWaiters()) {
            wait.sleep = [](uint32_t timeoutMs, const std::function<bool()>& hasWork) {
                return sleepUntilEvent(timeoutMs, hasWork);
            };
            wait.wake = &wakeWindowThread;
            frameMailbox().setPostWake(&wakeWindowThread);
        } else if (displayIsHeadless()) {
            wait.sleep = [](uint32_t timeoutMs, const std::function<bool()>& hasWork) {
                return sleepHeadless(timeoutMs, hasWork);
            };
            wait.wake = &wakeHeadless;
            frameMailbox().setPostWake(&wakeHeadless);
        } else {
            frameMailbox().setPostWake(&wakeWindowThread);
        }
        queue()->setPump([] { pumpEvents(); }, std::move(wait));
    }

    ~SdlWindow() override {
        sendDestroy();
        queue()->setPump(nullptr);
        {
            std::lock_guard lock(windowsMutex());
            std::erase(windows(), this);
            if (windows().empty()) {
                frameMailbox().setPostWake(nullptr);
            }
        }
        if (m_texture != nullptr) {
            SDL_DestroyTexture(m_texture);
        }
        if (m_renderer != nullptr) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_screenSaverInhibited) {
            SDL_EnableScreenSaver();
        }
        if (!m_cursorVisible) {
            SDL_ShowCursor(SDL_ENABLE);
        }
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL keeps per-thread data (its error text) for threads it did not start; the
        // window thread ends soon after its window.
        SDL_TLSCleanup();
    }

    void show(bool visible) override {
        if (visible) {
            SDL_ShowWindow(m_window);
            redraw();
        } else {
            SDL_HideWindow(m_window);
        }
    }
    bool isVisible() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0; }
    void raise() override { SDL_RaiseWindow(m_window); }
    bool setTitle(std::string_view utf8) override {
        SDL_SetWindowTitle(m_window, std::string(utf8).c_str());
        return true;
    }
    std::string getTitle() const override { return SDL_GetWindowTitle(m_window); }

    bool setPosition(int32_t x, int32_t y) override {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right);
        SDL_SetWindowPosition(m_window, x + left, y + top);
        return true;
    }
    bool getPosition(int32_t& x, int32_t& y) const override {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right);
        int cx = 0, cy = 0;
        SDL_GetWindowPosition(m_window, &cx, &cy);
        x = cx - left;
        y = cy - top;
        return true;
    }
    bool setClientSize(int32_t width, int32_t height) override {
        if (width <= 0 || height <= 0) {
            return false;
        }
        SDL_SetWindowSize(m_window, width, height);
        return true;
    }
    bool getClientSize(int32_t& width, int32_t& height) const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        width = w;
        height = h;
        return true;
    }
    bool getOuterSize(int32_t& width, int32_t& height) const override {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right);
        getClientSize(width, height);
        width += left + right;
        height += top + bottom;
        return true;
    }
    bool setFullScreen(bool fullScreen) override {
        return SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    }
    bool isFullScreen() const override {
        return (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    }
    void showCursor(bool show) override {
        m_cursorVisible = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    void inhibitScreenSaver(bool inhibit) override {
        m_screenSaverInhibited = inhibit;
        if (inhibit) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }

    uint32_t sdlId() const { return m_sdlId; }

    // The display renderer was reset: the frame texture is uploaded afresh next time.
    void forgetFrameTexture() {
        if (m_texture != nullptr) {
            SDL_DestroyTexture(m_texture);
            m_texture = nullptr;
        }
    }

    // Copies a new frame into the frame texture; redraw shows it.
    void upload(const Frame& frame) {
        if (m_renderer == nullptr || frame.width <= 0 || frame.height <= 0 ||
            frame.argb.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
            return;
        }
        if (m_texture == nullptr || m_textureWidth != frame.width || m_textureHeight != frame.height) {
            if (m_texture != nullptr) {
                SDL_DestroyTexture(m_texture);
            }
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          frame.width, frame.height);
            m_textureWidth = frame.width;
            m_textureHeight = frame.height;
            if (m_texture == nullptr) {
                return;
            }
            // Frames are opaque: copied, not blended over the cleared window.
            SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
        }
        SDL_UpdateTexture(m_texture, nullptr, frame.argb.data(), frame.width * 4);
    }

    // Shows the last frame scaled to the window (black before the first frame).
    void redraw() {
        if (m_renderer == nullptr) {
            return;
        }
        SDL_RenderClear(m_renderer);
        if (m_texture != nullptr) {
            SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        }
        SDL_RenderPresent(m_renderer);
    }

    void translate(const SDL_Event& event) {
        switch (event.type) {
        case SDL_KEYDOWN:
            post(Message::KeyDown, static_cast<uint64_t>(translateKey(event.key.keysym.scancode)),
                 event.key.repeat ? 1 : 0);
            break;
        case SDL_KEYUP:
            post(Message::KeyUp, static_cast<uint64_t>(translateKey(event.key.keysym.scancode)), 0);
            break;
        case SDL_QUIT:
            post(Message::Close);
            break;
        case SDL_WINDOWEVENT:
            translateWindowEvent(event.window);
            break;
        default:
            break;
        }
    }

    static void pumpEvents();
    static bool sleepUntilEvent(uint32_t timeoutMs, const std::function<bool()>& hasWork);
    static bool sleepHeadless(uint32_t timeoutMs, const std::function<bool()>& hasWork);

private:
    void translateWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            post(Message::Close);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            post(Message::Activate, 1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            post(Message::Activate, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            post(Message::Size, static_cast<uint64_t>(SizeKind::Restored),
                 makeSizeParam(event.data1, event.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            post(Message::SystemCommand, static_cast<uint64_t>(SystemCommandKind::Minimize));
            post(Message::Size, static_cast<uint64_t>(SizeKind::Minimized), 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            post(Message::SystemCommand, static_cast<uint64_t>(SystemCommandKind::Maximize));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            post(Message::SystemCommand, static_cast<uint64_t>(SystemCommandKind::Restore));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            redraw();
            break;
        default:
            break;
        }
    }

    SDL_Window* m_window;
    uint32_t m_sdlId;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0, m_textureHeight = 0;
    bool m_cursorVisible = true;
    bool m_screenSaverInhibited = false;
};

// One SDL event goes to the listeners and then, as messages, to its window.
void dispatchSdlEvent(const SDL_Event& event) {
    notifySdlEventListeners(event);
    if (event.type == SDL_RENDER_DEVICE_RESET || event.type == SDL_RENDER_TARGETS_RESET) {
        // The display lost what it held: the graphics device counts as lost until the
        // game resets it.
        signalGraphicsDeviceReset();
        std::lock_guard lock(windowsMutex());
        for (SdlWindow* window : windows()) {
            window->forgetFrameTexture();
        }
    }
    uint32_t target = 0;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        target = event.key.windowID;
        break;
    case SDL_WINDOWEVENT:
        target = event.window.windowID;
        break;
    default:
        break;
    }
    std::lock_guard lock(windowsMutex());
    for (SdlWindow* window : windows()) {
        // Keys without a window (no focus) and the quit request go to every window.
        if (target == 0 ? (event.type == SDL_QUIT || event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
                        : window->sdlId() == target) {
            window->translate(event);
        }
    }
}

// Runs on a window thread: every pending SDL event is dispatched; a new frame from the
// mailbox is shown in the first window.
void SdlWindow::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        dispatchSdlEvent(event);
    }
    // The frame is copied under the mailbox's lock and shown after it, so the game's next
    // present never waits for the display.
    std::lock_guard lock(windowsMutex());
    if (windows().empty()) {
        return;
    }
    SdlWindow* window = windows().front();
    if (frameMailbox().show([window](const Frame& frame) { window->upload(frame); })) {
        window->redraw();
    }
}

bool SdlWindow::sleepUntilEvent(uint32_t timeoutMs, const std::function<bool()>& hasWork) {
    if (!nothingNeedsPolling()) {
        return false;
    }
    g_sleeping.store(true);
    if (!hasWork() && !frameMailbox().hasFresh()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs)) == 1) {
            dispatchSdlEvent(event);
        }
    }
    g_sleeping.store(false);
    return true;
}

bool SdlWindow::sleepHeadless(uint32_t timeoutMs, const std::function<bool()>& hasWork) {
    if (!nothingNeedsPolling()) {
        return false;
    }
    std::unique_lock lock(g_headlessMutex);
    // An event pushed just now may still be on its way into SDL's queue when its watch has
    // woken this thread; a sleep then ends by its timeout at the latest.
    if (!g_headlessWoken && !hasWork() && !frameMailbox().hasFresh() && !sdlHasEventsBesidesSentinel()) {
        g_headlessWake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_headlessWoken; });
    }
    g_headlessWoken = false;
    return true;
}

} // namespace

std::unique_ptr<Window> createSdlWindow(const WindowCreateInfo& info) {
    // The program maps termination signals to a close of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL would keep the screen saver away for every window; the window decides that itself
    // (inhibitScreenSaver), as a setting of the program.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        writeLog(LogCategory::Error, std::string("SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    if (g_wakeEvent.load() == static_cast<uint32_t>(-1)) {
        g_wakeEvent.store(SDL_RegisterEvents(1));
    }
    if (displayIsHeadless()) {
        // Once: SDL forgets its watches when its events stop.
        SDL_DelEventWatch(&wakeHeadlessOnPush, nullptr);
        SDL_AddEventWatch(&wakeHeadlessOnPush, nullptr);
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (info.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (info.borderless) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    const int x = info.x == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : info.x;
    const int y = info.y == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : info.y;
    SDL_Window* window =
        SDL_CreateWindow(info.title.c_str(), x, y, info.clientWidth, info.clientHeight, flags);
    if (window == nullptr) {
        writeLog(LogCategory::Error, std::string("SDL window could not be created: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlWindow>(window);
}

void shutdownSdl() {
    SDL_Quit();
}

bool getSdlScreenSize(int32_t& width, int32_t& height) {
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_DisplayMode mode;
    const bool ok = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    if (ok) {
        width = mode.w;
        height = mode.h;
    }
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return ok;
}

} // namespace Tavrin::Platform::Sdl

namespace Tavrin::Platform::Sdl {

bool isScreenSaverAllowed() {
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

bool pushSdlRenderReset() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_RENDER_DEVICE_RESET;
    return SDL_PushEvent(&event) == 1;
}

} // namespace Tavrin::Platform::Sdl
