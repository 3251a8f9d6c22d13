/*
 * Exercises the audio devices, the sources they create and the bank of waves behind those sources.
 * Most cases run on a shared fixture: they put a WAV in an in-memory archive, create and play a
 * source, then pump a chosen number of frames out of a virtual output, so positions and ends can
 * be checked to the exact sample without waiting on a clock. The remaining cases check header
 * parsing, the silent device and the choice between devices. The two closing cases run a second
 * thread, so that sources are created or destroyed while the game thread works on the same device.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/xaudio2/WaveFile.h"
#include "engine/system/PreparedSet.h"
#include "tests/audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Tavrin::AudioSystem;
using Tavrin::Test::AudioDeviceFixture;
namespace SoundGen = Tavrin::Tools::SoundGen;

namespace {

// Writes the value in host byte order, which matches the little-endian fields of a WAV header on a
// little-endian machine. The caller must keep offset + 4 within the vector.
void patch32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

} // namespace

using AudioDevice = AudioDeviceFixture;

TEST_F(AudioDevice, WavePlaysToItsEndAndReportsStatus0) {
    addRamp(u"SE/a.wav", 1000);
    auto source = wave(u"SE/a.wav");
    ASSERT_FALSE(source->isNull());
    EXPECT_EQ(source->getType(), 0u);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
    EXPECT_TRUE(source->play(0.0f));
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    // One of the 1000 frames is left unplayed, so that the status can be seen just before the end.
    // The output is interleaved stereo: frame 998 starts at index 1996 and its left sample is 999.
    const auto out = pump(999);
    EXPECT_FLOAT_EQ(out[0], 1 / 32768.0f);
    EXPECT_FLOAT_EQ(out[1], -1 / 32768.0f);
    EXPECT_FLOAT_EQ(out[998 * 2], 999 / 32768.0f);
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    pump(1);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "the end is reported without any call";
}

TEST_F(AudioDevice, MalformedWavesGiveNullSourcesOfTheRequestedKind) {
    // The cases up to the 24-bit one start from this valid file and damage one thing, so a null
    // source can be put down to that defect. The 200 samples take 400 bytes after a 44-byte
    // header.
    const auto good = SoundGen::makeWav(std::vector<int16_t>(200, 5), kRate, 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Offset 16 holds the length of the fmt chunk, 16 for plain PCM. Just the length changes; the
    // bytes behind it stay where they were.
    auto withFmt18 = good;
    patch32(withFmt18, 16, 18);
    cases.push_back({"fmt chunk of 18 bytes", withFmt18});
    auto notRiff = good;
    notRiff[0] = 'X';
    cases.push_back({"no RIFF", notRiff});
    auto notWave = good;
    notWave[8] = 'X';
    cases.push_back({"no WAVE", notWave});
    auto junkFirst = good;
    std::memcpy(junkFirst.data() + 12, "JUNK", 4);
    cases.push_back({"another chunk before fmt", junkFirst});
    auto floatData = good;
    // Byte 20 begins the format tag, where 1 means PCM and 3 means IEEE float.
    floatData[20] = 3;
    cases.push_back({"float samples", floatData});
    auto tooLong = good;
    patch32(tooLong, 40, 0x7FFFFFF0u);
    cases.push_back({"data size beyond the entry", tooLong});
    cases.push_back({"header only half there", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
    // The size field is zeroed along with the cut, so header and entry agree and the refusal comes
    // from the lack of samples, not from a size mismatch.
    auto noData = good;
    noData.resize(44);
    patch32(noData, 40, 0);
    cases.push_back({"no samples", noData});
    auto bits24 = SoundGen::makeWav(std::vector<uint8_t>(60, 1), kRate, 2, 24);
    cases.push_back({"24-bit samples the voices cannot play", bits24});

    for (auto& c : cases) {
        // The name is reused for each case, so nothing of one case may linger under it when the
        // next begins.
        archive->add(u"bad.wav", c.bytes);
        auto source = wave(u"bad.wav");
        EXPECT_TRUE(source->isNull()) << c.what;
        EXPECT_EQ(source->getType(), 0u) << c.what;
        EXPECT_EQ(source->getStatus(), 0) << c.what;
        EXPECT_FALSE(archive->isOpen()) << c.what << ": the reader is closed again";
        EXPECT_FALSE(device->isCached(u"bad.wav")) << c.what;
    }
    auto missing = device->createAudioSource(u"none.wav", archive, kAudioSourceVorbis, 0.0f);
    EXPECT_TRUE(missing->isNull());
    EXPECT_EQ(missing->getType(), 1u);
    EXPECT_EQ(device->createAudioSource(u"none.wav", archive, 7, 0.0f)->getType(), 7u);
}

TEST(WaveHeader, DataSizeIsCheckedAgainstTheEntryBeforeAnythingIsAllocated) {
    const auto bytes = SoundGen::makeWav(std::vector<int16_t>(10, 0), 44100, 1);
    Tavrin::Platform::Audio::WaveFormat format;
    uint32_t size = 0;
    EXPECT_TRUE(XAudio2::parseWaveHeader(bytes, static_cast<uint32_t>(bytes.size()), format, size));
    // Ten 16-bit samples make 20 data bytes, and the 44-byte header brings the entry to 64. Told
    // that the entry is 63 bytes long, the parser has room for 19 data bytes and must refuse the
    // same header.
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_FALSE(XAudio2::parseWaveHeader(bytes, static_cast<uint32_t>(bytes.size()) - 1, format, size));
}

TEST_F(AudioDevice, TheSameNameIsReadEachTimeButBankedOnce) {
    addRamp(u"SE/SystemSE/se000.wav", 100);
    auto first = wave(u"SE/SystemSE/se000.wav");
    auto second = wave(u"SE/SystemSE/se000.wav");
    // The second creation opened the entry again although the name was already banked: being
    // cached does not spare the read.
    EXPECT_EQ(archive->openCount(u"SE/SystemSE/se000.wav"), 2);
    EXPECT_TRUE(device->isCached(u"SE/SystemSE/se000.wav"));

    device->uncache(u"SE/SystemSE/se000.wav");
    EXPECT_TRUE(device->isCached(u"SE/SystemSE/se000.wav")) << "the first source still uses the banked wave";
    second.reset();
    // With the second source gone, the first alone is enough to keep the wave through a clean-up.
    // It leaves the bank at the first clean-up after its last source has died.
    device->cleanUpCache();
    EXPECT_TRUE(device->isCached(u"SE/SystemSE/se000.wav"));
    first.reset();
    device->cleanUpCache();
    EXPECT_FALSE(device->isCached(u"SE/SystemSE/se000.wav"));

    auto third = wave(u"SE/SystemSE/se000.wav");
    // Unlike uncache and cleanUpCache, clearCache lets go of a wave that a source still uses.
    device->clearCache();
    EXPECT_FALSE(device->isCached(u"SE/SystemSE/se000.wav"));
    third->play(0.0f);
    pump(100);
    EXPECT_EQ(third->getStatus(), 0) << "a source keeps its own wave after the bank let go";
}

// A wave read ahead (the start-up's) makes the source its entry would make without the entry
// being read, and the bank keeps it; bytes that are no playable wave give the null source its
// entry would give. What the set does not hold is read as ever.
TEST_F(AudioDevice, AWaveReadAheadSoundsAsItsEntryWouldWithoutReadingIt) {
    addRamp(u"SE/a.wav", 1000);
    std::vector<uint8_t> cut = archive->entries[u"SE/a.wav"];
    // The data chunk still claims 4000 bytes while 3998 remain, so this entry fails the same size
    // check as the oversized data in the malformed cases.
    cut.resize(cut.size() - 2);
    archive->add(u"SE/cut.wav", cut);
    auto waves = std::make_shared<TvPreparedEntries>();
    for (const char16_t* name : {u"SE/a.wav", u"SE/cut.wav"}) {
        waves->expect(name);
        waves->provide(name, std::make_shared<std::vector<uint8_t>>(archive->entries[name]));
    }
    // The names are announced, filled and the set finished before the device receives it, so the
    // creations below meet a completed set.
    waves->finish();
    device->setPreparedWaves(waves);

    auto source = wave(u"SE/a.wav");
    ASSERT_FALSE(source->isNull());
    EXPECT_EQ(archive->openCount(u"SE/a.wav"), 0);
    EXPECT_TRUE(device->isCached(u"SE/a.wav"));
    auto cutSource = wave(u"SE/cut.wav");
    EXPECT_TRUE(cutSource->isNull());
    EXPECT_EQ(cutSource->getType(), 0u);
    EXPECT_FALSE(device->isCached(u"SE/cut.wav"));

    waves.reset(); // the source keeps the bytes it plays
    EXPECT_TRUE(source->play(0.0f));
    const auto out = pump(1000);
    EXPECT_FLOAT_EQ(out[0], 1 / 32768.0f);
    EXPECT_FLOAT_EQ(out[1], -1 / 32768.0f);
    EXPECT_FLOAT_EQ(out[999 * 2], 1000 / 32768.0f);

    EXPECT_FALSE(wave(u"SE/a.wav")->isNull());
    EXPECT_EQ(archive->openCount(u"SE/a.wav"), 1) << "handed over once; then read from the entry";
}

TEST_F(AudioDevice, MuteTwiceThenUnmuteOnceRestoresTheVolume) {
    device->setMasterVolume(0.8f);
    device->setMute(true);
    EXPECT_TRUE(device->isMute());
    EXPECT_FLOAT_EQ(device->getMasterVolume(), 0.0f);
    // By now the reported volume is already 0. Were the second mute to save that as the volume to
    // restore, the single unmute would leave the device silent.
    device->setMute(true);
    device->setMute(false);
    EXPECT_FALSE(device->isMute());
    EXPECT_FLOAT_EQ(device->getMasterVolume(), 0.8f);
}

TEST_F(AudioDevice, VolumeSetWhileMutedStaysSilentUntilUnmuted) {
    addRamp(u"a.wav", 4000);
    auto source = wave(u"a.wav");
    source->play(0.0f);
    device->setMute(true);
    // A volume set during a mute is remembered for the unmute and not applied at once; the getter
    // keeps reporting 0 meanwhile.
    device->setMasterVolume(0.5f);
    EXPECT_TRUE(device->isMute());
    EXPECT_FLOAT_EQ(device->getMasterVolume(), 0.0f);
    const auto silent = pump(100);
    EXPECT_EQ(silent[0], 0.0f);
    EXPECT_EQ(silent[199], 0.0f);
    device->setMute(false);
    EXPECT_FLOAT_EQ(device->getMasterVolume(), 0.5f);
    // Muting does not hold the position. The 100 silent frames were consumed, so the next one is
    // frame 100, whose left sample is 101, halved by the volume.
    const auto out = pump(1);
    EXPECT_FLOAT_EQ(out[0], 101 * 0.5f / 32768.0f);
}

TEST_F(AudioDevice, StopAllStopsEveryLiveSource) {
    addRamp(u"a.wav", 10000);
    auto a = wave(u"a.wav");
    auto b = wave(u"a.wav");
    a->play(0.0f);
    b->play(0.0f);
    device->stopAll();
    EXPECT_EQ(a->getStatus(), 0);
    EXPECT_EQ(b->getStatus(), 0);
    // The pump shows that neither voice still reaches the mix, which the two statuses alone would
    // not prove.
    EXPECT_EQ(pump(10)[0], 0.0f);
}

TEST_F(AudioDevice, SourcesOutliveTheDeviceAndItsEngine) {
    addRamp(u"a.wav", 10000);
    auto source = wave(u"a.wav");
    source->play(0.0f);
    // The source is used first with the engine shut down and then with the device object gone, and
    // its calls must work in both states. Since play still returns true here, its result does not
    // tell whether anything sounds.
    device->terminate();
    EXPECT_EQ(source->getStatus(), 0) << "the queued sound's end was reported at shutdown";
    EXPECT_FLOAT_EQ(device->getMasterVolume(), 0.0f);
    EXPECT_TRUE(device->createAudioSource(u"a.wav", archive, kAudioSourceWave, 0.0f)->isNull());
    device.reset();
    EXPECT_TRUE(source->play(0.0f));
    source->update(0.1f);
    EXPECT_TRUE(source->stop(0.0f));
    source.reset();
}

TEST(NullAudioDevice, IsSilentMutedAndMakesNullSources) {
    TvNullAudioDevice device;
    EXPECT_TRUE(device.initialize());
    // The setters can be called but change nothing that is read back: the volume stays 0, the
    // device stays muted, and further down a loop count of 3 reads as 0. Likewise play returns
    // true while the status stays stopped.
    device.setMasterVolume(0.7f);
    device.setMute(false);
    EXPECT_TRUE(device.isMute());
    EXPECT_EQ(device.getMasterVolume(), 0.0f);
    auto source = device.createAudioSource(u"a.wav", nullptr, 1, 0.0f);
    EXPECT_TRUE(source->isNull());
    EXPECT_EQ(source->getType(), 1u);
    EXPECT_TRUE(source->play(1.0f));
    EXPECT_EQ(source->getStatus(), 0);
    EXPECT_TRUE(source->setLoopCount(3));
    EXPECT_EQ(source->getLoopCount(), 0u);
}

TEST(AudioSystem, FallsBackToTheNullDeviceWithoutOutputAndUsesTheOutputWhenThereIsOne) {
    {
        TvAudioSystem system; // nothing installed: no output device
        EXPECT_EQ(system.initialize(), 0);
        ASSERT_TRUE(system.getDevice());
        EXPECT_TRUE(system.getDevice()->isMute());
        EXPECT_TRUE(std::dynamic_pointer_cast<TvNullAudioDevice>(system.getDevice()));
        system.terminate();
        EXPECT_FALSE(system.getDevice());
    }
    // Declared before the system, so that an output exists when initialize looks for one and is
    // still there when the system is destroyed.
    Tavrin::Test::ScopedVirtualOutput virt(44100, 2);
    TvAudioSystem system;
    // Given before initialize, when there is no device yet to set a volume on.
    system.setStartupMasterVolume(0.5f);
    EXPECT_EQ(system.initialize(), 0);
    auto device = system.getDevice();
    ASSERT_TRUE(std::dynamic_pointer_cast<XAudio2::XAudio2Device>(device));
    EXPECT_FALSE(device->isMute());
    EXPECT_FLOAT_EQ(device->getMasterVolume(), 0.5f);
    EXPECT_TRUE(virt.output->isOpen());
    auto engine = std::dynamic_pointer_cast<XAudio2::XAudio2Device>(device)->getEngine();
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->createSourceVoice(Tavrin::Platform::Audio::WaveFormat::pcm(22050, 1, 16), nullptr))
        << "movie sound gets voices of its own from the device's engine";
    system.terminate();
    // The local pointer keeps the device object alive past terminate, so the test can see that it
    // has let go of its engine.
    EXPECT_FALSE(std::dynamic_pointer_cast<XAudio2::XAudio2Device>(device)->getEngine());
    EXPECT_FALSE(virt.output->isOpen());
}

// Loader threads make sources (their scripts do) while the game thread tidies the bank.
TEST_F(AudioDevice, BankStaysConsistentWhileALoaderThreadCreatesSources) {
    addRamp(u"a.wav", 100);
    // Each thread reads from an archive of its own, which leaves the device and its bank as the
    // state they share.
    auto loaderArchive = std::make_shared<Tavrin::Test::MemoryArchive>();
    std::vector<int16_t> samples(200, 3);
    loaderArchive->add(u"b.wav", SoundGen::makeWav(samples, kRate, 2));
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            auto source = device->createAudioSource(u"b.wav", loaderArchive, kAudioSourceWave, 0.0f);
            EXPECT_FALSE(source->isNull());
        }
        done = true;
    });
    while (!done) {
        auto source = wave(u"a.wav");
        // The answer is discarded because the loader may change it at any moment; the call is here
        // to read the bank while the other thread adds to it.
        device->isCached(u"b.wav");
        device->cleanUpCache();
        device->uncache(u"a.wav");
    }
    loader.join();
    // After the join no source of b.wav is left, so this clean-up must remove its wave. Checked
    // earlier, the result would depend on timing.
    device->cleanUpCache();
    EXPECT_FALSE(device->isCached(u"b.wav"));
}

// A loader thread drops sounds whose fades the game thread's update is moving: the sound must
// leave the device's list before its voice stops and goes, or the update reaches a half-gone
// source (AddressSanitizer saw the freed voice).
TEST_F(AudioDevice, PcmSourceLeavesTheDeviceListBeforeItsVoiceStops) {
    std::vector<int16_t> samples(20000, 3);
    archive->add(u"b.wav", SoundGen::makeWav(samples, kRate, 2));
    std::mutex lock;
    std::vector<std::shared_ptr<ITavrinAudioSource>> handedOver;
    std::atomic<int> dropped{0};
    std::atomic<bool> done{false};
    std::thread loader([&] {
        while (!done) {
            std::shared_ptr<ITavrinAudioSource> source;
            {
                std::lock_guard guard(lock);
                if (!handedOver.empty()) {
                    // Moved out under the lock but released after it, so that the destructor can
                    // overlap with the update instead of waiting its turn behind the handover.
                    source = std::move(handedOver.back());
                    handedOver.pop_back();
                }
            }
            if (source) {
                source.reset(); // the source dies here, on the loader thread
                // Counted after the reset, so a source is included once its destructor has
                // returned.
                ++dropped;
            }
        }
    });
    constexpr int kBatch = 20;
    for (int round = 1; round <= 30; ++round) {
        std::vector<std::shared_ptr<ITavrinAudioSource>> batch;
        for (int i = 0; i < kBatch; ++i) {
            batch.push_back(wave(u"b.wav"));
            batch.back()->play(10.0f); // a long fade-in: every update touches the voice
        }
        {
            std::lock_guard guard(lock);
            // The list is empty at this point, since the previous round waited for its whole batch
            // to be dropped. After the move the game thread holds no reference, so the loader's
            // reset is what destroys a source.
            handedOver = std::move(batch);
        }
        // The count runs on across rounds: round 3 updates until 60 sources are gone. The tiny
        // step keeps the 10-second fades far from their end, so the updates still have volumes to
        // move.
        while (dropped < round * kBatch) {
            device->update(0.001f);
        }
    }
    // Set after the last batch has been dropped, so the loader leaves no source behind in the
    // list.
    done = true;
    loader.join();
}
