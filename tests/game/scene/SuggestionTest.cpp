/*
 * Drives the suggestion screen pass by pass over a software renderer and an archive built in the
 * test, and checks its strip animation, fades, key handling, picture loading and drawn image. A
 * test mounts the pictures and gives the manager a renderer, then enters the scene, which loads
 * its pictures during that entry. Each pass then moves keys, fade and scene on by one frame and
 * leaves the scene's drawing in the render queue, which the test executes itself when it wants to
 * look at it.
 */
#include "game/scene/Suggestion.h"
#include "game/scene/SceneID.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/LogCapture.h"
#include "tools/texture-gen/MenuPictures.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
namespace Types = Scene::SceneTypes;
using Scene::CSuggestion;

std::vector<uint8_t> picture(const char* name) {
    Tavrin::Tools::BmfontGen::RgbaImage image;
    EXPECT_TRUE(Tavrin::Tools::TextureGen::makeMenuPicture(name, image));
    return Tavrin::Tools::BmfontGen::encodePng(image);
}

// The suggestion screen over the software renderer and an archive of the pictures a test
// names.
class SuggestionScreen : public DrawingSceneTest {
protected:
    // The strip's cells are cut from Title.png; Suggestion.png is the full 800 x 600 picture
    // behind them.
    void mountBoth() {
        mount(Tavrin::Test::ArchiveBuilder()
                  .add(u"Menu\\Logo\\Suggestion.png", picture("suggestion"))
                  .add(u"Menu\\Title\\Title.png", picture("title")));
    }
    // The jump is only posted here and the update carries it out, loading the pictures. Archive
    // and renderer are therefore set up before the call.
    void enter() {
        useScenes({Types::Suggestion});
        controller().jumpScene(Types::Suggestion);
        ASSERT_TRUE(controller().update());
        ASSERT_EQ(controller().getCurrentSceneID(), Types::Suggestion);
    }
    // Valid only while the suggestion scene is current: after the jump to the logo the reference
    // cast throws.
    CSuggestion& scene() { return dynamic_cast<CSuggestion&>(*controller().getCurrentScene()); }
    // One pass of the frame loop: the fade, the scenes, the scene's drawing into the queue.
    void pass(float seconds) {
        // The keys and the fade move before the scenes, so the scene's update sees this frame's
        // state of both.
        sample();
        game->setFrameStep(seconds);
        fade->update(seconds);
        ASSERT_TRUE(controller().update());
        Graphics::TvRenderQueue& queue = *game->getRenderQueue();
        queue.clear();
        ASSERT_TRUE(controller().draw());
        queue.sort();
    }
};

TEST_F(SuggestionScreen, TheStripShowsItsSixteenCellsInTurnOnePerFiftiethOfASecondAndWraps) {
    mountBoth();
    RecordingRenderer& recording = record();
    enter();
    std::vector<int32_t> frames;
    for (int i = 0; i < 17; ++i) {
        pass(CSuggestion::kCellSeconds);
        recording.sprite.calls.clear();
        game->getRenderQueue()->execute();
        const auto& calls = recording.sprite.calls;
        ASSERT_EQ(calls.size(), 2u);
        const Graphics::TvRectangle whole{0, 0, 800, 600};
        EXPECT_EQ(calls[0].destination, whole);
        EXPECT_EQ(calls[0].source, whole);
        const int32_t frame = scene().getFrame();
        frames.push_back(frame);
        // Cells lie four to a row, 256 x 32 each, from y = 766: frame 6 is column 2, row 1, so its
        // source runs from 512, 798 to 768, 830.
        const float c = static_cast<float>(frame % 4);
        const float r = static_cast<float>(frame / 4);
        EXPECT_EQ(calls[1].source,
                  (Graphics::TvRectangle{256 * c, 766 + 32 * r, 256 * (c + 1), 766 + 32 * (r + 1)}))
            << "frame " << frame;
        EXPECT_EQ(calls[1].destination, (Graphics::TvRectangle{240, 503, 592, 567}));
        for (const auto& call : calls) {
            EXPECT_EQ(call.textureBlendMode, 3);
        }
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}));
    EXPECT_EQ(recording.sprite.getTextureBlendMode(), Graphics::TvTextureBlendModes::eAlphaBlend)
        << "later drawing keeps its own blending";

    // Shorter frames add up to the cell time.
    frames.clear();
    // The strip stands on cell 1 after the loop above. One pass of 0.03 s is too short for a
    // change, two make 0.06 s and are enough, so the cell moves on the second and fourth pass.
    for (int i = 0; i < 4; ++i) {
        pass(0.03f);
        frames.push_back(scene().getFrame());
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 2, 3}));
}

