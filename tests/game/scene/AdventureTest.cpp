/*
 * Drives story layers frame by frame, using in-memory Lua scripts whose return codes the tests
 * choose. A typical test pushes a layer, lets one frame start the scenario coroutine, then changes
 * Lua globals, held keys or game data and reads back how far the story went. Two globals carry the
 * evidence: steps grows when the scenario is resumed, proceeds when the system script's
 * skip_effect is called. The update right after the start only uses up a wait, so many expected
 * counts are one less than the frames run. Further fixtures cover script errors, the scene jump at
 * a layer's end, and the story scene that owns a layer.
 */
#include "game/scene/Adventure.h"
#include "game/core/script/LuaApi.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/SceneID.h"
#include "game/ui/AdventureLayer.h"
#include "tests/game/scene/ScriptSceneTest.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/LogCapture.h"
#include "tests/support/memory/LuaAllocators.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;
using SceneLayer::CAdventureLayer;

// A system script the test steers: `code` is what update returns every frame (`once`, when
// set, for one frame); skip_effect counts the times the story went on.
constexpr const char* kSystemScript = R"(
journal = {}
code = 3
proceeds = 0
current_scene = {keywait = -1, status = 0, nextScriptPath = ""}
function current_scene.skip_effect(scene)
    proceeds = proceeds + 1
end
function setup(first, second)
    journal[#journal + 1] = "setup " .. type(first) .. " " .. type(second)
    current_scene.wnd = GeneralWindow.newWindow("Default")
end
function update(dt)
    local c = code
    if once ~= nil then
        c = once
        once = nil
    end
    return c
end
function draw() end
)";

// Counts its steps, one per resume.
constexpr const char* kScenario = R"(
steps = 0
while true do
    steps = steps + 1
    coroutine.yield("ignored")
end
)";

constexpr const char16_t* kScenarioPath = u"Script/ADV/Test.lua";

// A layer whose frames are late while the test says so.
class LateLayer final : public CAdventureLayer {
public:
    using CAdventureLayer::CAdventureLayer;
    bool late = false;

protected:
    // Answers from the flag alone, so lateness in a test does not depend on how long a frame took.
    // The flag starts false: frames are on time until a test sets it.
    bool isLateFrame() const override { return late; }
};

class Adventure : public ScriptSceneTest {
protected:
    void SetUp() override {
        ScriptSceneTest::SetUp();
        // Both scripts have to be stored before a layer is used. A push fails without the system
        // script, and a scenario that cannot be found leaves only a log line, so steps would never
        // reach 1.
        scripts->add(CAdventureLayer::kSystemScriptPath, kSystemScript);
        scripts->add(kScenarioPath, kScenario);
        data->setPlayerObject(nullptr); // no player: nobody can die
    }

