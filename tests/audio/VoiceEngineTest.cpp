/*
 * Drives the voice engine through a virtual output that mixes only when a test pumps it, so the
 * samples, callbacks and queue states can be checked frame by frame. A test builds an Engine,
 * submits 16-bit buffers to a source voice, starts it and compares what pump returns. Most of
 * these tests pump on their own thread, which makes the callbacks arrive there too; one runs a
 * separate mixer thread to race destruction against callbacks. The rest covers refused input,
 * looping, volumes, resampling and what is left of a voice after shutdown.
 */
#include "platform/audio/VoiceEngine.h"
#include "platform/ThreadId.h"
#include "tests/audio/VirtualOutputFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Tavrin::Platform::Audio;
using Tavrin::Test::ScopedVirtualOutput;

namespace {

// Counts loop and stream ends and records each buffer end with its context and thread. The vectors
// are written on whichever thread reports the end, hence the mutex; tests read them directly only
// after the pump or flush that filled them has returned.
struct RecordingCallback : VoiceCallback {
    std::mutex mutex;
    std::vector<void*> ends;
    std::vector<uint32_t> endThreads;
    std::atomic<int> loops{0};
    std::atomic<int> streamEnds{0};

    void OnBufferEnd(void* context) override {
        std::lock_guard lock(mutex);
        ends.push_back(context);
        endThreads.push_back(Tavrin::Platform::currentThreadId());
    }
    void OnLoopEnd(void*) override { ++loops; }
    void OnStreamEnd() override { ++streamEnds; }
    size_t endCount() {
        std::lock_guard lock(mutex);
        return ends.size();
    }
};

std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// The result only points into `bytes`, so the vector has to outlive the buffer's use; passing a
// temporary would leave a dangling pointer. The end-of-stream flag is set on every buffer made
// here.
AudioBuffer bufferOf(const std::vector<uint8_t>& bytes, void* context = nullptr) {
    AudioBuffer b;
    b.flags = kEndOfStream;
    b.audioBytes = static_cast<uint32_t>(bytes.size());
    b.audioData = bytes.data();
    b.context = context;
    return b;
}

// The virtual output must be installed before the engine is created, so `virt` is a member
// initialized ahead of the constructor body. Being declared first it is also destroyed last: the
// mastering voice goes, then the engine, then the output they mix into.
struct Engine {
    explicit Engine(uint32_t rate = 48000, uint16_t channels = 2) : virt(rate, channels) {
        engine = VoiceEngine::create();
        master = engine->createMasteringVoice();
    }
    ScopedVirtualOutput virt;
    std::shared_ptr<VoiceEngine> engine;
    std::unique_ptr<MasteringVoice> master;
    std::vector<float> pump(uint32_t frames) { return virt.output->pump(frames); }
};

} // namespace

TEST(VoiceEngine, StereoBufferPlaysExactlyOnceAndReportsItsEndOnThePumpingThread) {
    Engine e;
    ASSERT_NE(e.master, nullptr);
    RecordingCallback cb;
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 2, 16), &cb);
    ASSERT_NE(voice, nullptr);
    const std::vector<int16_t> samples = {1000, -1000, 2000, -2000, 16384, -16384};
    const auto bytes = pcm16(samples);
    int tag = 0;
    ASSERT_EQ(voice->submitSourceBuffer(bufferOf(bytes, &tag)), VoiceResult::Ok);
    EXPECT_EQ(voice->getState().buffersQueued, 1u);
    // Pumping a stopped voice must not consume its buffer either: all three frames are still there
    // after the start below.
    EXPECT_EQ(e.pump(4)[0], 0.0f) << "a voice is created stopped";
    voice->start();
    // Five stereo frames are ten samples: indices 0 to 5 hold the buffer, with 16384 coming out as
    // 0.5, and 6 to 9 must be silent.
    const auto out = e.pump(5);
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i], samples[i] / 32768.0f) << i;
    }
    EXPECT_EQ(out[6], 0.0f);
    EXPECT_EQ(out[9], 0.0f);
    ASSERT_EQ(cb.endCount(), 1u);
    EXPECT_EQ(cb.ends[0], &tag);
    EXPECT_EQ(cb.endThreads[0], Tavrin::Platform::currentThreadId());
    EXPECT_EQ(cb.streamEnds, 1);
    EXPECT_EQ(voice->getState().buffersQueued, 0u);
    // Played samples are counted per frame, not per channel: six values in stereo give 3.
    EXPECT_EQ(voice->getState().samplesPlayed, 3u);
}

