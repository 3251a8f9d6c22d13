#include "platform/Platform.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/sdl/SdlBackEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Tavrin::Platform;
using namespace Tavrin::Platform::Audio;

namespace {

struct EndFlag : VoiceCallback {
    std::atomic<bool> ended{false};
    void OnBufferEnd(void*) override { ended = true; }
};

// Selects the SDL back end for one test and puts the headless one back afterwards.
struct ScopedSdlBackend {
    ScopedSdlBackend() { Sdl::selectLinkedBackend(); }
    ~ScopedSdlBackend() { selectBackend(Backend::Headless); }
};

} // namespace

// The test main selects SDL's dummy audio driver, which runs the audio callback without a
// sound card: the mix really happens on SDL's audio thread.
TEST(SdlAudioOutput, MixesInSdlsAudioCallback) {
    ScopedSdlBackend sdl;
    auto engine = VoiceEngine::create();
    auto master = engine->createMasteringVoice();
    if (!master) {
        GTEST_SKIP() << "no SDL audio driver available";
    }
    EXPECT_GT(master->sampleRate(), 0u);
    EXPECT_GT(master->channels(), 0);
    EndFlag flag;
    auto voice = engine->createSourceVoice(WaveFormat::pcm(22050, 1, 16), &flag);
    ASSERT_NE(voice, nullptr);
    std::vector<int16_t> samples(1100, 1000);
    AudioBuffer buffer;
    buffer.audioData = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.audioBytes = static_cast<uint32_t>(samples.size() * 2);
    voice->submitSourceBuffer(buffer);
    voice->start();
    for (int i = 0; i < 500 && !flag.ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(flag.ended);
    voice.reset();
    master.reset();
    engine->shutdown();
}
