#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Tavrin::Platform {

// One finished picture: width x height pixels, rows top to bottom, each pixel 0xAARRGGBB.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    bool operator==(const Frame&) const = default;
};

// The hand-off of presented frames from the drawing thread to the window thread. It holds
// only the newest frame: a post replaces a frame that was not taken yet, so a slow window
// never makes the game wait or queue pictures. Safe to use from any thread.
//
// Frames are shared, not copied: the poster hands over a frame it will not write again while
// the mailbox holds it, and readers look at it only inside `show` (or copy it with `take`),
// under the mailbox's lock. So a poster may reuse a frame's memory as soon as a newer post
// has replaced it: two buffers, drawn into and shown in turn, need no allocation per frame.
class FrameMailbox {
public:
    void post(std::shared_ptr<const Frame> frame);
    void post(Frame frame) { post(std::make_shared<const Frame>(std::move(frame))); }
    // Calls `use` with the newest frame, under the mailbox's lock, when one was posted since
    // the last show or take; false, without a call, otherwise. `use` must be short (a copy)
    // and must not post.
    bool show(const std::function<void(const Frame&)>& use);
    // Copies the newest frame into `out`; false, leaving `out` alone, when nothing new was
    // posted since the last show or take.
    bool take(Frame& out);
    // Whether a frame was posted since the last show or take.
    bool hasFresh();
    // Called after every post, outside the lock (the window back end ends its event wait
    // with it); null for none.
    void setPostWake(void (*wake)());
    // Whether posted frames are shown anywhere (true unless the program runs without a
    // display). When not, the renderer neither copies its frames out nor posts them; a frame
    // the program asks for is read from the back buffer instead.
    void setShown(bool shown) { m_shown.store(shown, std::memory_order_relaxed); }
    bool isShown() const { return m_shown.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::shared_ptr<const Frame> m_frame;
    bool m_fresh = false;
    void (*m_wake)() = nullptr;
    std::atomic<bool> m_shown{true};
};

// The process-wide mailbox that the renderer posts to and the window thread takes from.
FrameMailbox& frameMailbox();

} // namespace Tavrin::Platform
