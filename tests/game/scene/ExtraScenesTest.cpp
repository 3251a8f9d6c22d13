// The extra menu's script scenes: the report's and the chronicle's global functions, the
// stored record handed to the result scene, coming back, fades and movies.
#include "engine/graphics/ScreenEffect.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/game/GameDataManager.h"
#include "game/scene/Chronicle.h"
#include "game/scene/Report.h"
#include "game/scene/SceneID.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/game/scene/SceneTestSupport.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Types = Scene::SceneTypes;
using Scene::CChronicle;
using Scene::CReport;

// The key of the ranking list. The Lua calls below spell the same path as a plain string.
constexpr const char16_t* kDungeon = u"Dungeon/T01/001.lua";

// Scripts that note what the scene called in the global `journal`.
constexpr const char* kReportScript = R"(
journal = {}
function initialize(scene) table.insert(journal, "initialize " .. type(scene)) end
function update(dt) end
function draw() table.insert(journal, "draw") end
function comeBack() table.insert(journal, "comeBack") end
)";
// Notes updates rather than draws, so a test can see that initialize comes before the first update
// and is not repeated.
constexpr const char* kChronicleScript = R"(
journal = {}
function initialize(scene) table.insert(journal, "initialize " .. type(scene)) end
function update(dt) table.insert(journal, "update") end
function draw() end
)";

class ExtraScenes : public SceneTest {
protected:
    // The bindings and the script provider are in place before any scene is entered, since a scene
    // loads its script when it initializes. The provider is shared beyond this fixture, so the one
    // found here is kept and put back in TearDown.
    void SetUp() override {
        SceneTest::SetUp();
        installScriptBindings();
        scripts->add(u"Script/Menu/Extra/Report.lua", kReportScript);
        scripts->add(u"Script/Menu/Extra/Chronicle.lua", kChronicleScript);
        previousScripts = setScriptReaderProvider(scripts);
        auto owned = std::make_unique<CGameDataManager>();
        data = owned.get();
        game->setGameData(std::move(owned));
        factory = useScenes({Types::Report, Types::Chronicle});
    }
    void TearDown() override {
        // The scenes end first, while the game data, the script provider and the bindings that
        // their scripts work with still exist.
        controller().reset();
        game->setGameData(nullptr);
        setScriptReaderProvider(previousScripts);
        uninstallScriptBindings();
        SceneTest::TearDown();
    }

    // Jumps from a plain scene of type `from` (none: from an empty stack) to `type`.
    void enter(int32_t type, int32_t from = -1) {
        if (from != -1) {
            controller().jumpScene(from);
            ASSERT_TRUE(controller().update());
        }
        // A jump is only a request; the update after it makes the change. That is why the starting
        // scene above needs an update of its own before this request is made.
        controller().jumpScene(type);
        ASSERT_TRUE(controller().update());
        ASSERT_EQ(controller().getCurrentSceneID(), type);
    }
    // The cast to a reference throws std::bad_cast when another type of scene is current, so a
    // test cannot go on with the wrong one.
    CReport& report() { return dynamic_cast<CReport&>(*controller().getCurrentScene()); }
    CChronicle& chronicle() { return dynamic_cast<CChronicle&>(*controller().getCurrentScene()); }

    // Runs Lua in the state of `script` and gives back what `return` answered, as text.
    static std::string run(CScriptController& script, const std::string& code) {
        lua_State* L = script.getLuaState();
        // The height of the stack before the call. Whatever lies above it afterwards came from the
        // code, and the final lua_settop removes it, so repeated calls do not fill the stack.
        const int top = lua_gettop(L);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string answer;
        if (lua_gettop(L) > top) {
            // Lua's own tostring is called because lua_tostring gives null for booleans and nil. A
            // returned false becomes "false", and code that returns nothing leaves the answer
            // empty. Only the first returned value, at top + 1, is read.
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, top + 1);
            lua_call(L, 1, 1);
            // Copied into the string before the stack is cut back, as Lua may collect the text
            // once nothing refers to it.
            answer = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return answer;
    }
    static std::vector<std::string> journal(CScriptController& script) {
        std::vector<std::string> lines;
        lua_State* L = script.getLuaState();
        lua_getglobal(L, "journal");
        // Lua lists start at 1, and the first nil marks the end. Each entry is copied before it is
        // popped, because the pointer belongs to Lua.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lines.emplace_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        // Takes the journal table itself off, leaving the stack as it was found.
        lua_pop(L, 1);
        return lines;
    }
    // The queue is emptied between update and draw and stays filled afterwards, so a test can
    // count what this one frame queued or execute it.
    void frame(float seconds = 1.0f / 60.0f) {
        sample();
        game->setFrameStep(seconds);
        ASSERT_TRUE(controller().update());
        game->getRenderQueue()->clear();
        ASSERT_TRUE(controller().draw());
    }

