// Golden pictures of the result screen (a cleared run, a given-up run over the screen capture and
// the same record stored and dimmed, the retry question), and the demo report with two runs: its
// fade in, a fallen run opened from it, and the way back to its list.
#include "engine/graphics/RenderQueue.h"
#include "game/core/common/CommonDataManager.h"
#include "game/scene/Report.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/game/scene/PictureSupport.h"
#include "tests/game/scene/ResultFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/TestPaths.h"
#include "tools/texture-gen/CommonTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
namespace Types = Scene::SceneTypes;
using Scene::CResult;

constexpr const char16_t* kDungeon = u"Dungeon/T01/001.lua";

// The result screen drawn by the software renderer with the demo's window frames and the game's
// two fonts (rendered for these pictures), a screen capture and the game keys.
class ResultPictures : public ResultScene {
protected:
    void SetUp() override {
        ResultScene::SetUp();
        useRenderer();
        Tavrin::Test::ArchiveBuilder archive;
        addPictureFonts(archive);
        mount(archive);
        ASSERT_TRUE(game->getCoreStep(CGameManager::CoreStep::Fonts).run());
        ASSERT_TRUE(game->getCoreStep(CGameManager::CoreStep::RenderTarget).run());
        useDemoCommonData(*game, *renderer);

        player().setName(u"レナ");
        player().getActorStatus().setLevel(7);
        player().getActorStatus().setMaxLife(52.0f);
        player().getActorStatus().setEXP(2480);
        data->setPlayerMoney(1350);
    }
    void TearDown() override {
        controller().reset();
        if (m_bindings) {
            uninstallScriptBindings();
        }
        game->setCommonData(nullptr);
        game->getCoreStep(CGameManager::CoreStep::Fonts).undo();
        ResultScene::TearDown();
    }

    // The screen as the dungeon left it: what the capture keeps behind a given-up run.
    void captureAFloor() {
        renderer->clear(Graphics::TvClearFlags::eTarget, 0xFF304050u, 1.0f, 0);
        renderer->beginScene();
        Graphics::ITavrinSprite* sprite = renderer->getSprite();
        sprite->begin();
        for (int i = 0; i < 8; ++i) {
            const float x = 100.0f * static_cast<float>(i);
            sprite->drawFill(Graphics::TvColor{0.2f + 0.1f * static_cast<float>(i % 3), 0.5f, 0.3f, 1.0f},
                             Graphics::TvRectangle{x, 300.0f, x + 90.0f, 600.0f});
        }
        sprite->end();
        renderer->endScene();
        ASSERT_EQ(renderer->getTextureManager()->copyScreenToTexture(game->getRenderTarget().get()),
                  Graphics::kTvOk);
    }
    // The windows in their places, then the frame.
    Tavrin::Platform::Frame settledFrame() {
        pass(1.0f / 60.0f, {5});
        pass(1.0f / 60.0f);
        return drawn();
    }
    void useScriptBindings() {
        installScriptBindings();
        m_bindings = true;
    }
    Tavrin::Platform::Frame drawn() {
        game->getRenderQueue()->clear();
        EXPECT_TRUE(controller().draw());
        game->getRenderQueue()->sort();
        return drawQueue();
    }

private:
    bool m_bindings = false;
};

TEST_F(ResultPictures, AClearedRun) {
    enter([this] {
        outcome().cleared = 1;
        outcome().clearBonus = 10000;
        outcome().lastFloorNumber = 5;
        outcome().lastFloorName.assign(u"灰の坑道");
    });
    EXPECT_TRUE(Tavrin::Test::matchesGolden(settledFrame(), "result_cleared"));
}

TEST_F(ResultPictures, AGivenUpRunOverTheCaptureAndTheSameRecordStoredAndDimmed) {
    captureAFloor();
    enter([this] {
        outcome().retired = 1;
        outcome().lastFloorNumber = 3;
        outcome().lastFloorName.assign(u"灰の坑道");
    });
    EXPECT_TRUE(Tavrin::Test::matchesGolden(settledFrame(), "result_retired"));

    const auto stored = std::make_shared<CResultInfo>(scene().getRecord());
    enter(
        [&] {
            outcome().nextScene = Types::Report;
            settings->setResultRecordToShow(stored);
        },
        Types::Report, true);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(), "result_retired_stored"));
}

TEST_F(ResultPictures, TheRetryQuestion) {
    enter([this] {
        replay->setDungeonScript(kDungeon);
        outcome().dead = 1;
        outcome().drawScreenShot = 0;
        outcome().lastFloorNumber = 2;
        outcome().lastFloorName.assign(u"灰の坑道");
        outcome().damageSourceName.assign(u"オオネズミ");
        outcome().damageName.assign(u"かみつき");
    });
    pass(1.0f / 60.0f, {5});
    pass(1.0f / 60.0f);
    pass(1.0f / 60.0f, {5});
    ASSERT_EQ(scene().getPhase(), CResult::Phase_Retry);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(), "result_retry"));
}

