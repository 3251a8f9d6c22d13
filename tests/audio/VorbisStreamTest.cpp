/*
 * Checks the Vorbis decoder alone and then the streaming source built on it. The decoder tests
 * read generated Ogg files from a memory archive and cover loop comments, end of stream, refused
 * input, lack of memory and the stream read callback. The stream tests create a source on the
 * fixture's device, pump its output and often compare it with the same file decoded straight
 * through. Several of them pump on a second thread, so that refills on the streaming thread race
 * with play and stop calls from the test.
 */
#include "engine/audio/vorbis/VorbisDecoder.h"
#include "engine/audio/xaudio2/XAudio2SourceVorbis.h"
#include "tests/audio/AudioFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tools/sound-gen/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin::AudioSystem;
using Tavrin::Test::AudioDeviceFixture;
using Tavrin::Test::MemoryArchive;
namespace SoundGen = Tavrin::Tools::SoundGen;

namespace {

constexpr uint32_t kRate = 44100;

// One second of stereo whose pitch rises all the time, so every position sounds different.
std::vector<int16_t> sweep(double seconds) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> samples(frames * 2);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The frequency is 200 Hz at the start, 600 Hz after half a second and 1000 Hz after one.
        // Adding up the phase step by step keeps the wave continuous while the frequency changes.
        phase += 2.0 * 3.14159265358979 * (200.0 + 800.0 * t) / kRate;
        samples[i * 2] = static_cast<int16_t>(std::sin(phase) * 12000);
        samples[i * 2 + 1] = static_cast<int16_t>(std::cos(phase) * 12000);
    }
    return samples;
}

std::vector<uint8_t> ogg(const std::vector<std::string>& comments, double seconds = 1.0) {
    return SoundGen::makeOggVorbis(sweep(seconds), kRate, 2, comments);
}

// The whole file decoded straight through, as 16-bit samples.
std::vector<int16_t> decodeAll(const std::vector<uint8_t>& file) {
    auto archive = std::make_shared<MemoryArchive>();
    archive->add(u"x.ogg", file);
    Vorbis::VorbisDecoder decoder;
    EXPECT_TRUE(decoder.open(u"x.ogg", archive));
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> chunk(65536);
    uint32_t got = 0;
    // A read may fill less than the chunk, so only the first `got` bytes are appended; the loop
    // ends when read refuses at the end of the stream.
    while (decoder.read(chunk.data(), 65536, 0, &got)) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Only the comments matter here, so a tenth of a second of tone is enough. The decoder reports the
// loop start as written, even where it lies beyond the end of so short a file.
double loopStartOf(const std::vector<std::string>& comments) {
    auto archive = std::make_shared<MemoryArchive>();
    archive->add(u"x.ogg",
                 SoundGen::makeOggVorbis(SoundGen::sineTone(440, 0.1, kRate, 1), kRate, 1, comments));
    Vorbis::VorbisDecoder decoder;
    EXPECT_TRUE(decoder.open(u"x.ogg", archive));
    return decoder.getLoopStart();
}

} // namespace