    // Tests may add or replace scripts here after SetUp, as long as they do so before the scene
    // that loads them is made.
    std::shared_ptr<CMemoryScripts> scripts = std::make_shared<CMemoryScripts>();
    std::shared_ptr<IScriptReaderProvider> previousScripts;
    std::shared_ptr<PartlyRealFactory> factory;
    CGameDataManager* data = nullptr;
};

TEST_F(ExtraScenes, TheReportRunsItsScriptAndHearsItWhenACalledSceneReturns) {
    enter(Types::Report);
    CScriptController& script = *report().getScript();
    EXPECT_EQ(journal(script), std::vector<std::string>{"initialize userdata"});

    // 10 is the result scene. It is put on top of the report, so the reference to the report's
    // script stays good through the call and the return.
    run(script, "CallScene(10)");
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Result) << "the report stays below";
    controller().returnScene();
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Report);
    EXPECT_EQ(journal(script).back(), "comeBack");
}

TEST_F(ExtraScenes, GetPrevSceneAnswersTheSceneOfTheLastRequest) {
    enter(Types::Report, Types::Title);
    // 5 is the title scene, from which enter() jumped.
    EXPECT_EQ(run(*report().getScript(), "return GetPrevScene()"), "5");
    // Empties the stack, so the next entry has no scene before it.
    controller().reset();
    useScenes({Types::Report});
    enter(Types::Report);
    EXPECT_EQ(run(*report().getScript(), "return GetPrevScene()"), "-1") << "an empty stack";
}

TEST_F(ExtraScenes, ReportMoviesStartOnceAndStopOnce) {
    enter(Types::Report);
    CScriptController& script = *report().getScript();
    // Stopping with no movie is refused, not an error.
    EXPECT_EQ(run(script, "return StopMovie()"), "false");
    EXPECT_EQ(run(script, "return PlayMovie('Movie/PlayDemo.ogv', true)"), "true");
    EXPECT_EQ(movie->path, u"Movie/PlayDemo.ogv");
    // The loop flag is set before the movie opens, because opening also starts it.
    EXPECT_EQ(movie->calls, (std::vector<std::string>{"setLoop", "open 0,0 800x600 now"}));
    EXPECT_EQ(run(script, "return isPlayMovie()"), "true");
    EXPECT_EQ(run(script, "return PlayMovie('Movie/title.ogv', false)"), "false") << "one movie at a time";
    // The refused call must neither replace the running player nor leave a second one beside it.
    EXPECT_EQ(movie->alive, 1);
    EXPECT_EQ(movie->path, u"Movie/PlayDemo.ogv");

    frame();
    EXPECT_EQ(game->getRenderQueue()->size(), 2u) << "the script's draw and the movie below it";
    EXPECT_EQ(run(script, "return StopMovie()"), "true");
    EXPECT_EQ(run(script, "return StopMovie()"), "false");
    EXPECT_EQ(movie->alive, 0);
    EXPECT_EQ(run(script, "return isPlayMovie()"), "false");

    // Makes the next open fail. The player made for it has to be thrown away again, or isPlayMovie
    // would have a dead one to ask.
    movie->opens = false;
    EXPECT_EQ(run(script, "return PlayMovie('Movie/missing.ogv', false)"), "false");
    EXPECT_EQ(movie->alive, 0) << "no player stays after a failed open";
}

