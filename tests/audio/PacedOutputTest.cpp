#include "platform/Platform.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/headless/audio/PacedAudioOutput.h"
#include "tests/audio/ShortSound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Tavrin::Platform;
using namespace Tavrin::Platform::Audio;

namespace {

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
    Tavrin::Test::EndSeen seen;
    Tavrin::Test::playShortSoundToItsEnd(*engine, seen);
    ASSERT_TRUE(seen.ended);
    EXPECT_NE(seen.thread.load(), std::this_thread::get_id());
    master.reset();
    engine->shutdown();
}
