#include "platform/Platform.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/sdl/SdlBackEnd.h"
#include "tests/audio/ShortSound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Tavrin::Platform;
using namespace Tavrin::Platform::Audio;

namespace {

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
    Tavrin::Test::EndSeen seen;
    Tavrin::Test::playShortSoundToItsEnd(*engine, seen);
    EXPECT_TRUE(seen.ended);
    master.reset();
    engine->shutdown();
}
