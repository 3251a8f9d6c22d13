/*
 * Runs the engine's input devices on the SDL back end, from SDL's events to keys, pads and virtual
 * keys. One main window is started for the first test and shared by the rest; its thread pumps the
 * events while the test thread reads. Since the two run side by side, a test sends an event and
 * then polls until the effect shows, for up to ten seconds. Input singletons are dropped after
 * each fixture test, while the window and the service live on until the environment is torn down.
 */
#include "platform/sdl/input/SdlInput.h"
#include "engine/input/DI8GamePadDevice.h"
#include "engine/input/DI8GamePadManager.h"
#include "engine/input/DI8KeyboardDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyName.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/ThreadManager.h"
#include "engine/window/WindowBase.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlBackEnd.h"
#include "platform/sdl/input/SdlVirtualPad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace Tavrin::InputSystem::Test {
namespace {

using Platform::Input::inputService;

class SdlTestWindow final : public Window::TvWindowBase {};

SdlTestWindow* g_window = nullptr;

// Polls about every 5 milliseconds and returns as soon as the condition holds. The condition may
// have side effects: several callers run an update in it, so the state left behind is that of the
// first update that succeeded.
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

class SdlWindowEnvironment final : public ::testing::Environment {
public:
    // The order matters: devices hook into the window, so the input singletons go first, then the
    // window's thread stops, and only then is the window deleted. The service is reset last, when
    // nothing uses it any more.
    void TearDown() override {
        System::singleton<TvInputSystem>::release();
        System::singleton<TvDI8GamePadManager>::release();
        if (g_window != nullptr) {
            Thread::TvThreadManager::getInstance()->stopThread(g_window);
            delete g_window;
            g_window = nullptr;
        }
        if (System::singleton<Thread::TvThreadManager>::exists()) {
            Thread::TvThreadManager::getInstance()->endMainThread();
        }
        Platform::Input::resetInputService();
    }
};

// The SDL back end with a main window on the dummy video driver, whose thread pumps SDL's
// events into the input service.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::once_flag once;
        std::call_once(once, [] {
            ::testing::AddGlobalTestEnvironment(new SdlWindowEnvironment());
            // The dummy window never has the focus, and SDL drops pad events of unfocused
            // programs unless told otherwise.
            setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
            // The back end has to be chosen before the service is reset and created again, so that
            // the new service comes from SDL.
            Platform::Sdl::selectLinkedBackend();
            Platform::Input::resetInputService();
            inputService(); // starts SDL's pad support before the window pumps
            g_window = new SdlTestWindow();
            Thread::TvThreadManager::getInstance()->startThread(g_window);
        });
        // The window comes up on its own thread, so each test waits for its handle before it sends
        // events.
        ASSERT_TRUE(waitFor([] {
            Window::ITavrinWindow* main = Window::TvWindowBase::getMainWindow();
            return main != nullptr && main->getWindowHandle() != nullptr;
        }));
    }
    void TearDown() override {
        System::singleton<TvInputSystem>::release();
        System::singleton<TvDI8GamePadManager>::release();
    }
};

// Maps key code to scan code and on to SDL's scancode. A result of 0 would mean a key without a
// counterpart, and a failed insert two keys sharing one.
TEST(SdlKeyMapTest, EngineKeysHaveDistinctSdlScancodes) {
    std::set<int> seen;
    for (uint32_t key = 0; key < kKeyboardKeyCount; ++key) {
        int sdl = Platform::Sdl::sdlScancodeForScanCode(static_cast<uint8_t>(getKeyScanCode(key)));
        EXPECT_NE(sdl, 0) << key;
        EXPECT_TRUE(seen.insert(sdl).second) << key;
    }
}

// A key put into SDL's event queue travels through the window thread's pump into the
// keyboard's next sample and from there into the virtual key bound to it.
TEST_F(SdlInputTest, KeyFromSdlsQueueReachesTheVirtualKey) {
    TvInputSystem* input = TvInputSystem::getInstance();
    ASSERT_NE(input, nullptr);
    auto* keyboard = dynamic_cast<TvDI8KeyboardDevice*>(input->createDevice(InputDeviceType::Keyboard, 0));
    ASSERT_NE(keyboard, nullptr);
    TvVirtualKey keys;
    keys.addDevice(keyboard);
    constexpr uint32_t kReturn = 27;
    ASSERT_TRUE(keys.bind(5, 0, kReturn));

    ASSERT_TRUE(Platform::Sdl::pushSdlKeyEvent(static_cast<uint8_t>(getKeyScanCode(kReturn)), true));
    EXPECT_TRUE(waitFor([&] {
        input->updateDevices();
        keys.update();
        return keys.isPress(5);
    }));
    // The wait ends at the very update that first saw the key down, so the push is still visible.
    // One more update would turn it into a plain hold.
    EXPECT_TRUE(keys.isPush(5));

    ASSERT_TRUE(Platform::Sdl::pushSdlKeyEvent(static_cast<uint8_t>(getKeyScanCode(kReturn)), false));
    EXPECT_TRUE(waitFor([&] {
        input->updateDevices();
        keys.update();
        return keys.isRelease(5);
    }));
}

