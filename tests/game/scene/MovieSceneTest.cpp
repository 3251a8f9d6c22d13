/*
 * Drives the movie-playing scenes through the scene controller and checks which scene follows,
 * which fade calls are made and how the movie player is used. A scripted movie stands in for
 * playback: a test decides whether it opens, clears its playing flag to end it, and reads back the
 * calls it recorded. Control goes through posted scene changes: jumpScene posts, and a later
 * update carries the jump out, so a jump made by a scene inside an update shows one update later.
 * That is why most checks run two updates after the event. Keys are held and sampled before the
 * update that is to see them.
 */
#include "game/scene/MovieScene.h"
#include "game/scene/SceneID.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;

// Ends clears the playing flag after the first update, Keys leaves the movie playing and relies on
// the held keys alone, and NoMovie makes the open fail. A NoMovie row may hold keys as well.
enum class Outcome { Ends, Keys, NoMovie };

struct MovieCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and made
    // of letters, digits or underscores.
    std::string name;
    int32_t type;
    Outcome outcome;
    std::vector<uint32_t> held; // the keys held in the update after the first
    int32_t after;              // the scene current two updates later
    // The complete list of fade calls from entry to the last update, compared exactly, so an extra
    // call fails the row too.
    std::vector<std::string> fadeCalls;
};

class BootMovies : public SceneTest, public testing::WithParamInterface<MovieCase> {};

// Each movie scene is entered and updated once; then its movie ends, keys are held or (without
// a movie) nothing happens, and two more updates show where the scene went.
TEST_P(BootMovies, EndSkipAndMissingMovieLeadWhereTheTableSays) {
    const MovieCase& c = GetParam();
    auto factory = useScenes({c.type});
    // Set before the jump because the movie is opened in the update that enters the scene.
    movie->opens = c.outcome != Outcome::NoMovie;
    controller().jumpScene(c.type);
    ASSERT_TRUE(controller().update());
    if (c.outcome == Outcome::Ends) {
        ASSERT_EQ(controller().getCurrentSceneID(), c.type);
        movie->playing.store(false);
    }
    hands->hold(c.held);
    sample();
    ASSERT_TRUE(controller().update());
    sample();
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(controller().getCurrentSceneID(), c.after);
    EXPECT_EQ(fade->calls, c.fadeCalls);
    // A player is expected only where the scene stays and its movie opened. LogoHasNoSkipKey
    // expects 1 alive, while PromotionWithoutMovieWaits stays in its scene but expects 0.
    const bool playerKept = c.after == c.type && c.outcome != Outcome::NoMovie;
    EXPECT_EQ(movie->alive, playerKept ? 1 : 0) << "the player goes with the scene, or with a failed open";
    // A scene that stays must have been created once and not entered again. Rows that move on are
    // left out, as the factory is then asked for the next scene too.
    if (c.after == c.type) {
        EXPECT_EQ(factory->asked, std::vector<int32_t>{c.type});
    }
}

// The start call belongs to leaving after a movie: the rows where the logo stays, or has no movie,
// list the reset alone.
const std::vector<std::string> kLogoFades{"reset", "start 2 0.5"};
// Both calls belong to entering, since the row that waits without a movie and never leaves lists
// them as well.
const std::vector<std::string> kPromotionFades{"reset", "start 1 0.5"};