    // A layer pushed and started: its scenario ran to its first yield.
    std::shared_ptr<LateLayer> start() {
        auto layer = std::make_shared<LateLayer>(kScenarioPath);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns the layer.
        EXPECT_TRUE(game->getSceneSide().pushLayer(layer));
        lua_State* L = layer->getScriptController()->getLuaState();
        // update hands out `once` for a single call, sets it to nil and from then on returns
        // `code`, which is 3. The layer is therefore told to start in one frame only, and the
        // following updates wait for input.
        setGlobalNumber(L, "once", CAdventureLayer::Code_Start);
        frame(0.25f);
        EXPECT_EQ(global(*layer, "steps"), 1.0);
        return layer;
    }
    // Reads a global of the layer's Lua state as a number. A global that is nil or not convertible
    // reads as 0.0, so an expected 0.0 does not prove that the global exists. The pop matters: one
    // test compares the height of this state's stack after calling this method.
    static double global(const CAdventureLayer& layer, const char* name) {
        lua_State* L = layer.getScriptController()->getLuaState();
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // Runs a chunk in the state of the system script, so it shares globals such as code, once and
    // current_scene with it. A failing chunk marks the test as failed, but ASSERT leaves only this
    // helper and the calling test carries on.
    static void run(const CAdventureLayer& layer, const char* code) {
        ASSERT_EQ(luaL_dostring(layer.getScriptController()->getLuaState(), code), 0);
    }
};

TEST_F(Adventure, SetupHandsTheTwoPointersOverAndTheScenarioRunsToItsFirstYield) {
    auto layer = start();
    EXPECT_TRUE(layer->isAlive());
    // The layer was made from a path alone, yet setup receives two userdata values and not nil:
    // Lua's type() reports "userdata" for a light userdata, even one that holds a null pointer.
    EXPECT_EQ(journal(layer->getScriptController()->getLuaState()).front(), "setup userdata userdata");
    // The scenario yields one string in each step. Were it left on the thread's stack, the stack
    // would grow by one slot per resume.
    EXPECT_EQ(lua_gettop(layer->getScenarioThread()), 0) << "the yielded values are not kept";
    EXPECT_EQ(global(*layer, "proceeds"), 0.0);
}

TEST_F(Adventure, AKeywaitIgnoresTheDecideKeyUntilItHasRunOut) {
    auto layer = start();
    run(*layer, "current_scene.keywait = 1.5");
    int updates = 0;
    // The limit of 20 ends the loop should the key never be read; the count check below then fails
    // instead of the test hanging.
    while (global(*layer, "proceeds") == 0.0 && updates < 20) {
        // The key goes down for the timed frame and up again in the frame of zero length, so each
        // counted update offers a new press and not one long hold.
        hold({5});
        frame(0.25f);
        ++updates;
        hold({});
        frame(0.0f); // lets the key go; no time passes
    }
    // Six updates of 0.25 s make up the 1.5 s, the seventh still ignores the key, and the eighth
    // goes on.
    EXPECT_EQ(updates, 8) << "1.5 s, and the update whose wait reached 0, are not read";
    EXPECT_EQ(global(*layer, "steps"), 2.0);
    // global() reads only globals, so the field is first copied into one. A wait that has run out
    // is back at -1, the value the system script started with.
    run(*layer, "kw = current_scene.keywait");
    EXPECT_EQ(global(*layer, "kw"), -1.0);
}

TEST_F(Adventure, HoldingTheSkipKeyGoesOnEverySixthUpdateWhileTheWindowShowsText) {
    auto layer = start();
    hold({4});
    // 25 updates are one for the start's wait plus 24 with the skip key held; at one step in six
    // updates that gives 24 / 6 = 4.
    for (int i = 0; i < 25; ++i) {
        frame(0.125f);
    }
    EXPECT_TRUE(layer->isSkipping());
    EXPECT_EQ(global(*layer, "proceeds"), 4.0) << "the first update only used up the start's wait";
    // Window mode 1 turns the text window into a list. The skip key stays down for 12 more
    // updates, enough for two further steps if the mode were not looked at.
    run(*layer, "GeneralWindow.setWindowMode(current_scene.wnd, 1)");
    for (int i = 0; i < 12; ++i) {
        frame(0.125f);
    }
    EXPECT_EQ(global(*layer, "proceeds"), 4.0) << "a list stops the skip";
    hold({});
    frame(0.125f);
    EXPECT_FALSE(layer->isSkipping());
}

TEST_F(Adventure, ASkipWindowThatIsNoLiveWindowNeverSkips) {
    auto layer = start();
    // The handle is kept in a local and written back after the deletion, so current_scene.wnd
    // holds a handle whose window is gone, not nil.
    run(*layer, "local w = current_scene.wnd; GeneralWindow.deleteWindow(w); current_scene.wnd = w");
    hold({4});
    // 13 updates are the start's wait plus 12, which would give two steps if skipping were
    // allowed.
    for (int i = 0; i < 13; ++i) {
        frame(0.125f);
    }
    EXPECT_EQ(global(*layer, "proceeds"), 0.0);
}

TEST_F(Adventure, HoldingKey10BlocksTheDecideKeyAndSkipping) {
    auto layer = start();
    for (int i = 0; i < 13; ++i) {
        // Keys 5 and 4 would each move the story on by themselves; with key 10 held as well,
        // neither does in 13 updates.
        hold({5, 10, 4});
        frame(0.125f);
    }
    EXPECT_FALSE(layer->isSkipping());
    EXPECT_EQ(global(*layer, "proceeds"), 0.0);
    // One frame with no key held comes before the new press, so that key 5 is seen going down with
    // key 10 already up. The single step that follows shows the block ends with the key.
    hold({});
    frame(0.125f);
    hold({5});
    frame(0.125f);
    EXPECT_EQ(global(*layer, "proceeds"), 1.0);
}

TEST_F(Adventure, Key10DoesNotStopASkipAlreadyUnderWay) {
    auto layer = start();
    hold({4});
    // One update for the start's wait and six for the first skipped step, so the skip is running
    // before key 10 joins in.
    for (int i = 0; i < 7; ++i) {
        frame(0.125f);
    }
    ASSERT_TRUE(layer->isSkipping());
    const double before = global(*layer, "proceeds");
    hold({4, 10});
    for (int i = 0; i < 12; ++i) {
        frame(0.125f);
    }
    EXPECT_TRUE(layer->isSkipping());
    // 12 updates at one step in six give 2 more. Together with the test above, this shows that key
    // 10 is checked when a skip begins and not while it runs.
    EXPECT_EQ(global(*layer, "proceeds"), before + 2.0) << "every sixth update, as without key 10";
}

TEST_F(Adventure, AutoProceedGoesOnInEveryUpdateThatWaitsForInput) {
    auto layer = start();
    run(*layer, "current_scene.auto_proceed = true");
    for (int i = 0; i < 5; ++i) {
        frame(0.125f);
    }
    EXPECT_EQ(global(*layer, "proceeds"), 4.0) << "after the start's wait";
    // The start made the first step and four of the five updates made one each: 1 + 4 = 5.
    EXPECT_EQ(global(*layer, "steps"), 5.0);
}

TEST_F(Adventure, AFinishedScenarioChainsToTheNextAndThenEndsTheLayer) {
    // The second scenario has no yield, so it runs to its end within the frame that starts it, and
    // `chained` counts how often that happened.
    scripts->add(u"Script/ADV/Next.lua", "chained = (chained or 0) + 1");
    auto layer = start();
    // Code 0 reports the story as finished. The layer looks at nextScriptPath at that point, so
    // both are set before the same frame.
    run(*layer, "current_scene.nextScriptPath = 'Script/ADV/Next.lua'; code = 0");
    frame(0.125f);
    EXPECT_TRUE(layer->isAlive());
    EXPECT_EQ(layer->getScenarioPath(), u"Script/ADV/Next.lua");
    EXPECT_EQ(global(*layer, "chained"), 1.0);
    run(*layer, "np = current_scene.nextScriptPath");
    lua_State* L = layer->getScriptController()->getLuaState();
    lua_getglobal(L, "np");
    // The path is emptied once it has been taken. Left in place, it would start Next.lua again in
    // the next frame and the layer would not end there.
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_pop(L, 1);
    frame(0.125f);
    EXPECT_FALSE(layer->isAlive());
}

TEST_F(Adventure, ANextScriptPathThatIsNoTextCountsAsNone) {
    auto layer = start();
    // Lua's C API treats a number as convertible to a string, so 42 could pass for the path "42".
    // The layer ending after one frame shows that it does not.
    run(*layer, "current_scene.nextScriptPath = 42; code = 0");
    frame(0.125f);
    EXPECT_FALSE(layer->isAlive());
}

TEST_F(Adventure, AnUpdateWithoutANumberReadsAsFinished) {
    auto layer = start();
    // update now returns nil, which is read like code 0. A system script that forgets its return
    // value thus ends the story instead of leaving it waiting.
    run(*layer, "code = nil");
    frame(0.125f);
    EXPECT_FALSE(layer->isAlive());
}

TEST_F(Adventure, ALateFrameDelaysTheEndByOneUpdate) {
    auto layer = start();
    run(*layer, "code = 0");
    // The finished code is returned in both frames; only the on-time one acts on it.
    layer->late = true;
    frame(0.125f);
    EXPECT_TRUE(layer->isAlive());
    layer->late = false;
    frame(0.125f);
    EXPECT_FALSE(layer->isAlive());
}

TEST_F(Adventure, ThePlayersDeathEndsTheLayer) {
    auto layer = start();
    // SetUp took the player away. The reset brings one back, and the frame before the life is set
    // to 0 shows that having a player does not end the layer by itself.
    data->reset();
    ASSERT_NE(data->getPlayer(), nullptr);
    frame(0.125f);
    EXPECT_TRUE(layer->isAlive()) << "the player lives";
    data->getPlayer()->getActorStatus().setLife(0.0f);
    frame(0.125f);
    EXPECT_FALSE(layer->isAlive());
}

// The chunk is run in the scenario's thread and the thread's stack is left as it was, so the
// story keeps its place however often it runs.
TEST_F(Adventure, ARequiredChunkRunsWithoutUnbalancingTheScenarioStack) {
    // The chunk returns three values on purpose: if they stayed on the scenario's stack, the last
    // check would find more than 0 slots.
    scripts->add(u"Script/ADV/Lib.lua", "required = (required or 0) + 1 return 1, 2, 3");
    auto layer = start();
    run(*layer, "current_scene.required_path = 'Script/ADV/Lib.lua'");
    for (int i = 0; i < 4; ++i) {
        frame(0.125f);
    }
    // The path is set once and the chunk still runs in three of the four updates, so it is not
    // cleared after use. No key is held either: each of those updates also resumes the story,
    // giving 1 + 3 = 4 steps.
    EXPECT_EQ(global(*layer, "required"), 3.0) << "after the start's wait";
    EXPECT_EQ(global(*layer, "steps"), 4.0);
    EXPECT_EQ(lua_gettop(layer->getScenarioThread()), 0);
}

// A story runs in a coroutine, whose stack is not the state's own: what Lua.require,
// Lua.dofile and Lua.loadfile load reaches the story, and nothing is left on the state's stack.
TEST_F(Adventure, AStoryLoadsModulesEachWay) {
    scripts->add(u"Script/ADV/Module.lua", "return {value = 1}");
    // The module's value is 1 and is fetched three ways, so steps becomes 1 + 1 + 1 = 3. The names
    // differ in form: require takes dots, the other two take a path with backslashes. A missing
    // module gives nil and a message that holds its name, not an error.
    scripts->add(u"Script/ADV/Loads.lua", R"(
        local value = Lua.require("Script.ADV.Module").value + Lua.dofile("Script\\ADV\\Module.lua").value
        steps = value + Lua.loadfile("Script\\ADV\\Module.lua")().value
        local none, why = Lua.require("Script.ADV.Missing")
        missing = none == nil and why:find("Missing") ~= nil and 1 or 0
        coroutine.yield()
    )");
    auto layer = std::make_shared<LateLayer>(u"Script/ADV/Loads.lua");
    ASSERT_TRUE(game->getSceneSide().pushLayer(layer));
    lua_State* L = layer->getScriptController()->getLuaState();
    // Taken before the story starts, so that a value left behind on the state's own stack by any
    // of the loads shows up as a difference.
    const int top = lua_gettop(L);
    setGlobalNumber(L, "once", CAdventureLayer::Code_Start);
    frame(0.25f);
    EXPECT_EQ(global(*layer, "steps"), 3.0);
    EXPECT_EQ(global(*layer, "missing"), 1.0);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(Adventure, AMissingRequiredChunkIsSkippedAndTheStoryGoesOn) {
    auto layer = start();
    run(*layer, "current_scene.required_path = 'Script/ADV/Missing.lua'");
    Tavrin::Test::LogCapture log;
    // The first frame is the start's wait; the second reaches the missing chunk, logs its path and
    // still resumes the story to step 2.
    frame(0.125f);
    frame(0.125f);
    EXPECT_EQ(global(*layer, "steps"), 2.0);
    EXPECT_TRUE(log.contains("Script/ADV/Missing.lua"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Adventure, AMissingScenarioCountsAsFinished) {
    // start() is not used here, since it expects a first step that a missing scenario cannot make.
    auto layer = std::make_shared<LateLayer>(u"Script/ADV/Missing.lua");
    ASSERT_TRUE(game->getSceneSide().pushLayer(layer));
    Tavrin::Test::LogCapture log;
    run(*layer, "once = 1");
    frame(0.125f);
    EXPECT_TRUE(log.contains("Script/ADV/Missing.lua"));
    EXPECT_TRUE(layer->isAlive());
    EXPECT_TRUE(errors.empty());
}

// One row of the error table. With `names` left empty the search for it matches at position 0, so
// such a row checks only the path of the story.
struct BrokenScenario {
    std::string name;
    std::string source;
    // What the error's line names besides the story.
    std::string names = "";
};

class AdventureErrors : public Adventure, public testing::WithParamInterface<BrokenScenario> {};

// Rows may fail in the first resume or in the second, so the story is started and then moved on
// once before the errors are counted. One error is expected either way.
TEST_P(AdventureErrors, AScenarioErrorReachesTheHandlerNamingTheChunk) {
    failOnScriptError = false;
    scripts->add(u"Script/ADV/Broken.lua", GetParam().source);
    scripts->add(u"Script/ADV/Unfinished.lua", "local function f(");
    auto layer = std::make_shared<LateLayer>(u"Script/ADV/Broken.lua");
    ASSERT_TRUE(game->getSceneSide().pushLayer(layer));
    run(*layer, "once = 1");
    frame(0.125f);
    frame(0.125f); // the start's wait
    hold({5});
    frame(0.125f); // the story goes on
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("Script/ADV/Broken.lua"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find(GetParam().names), std::string::npos) << errors.front();
    // The key is released and pressed again to ask for another resume. Resuming a dead coroutine
    // would itself be an error in Lua and raise the count to 2.
    hold({});
    frame(0.125f);
    hold({5});
    frame(0.125f);
    EXPECT_EQ(errors.size(), 1u) << "a story that ended in an error is not resumed";
}

INSTANTIATE_TEST_SUITE_P(Cases, AdventureErrors,
                         testing::Values(BrokenScenario{"RaisesAnError", "coroutine.yield() error('boom')"},
                                         BrokenScenario{"RaisesAtOnce", "error('boom')"},
                                         BrokenScenario{"DoesNotCompile", "this is not lua"},
                                         // The story stops at the require, not at a later line
                                         // that finds the module's table missing.
                                         BrokenScenario{
                                             "RequiresAModuleThatDoesNotCompile",
                                             "local m = Lua.require('Script.ADV.Unfinished')\n"
                                             "coroutine.yield()\nm.go()",
                                             "module 'Script.ADV.Unfinished' does not compile: "
                                             "[string \"Script\\ADV\\Unfinished.lua\"]:1: <name>"}),
                         [](const testing::TestParamInfo<BrokenScenario>& info) { return info.param.name; });

// A story whose compile found no memory was called a story that does not compile: it is the
// story's memory error, as its run out of memory would be.
TEST_F(Adventure, AStoryWhoseCompileFindsNoMemoryEndsWithTheMemoryError) {
    // The error is expected, so the fixture must not turn it into a test failure.
    failOnScriptError = false;
    scripts->add(u"Script/ADV/Long.lua",
                 "local notes = \"" + std::string(100000, 'n') + "\"\ncoroutine.yield()\n");
    // The layer's state draws from the allocator it was made with.
    CLuaApi::setStateAllocator(Tavrin::Test::refuseLargeBlocks, nullptr);
    auto layer = std::make_shared<LateLayer>(u"Script/ADV/Long.lua");
    const bool pushed = game->getSceneSide().pushLayer(layer);
    // Put back before the push is checked, so that a failed push cannot leave the refusing
    // allocator in place for later tests. The layer's state keeps the one it has, and the compile
    // in the first frame still runs into it.
    CLuaApi::setStateAllocator(nullptr, nullptr);
    ASSERT_TRUE(pushed);
    run(*layer, "once = 1");
    frame(0.125f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("Script/ADV/Long.lua: not enough memory"), std::string::npos)
        << errors.front();
}

TEST_F(Adventure, ALayerWhoseSystemScriptIsMissingIsNotPushed) {
    // Replaces the store with an empty one, so even the system script added in SetUp is gone.
    scripts = std::make_shared<CMemoryScripts>();
    setScriptReaderProvider(scripts);
    EXPECT_FALSE(game->getSceneSide().pushLayer(std::make_shared<CAdventureLayer>(kScenarioPath)));
}

TEST_F(Adventure, TheSceneSideMakesStoryLayers) {
    int first = 0;
    int second = 0;
    auto made = game->getSceneSide().createAdventureLayer(kScenarioPath, &first, &second);
    auto* layer = dynamic_cast<CAdventureLayer*>(made.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getScenarioPath(), kScenarioPath);
}

// A scene script opens a story with SceneLayer.pushAdventureLayer: the handle of the layer, which
// joins the stack at the next frame, or nil when its system script cannot be set up.
TEST_F(Adventure, AScriptPushesAStoryLayerThroughTheSceneLayerTable) {
    scripts->add(u"Script/Test/Scene.lua", "");
    CScriptController script;
    ASSERT_TRUE(script.load(u"Script/Test/Scene.lua", 65536));
    ASSERT_TRUE(script.addCommands({"SceneLayer"}));
    ASSERT_TRUE(script.run());
    lua_State* L = script.getLuaState();
    ASSERT_EQ(luaL_dostring(L, "story = SceneLayer.pushAdventureLayer('Script/ADV/Test.lua')"), 0);
    lua_getglobal(L, "story");
    EXPECT_TRUE(lua_islightuserdata(L, -1));
    lua_pop(L, 1);
    // The handle is handed out before the layer counts as part of the stack; the frame below adds
    // it.
    EXPECT_EQ(game->getSceneSide().getLayerCount(), 0);
    frame(0.125f);
    EXPECT_EQ(game->getSceneSide().getLayerCount(), 1);

    // With an empty store the system script cannot be found, and the same call gives nil to Lua
    // without raising an error.
    scripts = std::make_shared<CMemoryScripts>();
    setScriptReaderProvider(scripts);
    ASSERT_EQ(luaL_dostring(L, "missing = SceneLayer.pushAdventureLayer('Script/ADV/Test.lua')"), 0);
    lua_getglobal(L, "missing");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    game->getSceneSide().clearLayers();
}

struct TerminateCase {
    std::string name;
    int32_t current;
    int32_t nextScene;
    int32_t after;
};

class AdventureTerminate : public Adventure, public testing::WithParamInterface<TerminateCase> {};

// Checks the jump an ended layer makes: it needs a next scene other than 0 and a current scene
// that is neither the story scene nor the world map. In the remaining rows the current scene
// stays.
TEST_P(AdventureTerminate, AnEndedLayerJumpsOnlyOutsideTheStoryAndTheWorldMap) {
    const TerminateCase& c = GetParam();
    useScenes({});
    controller().jumpScene(c.current);
    frame(0.125f);
    {
        // The inner scope drops the test's own reference to the layer, so the test does not keep
        // it alive during the last frame, after which the scene is read.
        auto layer = start();
        settings->getADVSetting().nextScene = c.nextScene;
        run(*layer, "code = 0");
        frame(0.125f);
        frame(0.125f); // the manager drops the layer it found ended
    }
    frame(0.125f);
    EXPECT_EQ(controller().getCurrentSceneID(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdventureTerminate,
    testing::Values(TerminateCase{"FromTheDungeon", Types::Dungeon, Types::Result, Types::Result},
                    TerminateCase{"WithoutANextScene", Types::Dungeon, 0, Types::Dungeon},
                    TerminateCase{"FromTheStoryScene", Types::Adventure, Types::Result, Types::Adventure},
                    TerminateCase{"FromTheWorldMap", Types::WorldMap, Types::Result, Types::WorldMap}),
    [](const testing::TestParamInfo<TerminateCase>& info) { return info.param.name; });

// The story scene, with the scenario naming the next scene while it runs.
class AdventureScene : public Adventure {
protected:
    void SetUp() override {
        Adventure::SetUp();
        useScenes({Types::Adventure});
        game->setSceneJumpCheck(std::make_shared<Scene::CSceneFactory>());
    }
};

TEST_F(AdventureScene, JumpsToTheNextSceneTheScenarioSetOnceTheLayerHasEnded) {
    // The scenario has no yield: it sets scene 5 and ends in the frame that starts it. The layer
    // still lives on until update returns 0.
    scripts->add(u"Script/ADV/Story.lua", "Game.Setting.ADV.setNextScene(5)");
    settings->getADVSetting().scriptFilePath.assign(u"Script/ADV/Story.lua");
    settings->getADVSetting().nextScene = 9; // cleared when the scene is entered
    controller().jumpScene(Types::Adventure);
    frame(0.125f);
    ASSERT_EQ(controller().getCurrentSceneID(), Types::Adventure);
    auto* scene = dynamic_cast<Scene::CAdventure*>(controller().getCurrentScene().get());
    ASSERT_NE(scene, nullptr);
    run(*scene->getLayer(), "once = 1");
    frame(0.125f); // the story starts and sets its next scene; its update then says "finished"
    run(*scene->getLayer(), "code = 0");
    frame(0.125f);
    // In the frame that ends the layer the scene is still the story scene; the jump shows only
    // after two more frames.
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Adventure);
    frame(0.125f);
    frame(0.125f);
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Title);
}

// The empty store makes the scene's layer fail to set up. The scene does not stay without a layer
// but moves on to the title within three frames.
TEST_F(AdventureScene, ALayerThatCannotBeSetUpLeadsToTheTitle) {
    scripts = std::make_shared<CMemoryScripts>();
    setScriptReaderProvider(scripts);
    controller().jumpScene(Types::Adventure);
    frame(0.125f);
    frame(0.125f);
    frame(0.125f);
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Title);
}

} // namespace
} // namespace Fenmoor::Test
