#include "engine/movie/TheoraPlayer.h"
#include "engine/graphics/TavrinGraphics.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/headless/audio/VirtualAudioOutput.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MemoryArchive.h"
#include "tools/movie-gen/MovieWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace Theora;
using namespace Tavrin::Graphics;
using Tavrin::Test::MemoryArchive;
using Tavrin::Tools::MovieDescription;
namespace Audio = Tavrin::Platform::Audio;

namespace {

// Four colour quadrants with a white bar: every orientation and scale error shows.
uint32_t quadrants(int, int x, int y) {
    if (y >= 28 && y < 36) {
        return 0xFFFFFF;
    }
    if (y < 32) {
        return x < 32 ? 0xE02020 : 0x20C020;
    }
    return x < 32 ? 0x2040E0 : 0xE0E020;
}

std::shared_ptr<MemoryArchive> movie(int frames, bool audio) {
    MovieDescription description;
    description.width = 64;
    description.height = 64;
    description.fps = 30;
    description.frames = frames;
    description.pixel = quadrants;
    description.audio = audio;
    description.channels = 2;
    description.sampleRate = 48000;
    description.sample = [](int, int64_t frame) { return static_cast<float>(0.5 * std::sin(frame * 0.06)); };
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Tavrin::Tools::writeMovie(description, bytes, &error)) << error;
    return std::make_shared<MemoryArchive>(std::move(bytes));
}

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    for (int i = 0; i < ms / 5 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class TheoraPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        graphics = createTavrinGraphics(kTavrinGraphicsVersion);
        ASSERT_NE(graphics, nullptr);
        TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(graphics->initialize(parameters), kTvOk);
        ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), kTvOk);
    }
    void TearDown() override {
        renderer->release();
        graphics->release();
    }

    // Draws one frame of the player into a cleared back buffer and reads it back.
    Tavrin::Platform::Frame drawFrame(TheoraPlayer& player) {
        renderer->clear(TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
        renderer->beginScene();
        renderer->getSprite()->begin();
        player.draw();
        renderer->getSprite()->end();
        renderer->endScene();
        Tavrin::Platform::Frame frame;
        EXPECT_TRUE(renderer->readBackBuffer(frame));
        return frame;
    }

    static uint32_t at(const Tavrin::Platform::Frame& frame, int x, int y) {
        return frame.argb[static_cast<size_t>(y * frame.width + x)];
    }

    ITavrinGraphics* graphics = nullptr;
    ITavrinRenderer* renderer = nullptr;
};

// Waits until the decoder has a picture to show.
bool hasPicture(TheoraPlayer& player) {
    std::vector<uint32_t> pixels;
    uint64_t serial = 0;
    bool got = false;
    waitFor([&] { return got = got || player.getDecoder().copyFrame(pixels, serial); });
    return got;
}

} // namespace

TEST_F(TheoraPlayerTest, FrameDrawnIntoTheWholeScreen) {
    TheoraPlayer player(renderer, nullptr);
    ASSERT_TRUE(player.open(u"Movie/quadrants.ogv", movie(3, false), 0, 0, 800, 600, true));
    ASSERT_TRUE(hasPicture(player));
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawFrame(player), "movie_frame", 6));
}

TEST_F(TheoraPlayerTest, ZeroTargetSizeUsesThePictureSize) {
    TheoraPlayer player(renderer, nullptr);
    ASSERT_TRUE(player.open(u"m", movie(3, false), 10, 20, 0, 0, true));
    ASSERT_TRUE(hasPicture(player));
    auto frame = drawFrame(player);
    EXPECT_NE(at(frame, 10 + 2, 20 + 2) & 0xFFFFFF, 0u); // inside the 64 x 64 picture
    EXPECT_NE(at(frame, 10 + 60, 20 + 62) & 0xFFFFFF, 0u);
    EXPECT_EQ(at(frame, 10 + 66, 20 + 66), 0xFF000000u); // outside: the clear colour
    EXPECT_EQ(at(frame, 5, 5), 0xFF000000u);
}

TEST_F(TheoraPlayerTest, SoundReachesTheVoiceAndTheFeederLeavesAtTheEnd) {
    auto output = std::make_shared<Audio::VirtualAudioOutput>(48000, 2);
    Audio::VirtualAudioOutput::install(output);
    {
        auto voices = Audio::VoiceEngine::create();
        auto master = voices->createMasteringVoice();
        ASSERT_NE(master, nullptr);
        TheoraPlayer player(renderer, voices.get());
        ASSERT_TRUE(player.open(u"m", movie(12, true), 0, 0, 0, 0, true));
        double energy = 0;
        // The output is pumped as a device would play it until the movie is over and its feeder
        // has left, which it does once the voice has played all it was given; how long the
        // decoder and the feeder take depends on the machine's load, so only a failing run
        // meets the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((player.isPlaying() || player.isFeederRunning()) &&
               std::chrono::steady_clock::now() < deadline) {
            for (float sample : output->pump(480)) {
                energy += static_cast<double>(sample) * sample;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Once the movie is over the feeder is gone instead of spinning.
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.isFeederRunning());
        EXPECT_GT(energy, 10.0);
    }
    Audio::VirtualAudioOutput::install(nullptr);
}

// The start-up scenes skip such a movie as they skip a missing one; the reader is let go.
TEST_F(TheoraPlayerTest, WithoutASoundDeviceAMovieWithSoundFailsToOpen) {
    auto nullOutput = Audio::VoiceEngine::create(); // the null output: no device, no voices
    for (Audio::VoiceEngine* voices : {static_cast<Audio::VoiceEngine*>(nullptr), nullOutput.get()}) {
        SCOPED_TRACE(voices ? "engine without a device" : "no engine");
        TheoraPlayer player(renderer, voices);
        auto reader = movie(6, true);
        EXPECT_FALSE(player.open(u"m", reader, 0, 0, 0, 0, true));
        EXPECT_FALSE(reader->isOpen());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.isFeederRunning());
        EXPECT_EQ(at(drawFrame(player), 100, 100), 0xFF000000u); // nothing to draw
        // A movie without sound needs no device.
        EXPECT_TRUE(player.open(u"m", movie(3, false), 0, 0, 0, 0, true));
        EXPECT_TRUE(hasPicture(player));
    }
}

TEST_F(TheoraPlayerTest, DeviceObjectsComeBackAfterARelease) {
    TheoraPlayer player(renderer, nullptr);
    ASSERT_TRUE(player.open(u"m", movie(3, false), 0, 0, 800, 600, true));
    ASSERT_TRUE(hasPicture(player));
    player.releaseDeviceObjects();
    EXPECT_EQ(at(drawFrame(player), 100, 100), 0xFF000000u); // nothing to draw with
    ASSERT_TRUE(player.recreateDeviceObjects());
    EXPECT_NE(at(drawFrame(player), 100, 100), 0xFF000000u); // the newest picture again
}