TEST(VorbisDecoder, LoopStartComesFromTheLastExactLoopStartCommentShorterThan256Bytes) {
    struct Case {
        const char* what;
        std::vector<std::string> comments;
        double loopStart;
    };
    // The text before the padding is 14 characters long, and 286 spaces make it 300. Its value
    // would be a valid number, so only the length can cause it to be ignored.
    const std::string padded = "LOOP_START=1.5" + std::string(286, ' '); // 300 bytes
    const std::vector<Case> cases = {
        {"none", {"TITLE=x"}, 0.0},
        {"one", {"LOOP_START=12.5"}, 12.5},
        {"the later of two wins", {"LOOP_START=1.0", "ARTIST=y", "LOOP_START=2.0"}, 2.0},
        {"the key is case-sensitive", {"loop_start=3"}, 0.0},
        {"a comment of 300 bytes is ignored", {padded}, 0.0},
        {"a value that is no number is ignored", {"LOOP_START=1.25", "LOOP_START=abc"}, 1.25},
        {"a key that only starts the same", {"LOOP_START_X=4"}, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(loopStartOf(c.comments), c.loopStart) << c.what;
    }
}

TEST(VorbisDecoder, ReadsInStepsAndRefusesASmallBufferOrAStreamAtItsEnd) {
    auto archive = std::make_shared<MemoryArchive>();
    archive->add(u"x.ogg", ogg({}));
    Vorbis::VorbisDecoder decoder;
    ASSERT_TRUE(decoder.open(u"x.ogg", archive));
    EXPECT_FALSE(decoder.open(u"x.ogg", archive)) << "already open";
    EXPECT_EQ(decoder.getFormat().channels, 2);
    EXPECT_EQ(decoder.getFormat().samplesPerSec, kRate);
    EXPECT_EQ(decoder.getFormat().blockAlign, 4);
    std::vector<uint8_t> buffer(65536);
    uint32_t got = 0;
    // 4095 bytes is one short of 4096, and the decoder refuses it although the stream has plenty
    // left.
    EXPECT_FALSE(decoder.read(buffer.data(), 4095, 0, &got));
    ASSERT_TRUE(decoder.read(buffer.data(), 65536, 0, &got));
    // One second is 176400 bytes, so this first read cannot meet the end of the stream. It may
    // leave at most 4095 bytes of the buffer unfilled.
    EXPECT_GE(got, 61441u);
    EXPECT_LE(got, 65536u);
    while (decoder.read(buffer.data(), 65536, 0, &got)) {
    }
    EXPECT_TRUE(decoder.isEndOfStream());
    // Seeking back has to clear the end-of-stream state, or a looping stream could not go on
    // reading.
    EXPECT_TRUE(decoder.seek(0.5));
    EXPECT_FALSE(decoder.isEndOfStream());
    decoder.close();
    EXPECT_FALSE(archive->isOpen());
}

TEST(VorbisDecoder, AnEntryThatIsNoOggVorbisIsRefusedAndItsReaderClosed) {
    auto archive = std::make_shared<MemoryArchive>();
    // An Ogg page begins with the letters OggS, which a run of equal bytes cannot contain.
    archive->add(u"x.ogg", std::vector<uint8_t>(5000, 0x4F));
    Vorbis::VorbisDecoder decoder;
    EXPECT_FALSE(decoder.open(u"x.ogg", archive));
    EXPECT_FALSE(archive->isOpen());
    EXPECT_FALSE(decoder.open(u"missing.ogg", archive));
}

// Reading a stream's headers and setting its decoder up take memory without checking it: under a
// memory limit an allocation of theirs that failed crashed inside the library. The room each needs
// is asked for first.
std::atomic<int> g_roomsLeft{0};
// fetch_sub returns the value before the subtraction, so a counter set to n lets exactly n
// requests through and refuses all later ones. With 1, the first request gets memory and the
// second gets null.
void* failAfterRoomsLeft(size_t size) {
    return g_roomsLeft.fetch_sub(1) > 0 ? std::malloc(size) : nullptr;
}

TEST(VorbisDecoder, AStreamWithoutRoomToReadOrDecodeItDoesNotPlayAndSaysSo) {
    auto archive = std::make_shared<MemoryArchive>();
    archive->add(u"x.ogg", ogg({}));
    // With 0 the open itself fails. With 1 the open succeeds and the first read finds no room for
    // the decoder: it still returns true, but with no bytes and the stream at its end.
    for (const int succeeding : {0, 1}) { // the headers' room, then the decoder's
        SCOPED_TRACE(succeeding);
        Tavrin::Test::LogCapture log;
        g_roomsLeft = succeeding;
        Vorbis::VorbisDecoder::setRoomAllocator(failAfterRoomsLeft);
        Vorbis::VorbisDecoder decoder;
        const bool opened = decoder.open(u"x.ogg", archive);
        std::vector<uint8_t> buffer(65536);
        // Starts at a value the read cannot leave by accident, so that the 0 expected below proves
        // that the read wrote it.
        uint32_t got = 99;
        const bool read = opened && decoder.read(buffer.data(), 65536, 0, &got);
        const bool sought = opened && decoder.seek(0.0);
        // The allocator is set for the class and not for one decoder, so it is put back as soon as
        // the calls under test are done.
        Vorbis::VorbisDecoder::setRoomAllocator(nullptr);
        EXPECT_EQ(opened, succeeding == 1);
        if (opened) {
            EXPECT_TRUE(read);
            EXPECT_EQ(got, 0u);
            EXPECT_TRUE(decoder.isEndOfStream());
            EXPECT_FALSE(sought);
        }
        decoder.close();
        EXPECT_FALSE(archive->isOpen());
        EXPECT_TRUE(log.contains("sound x.ogg: no memory to decode it; it does not play"));
    }
}

// vorbisfile asks its read callback for data into the buffer it just made, and passes a null one
// where it found no memory for it: that read must take nothing and leave the stream where it was.
TEST(VorbisDecoder, TheStreamReadCallbackReadsNothingWithoutABufferOrWithoutItems) {
    // `items` is the return value expected from the callback, counted in whole items as with
    // fread. Multiplied by the size it also gives the position the stream must have afterwards: 16
    // items of 4 bytes leave it at 64.
    struct Case {
        const char* what;
        bool buffer;
        size_t size;
        size_t count;
        size_t items;
    };
    const Case cases[] = {
        {"no buffer", false, 1, 4096, 0},      {"no buffer, items of 4 bytes", false, 4, 16, 0},
        {"items of no size", true, 0, 16, 0},  {"no items", true, 1, 0, 0},
        {"whole items only", true, 4, 16, 16}, {"up to the stream's end", true, 1, 200, 100},
    };
    const ov_callbacks callbacks = Vorbis::VorbisDecoder::streamCallbacks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(100);
        // No byte is zero, so copied data cannot be mistaken for the zero-filled target.
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(i + 1);
        }
        MemoryArchive stream(bytes);
        ASSERT_TRUE(stream.open(u"x.ogg"));
        // The extra byte keeps the vector from being empty, so that the cases with no size or no
        // items still pass a real pointer and differ from those without a buffer.
        std::vector<uint8_t> into(c.size * c.count + 1);
        EXPECT_EQ(callbacks.read_func(c.buffer ? into.data() : nullptr, c.size, c.count, &stream), c.items);
        uint32_t position = 99;
        ASSERT_TRUE(stream.getPosition(position));
        EXPECT_EQ(position, c.items * c.size);
        EXPECT_TRUE(std::equal(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(c.items * c.size),
                               bytes.begin()));
    }
}

