#include "engine/audio/xaudio2/XAudio2Source.h"
#include "tests/audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Tavrin::AudioSystem;
using Tavrin::Test::AudioDeviceFixture;

namespace {

XAudio2::XAudio2Source* pcmOf(const std::shared_ptr<ITavrinAudioSource>& source) {
    return dynamic_cast<XAudio2::XAudio2Source*>(source.get());
}

float volumeOf(const std::shared_ptr<ITavrinAudioSource>& source) {
    return std::dynamic_pointer_cast<XAudio2::XAudio2Source>(source)->getVolume();
}

} // namespace

using AudioSource = AudioDeviceFixture;

TEST_F(AudioSource, StopWithAFadeFallsLinearlyThenStops) {
    addRamp(u"a.wav", 44100);
    auto source = wave(u"a.wav");
    source->play(0.0f);
    EXPECT_FALSE(source->stop(0.5f));
    for (int i = 1; i <= 4; ++i) {
        device->update(0.1f);
        EXPECT_NEAR(volumeOf(source), 1.0f - 0.2f * i, 1e-5f) << i;
        EXPECT_EQ(source->getStatus(), kAudioStatusPlaying) << i;
    }
    device->update(0.1f);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
    EXPECT_EQ(pump(4)[0], 0.0f);
}

TEST_F(AudioSource, FadeInRisesLinearlyAndIsNotRestartedByAnotherPlay) {
    addRamp(u"a.wav", 44100);
    auto source = wave(u"a.wav");
    EXPECT_TRUE(source->play(1.0f));
    EXPECT_FLOAT_EQ(volumeOf(source), 0.0f);
    device->update(0.25f);
    EXPECT_NEAR(volumeOf(source), 0.25f, 1e-6f);
    source->play(1.0f);
    device->update(0.25f);
    EXPECT_NEAR(volumeOf(source), 0.5f, 1e-6f);
    device->update(0.5f);
    EXPECT_FLOAT_EQ(volumeOf(source), 1.0f);
    device->update(0.5f);
    EXPECT_FLOAT_EQ(volumeOf(source), 1.0f) << "the fade-in has ended";
}

TEST_F(AudioSource, StopDuringAFadeInFadesOutFromTheVolumeReached) {
    addRamp(u"a.wav", 44100);
    auto source = wave(u"a.wav");
    source->play(1.0f);
    device->update(0.6f);
    EXPECT_FALSE(source->stop(0.4f));
    device->update(0.2f);
    EXPECT_NEAR(volumeOf(source), 0.3f, 1e-5f);
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    device->update(0.2f);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "the stop was not dropped";
}

TEST_F(AudioSource, PlayDuringAFadeOutCancelsItAndAFadedOutSoundPlaysAgainAtFullVolume) {
    addRamp(u"a.wav", 44100);
    auto source = wave(u"a.wav");
    source->play(0.0f);
    source->stop(1.0f);
    device->update(0.5f);
    source->play(0.0f);
    EXPECT_FLOAT_EQ(volumeOf(source), 1.0f);
    device->update(2.0f);
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);

    source->stop(0.5f);
    device->update(0.5f);
    ASSERT_EQ(source->getStatus(), kAudioStatusStopped);
    source->playNew();
    device->update(0.1f);
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    EXPECT_FLOAT_EQ(volumeOf(source), 1.0f);
    EXPECT_FLOAT_EQ(pump(1)[0], 1 / 32768.0f);
}

TEST_F(AudioSource, LoopCountsRepeatAndAreOnlyChangedWhileStopped) {
    addRamp(u"a.wav", 10);
    auto source = wave(u"a.wav");
    EXPECT_TRUE(source->setLoopCount(kAudioLoopInfinite));
    EXPECT_EQ(source->getLoopCount(), kAudioLoopInfinite);
    source->play(0.0f);
    const auto out = pump(10 * 1000);
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying) << "an infinite loop never ends";
    EXPECT_FLOAT_EQ(out[(10 * 999 + 3) * 2], 4 / 32768.0f);
    EXPECT_FALSE(source->setLoopCount(3));
    EXPECT_EQ(source->getLoopCount(), kAudioLoopInfinite);
    source->pause();
    EXPECT_FALSE(source->setLoopCount(3));
    source->stop(0.0f);

    // Counts above 254 repeat 254 times: 255 plays in all.
    EXPECT_TRUE(source->setLoopCount(1000));
    EXPECT_EQ(source->getLoopCount(), 1000u);
    source->playNew();
    pump(10 * 255 - 1);
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    pump(1);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
}

