/*
 * Checks that setupInputBindings connects the keyboard and the first pad to the game keys, both in
 * the normal virtual key and in its live twin. The tests set raw states on the headless input, let
 * frame() carry them through the devices into the keys, and then ask the keys. A keyboard needs a
 * running main window, which is started once and kept to the end of the run, while the input
 * singletons are dropped around each fixture test. The case without a keyboard therefore runs in a
 * process of its own.
 */
#include "ManagerTestSupport.h"

#include "engine/input/DI8GamePadManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyName.h"
#include "engine/thread/ThreadManager.h"
#include "engine/window/WindowBase.h"
#include "platform/headless/input/HeadlessInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Fenmoor::Test {
namespace {

using namespace Tavrin::InputSystem;
using Tavrin::Test::ScratchDirectory;

class TestMainWindow final : public Tavrin::Window::TvWindowBase {};

// Ends the main window after the last test. The window's thread is stopped before the object is
// deleted, since it runs on that object.
class MainWindowEnvironment final : public ::testing::Environment {
public:
    explicit MainWindowEnvironment(TestMainWindow* window) : m_window(window) {}
    void TearDown() override {
        Tavrin::Thread::TvThreadManager::getInstance()->stopThread(m_window);
        delete m_window;
    }

private:
    TestMainWindow* m_window;
};

// The devices hook into a main window; one lives from the first test that needs it to the end.
void ensureMainWindow() {
    // The static makes the window and its thread once; later calls only check that it is up. gtest
    // owns the environment object, and calls its TearDown even though it is added while the tests
    // are already running.
    static TestMainWindow* window = [] {
        auto* created = new TestMainWindow();
        ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment(created));
        Tavrin::Thread::TvThreadManager::getInstance()->startThread(created);
        return created;
    }();
    (void)window;
    // The window comes up on its own thread, so its handle is polled for up to 10 seconds. FAIL
    // returns from the function it stands in, which is why this one returns void.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        Tavrin::Window::ITavrinWindow* main = Tavrin::Window::TvWindowBase::getMainWindow();
        if (main != nullptr && main->getWindowHandle() != nullptr) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the main window did not come up";
}

// The engine's input objects go before the platform service they are built on. Called before and
// after each test, this keeps pads and held keys from reaching the next one.
void dropInputSingletons() {
    Tavrin::System::singleton<TvInputSystem>::release();
    Tavrin::System::singleton<TvDI8GamePadManager>::release();
    Tavrin::Platform::Input::resetInputService();
}

class InputBindingsTest : public ::testing::Test {
protected:
    void SetUp() override { dropInputSingletons(); }
    void TearDown() override { dropInputSingletons(); }

    // One frame of the game: devices, then the game keys.
    void frame(CGameManager& manager) {
        // The devices are read once and first, so that both virtual keys work from the same fresh
        // state; updated earlier, they would see the previous frame.
        TvInputSystem::getInstance()->updateDevices();
        manager.getVirtualKey()->update();
        manager.getLiveVirtualKey()->update();
    }
    static void holdKey(uint32_t engineKey, bool down) {
        // The engine's key codes differ from the scan codes the headless keyboard takes, so the
        // code is translated first.
        Tavrin::Platform::Headless::headlessInput()->setKey(static_cast<uint8_t>(getKeyScanCode(engineKey)),
                                                            down);
    }
};