TEST_F(ExtraScenes, SetResultInfoHandsACopyOfARankingEntryToTheResultScene) {
    CResultInfo best;
    best.valid = 1;
    best.score = 900;
    best.playerName.assign(u"ミナ");
    data->addResultToRanking(best, kDungeon);
    enter(Types::Report);
    CScriptController& script = *report().getScript();
    const std::string key = "'Dungeon/T01/001.lua'";

    // 12 is a marker: finding 0 after the call shows that the result settings were cleared before
    // being filled.
    settings->getResultSetting().lastFloorNumber = 12;
    EXPECT_EQ(run(script, "return SetResultInfo(" + key + ", 0)"), "true");
    EXPECT_EQ(settings->getResultSetting().nextScene, Types::Report);
    EXPECT_EQ(settings->getResultSetting().lastFloorNumber, 0) << "the block was cleared first";
    ASSERT_NE(settings->getResultRecordToShow(), nullptr);
    EXPECT_EQ(settings->getResultRecordToShow()->score, 900);
    // Changes the ranking entry after it was handed over. A slot that only pointed at the ranking
    // would now show 1 instead of 900.
    data->getScoreAttackRankingList(kDungeon)->at(0).score = 1;
    EXPECT_EQ(settings->getResultRecordToShow()->score, 900) << "the slot keeps its own copy";

    // Slot 1 exists but has no result. The answer is false, yet the record is replaced, so the 900
    // from before must not remain.
    EXPECT_EQ(run(script, "return SetResultInfo(" + key + ", 1)"), "false") << "an empty slot";
    ASSERT_NE(settings->getResultRecordToShow(), nullptr);
    EXPECT_FALSE(settings->getResultRecordToShow()->isValid()) << "still handed over, as an empty record";

    // Sets the marker again. Indices 8 and -1 and an unknown dungeon are turned down before
    // anything is cleared, unlike the empty slot above, so 12 must survive each call.
    settings->getResultSetting().lastFloorNumber = 12;
    for (const std::string& call : {"SetResultInfo(" + key + ", 8)", "SetResultInfo(" + key + ", -1)",
                                    std::string("SetResultInfo('none', 0)")}) {
        EXPECT_EQ(run(script, "return " + call), "false") << call;
        EXPECT_EQ(settings->getResultSetting().lastFloorNumber, 12) << call << " changes nothing";
    }
}

TEST_F(ExtraScenes, FunctionsOfASceneThatIsNotCurrentDoNothing) {
    enter(Types::Report, Types::Title);
    CScriptController& script = *report().getScript();
    // 13 is the promotion scene. The report stays on the stack below it, so its script can still
    // be run although the scene is not current.
    run(script, "CallScene(13)");
    ASSERT_TRUE(controller().update());
    ASSERT_EQ(controller().getCurrentSceneID(), Types::Promotion);
    // The report was entered from the title, so this would be 5 if it were current.
    EXPECT_EQ(run(script, "return GetPrevScene()"), "-1");
    EXPECT_EQ(run(script, "return PlayMovie('Movie/PlayDemo.ogv', false)"), "false");
    EXPECT_EQ(run(script, "return SetResultInfo('', 0)"), "false");
    // The update after this would carry out a request, so an unchanged scene shows that none was
    // made.
    run(script, "JumpScene(9)");
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Promotion);
}

TEST_F(ExtraScenes, TheChronicleInitializesItsScriptAtItsFirstUpdate) {
    // Made without the controller, so initialize() and update() happen exactly when the test calls
    // them.
    auto scene = std::make_shared<CChronicle>();
    ASSERT_TRUE(scene->initialize());
    CScriptController& script = *scene->getScript();
    EXPECT_TRUE(journal(script).empty());
    scene->update();
    EXPECT_EQ(journal(script), (std::vector<std::string>{"initialize userdata", "update"}));
    scene->update();
    // Three entries are initialize and two updates; a second initialize would make four.
    EXPECT_EQ(journal(script).size(), 3u);
}

