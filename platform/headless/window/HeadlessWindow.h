#pragma once

#include "platform/Window.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Tavrin::Platform::Headless {

// A window without a screen: it keeps its state and counts what the program asked of it.
// Tests inject input by posting messages to it. Its frame is a fixed border around the client
// area, so outer and client sizes differ like on a desktop.
class HeadlessWindow : public Window {
public:
    static constexpr int32_t kFrameLeft = 3, kFrameRight = 3, kFrameTop = 26, kFrameBottom = 3;
    static constexpr int32_t kScreenWidth = 1920, kScreenHeight = 1080;
    static constexpr int32_t kDefaultX = 32, kDefaultY = 32;

    explicit HeadlessWindow(const WindowCreateInfo& info);
    ~HeadlessWindow() override;

    void show(bool visible) override;
    bool isVisible() const override;
    void raise() override;
    bool setTitle(std::string_view utf8) override;
    std::string getTitle() const override;
    bool setPosition(int32_t x, int32_t y) override;
    bool getPosition(int32_t& x, int32_t& y) const override;
    bool setClientSize(int32_t width, int32_t height) override;
    bool getClientSize(int32_t& width, int32_t& height) const override;
    bool getOuterSize(int32_t& width, int32_t& height) const override;
    bool setFullScreen(bool fullScreen) override;
    bool isFullScreen() const override;
    void showCursor(bool show) override;
    void inhibitScreenSaver(bool inhibit) override;

    // What tests look at.
    int showCursorCalls() const { return m_showCursorCalls.load(); }
    bool cursorVisible() const { return m_cursorVisible.load(); }
    bool screenSaverInhibited() const { return m_screenSaverInhibited.load(); }
    int raiseCalls() const { return m_raiseCalls.load(); }

private:
    mutable std::mutex m_mutex;
    std::string m_title;
    int32_t m_x, m_y, m_clientWidth, m_clientHeight;
    int32_t m_savedX = 0, m_savedY = 0, m_savedWidth = 0, m_savedHeight = 0;
    bool m_visible = false;
    bool m_fullScreen = false;
    bool m_borderless;
    std::atomic<int> m_showCursorCalls{0};
    std::atomic<bool> m_cursorVisible{true};
    std::atomic<bool> m_screenSaverInhibited{false};
    std::atomic<int> m_raiseCalls{0};
};

std::unique_ptr<Window> createHeadlessWindow(const WindowCreateInfo& info);
bool getHeadlessScreenSize(int32_t& width, int32_t& height);

} // namespace Tavrin::Platform::Headless
