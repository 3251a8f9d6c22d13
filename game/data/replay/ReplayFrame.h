#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor::Replay {

// One game key in one frame, as the virtual key answered then.
struct CReplayKeyState {
    uint32_t holdCount = 0;
    uint8_t press = 0;   // 0 or 1
    uint8_t push = 0;    // pressed this frame
    uint8_t release = 0; // released this frame
    uint8_t repeat = 0;
};

// One recorded frame: the twelve game keys, then the game data's frame value. Stored raw, 100
// bytes, in replay files and chunks.
struct CReplayFrame {
    static constexpr uint32_t kKeyCount = 12;

    std::array<CReplayKeyState, kKeyCount> keys{};
    float frameValue = 0.0f;
};

static_assert(std::is_trivially_copyable_v<CReplayKeyState> && sizeof(CReplayKeyState) == 8);
static_assert(offsetof(CReplayKeyState, press) == 4 && offsetof(CReplayKeyState, repeat) == 7);
static_assert(std::is_trivially_copyable_v<CReplayFrame> && sizeof(CReplayFrame) == 100);
static_assert(offsetof(CReplayFrame, frameValue) == 96);

} // namespace Fenmoor::Replay
