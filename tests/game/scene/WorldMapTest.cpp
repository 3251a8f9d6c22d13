/*
 * Drives the world map scene with a small Lua script whose callbacks each append a line to a
 * global journal, so the tests can compare the order of calls with a plain list of strings. The
 * fixture puts that script into the script store, and enter() stores the boot mode, jumps to the
 * scene and runs one frame before handing the scene out. From there the tests cover the opening
 * fade, the scene number that getJumpScene returns, the script's save() call and a script that
 * cannot be found.
 */
#include "game/scene/WorldMap.h"
#include "game/core/manager/SceneJumpCheck.h"
#include "game/data/save/SaveDataController.h"
#include "game/scene/SceneID.h"
#include "tests/game/scene/ScriptSceneTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;
using Scene::CWorldMap;

// `jump` is not assigned here, so getJumpScene returns nil until a test sets that global. `note`
// is local, but the callbacks still reach it as an upvalue.
constexpr const char* kWorldMapScript = R"(
journal = {}
local function note(text) journal[#journal + 1] = text end
function setScene(scene) note("setScene " .. type(scene)) end
function initialize(mode) note("initialize " .. tostring(mode)) end
function update(dt) note("update") end
function getJumpScene() note("getJumpScene") return jump end
function draw() note("draw") end
)";

// The game's check of scene numbers with every scene type of the game known, built or not.
class AllScenesCheck final : public ISceneJumpCheck {
public:
    void requestSceneJump(Tavrin::SceneController::TvSceneController& controller, int32_t type) override {
        // The whole && chain is the condition, so 7 passes through unchanged while 99, 0 or 14
        // become Title.
        controller.jumpScene(type >= 1 && type <= 24 && type != 14 ? type : Types::Title);
    }
};

class WorldMap : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        scripts->add(CWorldMap::kScriptPath, kWorldMapScript);
        useScenes({Types::WorldMap});
        game->setSceneJumpCheck(std::make_shared<AllScenesCheck>());
    }

    // The boot mode has to be in the settings before the jump, because the scene passes it to the
    // script's initialize. The returned reference is borrowed from the controller's current scene,
    // so use it only while that scene stays current.
    CWorldMap& enter(int32_t bootMode = 0) {
        settings->getWorldMapSetting().bootMode = bootMode;
        controller().jumpScene(Types::WorldMap);
        frame(0.125f);
        auto* map = dynamic_cast<CWorldMap*>(controller().getCurrentScene().get());
        EXPECT_NE(map, nullptr);
        return *map;
    }
    lua_State* state(CWorldMap& map) { return map.getScriptController()->getLuaState(); }
    void drawFrame() {
        Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
        // Clearing first keeps entries of an earlier frame from being executed again. A failed
        // ASSERT_TRUE leaves only this helper, so sort and execute are skipped but the calling
        // test goes on.
        queue.clear();
        ASSERT_TRUE(controller().draw());
        queue.sort();
        queue.execute();
    }
};

TEST_F(WorldMap, TheFadeInHoldsTheScriptButNotItsDrawingAndTheBootModeIsKept) {
    CWorldMap& map = enter(3);
    EXPECT_EQ(data->getGlobalInt(CWorldMap::kBootModeInteger), 3);
    for (int i = 0; i < 3; ++i) {
        frame(0.125f);
        drawFrame();
    }
    EXPECT_TRUE(map.isWaitingForFade());
    // Four frames of 0.125 have run by now, counting the one in enter(), and still no update line
    // appears. The three draw lines come from the loop alone, since enter() does not draw.
    EXPECT_EQ(journal(state(map)),
              (std::vector<std::string>{"setScene userdata", "initialize 3", "draw", "draw", "draw"}));
    settle(0.5f);
    EXPECT_FALSE(map.isWaitingForFade());
    const std::vector<std::string> lines = journal(state(map));
    // Comparing only the last two lines keeps the test independent of how many frames settle()
    // runs.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"update", "getJumpScene"}));
}

struct JumpCase {
    std::string name;
    std::optional<double> jump; // nil when empty
    int32_t after;
};

class WorldMapJumps : public WorldMap, public testing::WithParamInterface<JumpCase> {};

TEST_P(WorldMapJumps, GoWhereGetJumpSceneSays) {
    const JumpCase& c = GetParam();
    CWorldMap& map = enter();
    settle();
    // Starting from 1 lets the last check tell a cleared flag from an untouched one: entering the
    // dungeon must reset it to 0, and the other rows must leave it alone.
    data->setGlobalFlag(CWorldMap::kDungeonEntryFlag, 1);
    if (c.jump) {
        setGlobalNumber(state(map), "jump", *c.jump);
    }
    frame(0.125f);
    frame(0.125f);
    EXPECT_EQ(controller().getCurrentSceneID(), c.after);
    EXPECT_EQ(data->getGlobalFlag(CWorldMap::kDungeonEntryFlag), c.after == Types::Dungeon ? 0 : 1);
}

// Nil, zero and negative numbers mean no jump. 7.9 must land where 7 does, so the fraction is
// dropped and not rounded up to 8, and 99 lies outside the range of AllScenesCheck, which sends it
// to Title. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, WorldMapJumps,
                         testing::Values(JumpCase{"Nil", std::nullopt, Types::WorldMap},
                                         JumpCase{"Zero", 0.0, Types::WorldMap},
                                         JumpCase{"Negative", -3.0, Types::WorldMap},
                                         JumpCase{"Dungeon", 7.0, Types::Dungeon},
                                         JumpCase{"DungeonFraction", 7.9, Types::Dungeon},
                                         JumpCase{"WorldMapAgain", 9.0, Types::WorldMap},
                                         JumpCase{"NoSuchScene", 99.0, Types::Title}),
                         [](const testing::TestParamInfo<JumpCase>& info) { return info.param.name; });

TEST_F(WorldMap, SaveWritesSlot0AndTellsTheScriptWhetherItDid) {
    CWorldMap& map = enter();
    lua_State* L = state(map);
    ASSERT_EQ(luaL_dostring(L, "first = save()"), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "c.bin000.bin"));
    data->setPlayerObject(nullptr); // a game without a player cannot be saved
    ASSERT_EQ(luaL_dostring(L, "second = save()"), 0);
    lua_getglobal(L, "first");
    lua_getglobal(L, "second");
    // The two pushes leave first at -2 and second at -1. The type is checked as well, because
    // lua_toboolean alone would accept any value other than nil and false.
    EXPECT_TRUE(lua_isboolean(L, -2) && lua_toboolean(L, -2));
    EXPECT_TRUE(lua_isboolean(L, -1) && !lua_toboolean(L, -1));
    lua_pop(L, 2);
}

TEST_F(WorldMap, AMissingScriptFailsTheScene) {
    // An empty store replaces the one filled in SetUp, so the lookup of the script finds nothing.
    // The failure shows in update(), not in the jump request.
    scripts = std::make_shared<CMemoryScripts>();
    setScriptReaderProvider(scripts);
    controller().jumpScene(Types::WorldMap);
    EXPECT_FALSE(controller().update()) << "no scene to run";
}

} // namespace
} // namespace Fenmoor::Test
