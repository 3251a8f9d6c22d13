/*
 * A short run of the keyboard path on the SDL back end: the scancode mapping, and one key going
 * from SDL's queue to a virtual key. The window belongs to the test itself, which starts its
 * thread, waits for the handle, sends the key down and up, and then takes everything apart in
 * order. Events are handled on the window's thread, so each effect is polled for.
 */
#include "engine/input/DI8KeyboardDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyName.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/ThreadManager.h"
#include "engine/window/WindowBase.h"
#include "platform/Platform.h"
#include "platform/sdl/input/SdlInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

// SDL's video start-up keeps a few allocations of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook by its plain C name and ignores leaks whose stack matches the
    // pattern.
    return "leak:libSDL2\n";
}

namespace Tavrin::InputSystem::Test {
namespace {

class SdlTestWindow final : public Window::TvWindowBase {};

bool waitFor(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(SdlInputTest, EngineKeysHaveDistinctSdlScancodes) {
    std::set<int> seen;
    // Goes through all key codes; 0 stands for no SDL scancode, and the set catches two keys that
    // share one.
    for (uint32_t key = 0; key < kKeyboardKeyCount; ++key) {
        int sdl = Platform::Sdl::sdlScancodeForScanCode(static_cast<uint8_t>(getKeyScanCode(key)));
        EXPECT_NE(sdl, 0) << key;
        EXPECT_TRUE(seen.insert(sdl).second) << key;
    }
}

// A key put into SDL's event queue travels through the window thread's pump into the
// keyboard's next sample and from there into the virtual key bound to it.
TEST(SdlInputTest, KeyFromSdlsQueueReachesTheVirtualKey) {
    Platform::selectBackend(Platform::Backend::Sdl);
    Platform::Input::resetInputService();
    // The window lives on the stack, so its thread has to be stopped before the test returns.
    SdlTestWindow window;
    Thread::TvThreadManager::getInstance()->startThread(&window);
    ASSERT_TRUE(waitFor([] {
        Window::ITavrinWindow* main = Window::TvWindowBase::getMainWindow();
        return main != nullptr && main->getWindowHandle() != nullptr;
    }));

    TvInputSystem* input = TvInputSystem::getInstance();
    ASSERT_NE(input, nullptr);
    auto* keyboard = dynamic_cast<TvDI8KeyboardDevice*>(input->createDevice(InputDeviceType::Keyboard, 0));
    ASSERT_NE(keyboard, nullptr);
    TvVirtualKey keys;
    keys.addDevice(keyboard);
    constexpr uint32_t kReturn = 27;
    ASSERT_TRUE(keys.bind(5, 0, kReturn));

    ASSERT_TRUE(Platform::Sdl::pushSdlKeyEvent(static_cast<uint8_t>(getKeyScanCode(kReturn)), true));
    bool pushed = waitFor([&] {
        input->updateDevices();
        keys.update();
        return keys.isPress(5);
    });
    EXPECT_TRUE(pushed);
    // Polling stopped at the first update with the key down, so the push has not yet turned into a
    // hold.
    EXPECT_TRUE(keys.isPush(5));

    ASSERT_TRUE(Platform::Sdl::pushSdlKeyEvent(static_cast<uint8_t>(getKeyScanCode(kReturn)), false));
    EXPECT_TRUE(waitFor([&] {
        input->updateDevices();
        keys.update();
        return keys.isRelease(5);
    }));

    // Input devices go before the window they hook into, and the window's thread stops before the
    // thread manager ends. The service is reset last.
    System::singleton<TvInputSystem>::release();
    Thread::TvThreadManager::getInstance()->stopThread(&window);
    Thread::TvThreadManager::getInstance()->endMainThread();
    Platform::Input::resetInputService();
}

} // namespace
} // namespace Tavrin::InputSystem::Test