TEST(VoiceEngine, MonoIsSpreadAndOtherRatesAreResampled) {
    Engine e(48000, 2);
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(24000, 1, 16), nullptr);
    ASSERT_NE(voice, nullptr);
    // 8192 / 32768 is 0.25, and a constant signal stays 0.25 at every interpolated position, so
    // each output frame can be compared exactly.
    const auto bytes = pcm16(std::vector<int16_t>(100, 8192));
    voice->submitSourceBuffer(bufferOf(bytes));
    voice->start();
    const auto out = e.pump(250);
    for (size_t f = 0; f < 200; ++f) {
        ASSERT_FLOAT_EQ(out[f * 2], 0.25f) << f;
        ASSERT_FLOAT_EQ(out[f * 2 + 1], 0.25f) << f;
    }
    EXPECT_EQ(out[200 * 2], 0.0f) << "100 frames at half the rate last 200 output frames";
}

TEST(VoiceEngine, LoopCountsRepeatTheBufferAndAreClampedTo254) {
    struct Case {
        uint32_t loopCount;
        uint32_t plays;
    };
    // The loop count is the number of repeats after the first pass: 2 gives three plays. 300 is
    // cut to 254 and so gives 255 plays, the same as 254 itself.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{254, 255}, Case{300, 255}}) {
        Engine e(48000, 1);
        RecordingCallback cb;
        auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 1, 16), &cb);
        const auto bytes = pcm16({100, 200, 300, 400});
        auto buffer = bufferOf(bytes);
        buffer.loopCount = c.loopCount;
        voice->submitSourceBuffer(buffer);
        voice->start();
        // The longest case lasts 4 * 255 = 1020 frames, so 1200 reach the end in every case.
        const auto out = e.pump(4 * 300);
        EXPECT_EQ(cb.endCount(), 1u) << c.loopCount;
        EXPECT_EQ(cb.loops, static_cast<int>(c.plays - 1)) << c.loopCount;
        // With three plays the last 400 sits at index 11 and index 12 is already silent. The
        // buffer end is reported once for all the passes together, while each repeat reports a
        // loop end.
        EXPECT_FLOAT_EQ(out[4 * c.plays - 1], 400 / 32768.0f) << c.loopCount;
        EXPECT_EQ(out[4 * c.plays], 0.0f) << c.loopCount;
    }
}

TEST(VoiceEngine, InfiniteLoopNeverEnds) {
    Engine e(48000, 1);
    RecordingCallback cb;
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 1, 16), &cb);
    const auto bytes = pcm16({100, 200, 300});
    auto buffer = bufferOf(bytes);
    buffer.loopCount = kLoopInfinite;
    voice->submitSourceBuffer(buffer);
    voice->start();
    const auto out = e.pump(48000);
    EXPECT_EQ(cb.endCount(), 0u);
    // 48000 is a multiple of the three-sample buffer, so the last output sample is the buffer's
    // last one, 300.
    EXPECT_FLOAT_EQ(out[47999], 300 / 32768.0f);
    EXPECT_EQ(voice->getState().buffersQueued, 1u);
}

TEST(VoiceEngine, FlushReportsEveryEndBeforeItReturns) {
    Engine e;
    RecordingCallback cb;
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 2, 16), &cb);
    // 2000 values are 1000 stereo frames, so after ten pumped frames the first buffer is partly
    // played and the second untouched. The flush has to report both, in the order they were
    // submitted.
    const auto bytes = pcm16(std::vector<int16_t>(2000, 1));
    int first = 1;
    int second = 2;
    voice->submitSourceBuffer(bufferOf(bytes, &first));
    voice->submitSourceBuffer(bufferOf(bytes, &second));
    voice->start();
    e.pump(10);
    ASSERT_EQ(voice->flushSourceBuffers(), VoiceResult::Ok);
    ASSERT_EQ(cb.endCount(), 2u);
    EXPECT_EQ(cb.ends[0], &first);
    EXPECT_EQ(cb.ends[1], &second);
    EXPECT_EQ(voice->getState().buffersQueued, 0u);
    EXPECT_EQ(e.pump(10)[0], 0.0f);
}

