#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace Tavrin::Platform {

// One finished picture: width x height pixels, rows top to bottom, each pixel 0xAARRGGBB.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// The hand-off of presented frames from the drawing thread to the window thread. It holds
// only the newest frame: a post replaces a frame that was not taken yet, so a slow window
// never makes the game wait or queue pictures. Safe to use from any thread.
class FrameMailbox {
public:
    void post(Frame frame);
    // Moves the newest frame into `out`; false, leaving `out` alone, when nothing new was
    // posted since the last take.
    bool take(Frame& out);

private:
    std::mutex m_mutex;
    Frame m_frame;
    bool m_fresh = false;
};

// The process-wide mailbox that the renderer posts to and the window thread takes from.
FrameMailbox& frameMailbox();

} // namespace Tavrin::Platform
