#include "engine/movie/TheoraDecoder.h"
#include "engine/movie/AudioRing.h"
#include "engine/movie/MovieClock.h"
#include "engine/movie/YuvConverter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryArchive.h"
#include "tools/movie-gen/MovieWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <future>
#include <limits>
#include <thread>
#include <vector>

using namespace Theora;
using Tavrin::Test::MemoryArchive;
using Tavrin::Tools::MovieDescription;

namespace {

std::shared_ptr<MemoryArchive> movieReader(const MovieDescription& description) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Tavrin::Tools::writeMovie(description, bytes, &error)) << error;
    return std::make_shared<MemoryArchive>(std::move(bytes));
}

MovieDescription solid(uint32_t colour, int frames, bool audio) {
    MovieDescription description;
    description.width = 32;
    description.height = 16;
    description.fps = 30;
    description.frames = frames;
    description.pixel = [colour](int, int, int) { return colour; };
    description.audio = audio;
    description.sample = [](int channel, int64_t frame) {
        return static_cast<float>(0.5 * std::sin(frame * (channel + 1) * 0.05));
    };
    return description;
}

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    for (int i = 0; i < ms / 5; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

uint8_t channel(uint32_t argb, int shift) {
    return static_cast<uint8_t>((argb >> shift) & 0xFF);
}

} // namespace

TEST(MovieColour, KnownColoursThroughTheIntegerTables) {
    struct Case {
        uint8_t y, u, v;
        uint32_t argb;
    };
    const Case cases[] = {
        {16, 128, 128, 0xFF000000},  // studio black
        {235, 128, 128, 0xFFFFFFFF}, // studio white
        {81, 90, 240, 0xFFFF0000},   // red
        {145, 54, 34, 0xFF00FF00},   // green
        {41, 240, 110, 0xFF0000FF},  // blue
    };
    for (const auto& c : cases) {
        const uint32_t got = YuvConverter::toArgb(c.y, c.u, c.v);
        for (int shift : {24, 16, 8, 0}) {
            EXPECT_NEAR(channel(got, shift), channel(c.argb, shift), 2)
                << "Y" << int(c.y) << " U" << int(c.u) << " V" << int(c.v) << " shift " << shift;
        }
    }
}

TEST(MovieColour, IntegerTablesGiveTheirExactValuesAndClampAtTheEnds) {
    struct Case {
        uint8_t y, u, v;
        uint32_t argb;
    };
    const Case cases[] = {
        {235, 128, 128, 0xFFFEFEFE}, // the tables' truncation leaves studio white at 254
        {81, 90, 240, 0xFFFE0000},   // red
        {0, 0, 0, 0xFF008700},       // red and blue clamp at 0
        {255, 255, 255, 0xFFFF7DFF}, // red and blue clamp at 255
        {100, 20, 200, 0xFFD45000},  // a mixed colour
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YuvConverter::toArgb(c.y, c.u, c.v), c.argb)
            << "Y" << int(c.y) << " U" << int(c.u) << " V" << int(c.v);
    }
}

// A picture converted whole gives each pixel the colour of its own Y and its pair's U and V,
// from any corner of the planes and at any width (the fast rows and the ones left over).
TEST(MovieColour, PictureConversionGivesEveryPixelItsTablesColour) {
    constexpr int kWidth = 75, kHeight = 9, kStride = 80;
    std::vector<uint8_t> y(kStride * kHeight), u(kStride * kHeight), v(kStride * kHeight);
    uint32_t seed = 12345;
    for (std::vector<uint8_t>* plane : {&y, &u, &v}) {
        for (uint8_t& value : *plane) {
            seed = seed * 1664525u + 1013904223u;
            value = static_cast<uint8_t>(seed >> 24);
        }
    }
    for (const int picX : {0, 1, 2}) {
        for (const int picY : {0, 1}) {
            for (const int width : {kWidth - 3, 8, 7}) {
                const int height = kHeight - picY;
                std::vector<uint32_t> out(static_cast<size_t>(width * height));
                YuvConverter::convert420({y.data(), kStride}, {u.data(), kStride}, {v.data(), kStride}, picX,
                                         picY, width, height, out.data());
                for (int row = 0; row < height; ++row) {
                    for (int col = 0; col < width; ++col) {
                        const int sy = picY + row, sx = picX + col;
                        const uint32_t expected =
                            YuvConverter::toArgb(y[static_cast<size_t>(sy * kStride + sx)],
                                                 u[static_cast<size_t>((sy >> 1) * kStride + (sx >> 1))],
                                                 v[static_cast<size_t>((sy >> 1) * kStride + (sx >> 1))]);
                        ASSERT_EQ(out[static_cast<size_t>(row * width + col)], expected)
                            << "corner " << picX << ", " << picY << ", width " << width << ", pixel " << col
                            << ", " << row;
                    }
                }
            }
        }
    }
}

