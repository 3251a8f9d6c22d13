// The demo game's story scripts run by their scenes, driven by the keys as a player would: the
// ADV system with the prologue, and the world map.
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/Adventure.h"
#include "game/scene/SceneID.h"
#include "game/scene/WorldMap.h"
#include "game/ui/AdventureLayer.h"
#include "tests/game/scene/ScriptSceneTest.h"
#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;
using SceneLayer::CAdventureLayer;

constexpr const char16_t* kPrologue = u"Script/ADV/Script/Plus/Wrenna/001.lua";
constexpr uint32_t kPrologueSeenFlag = 800;
constexpr uint32_t kDecide = 5;
constexpr uint32_t kSkip = 4;

class DemoPrologue : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        useDemoScript(CAdventureLayer::kSystemScriptPath);
        useDemoScript(kPrologue);
        factory = useScenes({Types::Adventure});
        game->setSceneJumpCheck(std::make_shared<Scene::CSceneFactory>());
    }
    void enter() {
        settings->getADVSetting().scriptFilePath.assign(kPrologue);
        controller().jumpScene(Types::Adventure);
        frame(1.0f / 60.0f);
        ASSERT_EQ(controller().getCurrentSceneID(), Types::Adventure);
    }
    // Frames of 1/60 s, with the keys held as `press` says for each, until the story scene is
    // left; the number of frames it took.
    int playUntilLeft(const std::function<std::vector<uint32_t>(int)>& press, int limit = 3000) {
        int frames = 0;
        while (controller().getCurrentSceneID() == Types::Adventure && frames < limit) {
            const std::vector<uint32_t> held = press(frames);
            hands->hold(held);
            frame(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }
    std::shared_ptr<PartlyRealFactory> factory;
};

TEST_F(DemoPrologue, DecideAdvancesTheStoryToTheWorldMapAndMarksItSeen) {
    enter();
    // The decide key every half second: each message is typed out, then read.
    const int frames = playUntilLeft(
        [](int f) { return f % 30 == 29 ? std::vector<uint32_t>{kDecide} : std::vector<uint32_t>{}; });
    EXPECT_EQ(controller().getCurrentSceneID(), Types::WorldMap);
    EXPECT_GT(frames, 6 * 30) << "six messages, each waiting for the key";
    EXPECT_EQ(data->getGlobalFlag(kPrologueSeenFlag), 1);
    EXPECT_EQ(factory->asked.back(), Types::WorldMap);
}

TEST_F(DemoPrologue, WithoutKeysTheStoryWaits) {
    enter();
    const int frames = playUntilLeft([](int) { return std::vector<uint32_t>{}; }, 600);
    EXPECT_EQ(frames, 600);
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Adventure);
}

TEST_F(DemoPrologue, HoldingTheSkipKeyRunsThroughTheStory) {
    enter();
    const int frames = playUntilLeft([](int) { return std::vector<uint32_t>{kSkip}; });
    EXPECT_EQ(controller().getCurrentSceneID(), Types::WorldMap);
    EXPECT_LT(frames, 6 * 20);
}

TEST_F(DemoPrologue, OnceSeenTheStoryGoesStraightOn) {
    data->setGlobalFlag(kPrologueSeenFlag, 1);
    enter();
    const int frames = playUntilLeft([](int) { return std::vector<uint32_t>{}; });
    EXPECT_EQ(controller().getCurrentSceneID(), Types::WorldMap);
    EXPECT_LT(frames, 10);
}

class DemoWorldMap : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        useDemoScript(Scene::CWorldMap::kScriptPath);
        useScenes({Types::WorldMap});
        controller().jumpScene(Types::WorldMap);
        frame(0.125f);
        settle();
    }
    // Frames until the world map is left; the dungeon path the map set on the way.
    std::u16string leave() {
        std::u16string path;
        for (int i = 0; i < 40 && controller().getCurrentSceneID() == Types::WorldMap; ++i) {
            frame(0.125f);
            if (!settings->getDungeonSetting().dungeonScriptPath.str().empty()) {
                path = settings->getDungeonSetting().dungeonScriptPath.str();
            }
        }
        return path;
    }
};

TEST_F(DemoWorldMap, TheCaveLeadsIntoTheDungeon) {
    push(kDecide);
    EXPECT_EQ(leave(), u"Dungeon/T01/001.lua");
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Dungeon);
}

TEST_F(DemoWorldMap, SavingWritesSlot0AndTheLastEntryReturnsToTheTitle) {
    push(2);
    push(kDecide);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "c.bin000.bin"));
    push(kDecide); // the message closes
    push(2);
    push(kDecide);
    leave();
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Title);
}

} // namespace
} // namespace Fenmoor::Test
