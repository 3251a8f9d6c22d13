#pragma once

#include "engine/thread/TavrinManager.h"
#include "game/actor/Player.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/scene/Result.h"
#include "game/scene/SceneID.h"
#include "platform/File.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

namespace Fenmoor::Test {

// A file of the program's start-up directory (the test's scratch directory).
inline std::filesystem::path inScratch(const char* name) {
    const auto directory = Tavrin::Platform::toNativePath(Tavrin::TvTavrinManager::getCurrentDirectoryW());
    return std::filesystem::path(directory.value_or(".")) / name;
}

// The result screen in a game with game data (a player made from scripts in memory), the
// replay controller and the hand-over blocks; tests that draw give the manager a renderer.
class ResultScene : public DrawingSceneTest {
protected:
    void SetUp() override {
        DrawingSceneTest::SetUp();
        scripts->add(u"Actor/Player/PLYR/setup.lua", "function setActor(a) end\nfunction setup() end\n");
        scripts->add(u"Actor/Player/PLYR/actor.lua", "\n");
        previousScripts = setScriptReaderProvider(scripts);
        auto owned = std::make_unique<CGameDataManager>();
        data = owned.get();
        game->setGameData(std::move(owned));
        data->reset();
        auto replayOwned = std::make_unique<Replay::CReplayController>(*game);
        replay = replayOwned.get();
        game->setReplayControl(std::move(replayOwned));
        factory = useScenes({Scene::SceneTypes::Result});
    }
    void TearDown() override {
        controller().reset();
        game->setReplayControl(nullptr);
        game->setGameData(nullptr);
        setScriptReaderProvider(previousScripts);
        DrawingSceneTest::TearDown();
    }

    Actor::CPlayer& player() { return *data->getPlayerObject(); }
    CResultSetting& outcome() { return settings->getResultSetting(); }

    // The result scene entered from a plain scene of type `from`. Entering that scene clears
    // the result block, so what the test hands over is set by `prepare` once it is current.
    // With `called` the scene is called on top of that scene, as the report does.
    void enter(const std::function<void()>& prepare, int32_t from = Scene::SceneTypes::Dungeon,
               bool called = false) {
        controller().jumpScene(from);
        ASSERT_TRUE(controller().update());
        prepare();
        if (called) {
            controller().callScene(Scene::SceneTypes::Result);
        } else {
            controller().jumpScene(Scene::SceneTypes::Result);
        }
        ASSERT_TRUE(controller().update());
        ASSERT_EQ(controller().getCurrentSceneID(), Scene::SceneTypes::Result);
    }
    Scene::CResult& scene() { return dynamic_cast<Scene::CResult&>(*controller().getCurrentScene()); }

    // One frame: the keys listed are down (pushed when they were up in the frame before).
    void pass(float seconds, std::initializer_list<uint32_t> down = {}) {
        hold(down);
        sample();
        game->setFrameStep(seconds);
        fade->update(seconds);
        ASSERT_TRUE(controller().update());
    }
    // Frames of 1/60 s until the fade has finished and the scene changed (at most `limit`).
    void runOut(int limit = 200) {
        for (int i = 0; i < limit && controller().getCurrentSceneID() == Scene::SceneTypes::Result; ++i) {
            pass(1.0f / 60.0f);
        }
    }
    int32_t sceneAfterLeaving() {
        runOut();
        return controller().getCurrentSceneID();
    }

    std::shared_ptr<CMemoryScripts> scripts = std::make_shared<CMemoryScripts>();
    std::shared_ptr<IScriptReaderProvider> previousScripts;
    std::shared_ptr<PartlyRealFactory> factory;
    CGameDataManager* data = nullptr;
    Replay::CReplayController* replay = nullptr;

private:
};

} // namespace Fenmoor::Test