// Damaged sound data decodes to NaN, infinities or huge values; those are clamped before they
// become integers.
TEST(MovieSound, FloatToPcmTableWithDamagedSamplesClampedFirst) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, int16_t> cases[] = {
        {1.2f, 32767},  {-1.0f, -32767},  {0.99999f, 32766}, {-1.5f, -32768}, {0.0f, 0}, {-0.00001f, 0},
        {1e30f, 32767}, {-1e30f, -32768}, {inf, 32767},      {-inf, -32768},  {nan, 0},  {-nan, 0}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(toPcm16(in), out) << in;
    }
}

TEST(MovieTiming, LateFrameRule) {
    // due 0.1 s ago, 0.3 s since the last shown picture: shown; 0.1 s since: skipped
    EXPECT_TRUE(TheoraDecoder::shouldShowFrame(1.0, 1.1, true, 300));
    EXPECT_FALSE(TheoraDecoder::shouldShowFrame(1.0, 1.1, true, 100));
    EXPECT_TRUE(TheoraDecoder::shouldShowFrame(1.2, 1.1, true, 10)); // not due yet
    EXPECT_TRUE(TheoraDecoder::shouldShowFrame(0.0, 5.0, false, 0)); // nothing shown so far
}

TEST(TheoraDecoder, VideoOnlyMovieEndsByItselfWithItsPicture) {
    Tavrin::Test::ScopedFakeClock clock(1000);
    TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(u"Movie/red.ogv", movieReader(solid(0xFF0000, 12, false))));
    EXPECT_TRUE(decoder.hasVideo());
    EXPECT_FALSE(decoder.hasAudio());
    EXPECT_EQ(decoder.getFrameWidth(), 32);
    EXPECT_EQ(decoder.getFrameHeight(), 16);
    ASSERT_TRUE(decoder.play());
    ASSERT_TRUE(waitFor([&] { return !decoder.isPlaying(); }));
    std::vector<uint32_t> pixels;
    uint64_t serial = 0;
    ASSERT_TRUE(decoder.copyFrame(pixels, serial));
    ASSERT_EQ(pixels.size(), 32u * 16u);
    EXPECT_NEAR(channel(pixels[100], 16), 255, 8);
    EXPECT_NEAR(channel(pixels[100], 8), 0, 8);
    EXPECT_FALSE(decoder.copyFrame(pixels, serial)); // nothing newer
}

TEST(TheoraDecoder, StereoSoundFillsRingBuffersOf2048FramesAndEnds) {
    TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(u"m.ogv", movieReader(solid(0x00FF00, 15, true))));
    ASSERT_TRUE(decoder.hasAudio());
    EXPECT_EQ(decoder.getChannels(), 2);
    EXPECT_EQ(decoder.getSampleRate(), 44100);
    ASSERT_TRUE(decoder.play());
    Tavrin::Platform::Event feederStop(Tavrin::Platform::Event::Reset::Manual);
    std::vector<int16_t> samples;
    size_t total = 0;
    int full = 0;
    TheoraDecoder::AudioTake take;
    while ((take = decoder.takeAudio(samples, feederStop)) == TheoraDecoder::AudioTake::Taken) {
        total += samples.size();
        if (samples.size() == 4096) {
            ++full;
        }
    }
    EXPECT_EQ(take, TheoraDecoder::AudioTake::End);
    EXPECT_GE(full, 3);
    EXPECT_NEAR(static_cast<double>(total) / 2, 0.5 * 44100, 2048); // half a second of stereo
    EXPECT_TRUE(waitFor([&] { return !decoder.isPlaying(); }));
    // After the end the feeder's side does not spin: it is told the movie stopped.
    EXPECT_EQ(decoder.takeAudio(samples, feederStop), TheoraDecoder::AudioTake::Stopped);
    // The sound decoder never had to grow its memory on the sound thread.
    EXPECT_TRUE(decoder.isSoundDecodedInItsStore());
}