// SDL's controller buttons in order: A B X Y back guide start, left and right stick,
// left and right shoulder, d-pad up down left right. Axes: left x y, right x y, triggers.
TEST_F(SdlInputTest, ControllerFollowsTheRawPadNumberingAndSurvivesReplugging) {
    auto controller = Platform::Sdl::SdlVirtualPad::plugIn(true, 6, 15, 0);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(waitFor([] { return inputService().isGamePadAttached(0); }));

    TvInputSystem* input = TvInputSystem::getInstance();
    ASSERT_NE(input, nullptr);
    auto* pad = dynamic_cast<TvDI8GamePadDevice*>(input->createDevice(InputDeviceType::GamePad, 0));
    ASSERT_NE(pad, nullptr);
    pad->addKeys(4);
    // Lets the left stick's push to the right be read as key 129.
    pad->addAxisBind(std::make_shared<TvXAxisPlusBind>(129, 0.0f));
    // Updates the devices before each look at the condition, as the pad's values change only when
    // it is read.
    auto sample = [&](const std::function<bool()>& condition) {
        return waitFor([&] {
            input->updateDevices();
            return condition();
        });
    };

    struct Case {
        int sdlButton;
        uint32_t padButton;
    };
    // The raw numbering differs from SDL's: A (0) is pad button 2, B (1) stays 1, X (2) is 3 and Y
    // (3) is 0. Back and start become 8 and 9, the shoulders 6 and 7.
    const Case buttons[] = {{0, 2}, {1, 1}, {2, 3}, {3, 0}, {4, 8}, {6, 9}, {9, 6}, {10, 7}};
    for (const Case& c : buttons) {
        ASSERT_TRUE(controller->setButton(c.sdlButton, true));
        EXPECT_TRUE(sample([&] { return pad->isPress(c.padButton); })) << c.sdlButton;
        // One button is held at a time, so exactly one of the 13 may read as pressed.
        for (uint32_t other = 0; other < 13; ++other) {
            EXPECT_EQ(pad->isPress(other), other == c.padButton) << c.sdlButton << " " << other;
        }
        ASSERT_TRUE(controller->setButton(c.sdlButton, false));
        EXPECT_TRUE(sample([&] { return !pad->isPress(c.padButton); })) << c.sdlButton;
    }

    ASSERT_TRUE(controller->setButton(11, true)); // d-pad up
    // Up is angle 0, so a centred d-pad needs a value of its own to be told apart from it.
    EXPECT_TRUE(sample([&] { return pad->getJoyState().pov[0] == 0; }));
    ASSERT_TRUE(controller->setButton(11, false));
    EXPECT_TRUE(sample([&] { return pad->getJoyState().pov[0] == Platform::Input::kPovCentred; }));

    // The left trigger shows up twice, as pad button 4 and as the z axis at full value.
    ASSERT_TRUE(controller->setAxis(4, 32767)); // left trigger
    EXPECT_TRUE(sample([&] { return pad->isPress(4); }));
    EXPECT_FLOAT_EQ(pad->getAxisZ(), 1.0f);

    ASSERT_TRUE(controller->setAxis(0, 32767)); // left stick right
    EXPECT_TRUE(sample([&] { return pad->isPress(129); }));

    // Unplugs the pad while the stick and the trigger are still held, so the checks below show
    // that a lost pad lets go of its keys.
    controller.reset();
    EXPECT_TRUE(sample([&] { return !pad->isUpdateValid(); }));
    EXPECT_FALSE(pad->isPress(129));
    EXPECT_FALSE(pad->isPress(4));

    // The same pad object must pick up the new controller, without another createDevice call.
    controller = Platform::Sdl::SdlVirtualPad::plugIn(true, 6, 15, 0);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->setButton(0, true));
    EXPECT_TRUE(sample([&] { return pad->isPress(2); }));
    EXPECT_TRUE(pad->isUpdateValid());
}

TEST_F(SdlInputTest, PlainJoystickKeepsItsOwnNumbering) {
    // An earlier test's pad may still be on its way out, and this one has to get index 0.
    ASSERT_TRUE(waitFor([] { return inputService().getGamePadCount() == 0; }));
    // Three axes, ten buttons and one hat, as the caps below confirm.
    auto joystick = Platform::Sdl::SdlVirtualPad::plugIn(false, 3, 10, 1);
    ASSERT_NE(joystick, nullptr);
    ASSERT_TRUE(waitFor([] { return inputService().isGamePadAttached(0); }));
    Platform::Input::GamePadCaps caps;
    ASSERT_TRUE(inputService().getGamePadCaps(0, caps));
    EXPECT_EQ(caps.axisCount, 3u);
    EXPECT_EQ(caps.buttonCount, 10u);
    EXPECT_EQ(caps.povCount, 1u);

    ASSERT_TRUE(joystick->setButton(7, true));
    ASSERT_TRUE(joystick->setHat(0, 2)); // right
    ASSERT_TRUE(joystick->setAxis(2, -32768));
    Platform::Input::GamePadState state;
    // Reads the service directly, without an engine device. Button, hat and axis arrive as
    // separate events, so the wait goes on until a single read shows all three; the hat's right is
    // 9000.
    EXPECT_TRUE(waitFor([&] {
        return inputService().readGamePad(0, state) && state.buttons[7] != 0 && state.pov[0] == 9000 &&
               state.lZ == -32768;
    }));
    EXPECT_EQ(state.buttons[0], 0);
}

} // namespace
} // namespace Tavrin::InputSystem::Test
