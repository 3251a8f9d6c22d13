/*
 * Checks how a scene number becomes a running scene: which class the factory builds, what happens
 * to numbers without a scene, when the start-up scene moves on and how long data handed to the
 * next scene lasts. A jump is only posted to the controller, and the following update() asks the
 * factory for the scene, so the tests pair each jump with an update. Most of them install a
 * factory that notes the requested numbers, which shows what reached the controller after any
 * check. One test works on the game manager singleton and releases it at its end; the others use
 * local objects.
 */
#include "game/scene/SceneFactory.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/AudioTest.h"
#include "game/scene/DebugRoom.h"
#include "game/scene/Dungeon.h"
#include "game/scene/DungeonDebug.h"
#include "game/scene/InputTest.h"
#include "game/scene/Logo.h"
#include "game/scene/Movie.h"
#include "game/scene/PellowTest.h"
#include "game/scene/PlayDemo.h"
#include "game/scene/Promotion.h"
#include "game/scene/SceneHandOver.h"
#include "game/scene/SceneSelector.h"
#include "game/scene/ScriptTest.h"
#include "game/scene/SpriteTest.h"
#include "game/scene/StartUp.h"
#include "game/scene/Suggestion.h"
#include "game/scene/Summary.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Tavrin::SceneController::TvSceneBase;
using Tavrin::SceneController::TvSceneController;
namespace Types = Scene::SceneTypes;

// A factory that notes every type it is asked for and builds a scene of `make`.
class NotingFactory final : public Tavrin::SceneController::ITavrinSceneFactory {
public:
    explicit NotingFactory(std::function<std::shared_ptr<TvSceneBase>(int32_t)> make)
        : m_make(std::move(make)) {}
    // Notes the number before building, so a request is on the list even when `make` returns null.
    std::shared_ptr<TvSceneBase> create(int32_t type) override {
        asked.push_back(type);
        return m_make(type);
    }
    std::vector<int32_t> asked;

private:
    std::function<std::shared_ptr<TvSceneBase>(int32_t)> m_make;
};