// The sound decoder grew its memory on the sound thread with allocations it does not check: under
// a memory limit the thread crashed. Its memory is now made at open, where a failure is told. Its
// set-up and its reading of the comment and setup headers do not check their own allocations
// either: the memory each needs is asked for first.
std::atomic<int> g_soundAllocationsLeft{0};
void* failAfterSoundAllocationsLeft(size_t size) {
    return g_soundAllocationsLeft.fetch_sub(1) > 0 ? std::malloc(size) : nullptr;
}

TEST(TheoraDecoder, AMovieWithoutMemoryForItsSoundPlaysWithoutItAndSaysSo) {
    // The comment header's room, the setup header's, the set-up's, then the sound's store.
    for (const int succeeding : {0, 1, 2, 3}) {
        SCOPED_TRACE(succeeding);
        Tavrin::Test::LogCapture log;
        g_soundAllocationsLeft = succeeding;
        TheoraDecoder::setSoundStoreAllocator(failAfterSoundAllocationsLeft);
        TheoraDecoder decoder;
        const bool opened = decoder.open(u"Movie/green.ogv", movieReader(solid(0x00FF00, 6, true)));
        TheoraDecoder::setSoundStoreAllocator(nullptr);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(decoder.hasVideo());
        EXPECT_FALSE(decoder.hasAudio());
        EXPECT_TRUE(log.contains("movie Movie/green.ogv: no memory for its sound; it plays without it"));
        ASSERT_TRUE(decoder.play());
        ASSERT_TRUE(waitFor([&] { return !decoder.isPlaying(); }));
        std::vector<uint32_t> pixels;
        uint64_t serial = 0;
        EXPECT_TRUE(decoder.copyFrame(pixels, serial));
    }
}

// A playing movie whose reading buffer found no memory ended as at the end of its data, without
// a word: it says so now.
std::atomic<bool> g_readsFindNoMemory{false};
char* readingBufferUnlessOutOfMemory(ogg_sync_state* sync, long size) {
    return g_readsFindNoMemory.load() ? nullptr : ogg_sync_buffer(sync, size);
}

TEST(TheoraDecoder, APlayingMovieWhoseReadingFindsNoMemoryEndsAndSaysSo) {
    Tavrin::Test::ScopedFakeClock clock(1000);
    Tavrin::Test::LogCapture log;
    // Noise, so that the pictures take many of the reader's chunks after those the open reads.
    MovieDescription noise = solid(0, 60, false);
    noise.width = 64;
    noise.height = 48;
    noise.pixel = [](int frame, int x, int y) {
        return static_cast<uint32_t>((frame * 7919 + x * 104729 + y * 1299709) * 2654435761u) & 0xFFFFFFu;
    };
    TheoraDecoder::setChunkBufferSource(readingBufferUnlessOutOfMemory);
    TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(u"Movie/noise.ogv", movieReader(noise)));
    g_readsFindNoMemory = true;
    ASSERT_TRUE(decoder.play());
    const bool ended = waitFor([&] { return !decoder.isPlaying(); });
    g_readsFindNoMemory = false;
    TheoraDecoder::setChunkBufferSource(nullptr);
    EXPECT_TRUE(ended);
    size_t said = 0;
    for (const auto& line : log.lines()) {
        said += line.text == "movie: its reading found no memory; the movie ends" ? 1 : 0;
    }
    EXPECT_EQ(said, 1u);
}

TEST(TheoraDecoder, StopEndsALoopingMovieAndDestructionJoinsEverything) {
    auto decoder = std::make_unique<TheoraDecoder>();
    ASSERT_TRUE(decoder->open(u"loop.ogv", movieReader(solid(0x0000FF, 6, true))));
    decoder->setLoop(true);
    ASSERT_TRUE(decoder->play());
    EXPECT_FALSE(decoder->play()); // a looping movie runs until it is stopped
    Tavrin::Platform::Event feederStop(Tavrin::Platform::Event::Reset::Manual);
    std::vector<int16_t> samples;
    size_t total = 0;
    while (total < 44100 * 2 && decoder->takeAudio(samples, feederStop) == TheoraDecoder::AudioTake::Taken) {
        total += samples.size();
    }
    EXPECT_GE(total, 44100u * 2); // more than the movie's own 0.2 s: it looped
    EXPECT_TRUE(decoder->isPlaying());
    decoder->stop();
    EXPECT_TRUE(waitFor([&] { return !decoder->isPlaying(); }));
    decoder.reset();
}

