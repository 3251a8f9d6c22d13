// The mixer runs on the sound device's thread (SDL's callback, the paced output's thread), which
// has nobody to hand a failure to: an allocation of a mix that failed ended the process by
// std::terminate. A mix takes no memory now but for its list of what happened, and where that
// cannot grow, the voice waits for the next mix where it stands: silent a moment, every end
// still reported, and one line on stderr.
#include "platform/audio/VoiceEngine.h"
#include "tests/audio/VirtualOutputFixture.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using namespace Tavrin::Platform::Audio;

class CountingCallback : public VoiceCallback {
public:
    void OnLoopEnd(void*) override { loopEnds.fetch_add(1); }
    std::atomic<uint64_t> loopEnds{0};
};

size_t countOf(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

// A one-frame loop played at a rate of its own: every output frame passes `rate / 48000` of its
// ends. Four a frame is more than a mix that kept room for one end per frame would hold, and
// a list growing behind the mix's back on a failing allocation ends the process.
class MixerOutOfMemory : public testing::TestWithParam<uint32_t> {};

TEST_P(MixerOutOfMemory, EachFailingAllocationOfAMixSkipsSoundButLosesNoEnd) {
    const uint32_t rate = GetParam();
    const uint64_t endsPerFrame = rate / 48000;
    Tavrin::Test::ScopedVirtualOutput output(48000, 2);
    auto engine = VoiceEngine::create();
    auto master = engine->createMasteringVoice();
    ASSERT_TRUE(master);
    CountingCallback callback;
    auto voice = engine->createSourceVoice(WaveFormat::pcm(rate, 1, 16), &callback);
    ASSERT_TRUE(voice);
    // A loop of one frame: every frame played ends the loop, far more often in one mix than the
    // list of what happened holds at first.
    const int16_t samples[2] = {8000, 8000};
    AudioBuffer buffer;
    buffer.audioData = reinterpret_cast<const uint8_t*>(samples);
    buffer.audioBytes = sizeof samples;
    buffer.loopBegin = 0;
    buffer.loopLength = 1;
    buffer.loopCount = kLoopInfinite;
    ASSERT_EQ(voice->submitSourceBuffer(buffer), VoiceResult::Ok);
    ASSERT_EQ(voice->start(), VoiceResult::Ok);

    testing::internal::CaptureStderr();
    bool failureCame = true;
    int skipped = 0;
    // The pump's own buffer is the first allocation; the mix's come after it.
    for (int succeeding = 1; failureCame && succeeding < 50; ++succeeding) {
        SCOPED_TRACE("allocation " + std::to_string(succeeding));
        const uint64_t before = voice->getState().samplesPlayed;
        std::vector<float> mixed;
        MemoryBudget::failOnThisThreadAfter(succeeding);
        EXPECT_NO_THROW(mixed = output.output->pump(4096));
        failureCame = !MemoryBudget::failureIsPending();
        MemoryBudget::failOnThisThreadAfter(-1);
        const uint64_t played = voice->getState().samplesPlayed - before;
        skipped += played < 4096 ? 1 : 0;
        // Every frame played reported its loop's ends.
        EXPECT_EQ(callback.loopEnds.load(), voice->getState().samplesPlayed * endsPerFrame);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(failureCame) << "the mixes never got through";
    EXPECT_GE(skipped, 1);
    EXPECT_EQ(countOf(said, "sound: no memory to mix it; some of it is skipped\n"), 1u) << said;
    // With the memory the voice plays on from where it stood.
    const uint64_t before = voice->getState().samplesPlayed;
    output.output->pump(4096);
    EXPECT_EQ(voice->getState().samplesPlayed - before, 4096u);
    EXPECT_EQ(callback.loopEnds.load(), voice->getState().samplesPlayed * endsPerFrame);
}

INSTANTIATE_TEST_SUITE_P(EndsPerOutputFrame, MixerOutOfMemory, testing::Values(48000u, 192000u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 48000 ? "One" : "Four";
                         });

} // namespace
