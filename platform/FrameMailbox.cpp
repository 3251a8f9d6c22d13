/*
 * Passes the newest frame between threads under one mutex: a post replaces the held frame and
 * marks it fresh, and one show or take uses up that mark.
 */
#include "platform/FrameMailbox.h"

#include <utility>

namespace Tavrin::Platform {

void FrameMailbox::post(std::shared_ptr<const Frame> frame) {
    void (*wake)() = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_frame = std::move(frame);
        // A null post clears the mark, so show never dereferences a null frame.
        m_fresh = m_frame != nullptr;
        // Copied here because the call happens after the lock is released.
        wake = m_wake;
    }
    if (wake) {
        wake();
    }
}

bool FrameMailbox::hasFresh() {
    std::lock_guard lock(m_mutex);
    return m_fresh;
}

void FrameMailbox::setPostWake(void (*wake)()) {
    std::lock_guard lock(m_mutex);
    m_wake = wake;
}

bool FrameMailbox::show(const std::function<void(const Frame&)>& use) {
    std::lock_guard lock(m_mutex);
    if (!m_fresh) {
        return false;
    }
    m_fresh = false;
    use(*m_frame);
    return true;
}

bool FrameMailbox::take(Frame& out) {
    return show([&out](const Frame& frame) { out = frame; });
}

FrameMailbox& frameMailbox() {
    static FrameMailbox mailbox;
    return mailbox;
}

} // namespace Tavrin::Platform