// Once the sound has ended (at once, for a movie without sound) its end event stays set; the
// master thread waited on it all the same and so spun through the rest of the picture.
TEST(TheoraDecoder, MasterThreadSleepsWhileTheOtherStreamPlaysOn) {
    TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(u"quiet.ogv", movieReader(solid(0x808080, 6, false))));
    decoder.setLoop(true);
    ASSERT_TRUE(decoder.play());
    timespec cpuBefore{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    timespec cpuAfter{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = static_cast<double>(cpuAfter.tv_sec - cpuBefore.tv_sec) +
                       static_cast<double>(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e9;
    EXPECT_TRUE(decoder.isPlaying());
    // A tiny picture at 30 frames a second costs next to nothing; a spinning thread, a core.
    EXPECT_LT(cpu, 0.5 * wall);
    decoder.stop();
    EXPECT_TRUE(waitFor([&] { return !decoder.isPlaying(); }));
}

TEST(TheoraDecoder, BrokenOrForeignDataFailsToOpen) {
    TheoraDecoder empty;
    EXPECT_FALSE(empty.open(u"x", std::make_shared<MemoryArchive>(std::vector<uint8_t>{})));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Tavrin::Tools::writeMovie(solid(0, 4, false), bytes));
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 200);
    TheoraDecoder cut;
    EXPECT_FALSE(cut.open(u"x", std::make_shared<MemoryArchive>(truncated)));
    TheoraDecoder garbage;
    EXPECT_FALSE(garbage.open(u"x", std::make_shared<MemoryArchive>(std::vector<uint8_t>(10000, 0x4F))));
    EXPECT_FALSE(garbage.play());
}

// The decoder opens the entry it is named, never whatever a reader happens to hold open.
TEST(TheoraDecoder, OpensTheNamedEntryAndRefusesAReaderAlreadyOpen) {
    std::vector<uint8_t> red, green;
    ASSERT_TRUE(Tavrin::Tools::writeMovie(solid(0xFF0000, 2, false), red));
    ASSERT_TRUE(Tavrin::Tools::writeMovie(solid(0x00FF00, 2, true), green));
    auto archive = std::make_shared<MemoryArchive>();
    archive->add(u"Movie/red.ogv", red).add(u"Movie/green.ogv", green);

    ASSERT_TRUE(archive->open(u"Movie/red.ogv"));
    TheoraDecoder refused;
    EXPECT_FALSE(refused.open(u"Movie/green.ogv", archive));
    EXPECT_TRUE(archive->isOpen()); // left as the caller had it
    EXPECT_EQ(archive->getName(), u"Movie/red.ogv");
    archive->close();

    TheoraDecoder decoder;
    ASSERT_TRUE(decoder.open(u"Movie/green.ogv", archive));
    EXPECT_EQ(archive->getName(), u"Movie/green.ogv");
    EXPECT_TRUE(decoder.hasAudio()); // only the green movie has sound
    decoder.close();
    EXPECT_FALSE(archive->isOpen());
    // Closed, the decoder opens a movie again.
    ASSERT_TRUE(decoder.open(u"Movie/red.ogv", archive));
    EXPECT_FALSE(decoder.hasAudio());
    EXPECT_FALSE(decoder.open(u"Movie/missing.ogv", std::make_shared<MemoryArchive>()));
}

TEST(TheoraDecoder, HugeCodedFrameBehindASmallPictureIsRefused) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Tavrin::Tools::writeMovie(solid(0, 4, false), bytes));
    // The first page holds the identification header alone; its coded frame size in
    // macroblocks (16 bits each at bytes 10 and 12 of the packet) is raised to the largest
    // the format can state, while the visible picture stays 32 x 16.
    ASSERT_GT(bytes.size(), 64u);
    ogg_page page;
    page.header = bytes.data();
    page.header_len = 27 + bytes[26];
    page.body = bytes.data() + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < bytes[26]; ++i) {
        page.body_len += bytes[27 + i];
    }
    ASSERT_EQ(page.body[0], 0x80);
    for (int offset : {10, 11, 12, 13}) {
        page.body[offset] = 0xFF;
    }
    ogg_page_checksum_set(&page);
    TheoraDecoder decoder;
    EXPECT_FALSE(decoder.open(u"huge.ogv", std::make_shared<MemoryArchive>(bytes)));
    EXPECT_FALSE(decoder.hasVideo());
}

