/*
 * Models a window purely as stored state: setters write the title, geometry and flags under
 * m_mutex, and getters copy them out under the same lock. A size change is also announced with a
 * Size message, posted once the lock has been released. Raise, cursor and screen-saver requests go
 * to atomics instead, so they can be read without the lock. The constructor takes the size as
 * given; createHeadlessWindow checks it first.
 */
#include "platform/headless/window/HeadlessWindow.h"

namespace Tavrin::Platform::Headless {

// Each coordinate falls back on its own: x left at kDefaultPosition with y = 200 places the window
// at 32, 200.
HeadlessWindow::HeadlessWindow(const WindowCreateInfo& info)
    : m_title(info.title), m_x(info.x == kDefaultPosition ? kDefaultX : info.x),
      m_y(info.y == kDefaultPosition ? kDefaultY : info.y), m_clientWidth(info.clientWidth),
      m_clientHeight(info.clientHeight), m_borderless(info.borderless) {}

HeadlessWindow::~HeadlessWindow() {
    // Called here rather than left to the base destructor, which runs only after this class's
    // members are gone.
    sendDestroy();
}

void HeadlessWindow::show(bool visible) {
    std::lock_guard lock(m_mutex);
    m_visible = visible;
}

bool HeadlessWindow::isVisible() const {
    std::lock_guard lock(m_mutex);
    return m_visible;
}

void HeadlessWindow::raise() {
    m_raiseCalls.fetch_add(1);
}

bool HeadlessWindow::setTitle(std::string_view utf8) {
    std::lock_guard lock(m_mutex);
    m_title = std::string(utf8);
    return true;
}

std::string HeadlessWindow::getTitle() const {
    std::lock_guard lock(m_mutex);
    return m_title;
}

bool HeadlessWindow::setPosition(int32_t x, int32_t y) {
    std::lock_guard lock(m_mutex);
    m_x = x;
    m_y = y;
    return true;
}

bool HeadlessWindow::getPosition(int32_t& x, int32_t& y) const {
    std::lock_guard lock(m_mutex);
    x = m_x;
    y = m_y;
    return true;
}

bool HeadlessWindow::setClientSize(int32_t width, int32_t height) {
    // Checked before anything is stored, so a refused size changes no state and posts no message.
    if (width <= 0 || height <= 0) {
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_clientWidth = width;
        m_clientHeight = height;
    }
    // Posted outside the lock: m_mutex is not recursive, so code reached from here that asked this
    // window for its size would deadlock. Setting the size it already has posts a message too.
    post(Message::Size, static_cast<uint64_t>(SizeKind::Restored), makeSizeParam(width, height));
    return true;
}

bool HeadlessWindow::getClientSize(int32_t& width, int32_t& height) const {
    std::lock_guard lock(m_mutex);
    width = m_clientWidth;
    height = m_clientHeight;
    return true;
}

bool HeadlessWindow::getOuterSize(int32_t& width, int32_t& height) const {
    std::lock_guard lock(m_mutex);
    // A framed 800 x 600 client area gives 806 x 629 outside; borderless or full screen, both
    // sizes are equal.
    const bool framed = !m_borderless && !m_fullScreen;
    width = m_clientWidth + (framed ? kFrameLeft + kFrameRight : 0);
    height = m_clientHeight + (framed ? kFrameTop + kFrameBottom : 0);
    return true;
}

bool HeadlessWindow::setFullScreen(bool fullScreen) {
    int32_t width, height;
    {
        std::lock_guard lock(m_mutex);
        // A repeated request must stop here: entering twice would save the screen size over the
        // windowed geometry, and leaving could no longer restore it.
        if (fullScreen == m_fullScreen) {
            return true;
        }
        if (fullScreen) {
            m_savedX = m_x;
            m_savedY = m_y;
            m_savedWidth = m_clientWidth;
            m_savedHeight = m_clientHeight;
            m_x = m_y = 0;
            m_clientWidth = kScreenWidth;
            m_clientHeight = kScreenHeight;
        } else {
            m_x = m_savedX;
            m_y = m_savedY;
            m_clientWidth = m_savedWidth;
            m_clientHeight = m_savedHeight;
        }
        m_fullScreen = fullScreen;
        // Copied under the lock, so the message carries the size this change set even if another
        // thread resizes before the post.
        width = m_clientWidth;
        height = m_clientHeight;
    }
    post(Message::Size, static_cast<uint64_t>(SizeKind::Restored), makeSizeParam(width, height));
    return true;
}

bool HeadlessWindow::isFullScreen() const {
    std::lock_guard lock(m_mutex);
    return m_fullScreen;
}

void HeadlessWindow::showCursor(bool show) {
    m_showCursorCalls.fetch_add(1);
    m_cursorVisible.store(show);
}

void HeadlessWindow::inhibitScreenSaver(bool inhibit) {
    m_screenSaverInhibited.store(inhibit);
}

std::unique_ptr<Window> createHeadlessWindow(const WindowCreateInfo& info) {
    // A null result is the only sign of a size that is zero or negative.
    if (info.clientWidth <= 0 || info.clientHeight <= 0) {
        return nullptr;
    }
    return std::make_unique<HeadlessWindow>(info);
}

bool getHeadlessScreenSize(int32_t& width, int32_t& height) {
    width = HeadlessWindow::kScreenWidth;
    height = HeadlessWindow::kScreenHeight;
    return true;
}

} // namespace Tavrin::Platform::Headless
