#include "platform/FrameMailbox.h"

#include <utility>

namespace Tavrin::Platform {

void FrameMailbox::post(Frame frame) {
    std::lock_guard lock(m_mutex);
    m_frame = std::move(frame);
    m_fresh = true;
}

bool FrameMailbox::take(Frame& out) {
    std::lock_guard lock(m_mutex);
    if (!m_fresh) {
        return false;
    }
    out = std::move(m_frame);
    m_frame = Frame{};
    m_fresh = false;
    return true;
}

FrameMailbox& frameMailbox() {
    static FrameMailbox mailbox;
    return mailbox;
}

} // namespace Tavrin::Platform
