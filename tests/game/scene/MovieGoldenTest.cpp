/*
 * Draws and plays real Theora movies that the test encodes itself, once through the movie scene
 * under a half finished fade and once through the game's movie player. The movie is written into
 * memory and handed to the player as an archive, so no movie file is needed. Decoding runs on
 * other threads, so the tests wait for a condition instead of counting frames. Those threads read
 * the fake clock, which therefore has to outlive the players.
 */
#include "engine/movie/TheoraPlayer.h"
#include "game/core/manager/TheoraMoviePlayer.h"
#include "game/scene/SceneID.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MemoryArchive.h"
#include "tools/movie-gen/MovieWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
namespace Types = Scene::SceneTypes;
using Tavrin::Test::MemoryArchive;

// A 64 x 64 movie of the same picture in every frame (four colour quadrants and a white bar),
// so the frame drawn does not depend on when the decoder got to it.
std::vector<uint8_t> fixtureMovie(int frames, bool sound) {
    Tavrin::Tools::MovieDescription description;
    description.width = 64;
    description.height = 64;
    description.fps = 30;
    description.frames = frames;
    description.pixel = [](int, int x, int y) -> uint32_t {
        // The bar is tested first, so rows 28 to 35 are white across both the upper and lower
        // quadrants, which meet at row 32.
        if (y >= 28 && y < 36) {
            return 0xFFFFFF;
        }
        if (y < 32) {
            return x < 32 ? 0xE02020 : 0x20C020;
        }
        return x < 32 ? 0x2040E0 : 0xE0E020;
    };
    description.audio = sound;
    description.channels = 1;
    description.sampleRate = 8000;
    // A sine at half of full volume. It is used only when the sound flag is set.
    description.sample = [](int, int64_t frame) { return static_cast<float>(0.5 * std::sin(frame * 0.3)); };
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Tavrin::Tools::writeMovie(description, bytes, &error)) << error;
    return bytes;
}

// Polls in real time, for 2000 steps of 5 milliseconds or about ten seconds at most. The last call
// decides, so a condition met during the final sleep still counts.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The engine's Theora player over the test's movie, in place of the game's archives.
class FixtureMoviePlayer final : public IMoviePlayer {
public:
    FixtureMoviePlayer(Graphics::ITavrinRenderer* renderer, std::vector<uint8_t> movie)
        : m_player(renderer, nullptr), m_movie(std::move(movie)) {}
    // The stream the scene passes in is ignored and the fixture's bytes are opened in its place,
    // whatever the path says.
    bool open(const std::u16string& path, std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader>,
              uint16_t x, uint16_t y, uint16_t width, uint16_t height, bool startNow) override {
        return m_player.open(path, std::make_shared<MemoryArchive>(m_movie), x, y, width, height, startNow);
    }
    void setLoop(bool loop) override { m_player.setLoop(loop); }
    bool play() override { return m_player.play(); }
    void stop() override { m_player.stop(); }
    bool isPlaying() const override { return m_player.isPlaying(); }
    void draw() override { m_player.draw(); }
    void releaseDeviceObjects() override { m_player.releaseDeviceObjects(); }
    bool recreateDeviceObjects() override { return m_player.recreateDeviceObjects(); }

    // Asks the decoder for a copy of its current frame and uses only the answer whether there was
    // one; the pixels are dropped.
    bool hasPicture() {
        std::vector<uint32_t> pixels;
        uint64_t serial = 0;
        return m_player.getDecoder().copyFrame(pixels, serial);
    }

private:
    Theora::TheoraPlayer m_player;
    std::vector<uint8_t> m_movie;
};

TEST_F(DrawingSceneTest, GoldenMovieSceneFrameUnderAFadeAtOneHalf) {
    Tavrin::Test::ScopedFakeClock clock;
    useRenderer();
    FixtureMoviePlayer* player = nullptr;
    game->setMoviePlayerMaker([&] {
        // The scene will own the player. The pointer kept here is for waiting only and is dead
        // once the controller is reset.
        auto made = std::make_unique<FixtureMoviePlayer>(renderer, fixtureMovie(30, false));
        player = made.get();
        return made;
    });
    useScenes({Types::PlayDemo});
    controller().jumpScene(Types::PlayDemo);
    ASSERT_TRUE(controller().update());
    ASSERT_NE(player, nullptr);
    // Without this wait the scene could be drawn before the first frame is decoded, and the
    // picture would lack the movie.
    ASSERT_TRUE(waitFor([&] { return player->hasPicture(); }));

    CFade over(renderer);
    // Half of a one second fade gives an alpha of 0.5, which a float holds exactly, so the strict
    // comparison below is sound.
    over.start(IScreenFade::eFadeOut, 1.0f);
    over.update(0.5f);
    ASSERT_EQ(over.getAlpha(), 0.5f);
    game->getRenderQueue()->clear();
    ASSERT_TRUE(controller().draw());
    game->getRenderQueue()->sort();
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawQueue(&over), "movie_scene_fade_half", 6));
    // The movie's threads read the test's clock: its scene ends before the clock does.
    controller().reset();
}

// The game's movie player: the engine's Theora player behind the scenes' seam.
TEST_F(DrawingSceneTest, TheGamesMoviePlayerPlaysASilentMovieToItsEndAndRefusesSoundWithoutADevice) {
    // Declared before the players, so it is destroyed after them.
    Tavrin::Test::ScopedFakeClock clock;
    CTheoraMoviePlayer silent(renderer, nullptr);
    silent.setLoop(false);
    // Three frames at 30 a second make a tenth of a second of movie, and with the loop off playing
    // has to stop by itself.
    ASSERT_TRUE(silent.open(u"Movie/Silent.ogv", std::make_shared<MemoryArchive>(fixtureMovie(3, false)), 0,
                            0, 800, 600, true));
    EXPECT_TRUE(waitFor([&] { return !silent.isPlaying(); })) << "a movie that does not loop ends";

    CTheoraMoviePlayer withSound(renderer, nullptr);
    // The movie differs from the silent one only in its sound track, so that is what makes the
    // open fail. A refused movie must not count as playing.
    EXPECT_FALSE(withSound.open(u"Movie/Sound.ogv", std::make_shared<MemoryArchive>(fixtureMovie(3, true)), 0,
                                0, 800, 600, true));
    EXPECT_FALSE(withSound.isPlaying());
}

} // namespace
} // namespace Fenmoor::Test