using VorbisStream = AudioDeviceFixture;

TEST_F(VorbisStream, LoopsBackToItsLoopStart) {
    const auto file = ogg({"LOOP_START=0.5"});
    const auto reference = decodeAll(file);
    const size_t total = reference.size() / 2;
    const size_t loopFrame = kRate / 2;
    archive->add(u"BGM/bgm000.ogg", file);
    auto source = device->createAudioSource(u"BGM/bgm000.ogg", archive, kAudioSourceVorbis, 0.0f);
    ASSERT_FALSE(source->isNull());
    EXPECT_EQ(source->getType(), 1u);
    ASSERT_TRUE(source->play(0.0f));
    // A quarter of a second more than the file holds, so the output runs past the end and into the
    // second pass.
    const auto out = pump(static_cast<uint32_t>(total + kRate / 4));
    // Allows 2.5 steps of a 16-bit sample for rounding between the two paths; the rising pitch
    // makes a wrong position stand out over the 2000 frames compared.
    constexpr float tolerance = 2.5f / 32768.0f;
    for (size_t f : {size_t{0}, size_t{1000}, total - 2, total - 1}) {
        EXPECT_NEAR(out[f * 2], reference[f * 2] / 32768.0f, tolerance) << f;
    }
    // Output frame total + k must match file frame 22050 + k from k = 0 on, so a gap, a repeated
    // frame or a dropped one at the seam fails at once.
    for (size_t k = 0; k < 2000; ++k) {
        ASSERT_NEAR(out[(total + k) * 2], reference[(loopFrame + k) * 2] / 32768.0f, tolerance) << k;
        ASSERT_NEAR(out[(total + k) * 2 + 1], reference[(loopFrame + k) * 2 + 1] / 32768.0f, tolerance) << k;
    }
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
}