TEST_F(AudioSource, PauseHoldsThePositionAndReplayGoesOn) {
    addRamp(u"a.wav", 100);
    auto source = wave(u"a.wav");
    source->play(0.0f);
    pump(10);
    source->pause();
    EXPECT_EQ(source->getStatus(), kAudioStatusPaused);
    EXPECT_EQ(pump(5)[0], 0.0f);
    source->replay();
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    EXPECT_FLOAT_EQ(pump(1)[0], 11 / 32768.0f);
    source->playNew();
    EXPECT_FLOAT_EQ(pump(1)[0], 1 / 32768.0f) << "playNew starts from the beginning";
}

// replay resumes what a voice still holds. A sound that ended or was stopped holds nothing, so
// replaying it must not leave it reporting that it plays while nothing can ever end it; that
// includes a pause that came after the sound's end.
TEST_F(AudioSource, ReplayOfASoundWithNothingLeftToPlayDoesNotReportPlaying) {
    addRamp(u"a.wav", 100);
    auto source = wave(u"a.wav");
    source->play(0.0f);
    pump(100);
    ASSERT_EQ(source->getStatus(), kAudioStatusStopped);
    source->replay();
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "after its end";
    source->pause();
    source->replay();
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "paused after its end";

    source->play(0.0f);
    pump(10);
    source->stop(0.0f);
    source->replay();
    pump(100);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "after stop(0)";
}

// The mixer runs on its own thread here, as SDL's callback does: a sound replayed at once,
// while the mixer may be delivering the end of the flushed buffer, keeps playing.
TEST_F(AudioSource, ReplayAfterFlushKeepsPlayingWhileTheMixerRuns) {
    addRamp(u"long.wav", 44100 * 4);
    addRamp(u"short.wav", 64);
    auto longSound = wave(u"long.wav");
    auto shortSound = wave(u"short.wav");
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        while (!stop) {
            pump(32);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int i = 0; i < 300; ++i) {
        longSound->playNew();
        ASSERT_EQ(longSound->getStatus(), kAudioStatusPlaying) << i;
        shortSound->playNew();
        std::this_thread::sleep_for(std::chrono::microseconds(i % 7 * 20));
        ASSERT_EQ(longSound->getStatus(), kAudioStatusPlaying) << i;
    }
    stop = true;
    mixer.join();
    EXPECT_EQ(longSound->getStatus(), kAudioStatusPlaying);
}

// stop(0) halts the voice; a later play must start it again, or the source would report
// playing for ever while nothing sounds. A paused sound stays for replay to resume.
TEST_F(AudioSource, PlayAfterAStopOrAFadeOutSoundsAgainAndEnds) {
    addRamp(u"a.wav", 100);
    auto source = wave(u"a.wav");
    source->play(0.0f);
    pump(10);
    source->stop(0.0f);
    source->play(0.0f);
    EXPECT_FLOAT_EQ(pump(1)[0], 1 / 32768.0f) << "after stop(0)";
    pump(99);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);

    source->play(0.0f);
    source->stop(0.5f);
    device->update(0.5f);
    ASSERT_EQ(source->getStatus(), kAudioStatusStopped);
    source->play(0.0f);
    EXPECT_FLOAT_EQ(pump(1)[0], 1 / 32768.0f) << "after a fade-out";
    pump(99);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);

    source->play(0.0f);
    pump(10);
    source->pause();
    source->play(0.0f);
    EXPECT_EQ(pump(1)[0], 0.0f) << "play does not resume a paused sound";
    source->replay();
    EXPECT_FLOAT_EQ(pump(1)[0], 11 / 32768.0f);
}