TEST(SceneFactory, BuildsTheClassOfEachBuiltTypeAndNothingElse) {
    Scene::CSceneFactory factory;
    // Numbers below, between and above the built ones. create() and isSceneType() must agree on
    // each, because the jump check relies on a number being refused before anything is built.
    for (int32_t type : {-1, 0, 14, 25}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(factory.create(type), nullptr);
        EXPECT_FALSE(Scene::CSceneFactory::isSceneType(type));
    }
    struct Row {
        int32_t type;
        std::function<bool(TvSceneBase*)> isClass;
    };
    // Turns a typed null pointer into a test for that class. The pointer only carries the type:
    // decltype does not evaluate it, so the inner lambda needs no capture. Each call yields a
    // different closure type, which is why the rows hold a std::function.
    auto is = [](auto* typed) {
        return [](TvSceneBase* scene) { return dynamic_cast<decltype(typed)>(scene) != nullptr; };
    };
    const Row rows[] = {
        {Types::Startup, is(static_cast<Scene::CStartUp*>(nullptr))},
        {Types::Logo, is(static_cast<Scene::CLogo*>(nullptr))},
        {Types::Movie, is(static_cast<Scene::CMovie*>(nullptr))},
        {Types::PlayDemo, is(static_cast<Scene::CPlayDemo*>(nullptr))},
        {Types::Promotion, is(static_cast<Scene::CPromotion*>(nullptr))},
        {Types::Suggestion, is(static_cast<Scene::CSuggestion*>(nullptr))},
        {Types::Dungeon, is(static_cast<Scene::CDungeon*>(nullptr))},
        {Types::Summary, is(static_cast<Scene::CSummary*>(nullptr))},
        {Types::SceneSelector, is(static_cast<Scene::CSceneSelector*>(nullptr))},
        {Types::DebugRoom, is(static_cast<Scene::CDebugRoom*>(nullptr))},
        {Types::DungeonDebug, is(static_cast<Scene::CDungeonDebug*>(nullptr))},
        {Types::SpriteTest, is(static_cast<Scene::CSpriteTest*>(nullptr))},
        {Types::InputTest, is(static_cast<Scene::CInputTest*>(nullptr))},
        {Types::AudioTest, is(static_cast<Scene::CAudioTest*>(nullptr))},
        {Types::SpriteAnimationTest, is(static_cast<Scene::CPellowTest*>(nullptr))},
        {Types::ScriptTest, is(static_cast<Scene::CScriptTest*>(nullptr))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        auto scene = factory.create(row.type);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(row.isClass(scene.get()));
        EXPECT_TRUE(Scene::CSceneFactory::isSceneType(row.type));
    }
}

TEST(SceneFactory, AJumpToANumberWithoutASceneIsNamedAndGoesToTheTitle) {
    Tavrin::Test::LogCapture log;
    auto factory = std::make_shared<NotingFactory>([](int32_t) { return std::make_shared<TvSceneBase>(); });
    TvSceneController controller;
    controller.setSceneFactory(factory);
    Scene::requestSceneJump(controller, Types::Startup);
    ASSERT_TRUE(controller.update());
    Scene::requestSceneJump(controller, 99);
    ASSERT_TRUE(controller.update());
    // The 99 is missing from the list: it was replaced before the controller saw it, while the
    // valid Startup passed unchanged.
    EXPECT_EQ(factory->asked, (std::vector<int32_t>{Types::Startup, Types::Title}));
    EXPECT_TRUE(log.contains("No scene of type 99: jumping to the title."));
}

// Installed as the game manager's check, the factory refuses the numbers the game model posts
// (the dungeon's scripted jumps) as it refuses any other: named, and the title instead.
TEST(SceneFactory, ChecksTheSceneNumbersTheGameModelPostsThroughTheGameManager) {
    Tavrin::Test::LogCapture log;
    CGameManager& game = *CGameManager::getInstance();
    auto noting = std::make_shared<NotingFactory>([](int32_t) { return std::make_shared<TvSceneBase>(); });
    game.getSceneController().setSceneFactory(noting);
    // The real factory serves only as the check here. The scenes are built by the noting one as
    // plain base scenes, so nothing has to be loaded.
    game.setSceneJumpCheck(std::make_shared<Scene::CSceneFactory>());
    // One valid number, then three refused ones: 99 above the range, 14 inside it and 0. Each
    // needs its own update, or a later request could replace one not yet carried out.
    for (int32_t type : std::initializer_list<int32_t>{Types::Logo, 99, 14, 0}) {
        game.requestSceneJump(type);
        ASSERT_TRUE(game.getSceneController().update());
    }
    EXPECT_EQ(noting->asked, (std::vector<int32_t>{Types::Logo, Types::Title, Types::Title, Types::Title}));
    EXPECT_TRUE(log.contains("No scene of type 99: jumping to the title."));
    EXPECT_TRUE(log.contains("No scene of type 0: jumping to the title."));

    // Without a check (no scenes installed) the number goes to the controller as given.
    game.setSceneJumpCheck(nullptr);
    game.requestSceneJump(99);
    ASSERT_TRUE(game.getSceneController().update());
    EXPECT_EQ(noting->asked.back(), 99);
    // Drops the shared manager together with the factory installed above, so that later tests do
    // not inherit them.
    Tavrin::System::singleton<CGameManager>::release();
}

TEST(StartUp, PostsTheJumpToTheLogoOnItsThirtiethUpdate) {
    // Only the start-up scene is real; the logo is a plain scene, as just its number matters. The
    // return type is spelled out because the two branches return different pointer types.
    auto factory = std::make_shared<NotingFactory>([](int32_t type) -> std::shared_ptr<TvSceneBase> {
        if (type == Types::Startup) {
            return std::make_shared<Scene::CStartUp>();
        }
        return std::make_shared<TvSceneBase>();
    });
    TvSceneController controller;
    controller.setSceneFactory(factory);
    controller.jumpScene(Types::Startup);
    // The first update already carries out the jump to the start-up scene, so that scene must be
    // current after each one from 1 to kUpdates.
    for (int update = 1; update <= Scene::CStartUp::kUpdates; ++update) {
        ASSERT_TRUE(controller.update());
        ASSERT_EQ(controller.getCurrentSceneID(), Types::Startup) << "update " << update;
    }
    // Posted in the 30th update, carried out at the start of the next.
    ASSERT_TRUE(controller.update());
    EXPECT_EQ(controller.getCurrentSceneID(), Types::Logo);
    EXPECT_EQ(factory->asked, (std::vector<int32_t>{Types::Startup, Types::Logo}));
}

// A scene that reads the movie block in its initialize.
class BlockReadingScene final : public TvSceneBase {
public:
    BlockReadingScene(CSettingDataManager& data, std::vector<int32_t>& seen) : m_data(data), m_seen(seen) {}
    bool initialize() override {
        // Records what an incoming scene finds at the moment it initializes, which is the latest
        // point at which the block must still be filled.
        m_seen.push_back(m_data.getMovieSetting().nextScene);
        return true;
    }

private:
    CSettingDataManager& m_data;
    std::vector<int32_t>& m_seen;
};

TEST(SceneHandOverBlocks, AreSeenByTheNextScenesInitializeAndClearedRightAfterExceptForTheMovieAndResult) {
    for (int32_t target : {Types::Title, Types::Movie, Types::Result, Types::Adventure}) {
        SCOPED_TRACE(target);
        CGameManager game;
        auto owned = std::make_unique<CSettingDataManager>(Scene::makeSceneHandOverClearing());
        // Taken before the pointer is moved into the game. The move hands over ownership but
        // leaves the object where it is, so the reference stays valid.
        CSettingDataManager& data = *owned;
        game.setSettingData(std::move(owned));
        std::vector<int32_t> seen;
        TvSceneController& controller = game.getSceneController();
        controller.setSceneFactory(std::make_shared<NotingFactory>(
            [&](int32_t) { return std::make_shared<BlockReadingScene>(data, seen); }));
        // Registered before the first jump, so the game manager is told of both scene changes in
        // this test.
        controller.addSceneEventListener(&game);
        controller.jumpScene(Types::Startup);
        ASSERT_TRUE(controller.update());

        // Set between the two scenes, as an outgoing scene would do. The start-up scene saw 0 and
        // the target must see 77, so the block may not be cleared before the new scene's
        // initialize.
        data.getMovieSetting().nextScene = 77;
        controller.jumpScene(target);
        ASSERT_TRUE(controller.update());
        EXPECT_EQ(seen, (std::vector<int32_t>{0, 77}));
        // For the movie and the result the 77 must survive the change; for the title and the
        // adventure it is back to 0 once the same update has ended.
        const bool kept = target == Types::Movie || target == Types::Result;
        EXPECT_EQ(data.getMovieSetting().nextScene, kept ? 77 : 0);
    }
}

} // namespace
} // namespace Fenmoor::Test