INSTANTIATE_TEST_SUITE_P(
    Table, BootMovies,
    testing::Values(
        MovieCase{"LogoEnds", Types::Logo, Outcome::Ends, {}, Types::Promotion, kLogoFades},
        MovieCase{"LogoHasNoSkipKey", Types::Logo, Outcome::Keys, {5, 10, 11}, Types::Logo, {"reset"}},
        MovieCase{
            "LogoWithoutMovieGoesOnAtOnce", Types::Logo, Outcome::NoMovie, {}, Types::Promotion, {"reset"}},
        MovieCase{"PromotionEnds", Types::Promotion, Outcome::Ends, {}, Types::Title, kPromotionFades},
        MovieCase{
            "PromotionSkippedByKey11", Types::Promotion, Outcome::Keys, {11}, Types::Title, kPromotionFades},
        MovieCase{
            "PromotionSkippedByKey5", Types::Promotion, Outcome::Keys, {5}, Types::Title, kPromotionFades},
        MovieCase{"PromotionWithoutMovieWaits",
                  Types::Promotion,
                  Outcome::NoMovie,
                  {},
                  Types::Promotion,
                  kPromotionFades},
        MovieCase{"PromotionWithoutMovieGoesOnWithKey5",
                  Types::Promotion,
                  Outcome::NoMovie,
                  {5},
                  Types::Title,
                  kPromotionFades},
        MovieCase{"PlayDemoEnds", Types::PlayDemo, Outcome::Ends, {}, Types::Title, {}},
        MovieCase{"PlayDemoSkippedByKey5", Types::PlayDemo, Outcome::Keys, {5}, Types::Title, {}},
        MovieCase{"PlayDemoSkippedByKey11", Types::PlayDemo, Outcome::Keys, {11}, Types::Title, {}},
        MovieCase{
            "PlayDemoWithoutMovieGoesOnAtOnce", Types::PlayDemo, Outcome::NoMovie, {}, Types::Title, {}}),
    [](const testing::TestParamInfo<MovieCase>& info) { return info.param.name; });

TEST_F(SceneTest, TheLogoStartsItsFadeOutAndPostsTheJumpInTheSameUpdate) {
    useScenes({Types::Logo});
    controller().jumpScene(Types::Logo);
    ASSERT_TRUE(controller().update());
    movie->playing.store(false);
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(fade->fade.getFadeType(), IScreenFade::eFadeOut);
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Logo); // the jump waits for the next update
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Promotion);
}

TEST_F(SceneTest, MovieScenesOpenTheirMovieFullScreenAndDrawItAtTheBackground) {
    useScenes({Types::Logo, Types::Promotion, Types::PlayDemo});
    const std::pair<int32_t, const char16_t*> scenes[] = {{Types::Logo, u"Movie/CorvaneLogo.ogv"},
                                                          {Types::Promotion, u"Movie/Promotion.ogv"},
                                                          {Types::PlayDemo, u"Movie/PlayDemo.ogv"}};
    for (const auto& [type, path] : scenes) {
        SCOPED_TRACE(type);
        // A fresh script for each scene, put in place before the jump, keeps the exact comparison
        // of calls below free of the previous scene's entries.
        movie = std::make_shared<MovieScript>();
        controller().jumpScene(type);
        ASSERT_TRUE(controller().update());
        EXPECT_EQ(movie->path, path);
        ASSERT_TRUE(controller().draw());
        Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
        queue.sort();
        queue.execute();
        // Emptied so that the next scene's pass starts with nothing queued from this one.
        queue.clear();
        auto scene = controller().getCurrentScene();
        scene->onLostDevice();
        scene->onResetDevice();
        EXPECT_EQ(movie->calls,
                  (std::vector<std::string>{"open 0,0 800x600 now", "draw", "release", "recreate"}));
    }
}

TEST_F(SceneTest, TheStartUpChainReachesTheTitle) {
    auto factory = useScenes({Types::Startup, Types::Logo, Types::Promotion});
    controller().jumpScene(Types::Startup);
    // The limit of 40 turns a chain that gets stuck into a failed comparison below instead of an
    // endless loop.
    for (int update = 0; update < 40 && controller().getCurrentSceneID() != Types::Title; ++update) {
        ASSERT_TRUE(controller().update());
        movie->playing.store(false); // every movie ends at once
    }
    // The title is asked for although useScenes does not list it, and each scene of the chain is
    // asked for exactly once.
    EXPECT_EQ(factory->asked,
              (std::vector<int32_t>{Types::Startup, Types::Logo, Types::Promotion, Types::Title}));
}

// The movie scene: the hand-over block names the movie and the next scene.
class MovieScene : public SceneTest {
protected:
    // Enters the movie scene by a jump, or, with a nonzero caller, by a call on top of that scene
    // so that there is one to return to. It returns void because the ASSERT macros need that.
    void enter(const char16_t* path, int32_t next, int32_t caller = 0) {
        useScenes({Types::Movie});
        if (caller != 0) {
            controller().jumpScene(caller);
            ASSERT_TRUE(controller().update());
        }
        // Written after the caller has been entered and before the movie scene is posted, so the
        // movie scene is the first one entered with these values.
        settings->getMovieSetting().movieFilePath.assign(path);
        settings->getMovieSetting().nextScene = next;
        if (caller != 0) {
            controller().callScene(Types::Movie);
        } else {
            controller().jumpScene(Types::Movie);
        }
        ASSERT_TRUE(controller().update());
        ASSERT_EQ(controller().getCurrentSceneID(), Types::Movie);
    }
    // Two updates: one that posts, one that carries out a jump.
    int32_t twoUpdates() {
        sample();
        EXPECT_TRUE(controller().update());
        sample();
        EXPECT_TRUE(controller().update());
        return controller().getCurrentSceneID();
    }
};