// The demo report over its own script and the game's tables, listing two runs of the demo
// dungeon: a cleared one, then one that fell (its record keeps the capture behind it).
class ReportPictures : public ResultPictures {
protected:
    void enterReport() {
        useScriptBindings();
        const std::vector<uint8_t> script = readFile(std::filesystem::path(Tavrin::Test::sourceDir()) /
                                                     "content/d400/Script/Menu/Extra/Report.lua");
        scripts->add(u"Script/Menu/Extra/Report.lua", std::string(script.begin(), script.end()));
        CResultInfo cleared;
        cleared.valid = 1;
        cleared.cleared = 1;
        cleared.score = 31350;
        cleared.playerName.assign(u"レナ");
        CResultInfo fell = cleared;
        fell.cleared = 0;
        fell.dead = 1;
        fell.drawScreenShot = 1;
        fell.score = 11200;
        fell.playerName.assign(u"ミナ");
        fell.lastFloorNumber = 2;
        fell.lastFloorName.assign(u"灰の坑道");
        fell.damageSourceName.assign(u"コケダマ");
        data->addResultToRanking(fell, kDungeon);
        data->addResultToRanking(cleared, kDungeon);

        controller().reset();
        useScenes({Types::Report, Types::Result});
        controller().jumpScene(Types::Report);
        ASSERT_TRUE(controller().update());
        ASSERT_EQ(controller().getCurrentSceneID(), Types::Report);
    }
    // Frames as the game runs them, each drawn (what the report captures is the frame before).
    Tavrin::Platform::Frame frames(int count, std::initializer_list<uint32_t> down = {}) {
        Tavrin::Platform::Frame last;
        for (int i = 0; i < count; ++i) {
            pass(1.0f / 60.0f, down);
            last = drawn();
        }
        return last;
    }
    // A key held as long as a person holds it (about 100 ms), then let go for a while.
    void press(uint32_t key) {
        frames(6, {key});
        frames(24);
    }
};

TEST_F(ReportPictures, TheReportWithTwoRuns) {
    enterReport();
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frames(20), "report_two_runs"));
}

// Marked-up text starts in opaque white: the report's texts must take its fade as its boxes do,
// not stand at full brightness over a screen still fading in.
TEST_F(ReportPictures, TheReportsTextsFadeInWithItsBoxes) {
    enterReport();
    const Tavrin::Platform::Frame half = frames(7); // the fade about half way
    uint32_t brightest = 0;
    for (int y = 24; y < 58; ++y) {       // the heading's line
        for (int x = 120; x < 400; ++x) { // おまけ － 灰の坑道の記録
            const uint32_t pixel = half.argb[static_cast<size_t>(y * half.width + x)];
            brightest = std::max({brightest, (pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu});
        }
    }
    EXPECT_GT(brightest, 60u) << "the heading is drawn";
    EXPECT_LT(brightest, 170u) << "the heading is as faint as the screen is";
}

// A run that fell, opened from the report: the report keeps its screen without its list as the
// record's backdrop, which the stored record dims; its details lie over that, on no fill.
TEST_F(ReportPictures, AFallenRunOpenedFromTheReportLiesOverTheBareReport) {
    enterReport();
    frames(20);
    press(2); // down to the fallen run
    frames(6, {5});
    for (int i = 0; i < 30 && controller().getCurrentSceneID() != Types::Result; ++i) {
        frames(1);
    }
    ASSERT_EQ(controller().getCurrentSceneID(), Types::Result);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(), "report_stored_fall"));
}

// Leaving a stored record with a person's press, by either key, comes back to the list, which
// the still held key does not act on: the list stays, and the record is not opened again.
TEST_F(ReportPictures, LeavingAStoredRecordWithAPersonsPressComesBackToTheList) {
    enterReport();
    frames(20);
    for (const uint32_t key : {5u, 6u}) {
        SCOPED_TRACE(key);
        press(5); // the cleared run
        ASSERT_EQ(controller().getCurrentSceneID(), Types::Result);
        press(key); // past the record's details
        ASSERT_EQ(controller().getCurrentSceneID(), Types::Result);
        frames(6, {key}); // and away
        for (int i = 0; i < 60; ++i) {
            frames(1);
            ASSERT_EQ(controller().getCurrentSceneID(), Types::Report) << "frame " << i;
        }
    }
}

} // namespace
} // namespace Fenmoor::Test
