#pragma once

#include "engine/input/DI8GamePadManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputWindowHook.h"
#include "engine/input/KeyName.h"
#include "engine/window/WindowBase.h"
#include "platform/headless/input/HeadlessInput.h"
#include "tests/input/MainWindow.h"

#include <gtest/gtest.h>

namespace Tavrin::InputSystem::Test {

// A fresh headless input service and no input singletons, before and after each test.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ensureMainWindow();
        dropSingletons();
        Platform::Input::resetInputService();
        m_input = Platform::Headless::headlessInput();
        ASSERT_NE(m_input, nullptr);
    }
    void TearDown() override { dropSingletons(); }

    static void dropSingletons() {
        System::singleton<TvInputSystem>::release();
        System::singleton<TvDI8GamePadManager>::release();
    }

    // The main window telling its hooks that the application became active or inactive.
    static void activate(bool active) {
        Window::ITavrinWindow* window = Window::TvWindowBase::getMainWindow();
        window->getHookList().dispatch(window->getWindowHandle(), Platform::Message::Activate, active ? 1 : 0,
                                       0, nullptr);
    }

    void holdKey(uint32_t keyCode, bool down) {
        m_input->setKey(static_cast<uint8_t>(getKeyScanCode(keyCode)), down);
    }

    Platform::Input::IInputService* service() { return &Platform::Input::inputService(); }

    Platform::Headless::HeadlessInput* m_input = nullptr;
};

} // namespace Tavrin::InputSystem::Test