TEST(VoiceEngine, VoiceAndMasterVolumesScaleTheMix) {
    Engine e(48000, 1);
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 1, 16), nullptr);
    const auto bytes = pcm16(std::vector<int16_t>(10, 16384));
    voice->submitSourceBuffer(bufferOf(bytes));
    voice->setVolume(0.5f);
    e.master->setVolume(0.5f);
    voice->start();
    // The sample 0.5, the voice volume 0.5 and the master volume 0.5 multiply to 0.125.
    EXPECT_FLOAT_EQ(e.pump(1)[0], 0.125f);
    e.master->setVolume(0.0f);
    // Nine of the ten frames are still queued here, so the silence comes from the master volume
    // and not from the buffer's end.
    EXPECT_EQ(e.pump(1)[0], 0.0f);
    EXPECT_FLOAT_EQ(e.master->getVolume(), 0.0f);
}

TEST(VoiceEngine, WithoutADeviceThereIsNoMasteringVoiceAndNoSourceVoice) {
    auto engine = VoiceEngine::create(); // nothing installed: the null output
    EXPECT_EQ(engine->createMasteringVoice(), nullptr);
    EXPECT_EQ(engine->createSourceVoice(WaveFormat::pcm(44100, 2, 16), nullptr), nullptr);
}

TEST(VoiceEngine, RefusesFormatsAndBuffersItCannotPlay) {
    Engine e;
    EXPECT_EQ(e.engine->createSourceVoice(WaveFormat::pcm(44100, 2, 24), nullptr), nullptr);
    EXPECT_EQ(e.engine->createSourceVoice(WaveFormat::pcm(44100, 0, 16), nullptr), nullptr);
    WaveFormat compressed = WaveFormat::pcm(44100, 2, 16);
    compressed.formatTag = 2;
    EXPECT_EQ(e.engine->createSourceVoice(compressed, nullptr), nullptr);

    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(44100, 2, 16), nullptr);
    const auto bytes = pcm16({1, 2, 3, 4});
    auto empty = bufferOf(bytes);
    empty.audioBytes = 3; // less than one frame
    EXPECT_EQ(voice->submitSourceBuffer(empty), VoiceResult::InvalidArgument);
    auto pastEnd = bufferOf(bytes);
    // The eight bytes hold two stereo frames; starting at frame 1 and playing two would need a
    // third.
    pastEnd.playBegin = 1;
    pastEnd.playLength = 2;
    EXPECT_EQ(voice->submitSourceBuffer(pastEnd), VoiceResult::InvalidArgument);
    auto badLoop = bufferOf(bytes);
    badLoop.loopCount = 1;
    // Frames are numbered from 0, so in a buffer of two frames a loop beginning at 2 starts past
    // the last one.
    badLoop.loopBegin = 2;
    EXPECT_EQ(voice->submitSourceBuffer(badLoop), VoiceResult::InvalidArgument);
    EXPECT_EQ(voice->getState().buffersQueued, 0u);
}

TEST(VoiceEngine, VoicesOutliveShutdownAsInertObjects) {
    Engine e;
    RecordingCallback cb;
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 2, 16), &cb);
    const auto bytes = pcm16(std::vector<int16_t>(100, 5));
    voice->submitSourceBuffer(bufferOf(bytes));
    voice->start();
    // Nothing calls shutdown here: dropping the engine must do the same work, including reporting
    // the queued buffer's end, while the voice is still held.
    e.master.reset();
    e.engine.reset();
    EXPECT_EQ(cb.endCount(), 1u) << "the queued buffer's end is reported at shutdown";
    EXPECT_FALSE(e.virt.output->isOpen());
    EXPECT_EQ(voice->submitSourceBuffer(bufferOf(bytes)), VoiceResult::InvalidCall);
    EXPECT_EQ(voice->start(), VoiceResult::InvalidCall);
    EXPECT_EQ(voice->getState().buffersQueued, 0u);
    voice.reset();
}