// The mixer reports a sound's end after it has let go of its state lock. A play that comes in
// between finds the voice empty and queues the sound again; the late end of the finished
// playing must not then mark the new one stopped while it sounds. Here a voice mixed before the
// sound plays it from its own end callback, which runs exactly in that gap.
TEST_F(AudioSource, ALateEndOfTheLastPlayingDoesNotMarkANewPlayStopped) {
    addRamp(u"a.wav", 10);
    using namespace Tavrin::Platform::Audio;
    struct PlayOnEnd : VoiceCallback {
        std::shared_ptr<ITavrinAudioSource> source;
        void OnBufferEnd(void*) override { source->play(0.0f); }
    } cb;
    auto earlier = device->getEngine()->createSourceVoice(WaveFormat::pcm(kRate, 2, 16), &cb);
    auto source = wave(u"a.wav");
    cb.source = source;
    const std::vector<int16_t> silence(20, 0);
    AudioBuffer buffer;
    buffer.audioBytes = static_cast<uint32_t>(silence.size() * 2);
    buffer.audioData = reinterpret_cast<const uint8_t*>(silence.data());
    ASSERT_EQ(earlier->submitSourceBuffer(buffer), VoiceResult::Ok);
    earlier->start();
    source->play(0.0f);
    pump(10);
    ASSERT_EQ(pcmOf(source)->getQueuedBufferCount(), 1u) << "played again";
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    EXPECT_FLOAT_EQ(pump(1)[0], 1 / 32768.0f);
    pump(9);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
    earlier.reset();
}

// The mixer may end a very short sound before play or playNew returns; its end must still be
// the last word, or the source would report playing for ever.
TEST_F(AudioSource, ASoundThatEndsWhilePlayIsStillRunningReportsItsEnd) {
    addRamp(u"tiny.wav", 1);
    auto source = wave(u"tiny.wav");
    auto* pcm = dynamic_cast<XAudio2::XAudio2Source*>(source.get());
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> pumps{0};
    std::thread mixer([&] {
        while (!stop) {
            pump(1);
            ++pumps;
        }
    });
    // Each round waits on the mixer thread; on a crowded machine a round can take tens of
    // milliseconds, so the rounds are bounded by time too and the test ends within its limit.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int stuck = 0;
    for (int i = 0; i < 5000 && stuck == 0 && std::chrono::steady_clock::now() < giveUp; ++i) {
        if (i % 2 == 0) {
            source->play(0.0f);
        } else {
            source->playNew();
        }
        while (pcm->getQueuedBufferCount() != 0) {
            std::this_thread::yield();
        }
        // The pump that emptied the queue has delivered its callbacks once another began.
        const uint64_t seen = pumps.load();
        while (pumps.load() < seen + 2) {
            std::this_thread::yield();
        }
        stuck += source->getStatus() != kAudioStatusStopped ? 1 : 0;
    }
    stop = true;
    mixer.join();
    EXPECT_EQ(stuck, 0);
}

// A sound whose voice refuses it (no whole frame of data, or a voice left inert by the
// engine's shutdown) never plays, so it must not report that it does.
TEST_F(AudioSource, ASoundTheVoiceRefusesDoesNotReportPlaying) {
    archive->add(u"half.wav", Tavrin::Tools::SoundGen::makeWav(std::vector<int16_t>{7}, kRate, 2));
    auto half = wave(u"half.wav");
    ASSERT_FALSE(half->isNull());
    EXPECT_TRUE(half->play(0.0f));
    EXPECT_EQ(half->getStatus(), kAudioStatusStopped) << "less than one frame of data";
    EXPECT_TRUE(half->playNew());
    EXPECT_EQ(half->getStatus(), kAudioStatusStopped);

    addRamp(u"a.wav", 100);
    auto source = wave(u"a.wav");
    device->terminate();
    EXPECT_TRUE(source->play(0.0f));
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "after the engine's shutdown";
    EXPECT_TRUE(source->playNew());
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
}