namespace {

// Steps the process's movie clock for a test and frees it again at the end.
class SteppedMovieClock {
public:
    SteppedMovieClock() { MovieClock::instance().setStepped(true); }
    ~SteppedMovieClock() { MovieClock::instance().setStepped(false); }
};

struct SteppedRun {
    std::vector<int> pictures; // the frame whose picture is the newest after each step
    int endStep = -1;          // the step after which the movie no longer plays
};

// Plays a movie whose frame N is grey N * 16 on the stepped clock, one 1/60 s step at a time,
// the machine kept busy meanwhile so that the decoding threads are held up at random.
SteppedRun playStepped(const MovieDescription& description) {
    SteppedMovieClock stepped;
    SteppedRun run;
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (int i = 0; i < 2; ++i) {
        load.emplace_back([&busy] {
            volatile uint64_t sink = 0;
            while (busy.load()) {
                sink = sink + 1;
            }
        });
    }
    TheoraDecoder decoder;
    EXPECT_TRUE(decoder.open(u"steps.ogv", movieReader(description)));
    EXPECT_TRUE(decoder.play());
    std::vector<uint32_t> pixels;
    uint64_t serial = 0;
    int shown = -1;
    for (int step = 1; step <= 600 && decoder.isPlaying(); ++step) {
        MovieClock::instance().advance(1.0 / 60.0);
        if (decoder.copyFrame(pixels, serial)) {
            shown = (channel(pixels[0], 16) + 8) / 16;
        }
        run.pictures.push_back(shown);
        if (!decoder.isPlaying()) {
            run.endStep = step;
        }
    }
    busy.store(false);
    for (std::thread& thread : load) {
        thread.join();
    }
    return run;
}

MovieDescription counting(int frames, bool audio) {
    MovieDescription description = solid(0, frames, audio);
    description.pixel = [](int frame, int, int) {
        const uint32_t grey = static_cast<uint32_t>(frame * 16);
        return grey << 16 | grey << 8 | grey;
    };
    return description;
}

} // namespace

// On a stepped clock a movie is paced by the steps alone: after each step the newest picture is
// the one due next (30 pictures a second against 60 steps), and the movie ends on the step that
// reaches its last picture's time, however slowly its threads were scheduled.
TEST(TheoraDecoder, SteppedClockGivesTheSamePicturesAndEndEachTime) {
    const SteppedRun first = playStepped(counting(12, false));
    // A picture's time is the end of its showing: the last (frame 11) runs to 12/30 s, which
    // the 24th step of 1/60 s reaches.
    EXPECT_EQ(first.endStep, 24);
    const std::vector<int> opening{0, 1, 1, 2, 2, 3};
    ASSERT_GE(first.pictures.size(), opening.size());
    EXPECT_EQ(std::vector<int>(first.pictures.begin(), first.pictures.begin() + 6), opening);
    for (int i = 0; i < 3; ++i) {
        const SteppedRun again = playStepped(counting(12, false));
        EXPECT_EQ(again.pictures, first.pictures);
        EXPECT_EQ(again.endStep, first.endStep);
    }
}

// The sound of a movie on a stepped clock is decoded in time with the clock and dropped when
// nobody takes it, so its end falls on the clock's time: here nothing takes it from the ring,
// which two seconds of sound overfill.
TEST(TheoraDecoder, SteppedClockEndsAMovieWithSoundThatNobodyPlays) {
    const SteppedRun first = playStepped(counting(60, true));
    // Two seconds of pictures and of sound: the 120th step reaches their end.
    EXPECT_GE(first.endStep, 120);
    EXPECT_LE(first.endStep, 122);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(playStepped(counting(60, true)).endStep, first.endStep);
    }
}

// The decoding threads sleep until their next picture or sound is due and wake only for it or
// for a stop: a stop ends a wait for a picture far ahead at once, on the system clock and on a
// stepped clock that is not moved on (where nothing but the stop can wake the wait).
TEST(TheoraDecoder, StopEndsAWaitForAPictureFarAhead) {
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "stepped clock" : "system clock");
        MovieClock::instance().setStepped(stepped);
        MovieDescription description = solid(0x404040, 3, true);
        description.fps = 1; // the second picture is due a second after the first, the sound likewise
        TheoraDecoder decoder;
        ASSERT_TRUE(decoder.open(u"slow.ogv", movieReader(description)));
        ASSERT_TRUE(decoder.play());
        std::vector<uint32_t> pixels;
        uint64_t serial = 0;
        while (!decoder.copyFrame(pixels, serial)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto closed = std::async(std::launch::async, [&decoder] { decoder.close(); });
        // On the stepped clock a wait that the stop did not wake would never end: the bound
        // only keeps that fault from hanging the run.
        EXPECT_EQ(closed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        closed.wait();
        MovieClock::instance().setStepped(false);
    }
}
