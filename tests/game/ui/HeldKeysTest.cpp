// The test hands (tests/support/HeldKeys.h) against the engine's virtual key: a press and a hold
// give the pushes, repeats and hold counts the game's own keys give, frame by frame, and never a
// frame the game cannot have, such as a push that is also a repeat.

#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor::Test {
namespace {

struct Sample {
    int frame;
    bool press;
    bool push;
    bool repeat;
    bool release;
    uint32_t hold;
};

// Key 2 held from frame 1 to frame 40 (the game's repeat delay of 20 frames and interval of 8),
// let go in frame 41, then pushed for frame 43 alone.
constexpr Sample kSamples[] = {
    {1, true, true, false, false, 0},    // the push: hold count 0, no repeat
    {2, true, false, true, false, 1},    // the first repeat, no longer a push
    {3, true, false, false, false, 2},   //
    {24, true, false, false, false, 23}, //
    {25, true, false, true, false, 24},  // the first repeat past the delay
    {26, true, false, false, false, 25}, //
    {32, true, false, false, false, 31}, //
    {33, true, false, true, false, 32},  // then one every 8 frames
    {40, true, false, false, false, 39}, //
    {41, false, false, false, true, 0},  // let go
    {42, false, false, false, false, 0}, //
    {43, true, true, false, false, 0},   // a new press
    {44, false, false, false, true, 0},  // a press of one frame never repeats
};

TEST(HeldKeys, APressAndAHoldAreSampledAsTheGamesKeysAre) {
    auto keys = std::make_shared<Tavrin::InputSystem::TvVirtualKey>();
    keys->bind(CGameManager::kGameKeyCount - 1, 0, 0);
    Hands hands(keys);
    constexpr uint32_t kKey = 2;
    std::vector<int> pushes;
    std::vector<int> repeats;
    const Sample* expected = kSamples;
    for (int frame = 1; frame <= 44; ++frame) {
        hands.frame(frame <= 40 || frame == 43 ? std::vector<uint32_t>{kKey} : std::vector<uint32_t>{});
        if (keys->isPush(kKey)) {
            pushes.push_back(frame);
        }
        if (keys->isRepeat(kKey)) {
            repeats.push_back(frame);
        }
        if (expected != std::end(kSamples) && expected->frame == frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(keys->isPress(kKey), expected->press);
            EXPECT_EQ(keys->isPush(kKey), expected->push);
            EXPECT_EQ(keys->isRepeat(kKey), expected->repeat);
            EXPECT_EQ(keys->isRelease(kKey), expected->release);
            EXPECT_EQ(keys->getHoldCount(kKey), expected->hold);
            ++expected;
        }
        if (keys->isPress(kKey) && !keys->isPush(kKey)) {
            EXPECT_EQ(keys->getHoldCount(kKey), frame <= 40 ? static_cast<uint32_t>(frame - 1) : 0u) << frame;
        }
        EXPECT_FALSE(keys->isPush(kKey) && keys->isRepeat(kKey)) << "frame " << frame;
    }
    EXPECT_EQ(expected, std::end(kSamples));
    EXPECT_EQ(pushes, (std::vector<int>{1, 43}));
    EXPECT_EQ(repeats, (std::vector<int>{2, 25, 33}));
}

} // namespace
} // namespace Fenmoor::Test