TEST_F(VorbisStream, TheStreamingThreadRefillsAsBuffersEnd) {
    const auto file = ogg({"LOOP_START=0.25"}, 2.0);
    archive->add(u"m.ogg", file);
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    auto stream = std::dynamic_pointer_cast<XAudio2::XAudio2SourceVorbis>(source);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(source->play(0.0f));
    // Nothing has been pumped yet: play itself fills the queue before it returns.
    EXPECT_EQ(stream->getQueuedBufferCount(), 14u);
    // Twenty seconds, four times what play queued: only refills on the streaming thread,
    // woken by the ends of buffers, keep it going.
    for (int i = 0; i < 20 * 10; ++i) {
        const auto out = pump(kRate / 10);
        bool sound = false;
        for (size_t f = 0; f < out.size() && !sound; ++f) {
            sound = out[f] != 0.0f;
        }
        ASSERT_TRUE(sound) << "pump " << i;
        // Pumping runs faster than real time and could outrun the decoding, so each round gives
        // the streaming thread up to about two seconds to bring the queue back to 12 buffers.
        for (int wait = 0; wait < 2000 && stream->getQueuedBufferCount() < 12; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
}

TEST_F(VorbisStream, StartsAtTheStartTimeAndPlayNewDoesNotRewind) {
    const auto file = ogg({});
    const auto reference = decodeAll(file);
    archive->add(u"m.ogg", file);
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.25f);
    // On a source that has not played yet, playNew begins at the start time given at creation:
    // 0.25 s is frame 11025.
    ASSERT_TRUE(source->playNew());
    const size_t start = kRate / 4;
    const auto out = pump(100);
    EXPECT_NEAR(out[0], reference[start * 2] / 32768.0f, 2.5f / 32768.0f);
    source->pause();
    EXPECT_EQ(source->getStatus(), kAudioStatusPaused);
    source->playNew();
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    // The 100 frames heard before the pause stay consumed, so the next one is 11125; a rewind
    // would give 11025 again.
    EXPECT_NEAR(pump(1)[0], reference[(start + 100) * 2] / 32768.0f, 2.5f / 32768.0f);
}

TEST_F(VorbisStream, StopAtOnceReturnsWithoutWaitingAndCannotBePlayedAgain) {
    archive->add(u"m.ogg", ogg({"LOOP_START=0.5"}));
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    ASSERT_TRUE(source->play(0.0f));
    pump(1000);
    {
        // The bounded wait for the stop acknowledgement sleeps on the process clock.
        Tavrin::Test::ScopedFakeClock clock;
        EXPECT_TRUE(source->stop(0.0f));
        EXPECT_LE(clock->milliseconds(), 10u);
    }
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
    EXPECT_FALSE(archive->isOpen()) << "the stream's reader is closed";
    EXPECT_EQ(pump(10)[0], 0.0f);
    EXPECT_FALSE(source->play(0.0f));
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
}

// stop(0) closes the stream for good: replay has nothing to resume and must not report playing.
TEST_F(VorbisStream, ReplayAfterStopAtOnceStaysStopped) {
    archive->add(u"m.ogg", ogg({}));
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    ASSERT_TRUE(source->play(0.0f));
    pump(1000);
    ASSERT_TRUE(source->stop(0.0f));
    source->replay();
    pump(1000);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
    // Pausing a stopped stream must not give replay something to resume.
    source->pause();
    source->replay();
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped) << "paused after the stop";
}

TEST_F(VorbisStream, AStreamWhoseLoopPointCannotBeReachedStopsItself) {
    archive->add(u"m.ogg", ogg({"LOOP_START=30"}, 0.2));
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    ASSERT_FALSE(source->isNull());
    // Filling the queue ahead already reaches the end of the 0.2 seconds, and there is no second
    // 30 to loop to, so play itself reports the failure.
    EXPECT_FALSE(source->play(0.0f));
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
}

// Read errors end the stream; the refill that then fails stops it. The stop must not be made
// while the pass lock is held: here the game thread keeps playing (its own refill passes
// fail too) while the streaming thread stops the stream, and neither may wait for the other.
TEST_F(VorbisStream, FailedRefillStopsTheStreamWithoutDeadlockingAgainstPlay) {
    archive->add(u"m.ogg", ogg({"LOOP_START=0.1"}, 1.0));
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    ASSERT_TRUE(source->play(0.0f));
    // Set only after play has succeeded, so the queue is full and the failure first shows when a
    // refill has to read.
    archive->failReadsPast(0);
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        while (!done) {
            pump(4096);
        }
    });
    bool played = true;
    // Polls until play reports failure, pausing 100 microseconds between calls, which gives the
    // stream at least a second to drain and stop. Without the mixer thread no buffer would end and
    // the streaming thread would not be woken to refill.
    for (int i = 0; i < 10000 && played; ++i) {
        played = source->play(0.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    done = true;
    mixer.join();
    EXPECT_FALSE(played);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);
}