TEST_F(SuggestionScreen, FadesInWaitsForKey5Or11FadesOutAndGoesToTheLogo) {
    useRenderer();
    for (uint32_t key : {5u, 11u}) {
        SCOPED_TRACE(key);
        mountBoth();
        enter();
        // Forgets the fade calls made on entering, so the list compared later holds the fade-out
        // alone.
        fade->calls.clear();
        hold({key}); // held while fading in: not yet
        pass(0.2f);
        EXPECT_EQ(scene().getState(), CSuggestion::State_FadeIn);
        // Let go here so that the later hold is a new push.
        hold({});
        pass(0.2f); // the fade reaches its end
        pass(0.0f); // and is finished
        EXPECT_EQ(scene().getState(), CSuggestion::State_Showing);
        pass(1.0f);
        EXPECT_EQ(scene().getState(), CSuggestion::State_Showing);
        hold({key});
        pass(0.0f);
        EXPECT_EQ(scene().getState(), CSuggestion::State_FadeOut);
        EXPECT_EQ(fade->calls, std::vector<std::string>{"start 2 0.5"});
        hold({});
        pass(0.5f);
        pass(0.0f); // the fade finishes; the jump is posted
        EXPECT_EQ(controller().getCurrentSceneID(), Types::Suggestion);
        pass(0.0f);
        EXPECT_EQ(controller().getCurrentSceneID(), Types::Logo);
    }
}

TEST_F(SuggestionScreen, PicturesAreReadThroughAPooledReaderThatGoesBack) {
    useRenderer();
    mountBoth();
    enter();
    const auto reader = game->getReaderPool().front();
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->isLeased());
    EXPECT_FALSE(reader->isOpen());
    scene().onLostDevice();
    scene().onResetDevice();
    EXPECT_FALSE(reader->isLeased());
}

// What the archive holds, and what the screen then has to log and draw. `garbage` wins over
// `picture`; a missing strip still leaves one draw, a broken picture leaves none even with the
// strip present.
struct BrokenPictures {
    std::string name;
    bool picture; // present and readable
    bool strip;
    bool garbage; // the picture's entry holds no picture
    std::string line;
    size_t draws;
};

class SuggestionWithBrokenPictures : public SuggestionScreen,
                                     public testing::WithParamInterface<BrokenPictures> {};

TEST_P(SuggestionWithBrokenPictures, NamesTheFailureDrawsWhatLoadedAndStillGoesOn) {
    const BrokenPictures& c = GetParam();
    Tavrin::Test::ArchiveBuilder archive;
    // Keeps the archive from being empty in the case that adds neither picture.
    archive.add(u"Readme.txt", std::string_view("-"));
    if (c.garbage) {
        archive.add(u"Menu\\Logo\\Suggestion.png", std::string_view("not a picture"));
    } else if (c.picture) {
        archive.add(u"Menu\\Logo\\Suggestion.png", picture("suggestion"));
    }
    if (c.strip) {
        archive.add(u"Menu\\Title\\Title.png", picture("title"));
    }
    mount(archive);
    RecordingRenderer& recording = record();
    // Capturing starts before the entry, as the load failure is logged during it.
    Tavrin::Test::LogCapture log;
    enter();
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_FALSE(game->getReaderPool().front()->isLeased()) << "the reader went back";
    pass(0.0f);
    game->getRenderQueue()->execute();
    EXPECT_EQ(recording.sprite.calls.size(), c.draws);
    hold({5});
    for (float seconds : {0.3f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f}) {
        pass(seconds); // fade in, showing, the key: fade out, its end, the jump posted, carried out
    }
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Logo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionWithBrokenPictures,
    testing::Values(BrokenPictures{"NoPictures", false, false, false, "Not open logo file.", 0},
                    BrokenPictures{"NoStrip", true, false, false, "Not open logo file.", 1},
                    BrokenPictures{"PictureUnreadable", false, true, true, "Failed logo texture creation.",
                                   0}),
    [](const testing::TestParamInfo<BrokenPictures>& info) { return info.param.name; });

TEST_F(SuggestionScreen, GoldenAtStripFrame6) {
    useRenderer();
    mountBoth();
    enter();
    // Starting from cell 0, six passes of one cell time each end on cell 6. The fade is not drawn
    // into the image, since drawQueue gets none here.
    for (int i = 0; i < 6; ++i) {
        pass(CSuggestion::kCellSeconds);
    }
    ASSERT_EQ(scene().getFrame(), 6);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawQueue(), "suggestion_strip6"));
}

} // namespace
} // namespace Fenmoor::Test