TEST_F(InputBindingsTest, KeyboardKeysPadButtonsAndTheStickDriveTheGameKeys) {
    ensureMainWindow();
    auto* input = Tavrin::Platform::Headless::headlessInput();
    ASSERT_NE(input, nullptr);
    // Attached before the bindings are set up, so that the pad is there when they look for
    // devices.
    input->attachGamePad(0, Tavrin::Platform::Input::GamePadCaps{2, 16, 0});
    ScratchDirectory directory;
    std::string text = "[KeySetting]\nKey-5=30\n"; // S for game key 5 as well as game key 4
    FakeGameWindow window(
        directory.write("config.ini", std::vector<uint8_t>(text.begin(), text.end())).string());
    CGameManager manager;
    manager.setGameWindow(&window);

    ASSERT_TRUE(manager.setupInputBindings());
    std::shared_ptr<TvVirtualKey> keys = manager.getVirtualKey();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(manager.getVirtualKeyAt(0), keys);
    EXPECT_EQ(manager.getVirtualKeyAt(1), nullptr);
    EXPECT_EQ(keys->getDeviceCount(), 2u);
    EXPECT_EQ(keys->getKeyCount(), CGameManager::kGameKeyCount);
    EXPECT_EQ(keys->getRepeatInterval(), 8u);
    EXPECT_EQ(keys->getRepeatDelay(), 20u);
    // The live twin: its own keys over the same devices and binds.
    std::shared_ptr<TvVirtualKey> live = manager.getLiveVirtualKey();
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live, keys);
    EXPECT_EQ(live->getDeviceCount(), 2u);
    EXPECT_EQ(live->getKeyCount(), CGameManager::kGameKeyCount);
    EXPECT_EQ(live->getRepeatInterval(), 8u);

    holdKey(120, true); // Up
    frame(manager);
    EXPECT_TRUE(keys->isPush(0));
    EXPECT_TRUE(live->isPush(0));
    holdKey(120, false);
    frame(manager);
    EXPECT_FALSE(keys->isPress(0));

    // Each call sets both axes, x then y, and a negative y is up. The next call moves x to the
    // right and y back to 0, so one frame must release game key 0 and press game key 1.
    input->setGamePadAxes(0, 0, -32768); // the stick up
    frame(manager);
    EXPECT_TRUE(keys->isPress(0));
    input->setGamePadAxes(0, 32767, 0); // right
    frame(manager);
    EXPECT_FALSE(keys->isPress(0));
    EXPECT_TRUE(keys->isPress(1));
    // The centred stick takes effect with the next frame() call, together with the button.
    input->setGamePadAxes(0, 0, 0);

    input->setGamePadButton(0, 6, true); // Pad-8
    frame(manager);
    EXPECT_TRUE(keys->isPress(8));
    input->setGamePadButton(0, 6, false);

    holdKey(30, true); // S: Key-4 and, here, Key-5
    frame(manager);
    EXPECT_TRUE(keys->isPress(4));
    EXPECT_TRUE(keys->isPress(5));
    EXPECT_TRUE(live->isPress(5));
    holdKey(30, false);
    frame(manager);
}

// Without a keyboard the pad must not move to device index 0, where the keyboard codes of
// the settings would read its buttons. Runs in a process of its own: no main window, so no
// keyboard can be made.
TEST(InputBindingsWithoutKeyboard, KeyboardBindsNeverReadThePad) {
    // This style runs the statement in a newly started test program. A plain fork would bring
    // along the main window of an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child passes only with exit code 0 and the matching text on stderr. Two devices must
    // remain: an empty one with 0 keys in the keyboard's place at index 0, and the pad at index 1.
    // The && chain tests the pointers before using them, and _Exit leaves without running
    // destructors.
    EXPECT_EXIT(
        {
            CGameManager manager;
            bool ok = manager.setupInputBindings();
            std::shared_ptr<TvVirtualKey> keys = manager.getVirtualKey();
            TvInputSystem* input = TvInputSystem::getInstance();
            ok = ok && keys && input && input->getKeyboard() == nullptr && keys->getDeviceCount() == 2 &&
                 keys->getDevice(0)->getKeyCount() == 0 &&
                 keys->getDevice(1) == dynamic_cast<ITavrinKeyBase*>(input->getGamePad(0));
            std::fprintf(stderr, ok ? "bindings fixed\n" : "bindings moved\n");
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "bindings fixed");
}

} // namespace
} // namespace Fenmoor::Test
