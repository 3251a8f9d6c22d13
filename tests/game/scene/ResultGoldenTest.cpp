// Golden pictures of the result screen (a cleared run, a given-up run over the screen capture and
// the same record stored and dimmed, the retry question) and of the demo report with two runs.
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

// The demo report lists the demo dungeon's runs: its own script, the game's tables.
TEST_F(ResultPictures, TheReportWithTwoRuns) {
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
    fell.score = 11200;
    fell.playerName.assign(u"ミナ");
    data->addResultToRanking(fell, kDungeon);
    data->addResultToRanking(cleared, kDungeon);

    controller().reset();
    useScenes({Types::Report, Types::Result});
    controller().jumpScene(Types::Report);
    ASSERT_TRUE(controller().update());
    ASSERT_EQ(controller().getCurrentSceneID(), Types::Report);
    for (int i = 0; i < 20; ++i) {
        pass(1.0f / 60.0f); // the report's own fade in
    }
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawn(), "report_two_runs"));
}

} // namespace
} // namespace Fenmoor::Test
