#include "platform/Platform.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/headless/audio/PacedAudioOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Tavrin::Platform;
using namespace Tavrin::Platform::Audio;

namespace {

struct EndSeen : VoiceCallback {
    std::atomic<bool> ended{false};
    std::atomic<std::thread::id> thread{};
    void OnBufferEnd(void*) override {
        thread = std::this_thread::get_id();
        ended = true;
    }
};

struct ScopedPacedOutput {
    ScopedPacedOutput() { PacedAudioOutput::useForHeadlessEngines(true); }
    ~ScopedPacedOutput() { PacedAudioOutput::useForHeadlessEngines(false); }
};

} // namespace

TEST(PacedAudioOutput, HeadlessEnginesHaveNoDeviceUnlessItIsChosen) {
    auto engine = VoiceEngine::create();
    EXPECT_EQ(engine->createMasteringVoice(), nullptr);
    engine->shutdown();
}

// A run without devices still plays its sounds to their end, on a mixer thread of the output's
// own, and the engine's shutdown stops that thread.
TEST(PacedAudioOutput, MixesOnItsOwnThreadUntilTheEngineShutsDown) {
    ScopedPacedOutput paced;
    auto engine = VoiceEngine::create();
    auto master = engine->createMasteringVoice();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->sampleRate(), PacedAudioOutput::kRate);
    EXPECT_EQ(master->channels(), PacedAudioOutput::kChannels);
    EndSeen seen;
    auto voice = engine->createSourceVoice(WaveFormat::pcm(22050, 1, 16), &seen);
    ASSERT_NE(voice, nullptr);
    std::vector<int16_t> samples(1100, 1000);
    AudioBuffer buffer;
    buffer.audioData = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.audioBytes = static_cast<uint32_t>(samples.size() * 2);
    voice->submitSourceBuffer(buffer);
    voice->start();
    for (int i = 0; i < 500 && !seen.ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(seen.ended);
    EXPECT_NE(seen.thread.load(), std::this_thread::get_id());
    voice.reset();
    master.reset();
    engine->shutdown();
}
