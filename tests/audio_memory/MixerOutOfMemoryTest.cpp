// The mixer runs on the sound device's thread (SDL's callback, the paced output's thread), which
// has nobody to hand a failure to: an allocation of a mix that failed ended the process by
// std::terminate. A mix takes no memory now but for its list of what happened, made room for
// once for each voice ahead of its frames, and where that cannot grow, the voice waits for the
// next mix where it stands: silent a moment, every end still reported, and one line on stderr.
#include "platform/audio/VoiceEngine.h"
#include "tests/audio/VirtualOutputFixture.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using namespace Tavrin::Platform::Audio;

constexpr uint32_t kMixRate = 48000;
constexpr uint32_t kMixFrames = 4096;

class CountingCallback : public VoiceCallback {
public:
    void OnBufferEnd(void*) override { ends.fetch_add(1); }
    void OnLoopEnd(void*) override { ends.fetch_add(1); }
    std::atomic<uint64_t> ends{0};
};

// Each voice plays a mono sound at `rate` frames a second into a mix at 48000: either one buffer
// of `frames` frames looping for ever, or `buffers` buffers of `frames` frames, each a stream of
// its own (so it reports its start, its end and its stream's end).
struct MixCase {
    const char* name;
    uint32_t rate;
    int voices;
    uint32_t buffers;
    uint32_t frames;
    bool loop;
};

// An engine on a virtual output with the case's voices queued and started.
struct Scene {
    explicit Scene(const MixCase& c) : samples(c.frames, 8000) {
        master = engine->createMasteringVoice();
        EXPECT_TRUE(master);
        AudioBuffer buffer;
        buffer.audioData = reinterpret_cast<const uint8_t*>(samples.data());
        buffer.audioBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
        buffer.flags = c.loop ? 0 : kEndOfStream;
        buffer.loopCount = c.loop ? kLoopInfinite : 0;
        for (int v = 0; v < c.voices; ++v) {
            callbacks.push_back(std::make_unique<CountingCallback>());
            voices.push_back(
                engine->createSourceVoice(WaveFormat::pcm(c.rate, 1, 16), callbacks.back().get()));
            EXPECT_TRUE(voices.back());
            for (uint32_t b = 0; b < c.buffers; ++b) {
                EXPECT_EQ(voices.back()->submitSourceBuffer(buffer), VoiceResult::Ok);
            }
            EXPECT_EQ(voices.back()->start(), VoiceResult::Ok);
        }
    }

    Tavrin::Test::ScopedVirtualOutput output{kMixRate, 2};
    std::shared_ptr<VoiceEngine> engine = VoiceEngine::create();
    std::unique_ptr<MasteringVoice> master;
    std::vector<int16_t> samples;
    std::vector<std::unique_ptr<CountingCallback>> callbacks;
    std::vector<std::unique_ptr<SourceVoice>> voices;
};

class MixerOutOfMemory : public testing::TestWithParam<MixCase> {};

// A mix whose n-th allocation fails, for n = 1, 2, ... until the mix no longer makes that many,
// each on a fresh engine: the list of what happened is grown only where the mixer can take a
// failure, never behind its back while a voice plays (an allocation there ends the process).
TEST_P(MixerOutOfMemory, EachFailingAllocationOfAMixSkipsSoundButLosesNoEnd) {
    const MixCase& c = GetParam();
    // Every end a voice reported for the frames it played: one for each `frames` frames of its
    // sound that it moved along.
    const auto expectEveryEndReported = [&](const Scene& scene) {
        for (int v = 0; v < c.voices; ++v) {
            const uint64_t moved = scene.voices[v]->getState().samplesPlayed * (c.rate / kMixRate);
            EXPECT_EQ(scene.callbacks[v]->ends.load(), moved / c.frames) << "voice " << v;
        }
    };
    bool failureCame = true;
    int skippedMixes = 0;
    // The pump's own buffer is the first allocation; the mix's come after it.
    for (int succeeding = 1; failureCame && succeeding < 50; ++succeeding) {
        SCOPED_TRACE("allocation " + std::to_string(succeeding));
        Scene scene(c);
        testing::internal::CaptureStderr();
        MemoryBudget::failOnThisThreadAfter(succeeding);
        EXPECT_NO_THROW(scene.output.output->pump(kMixFrames));
        failureCame = !MemoryBudget::failureIsPending();
        MemoryBudget::failOnThisThreadAfter(-1);
        const std::string said = testing::internal::GetCapturedStderr();

        // A voice played the whole mix, or nothing where it found no room.
        std::vector<bool> skipped;
        for (const auto& voice : scene.voices) {
            const uint64_t played = voice->getState().samplesPlayed;
            EXPECT_TRUE(played == 0 || played == kMixFrames) << played;
            skipped.push_back(played == 0);
        }
        const bool anySkipped = std::find(skipped.begin(), skipped.end(), true) != skipped.end();
        EXPECT_EQ(anySkipped, failureCame);
        EXPECT_EQ(said, anySkipped ? "sound: no memory to mix it; some of it is skipped\n" : "");
        skippedMixes += anySkipped ? 1 : 0;
        expectEveryEndReported(scene);

        // With the memory, a voice that waited plays on from where it stood.
        scene.output.output->pump(kMixFrames);
        for (int v = 0; v < c.voices; ++v) {
            if (skipped[v]) {
                EXPECT_EQ(scene.voices[v]->getState().samplesPlayed, kMixFrames) << "voice " << v;
            }
        }
        expectEveryEndReported(scene);
    }
    EXPECT_FALSE(failureCame) << "the mixes never got through";
    EXPECT_GE(skippedMixes, 1);
}

// A one-frame loop ends once for every frame it plays at the mix's rate, four times at four
// times that rate: more in one mix than the list of what happened holds at first, and more
// than a list kept for one end a frame would hold. Sixty-four buffers of 64 frames, each a
// stream of its own, all end in one mix: a voice reports 192 events where its ends are 64, and
// four such voices fill the list past the room that their ends alone would make.
INSTANTIATE_TEST_SUITE_P(Mixes, MixerOutOfMemory,
                         testing::Values(MixCase{"OneEndAFrame", 48000, 1, 1, 1, true},
                                         MixCase{"FourEndsAFrame", 192000, 1, 1, 1, true},
                                         MixCase{"FourVoicesOfSixtyFourBuffers", 48000, 4, 64, 64, false}),
                         [](const testing::TestParamInfo<MixCase>& info) { return info.param.name; });

} // namespace