// A streaming player submits its next buffer from OnBufferEnd. The ends that shutdown reports
// must not queue anything again on a voice that is about to turn inert: its state would show
// buffers that can never play or end, and whoever waits for them would wait for ever.
TEST(VoiceEngine, ShutdownRefusesBuffersSubmittedByTheEndsItReports) {
    Engine e;
    const auto bytes = pcm16(std::vector<int16_t>(100, 5));
    // Answers each buffer end with a new submit and keeps the result, all from inside the
    // callback. The submit therefore happens while shutdown is still reporting ends.
    struct Resubmitting : VoiceCallback {
        SourceVoice* voice = nullptr;
        const std::vector<uint8_t>* bytes = nullptr;
        std::vector<VoiceResult> results;
        void OnBufferEnd(void*) override { results.push_back(voice->submitSourceBuffer(bufferOf(*bytes))); }
    } cb;
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 2, 16), &cb);
    // The voice wants its callback at creation and the callback wants the voice, so the pointers
    // are filled in between, before the first submit can lead to an end.
    cb.voice = voice.get();
    cb.bytes = &bytes;
    voice->submitSourceBuffer(bufferOf(bytes));
    voice->start();
    e.engine->shutdown();
    // Exactly one result shows that the refused buffer did not produce an end of its own, which
    // would have called back again.
    ASSERT_EQ(cb.results.size(), 1u);
    EXPECT_EQ(cb.results[0], VoiceResult::InvalidCall);
    EXPECT_EQ(voice->getState().buffersQueued, 0u);
}

TEST(VoiceEngine, NoCallbackArrivesAfterAVoiceIsDestroyedWhileTheMixerRuns) {
    Engine e;
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        while (!stop) {
            e.pump(64);
        }
    });
    // Fails when a callback arrives after `alive` was cleared. The flag and the callback object
    // are declared before the voice in each round, so they outlive it.
    struct Guarded : VoiceCallback {
        std::atomic<bool>* alive;
        void OnBufferEnd(void*) override { EXPECT_TRUE(alive->load()); }
        void OnBufferStart(void*) override { EXPECT_TRUE(alive->load()); }
    };
    const auto bytes = pcm16(std::vector<int16_t>(64, 7));
    for (int i = 0; i < 300; ++i) {
        std::atomic<bool> alive{true};
        Guarded cb;
        cb.alive = &alive;
        auto voice = e.engine->createSourceVoice(WaveFormat::pcm(48000, 2, 16), &cb);
        ASSERT_NE(voice, nullptr);
        // Each buffer is 32 stereo frames, so one pump of 64 frames can cross two buffer ends;
        // this keeps callbacks frequent while the voice is torn down.
        for (int b = 0; b < 4; ++b) {
            voice->submitSourceBuffer(bufferOf(bytes));
        }
        voice->start();
        // Every third round flushes first, so that ends reported by the flush also meet the
        // running mixer.
        if (i % 3 == 0) {
            voice->flushSourceBuffers();
        }
        voice.reset();
        // Cleared only once the reset has returned: callbacks during the destruction are allowed,
        // later ones are not.
        alive = false;
    }
    stop = true;
    mixer.join();
}

TEST(VoiceEngine, ResamplingInterpolatesAcrossBufferBoundaries) {
    Engine e(48000, 1);
    auto voice = e.engine->createSourceVoice(WaveFormat::pcm(24000, 1, 16), nullptr);
    const auto first = pcm16({0, 1000});
    const auto second = pcm16({2000, 3000});
    voice->submitSourceBuffer(bufferOf(first));
    voice->submitSourceBuffer(bufferOf(second));
    voice->start();
    const auto out = e.pump(8);
    // At half the output rate each output frame advances half a source frame. The 1500 lies
    // between the last sample of the first buffer and the first of the second, so it needs both.
    // The final 3000 has no successor to blend with and is held.
    const float expected[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(out[i] * 32768.0f, expected[i]) << i;
    }
}