TEST_F(VorbisStream, FadesAndStopAllWorkOnStreams) {
    archive->add(u"m.ogg", ogg({}));
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    source->play(0.0f);
    // With a fade time stop returns false, because the stream goes on playing until updates have
    // used up the 0.2 seconds. The first 0.1 leaves it playing, the second completes the stop.
    EXPECT_FALSE(source->stop(0.2f));
    device->update(0.1f);
    EXPECT_EQ(source->getStatus(), kAudioStatusPlaying);
    device->update(0.1f);
    EXPECT_EQ(source->getStatus(), kAudioStatusStopped);

    // The same archive can be opened again because the stopped stream has closed its reader.
    auto other = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    other->play(0.0f);
    device->stopAll();
    EXPECT_EQ(other->getStatus(), kAudioStatusStopped);
}

TEST_F(VorbisStream, NoOggVorbisGivesANullStreamSource) {
    archive->add(u"m.ogg", std::vector<uint8_t>(1000, 7));
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    // A failed open still yields an object to call, one that says it is null and keeps the stream
    // type; the caller gets no null pointer.
    EXPECT_TRUE(source->isNull());
    EXPECT_EQ(source->getType(), 1u);
    EXPECT_FALSE(archive->isOpen());
}

TEST_F(VorbisStream, AStreamOutlivesTheDevice) {
    archive->add(u"m.ogg", ogg({}));
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    source->play(0.0f);
    // The source is kept while the device is terminated and released, then updated and destroyed.
    // There is nothing to compare: the test passes when these calls return.
    device->terminate();
    device.reset();
    source->update(0.1f);
    source.reset();
}

// stop(0) ends the streaming thread; a refill pass running at that moment ends with the slot
// it is decoding instead of queuing the whole stream ahead again for a voice that was just
// flushed, which would keep stop(0) waiting for all of that decoding.
TEST_F(VorbisStream, StopDuringARefillEndsThePassInsteadOfRefillingEverything) {
    archive->add(u"m.ogg", ogg({"LOOP_START=0.1"}, 2.0));
    uint32_t mostLeft = 0;
    for (int round = 0; round < 20; ++round) {
        auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
        auto stream = std::dynamic_pointer_cast<XAudio2::XAudio2SourceVorbis>(source);
        ASSERT_TRUE(stream);
        ASSERT_TRUE(source->play(0.0f));
        std::atomic<bool> done{false};
        std::thread mixer([&] {
            while (!done) {
                pump(8192);
            }
        });
        // Waits between 2 and 6 ms depending on the round, so that the stop falls at different
        // points of a refill pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + round % 5));
        EXPECT_TRUE(source->stop(0.0f));
        mostLeft = std::max(mostLeft, stream->getQueuedBufferCount());
        done = true;
        mixer.join();
    }
    // One buffer is tolerated: the slot that was being decoded when the stop came may still be
    // queued.
    EXPECT_LE(mostLeft, 1u) << "buffers queued after stop(0) returned";
}

// play on a stream that already plays runs another refill pass; with 14 slots queued the
// pass has nothing to do. Filling more would reuse slots the voice has not played yet and
// overwrite the music about to be heard.
TEST_F(VorbisStream, PlayWhilePlayingNeverOverwritesQueuedSlots) {
    const auto file = ogg({}, 2.0);
    const auto reference = decodeAll(file);
    archive->add(u"m.ogg", file);
    auto source = device->createAudioSource(u"m.ogg", archive, kAudioSourceVorbis, 0.0f);
    auto stream = std::dynamic_pointer_cast<XAudio2::XAudio2SourceVorbis>(source);
    ASSERT_TRUE(stream);
    // Eight calls in a row without any pumping, so no slot becomes free and each further pass
    // meets a full queue.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(source->play(0.0f));
        ASSERT_TRUE(source->playNew());
    }
    EXPECT_LE(stream->getQueuedBufferCount(), XAudio2::XAudio2SourceVorbis::kQueuedTarget);
    const auto out = pump(2000);
    // Looks at every 97th frame, 21 in all, from the start of the output, where slots reused too
    // early would be heard as later music with a different pitch.
    for (size_t f = 0; f < 2000; f += 97) {
        ASSERT_NEAR(out[f * 2], reference[f * 2] / 32768.0f, 2.5f / 32768.0f) << f;
    }
}