TEST_F(MovieScene, PlaysTheBlocksMovieOverTheWindowAndJumpsToItsNextScene) {
    enter(u"Movie/Story.ogv", Types::Startup);
    EXPECT_EQ(movie->path, u"Movie/Story.ogv");
    EXPECT_EQ(movie->calls, std::vector<std::string>{"open 0,0 800x600 now"});
    EXPECT_EQ(settings->getMovieSetting().nextScene, Types::Startup) << "entering the movie keeps the blocks";
    EXPECT_EQ(twoUpdates(), Types::Movie);
    movie->playing.store(false);
    EXPECT_EQ(twoUpdates(), Types::Startup);
}

// Each hold has to replace the keys before it: if 10 stayed down when 11 is held, the second step
// would already skip. Key 5 or 11 alone, enough for the promotion and the demo, does nothing here.
TEST_F(MovieScene, OnlyBothSkipKeysTogetherSkip) {
    enter(u"Movie/Story.ogv", Types::Startup);
    hold({10});
    EXPECT_EQ(twoUpdates(), Types::Movie);
    hold({11});
    EXPECT_EQ(twoUpdates(), Types::Movie);
    hold({5});
    EXPECT_EQ(twoUpdates(), Types::Movie);
    hold({10, 11});
    EXPECT_EQ(twoUpdates(), Types::Startup);
}

TEST_F(MovieScene, WithoutAMovieWaitsForBothSkipKeysAndDrawsNothing) {
    // Has to come before enter, whose update opens the movie.
    movie->opens = false;
    enter(u"Movie/Missing.ogv", Types::Startup);
    EXPECT_EQ(movie->alive, 0);
    ASSERT_TRUE(controller().draw());
    game->getRenderQueue()->execute();
    EXPECT_EQ(twoUpdates(), Types::Movie);
    hold({10, 11});
    EXPECT_EQ(twoUpdates(), Types::Startup);
}

TEST_F(MovieScene, NextSceneZeroReturnsToTheCaller) {
    // A next scene of 0 means return, and the caller given here lies below the movie scene to
    // receive it.
    enter(u"Movie/Story.ogv", 0, Types::Adventure);
    movie->playing.store(false);
    ASSERT_TRUE(controller().update()); // a return is carried out in the same update
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Adventure);
    EXPECT_EQ(movie->alive, 0);
}

TEST_F(MovieScene, NextSceneZeroWithNothingBelowGoesToTheTitle) {
    // Created before the scene runs so that the message logged on leaving is captured.
    Tavrin::Test::LogCapture log;
    enter(u"Movie/Story.ogv", 0);
    movie->playing.store(false);
    EXPECT_EQ(twoUpdates(), Types::Title);
    EXPECT_TRUE(log.contains("no scene to return to"));
}

TEST_F(MovieScene, AnUnknownNextSceneFromTheBlockIsNamedAndGoesToTheTitle) {
    Tavrin::Test::LogCapture log;
    // No scene exists for type 14, so the jump ends at the title and the log names the number.
    enter(u"Movie/Story.ogv", 14);
    movie->playing.store(false);
    EXPECT_EQ(twoUpdates(), Types::Title);
    EXPECT_TRUE(log.contains("No scene of type 14"));
}

TEST_F(MovieScene, AStoppedMovieIsNotDrawn) {
    enter(u"Movie/Story.ogv", Types::Startup);
    // No update runs between the stop and the draw, so the movie scene is still current and has to
    // leave out the stopped movie itself. The recorded calls then still hold the open alone.
    movie->playing.store(false);
    ASSERT_TRUE(controller().draw());
    game->getRenderQueue()->execute();
    EXPECT_EQ(movie->calls, std::vector<std::string>{"open 0,0 800x600 now"});
}

} // namespace
} // namespace Fenmoor::Test
