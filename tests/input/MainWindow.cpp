/*
 * Provides the one main window that the headless input tests share. The first call creates it and
 * starts its thread, and every call then polls until the window has a handle, for up to ten
 * seconds. The environment's teardown stops and frees it.
 */
#include "MainWindow.h"

#include "engine/thread/ThreadManager.h"
#include "engine/window/WindowBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace Tavrin::InputSystem::Test {

namespace {

class TestWindow final : public Window::TvWindowBase {};

TestWindow* g_window = nullptr;

class MainWindowEnvironment final : public ::testing::Environment {
public:
    void TearDown() override {
        if (g_window != nullptr) {
            // The thread must stop before the window it runs is deleted.
            Thread::TvThreadManager::getInstance()->stopThread(g_window);
            delete g_window;
            g_window = nullptr;
        }
        // Asking exists first avoids calling getInstance when there is no thread manager to end.
        if (System::singleton<Thread::TvThreadManager>::exists()) {
            Thread::TvThreadManager::getInstance()->endMainThread();
        }
    }
};

} // namespace

void ensureMainWindow() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_window = new TestWindow();
        ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment());
        Thread::TvThreadManager::getInstance()->startThread(g_window);
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        Window::ITavrinWindow* main = Window::TvWindowBase::getMainWindow();
        if (main != nullptr && main->getWindowHandle() != nullptr) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the main window did not come up";
}

} // namespace Tavrin::InputSystem::Test
