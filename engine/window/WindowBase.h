#pragma once

#include "engine/thread/Thread.h"
#include "engine/window/WinHook.h"
#include "engine/window/WinHookList.h"
#include "engine/window/WindowCreateParams.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace Tavrin::Window {

class ITavrinWindow {
public:
    virtual ~ITavrinWindow() = default;
    virtual ITavrinWinHookList& getHookList() = 0;
    virtual TvWindowHandle getWindowHandle() = 0;
    virtual const TvWindowCreateParams& getWindowCreateParams() = 0;
    virtual uint32_t getThreadId() = 0;
};

// A window that is at the same time its own thread: the thread body creates the window,
// shows it and runs its message loop until the thread is invalidated; the main window then
// stops every other thread before `terminate`; an exception that leaves the main window's
// thread ends the program with its line and status 1. Every message passes the hook list, whose
// first hook is the window itself (`onWindowMessage`). Start it through the thread manager.
class TvWindowBase : public ITavrinWinHook, public Thread::TvThread, public ITavrinWindow {
public:
    TvWindowBase();
    ~TvWindowBase() override;

    // The window's own hook. Default: Escape posts a close to the window (answer 1).
    TvLResult onWindowMessage(TvWindowHandle window, Platform::Message message, uint64_t wParam,
                              int64_t lParam) override;
    // The idle step of the polling loop. Default: the thread's sleep for 20 ms.
    virtual void onIdle();
    virtual bool isMainWindow();
    virtual bool setWindowText(const std::u16string& text);
    virtual std::u16string getWindowText();
    virtual bool setWindowPosition(int32_t x, int32_t y);
    virtual bool getWindowPosition(int32_t& x, int32_t& y);
    // On the window thread before the window exists; false ends the thread without window.
    virtual bool getCreateParams(TvWindowCreateParams& params);
    // As the start-up pause between the window's creation and onCreate begins: work that
    // onCreate will need can be started on other threads here, to run in the pause.
    virtual void onStartupPause() {}
    // Once the window exists, before it is shown; false ends the thread.
    virtual bool onCreate();
    // The answer to a close request; true ends the message loop.
    virtual bool closeMessage();
    // After the loop ended and (main window) the other threads were stopped.
    virtual void terminate();

    void run() override;
    // Any thread: in the blocking loop also posts a close so the blocked get wakes.
    void invalidateThread() override;
    // Any thread: asks the window to close as its user would. The close reaches the window
    // thread as a message, so closeMessage answers it before the loop can end; the thread is
    // not invalidated here. Without a window (not made yet, or gone) it invalidates instead.
    void postClose();

    ITavrinWinHookList& getHookList() override { return m_hooks; }
    TvWindowHandle getWindowHandle() override;
    const TvWindowCreateParams& getWindowCreateParams() override { return m_params; }
    uint32_t getThreadId() override { return TvThread::getThreadId(); }

    // Centres the whole frame on the primary screen; nothing before the window exists.
    void centerWindow();
    // Shows or hides the cursor; only a change reaches the system.
    void showCursor(bool show);
    bool isBlockingLoop() const { return m_blockingLoop.load(); }
    void setBlockingLoop(bool blocking) { m_blockingLoop.store(blocking); }

    // The window procedure: what the message loop hands each message of this window to.
    TvLResult windowProc(TvWindowHandle window, Platform::Message message, uint64_t wParam, int64_t lParam);

    static ITavrinWindow* getMainWindow() { return ms_pMainWindow.load(); }

protected:
    // 0 created, 1 failed, -1 when the window already exists.
    int32_t createMainWindow();
    TvWindowCreateParams& createParams() { return m_params; }

private:
    void dispatchOne(const Platform::WindowMessage& message);
    void destroyWindow();

    static std::atomic<ITavrinWindow*> ms_pMainWindow;

    mutable std::mutex m_windowMutex; // guards the handle against posts from other threads
    std::unique_ptr<Platform::Window> m_window;
    TvWindowCreateParams m_params;
    TvWinHookList m_hooks;
    bool m_cursorVisible = true;
    std::atomic<bool> m_blockingLoop{false};
    bool m_dialog = false;
};

} // namespace Tavrin::Window