TEST_F(ExtraScenes, AScriptThatCannotBeLoadedRefusesTheScene) {
    // Replaces the good script with one that does not parse. The second half covers the other
    // case, a provider that has no script at all.
    scripts->add(u"Script/Menu/Extra/Chronicle.lua", "this is not lua");
    EXPECT_FALSE(std::make_shared<CChronicle>()->initialize());
    auto noReport = std::make_shared<CMemoryScripts>();
    setScriptReaderProvider(noReport);
    EXPECT_FALSE(std::make_shared<CReport>()->initialize());
}

TEST_F(ExtraScenes, AFinishedFadeHidesTheChronicleMovieUntilTheNextFade) {
    enter(Types::Chronicle);
    frame();
    CScriptController& script = *chronicle().getScript();
    EXPECT_EQ(run(script, "return PlayMovie('Movie/title.ogv', true)"), "true");
    Tavrin::Graphics::TvScreenEffectController& effects = *game->getScreenEffectController();

    run(script, "FadeStart(0, 0.5)");
    EXPECT_EQ(run(script, "return IsFadeFinished()"), "false");
    frame();
    EXPECT_EQ(game->getRenderQueue()->size(), 2u) << "the movie shows while the fade runs";
    // The fade is moved on by hand. It lasts 0.5 seconds, so the first 0.3 leaves it running and
    // the second, at 0.6, ends it.
    effects.update(nullptr, 0.3f);
    EXPECT_EQ(run(script, "return IsFadeFinished()"), "false");
    effects.update(nullptr, 0.3f);
    EXPECT_EQ(run(script, "return IsFadeFinished()"), "true");
    frame();
    EXPECT_EQ(game->getRenderQueue()->size(), 1u) << "hidden after the fade";

    // Starting another fade shows the movie again: the queue goes back from the script's entry
    // alone to two entries.
    run(script, "FadeStart(1, 0.5)");
    frame();
    EXPECT_EQ(game->getRenderQueue()->size(), 2u);
}

TEST_F(ExtraScenes, AFadeThatEndsAfterTheChronicleWasLeftWritesNothing) {
    enter(Types::Chronicle);
    frame();
    run(*chronicle().getScript(), "FadeStart(0, 1.0)");
    controller().jumpScene(Types::Title);
    ASSERT_TRUE(controller().update());
    ASSERT_EQ(controller().getCurrentSceneID(), Types::Title);
    // Two seconds are more than the fade's one, so it ends in this step, when the chronicle that
    // started it no longer exists. Its end must not reach back into the scene.
    game->getScreenEffectController()->update(nullptr, 2.0f); // the scene is gone; ASan watches
    EXPECT_EQ(game->getScreenEffectController()->size(), 0u);
}

// The demo chronicle: each page fades in, the decide key turns it, the last one goes back to the
// report; its movie plays from the start.
TEST_F(ExtraScenes, TheDemoChronicleTurnsItsPagesAndGoesBackToTheReport) {
    std::ifstream file(std::filesystem::path(Tavrin::Test::sourceDir()) /
                       "content/d400/Script/Menu/Extra/Chronicle.lua");
    const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty text, so a wrong path stops the test here and
    // not in the script.
    ASSERT_FALSE(source.empty());
    scripts->add(u"Script/Menu/Extra/Chronicle.lua", source);
    enter(Types::Chronicle, Types::Report);
    EXPECT_EQ(movie->path, u"Movie/title.ogv");
    Tavrin::Graphics::TvScreenEffectController& effects = *game->getScreenEffectController();
    // The key is held for two frames and then released for one, so each call is a single new push.
    const auto push = [&](uint32_t key) {
        hold({key});
        frame();
        frame();
        hold({});
        frame();
    };
    for (int page = 0; page < 3; ++page) {
        effects.update(nullptr, 0.6f); // the page has faded in
        frame();
        // frame() only queues the drawing. Executing the queue runs the script's own drawing code,
        // which would otherwise go untested.
        game->getRenderQueue()->execute(); // the page's picture and text, drawn by the script
        push(5);
        effects.update(nullptr, 0.6f); // and out
        frame();
    }
    // Carries out the jump that the script may have requested during the last frame.
    ASSERT_TRUE(controller().update());
    EXPECT_EQ(controller().getCurrentSceneID(), Types::Report);
}

} // namespace
} // namespace Fenmoor::Test
