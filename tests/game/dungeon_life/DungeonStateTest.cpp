#include "engine/graphics/RenderQueue.h"
#include "game/core/manager/EffectList.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "game/dungeon/QuickLog.h"
#include "tests/support/CaseName.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/FloorKit/FloorDoubles.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/FloorKit/RecordingSceneSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fenmoor::CGameManager;
using Fenmoor::CScriptController;
using Fenmoor::Dungeon::CDungeon;
using Fenmoor::Test::CFakeActor;
using Fenmoor::Test::CMemoryScripts;
using Fenmoor::Test::CRecordingSceneSide;
using Fenmoor::Test::FloorLog;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr const char* kEndlessEvent = "function update(dt) return true end\n"
                                      "function draw() end\n"
                                      "function getJumpScene() return 0 end\n";

// Records the floor set-up jobs the dungeon queues.
class CRecordingFloorSetup final : public Fenmoor::Dungeon::IFloorSetup {
public:
    void setupDungeon(const std::u16string& path) override { add("setupDungeon " + narrow(path)); }
    void setupFloor(const std::u16string& path) override { add("setupFloor " + narrow(path)); }
    Lines jobs() const {
        std::lock_guard lock(m_mutex);
        return m_jobs;
    }

private:
    static std::string narrow(const std::u16string& text) { return Fenmoor::Test::toLogText(text); }
    void add(std::string line) {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(line));
    }
    mutable std::mutex m_mutex;
    Lines m_jobs;
};

class DungeonState : public ::testing::Test {
protected:
    void SetUp() override {
        auto side = std::make_unique<CRecordingSceneSide>();
        scenes = side.get();
        game->setSceneSide(std::move(side));
        previousScripts = Fenmoor::setScriptReaderProvider(scripts);
        game->setFrameStep(0.5f);
        ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
        dungeon.setFloorSetup(&setup);
        dungeon.setPlayer(&player);
        player.setName(u"Ren");
        scenes->clearCalls();
    }
    void TearDown() override {
        dungeon.finalize();
        Fenmoor::setScriptReaderProvider(previousScripts);
        game->setSceneSide(nullptr);
        game->setFrameStep(0.0f);
    }

    // Waits until the loader has run every job queued so far.
    bool waitForJobs() {
        for (int i = 0; i < 10000 && !dungeon.isJobListEmpty(); ++i) {
            std::this_thread::sleep_for(1ms);
        }
        return dungeon.isJobListEmpty();
    }
    // Updates until the deferred hand-over of the loader's work has happened.
    void settle() {
        ASSERT_TRUE(waitForJobs());
        dungeon.update();
    }
    // From a fresh dungeon to the floor: a loaded screen without script, no jobs left, the
    // fade-out ended.
    void enterFloor() {
        dungeon.setLoadingScreenEnabled(true);
        dungeon.setLoadingScreen(nullptr);
        dungeon.addJob([] {});
        ASSERT_TRUE(waitForJobs());
        dungeon.update(); // fade in
        dungeon.update(); // fade out
        scenes->setFadeActive(false);
        dungeon.update();
        ASSERT_TRUE(dungeon.isInState(&CDungeon::stateFloor));
        scenes->clearCalls();
        log.clear();
    }
    // One frame's update and draw (the drawing queued, then dropped): the message log's and the
    // effect list's calls in it.
    Lines logFrame() {
        scenes->clearCalls();
        dungeon.update();
        dungeon.draw();
        game->getRenderQueue()->clear();
        Lines calls = scenes->calls();
        std::erase_if(calls, [](const std::string& line) {
            return line.rfind("messages.", 0) != 0 && line.rfind("effects.", 0) != 0;
        });
        return calls;
    }
    // The scene side's calls but the effect list's.
    Lines fadeCalls() const {
        Lines calls = scenes->calls();
        std::erase_if(calls, [](const std::string& line) { return line.rfind("effects.", 0) == 0; });
        return calls;
    }
    std::shared_ptr<CScriptController> loadScript(const std::u16string& path) {
        auto script = std::make_shared<CScriptController>();
        EXPECT_TRUE(script->load(path, 16384));
        EXPECT_TRUE(script->run());
        return script;
    }

    CGameManager* game = CGameManager::getInstance();
    CRecordingSceneSide* scenes = nullptr;
    std::shared_ptr<CMemoryScripts> scripts = std::make_shared<CMemoryScripts>();
    std::shared_ptr<Fenmoor::IScriptReaderProvider> previousScripts;
    std::vector<Fenmoor::ScriptError> scriptErrors;
    Fenmoor::CScopedScriptErrorHandler errors{
        [this](const Fenmoor::ScriptError& e) { scriptErrors.push_back(e); }};
    CRecordingFloorSetup setup;
    FloorLog log;
    CFakeActor player{Fenmoor::Actor::CActor::ActorType_Player, 1, &log};
    CDungeon dungeon;
};

TEST_F(DungeonState, LoadingFadesInFromThePreviousColourWaitsForTheScriptAndTheJobsThenEntersTheFloor) {
    scenes->setFadeColorType(0); // the previous scene faded out to white
    scenes->clearCalls();
    scripts->add(u"Test/Loading.lua", "calls = 0\n"
                                      "function update(dt) calls = calls + 1; return calls < 3 end\n"
                                      "function draw() end\n");
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateLoading));

    dungeon.update();
    EXPECT_EQ(scenes->calls(), (Lines{"startFade 1 2", "setFadeColorType 0"}));
    EXPECT_EQ(scenes->getFadeColorType(), 0);

    // Nothing happens until the screen is published and enabled, and the jobs are done.
    dungeon.update();
    dungeon.setLoadingScreen(loadScript(u"Test/Loading.lua"));
    dungeon.update();
    dungeon.setLoadingScreenEnabled(true);
    dungeon.addJob([] {});
    ASSERT_TRUE(waitForJobs());
    scenes->clearCalls();
    dungeon.update(); // the script asks for time (1)
    dungeon.update(); // (2)
    EXPECT_TRUE(scenes->calls().empty());
    EXPECT_TRUE(dungeon.isJobListEmpty());

    dungeon.update(); // the script is done: fade out
    EXPECT_EQ(scenes->calls(), (Lines{"startFade 2 0.5"}));
    EXPECT_FALSE(dungeon.isJobListEmpty());
    EXPECT_EQ(dungeon.getStateTick(), 2u);

    dungeon.update(); // the fade still runs
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateLoading));
    scenes->setFadeActive(false);
    scenes->clearCalls();
    dungeon.update();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateFloor));
    EXPECT_EQ(scenes->calls(), (Lines{"startFade 1 0.5"}));
    EXPECT_EQ(log, (FloorLog{"event A1 onArrival"}));
    // Leaving the loading state released its script.
    EXPECT_FALSE(dungeon.isLoadingScreenLoaded());
    EXPECT_EQ(dungeon.getLoadingScreen(), nullptr);
}

TEST_F(DungeonState, AFloorChangeShowsTheLoadingScreenAndSetsUpTheDungeonOnlyWhenItsDirectoryChanges) {
    enterFloor();
    dungeon.getFloorData().floorDirectory.assign(u"Dungeon/T01/");
    dungeon.requestFloorChange(u"Dungeon/T01/002.lua");
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateFloor)); // only at the next update
    dungeon.update();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateLoading));
    EXPECT_EQ(log, (FloorLog{"event A1 onChangeFloor"}));
    ASSERT_TRUE(waitForJobs());

    dungeon.requestFloorChange(u"Dungeon/T02/001.lua");
    dungeon.requestFloorChange(u"");
    dungeon.update();
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(setup.jobs(), (Lines{"setupFloor Dungeon/T01/002.lua", "setupDungeon Dungeon/T02/001.lua"}));
}

TEST_F(DungeonState, AnEventScriptRunsUntilItsUpdateAnswersFalseThenTheFloorResumes) {
    enterFloor();
    scripts->add(u"Test/Event.lua", "frames = 0\n"
                                    "function update(dt) frames = frames + 1; return frames < 2 end\n"
                                    "function draw() end\n");
    scripts->add(u"Test/Event2.lua", "function update(dt) return false end\n"
                                     "function draw() end\n"
                                     "function getJumpScene() end\n");
    // A script without "getJumpScene" is refused, naming the function.
    dungeon.doEventScript(u"Test/Event.lua");
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateEvent));
    EXPECT_EQ(log, (FloorLog{"event A1 onChangeFloor"}));
    settle();
    EXPECT_FALSE(dungeon.isEventScriptReady());
    ASSERT_EQ(scriptErrors.size(), 1u);
    EXPECT_NE(scriptErrors[0].message.find("getJumpScene"), std::string::npos);

    // "getJumpScene" answering nothing reads 0; "update" answering false ends the event.
    dungeon.doEventScript(u"Test/Event2.lua");
    log.clear();
    settle(); // handed over, then run in the same update
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateFloor));
    EXPECT_FALSE(dungeon.isEventScriptReady());
    EXPECT_EQ(log, (FloorLog{"event A1 onArrival"}));
}

TEST_F(DungeonState, ASecondEventRequestReentersTheEventAndTheFirstScriptLoadedLaterIsIgnored) {
    enterFloor();
    scripts->add(u"Test/First.lua", std::string("first = true\n") + kEndlessEvent);
    scripts->add(u"Test/Second.lua", std::string("second = true\n") + kEndlessEvent);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    dungeon.addJob([opened] { opened.wait(); });
    dungeon.doEventScript(u"Test/First.lua");
    dungeon.doEventScript(u"Test/Second.lua");
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateEvent));
    gate.set_value();
    settle();
    ASSERT_TRUE(dungeon.isEventScriptReady());
    lua_State* L = dungeon.getEventScript()->getLuaState();
    lua_getglobal(L, "second");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);

    // A script published after the event ended is dropped too.
    dungeon.doEventScript(u"Test/First.lua");
    dungeon.jumpScene(5);
    settle();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateJumpScene));
    EXPECT_FALSE(dungeon.isEventScriptReady());
}

TEST_F(DungeonState, AJumpAskedByTheEventScriptWinsOverTheEndOfTheEvent) {
    enterFloor();
    scripts->add(u"Test/Jump.lua", "function update(dt) return false end\n"
                                   "function draw() end\n"
                                   "function getJumpScene() return 12.7 end\n");
    dungeon.doEventScript(u"Test/Jump.lua");
    settle();
    dungeon.update();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateJumpScene));
    EXPECT_EQ(dungeon.getJumpSceneType(), 12);
}

TEST_F(DungeonState, RequestsMadeOnTheLoaderThreadTakeEffectOnTheGameThread) {
    enterFloor();
    scripts->add(u"Test/Endless.lua", kEndlessEvent);
    dungeon.addJob([this] { dungeon.doEventScript(u"Test/Endless.lua"); });
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateFloor));
    dungeon.update(); // the request, which queues the load
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateEvent));
    settle();
    EXPECT_TRUE(dungeon.isEventScriptReady());

    dungeon.addJob([this] { dungeon.jumpScene(3); });
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateEvent));
    dungeon.update();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateJumpScene));
    EXPECT_EQ(dungeon.getJumpSceneType(), 3);
}

TEST_F(DungeonState, ADungeonInitializedAgainStartsFromTheLoadingScreen) {
    enterFloor();
    dungeon.finalize();
    log.clear();
    ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateLoading));
    EXPECT_EQ(dungeon.getStateTick(), 0u);
    // Nothing of the floor state ran: no floor fade-in, no arrival; a new quick log.
    EXPECT_EQ(fadeCalls(), (Lines{"clearLayers", "clearLayers", "createGeneralWindow 0"}));
    EXPECT_TRUE(log.empty());
    scenes->clearCalls();
    dungeon.update();
    EXPECT_EQ(fadeCalls(), (Lines{"startFade 1 2", "setFadeColorType 1"}));
}

// The floor's effects belong to the dungeon: the scenes' side makes the list when the dungeon is
// initialized and it goes with finalize, so nothing of one floor's effects runs on the next.
TEST_F(DungeonState, TheDungeonOwnsItsEffectListFromInitializeToFinalize) {
    const std::weak_ptr<Fenmoor::IEffectList> first = dungeon.getEffectManager();
    ASSERT_FALSE(first.expired());
    dungeon.finalize();
    EXPECT_EQ(dungeon.getEffectManager(), nullptr);
    EXPECT_TRUE(first.expired()) << "released with the floor";
    ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
    ASSERT_NE(dungeon.getEffectManager(), nullptr) << "a new list";
    ASSERT_TRUE(game->getRenderQueue() != nullptr || game->createRenderQueue());
    enterFloor();
    EXPECT_EQ(logFrame(), (Lines{"effects.update 0.5", "effects.draw"})) << "the floor runs the new list";
}

// The map renderer lives from initialize to finalize; the floor set-up makes the minimap and
// takes the floor's darkness; the floor state updates both and its common draw queues them.
TEST_F(DungeonState, TheFloorViewIsUpdatedAndDrawnByTheFloorState) {
    ASSERT_NE(dungeon.getMapRenderer(), nullptr);
    EXPECT_EQ(dungeon.getMiniMapRenderer(), nullptr);
    auto map = std::make_shared<Fenmoor::Dungeon::CMap>();
    ASSERT_TRUE(map->create(48, {10, 8}));
    auto layer = std::make_shared<Fenmoor::Dungeon::CChipLayer>();
    layer->setVisible(true);
    map->getChipLayers().push_back(layer);
    dungeon.setMap(map);
    dungeon.forcePutCellObject(&player, {4, 4});
    dungeon.getFloorData().darknessEnabled = 0;
    dungeon.setupFloorView();
    ASSERT_NE(dungeon.getMiniMapRenderer(), nullptr);
    EXPECT_FALSE(dungeon.getMapRenderer()->isDarkFloor());
    enterFloor();

    dungeon.getMiniMapRenderer()->setForceHidden(true);
    dungeon.update();
    EXPECT_FALSE(dungeon.getMiniMapRenderer()->isForceHidden()) << "the frame flags are cleared";
    EXPECT_EQ(dungeon.getMapRenderer()->getViewOrigin(), (Fenmoor::Dungeon::CPoint{-1, 0}));

    ASSERT_TRUE(game->getRenderQueue() != nullptr || game->createRenderQueue());
    Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
    queue.clear();
    dungeon.draw();
    const size_t shown = queue.size();
    dungeon.getFloorData().miniMapShown = 0;
    queue.clear();
    dungeon.draw();
    EXPECT_EQ(shown - queue.size(), 1u) << "the minimap, only while the floor shows it";
    EXPECT_GE(queue.size(), 1u) << "the chip layer";
    queue.clear();

    dungeon.finalize();
    EXPECT_EQ(dungeon.getMapRenderer(), nullptr);
    EXPECT_EQ(dungeon.getMiniMapRenderer(), nullptr);
}

TEST_F(DungeonState, AStoryScriptClearsTheQuickLogAndPushesItsLayer) {
    auto messages = std::make_shared<Fenmoor::Test::CRecordingMessageManager>();
    dungeon.setMessageManager(messages);
    int first = 0;
    int second = 0;
    dungeon.doAdventureScript(u"Test/Story.lua", &first, &second);
    EXPECT_EQ(messages->quickLogClears, 1);
    std::ostringstream expected;
    expected << "AdventureLayer Test/Story.lua " << static_cast<void*>(&first) << " "
             << static_cast<void*>(&second);
    EXPECT_EQ(scenes->layers(), (Lines{expected.str()}));
}

// The log's lines move on with the states that show the floor (after the HUD, before the
// effects) and are drawn with their common drawing; the loading screen leaves them waiting.
TEST_F(DungeonState, TheMessageLogStepsWithTheFloorEventAndSceneJumpStatesBeforeTheEffects) {
    ASSERT_TRUE(game->getRenderQueue() != nullptr || game->createRenderQueue());
    dungeon.setMessageManager(std::make_shared<Fenmoor::Test::CRecordingMessageManager>(scenes));
    EXPECT_EQ(logFrame(), Lines{}) << "the loading screen";

    enterFloor();
    const Lines withEffects{"messages.update 0.5", "effects.update 0.5", "messages.draw", "effects.draw"};
    const Lines withoutEffects{"messages.update 0.5", "messages.draw", "effects.draw"};
    EXPECT_EQ(logFrame(), withEffects) << "the floor";
    scripts->add(u"Test/Endless.lua", kEndlessEvent);
    dungeon.doEventScript(u"Test/Endless.lua");
    EXPECT_EQ(logFrame(), withoutEffects) << "the event, its script loading";
    settle();
    ASSERT_TRUE(dungeon.isEventScriptReady());
    EXPECT_EQ(logFrame(), withoutEffects) << "the event, its script running";
    dungeon.jumpScene(5);
    EXPECT_EQ(logFrame(), withoutEffects) << "the scene jump";
}

// After the fall the log moves on only while the game over waits (its phase 1): the frame
// that finds the fall, the first phase and the final fade leave it where it is.
TEST_F(DungeonState, TheGameOverStepsTheMessageLogOnlyWhileItWaits) {
    ASSERT_TRUE(game->getRenderQueue() != nullptr || game->createRenderQueue());
    enterFloor();
    dungeon.setMessageManager(std::make_shared<Fenmoor::Test::CRecordingMessageManager>(scenes));
    player.alive = false;
    const Lines draws{"messages.draw", "effects.draw"};
    EXPECT_EQ(logFrame(), draws) << "the fall found";
    ASSERT_TRUE(dungeon.isInState(&CDungeon::stateGameOver));
    EXPECT_EQ(logFrame(), (Lines{"effects.update 0.5", "messages.draw", "effects.draw"})) << "phase 0";
    const Lines waiting{"messages.update 0.5", "effects.update 0.5", "messages.draw", "effects.draw"};
    for (int i = 0; i < 6; ++i) { // 0.5 s to 3.0 s: the last one starts the fade
        EXPECT_EQ(logFrame(), waiting) << "phase 1, frame " << i;
    }
    ASSERT_EQ(dungeon.getStateTick(), 2u);
    EXPECT_EQ(logFrame(), (Lines{"effects.update 0.5", "messages.draw", "effects.draw"})) << "phase 2";
}

// The dungeon's own log: `initialize` makes it with its quick-log window; lines logged during
// the loading screen wait there and show once the floor runs, drawn on the log window's layer.
TEST_F(DungeonState, TheFloorsQuickLogShowsLinesLoggedDuringLoadingOnceTheFloorRuns) {
    ASSERT_TRUE(game->getRenderQueue() != nullptr || game->createRenderQueue());
    const std::shared_ptr<Fenmoor::Dungeon::CMessageManager> messages = dungeon.getMessageManager();
    ASSERT_NE(messages, nullptr);
    ASSERT_NE(messages->getQuickLog(), nullptr);
    ASSERT_EQ(scenes->windows().size(), 1u);
    const std::shared_ptr<Fenmoor::Test::CRecordingGeneralWindow> window = scenes->windows()[0];
    EXPECT_EQ(messages->getQuickLog()->getWindow(), window);

    messages->addMessage(1, u"A");
    dungeon.update();
    dungeon.update();
    EXPECT_FALSE(messages->getQuickLog()->isShowing());
    EXPECT_EQ(window->updates, 0);

    enterFloor();
    game->setFrameStep(0.1f);
    messages->addMessage(1, u"B");
    messages->addMessage(1, u"C");
    messages->addMessage(1, u"D");
    dungeon.update();
    EXPECT_EQ(messages->getQuickLog()->getShownLines(),
              (std::vector<Fenmoor::Dungeon::Message>{{1, u"A"}, {1, u"B"}, {1, u"C"}}));
    EXPECT_TRUE(messages->isBusy()) << "D waits";
    EXPECT_EQ(window->updates, 1);

    Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
    queue.clear();
    std::vector<int> windowDrawsAround;
    queue.addRenderQueue(7600001, [&] { windowDrawsAround.push_back(window->draws); });
    dungeon.draw();
    queue.addRenderQueue(7599999, [&] { windowDrawsAround.push_back(window->draws); });
    queue.sort();
    queue.execute();
    queue.clear();
    EXPECT_EQ(windowDrawsAround, (std::vector<int>{0, 1}));
}

// Notes the scene numbers the game posts, and on which controller.
class CNotingJumpCheck final : public Fenmoor::ISceneJumpCheck {
public:
    void requestSceneJump(Tavrin::SceneController::TvSceneController& controller, int32_t type) override {
        posted.push_back(type);
        onGameController = &controller == &CGameManager::getInstance()->getSceneController();
    }
    std::vector<int32_t> posted;
    bool onGameController = false;
};

// Scene numbers come from scripts and the floor's settings: the scene-jump state posts them
// through the scenes' check, never straight to the controller.
TEST_F(DungeonState, SceneNumbersFromScriptsAndTheFloorAreCheckedBeforeTheyArePosted) {
    auto check = std::make_shared<CNotingJumpCheck>();
    game->setSceneJumpCheck(check);
    enterFloor();
    scripts->add(u"Test/Jump.lua", "function update(dt) return true end\n"
                                   "function draw() end\n"
                                   "function getJumpScene() return 99 end\n");
    dungeon.doEventScript(u"Test/Jump.lua");
    settle();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateJumpScene));
    dungeon.getFloorData().nextSceneType = -3;
    dungeon.changeFloor(u"Dungeon/T01/001.lua");
    dungeon.requestNextDungeon();
    game->setSceneJumpCheck(nullptr);
    EXPECT_EQ(check->posted, (std::vector<int32_t>{99, -3}));
    EXPECT_TRUE(check->onGameController);
}

struct InitializeFailure {
    friend void PrintTo(const InitializeFailure& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool noWindow; // else the window cannot be initialized
};

class DungeonInitializeFailure : public DungeonState,
                                 public ::testing::WithParamInterface<InitializeFailure> {};

// Without its quick log the floor cannot start: `initialize` fails before the loader thread or
// the state machine starts, and works again once windows can be made.
TEST_P(DungeonInitializeFailure, InitializeFailsWithoutAQuickLogAndStartsNoLoader) {
    const auto fail = [this](bool failing) {
        if (GetParam().noWindow) {
            scenes->setFailWindows(failing);
        } else {
            scenes->setFailWindowInitialize(failing);
        }
    };
    dungeon.finalize();
    fail(true);
    EXPECT_FALSE(dungeon.initialize());
    EXPECT_EQ(dungeon.getLoaderThread(), nullptr);
    EXPECT_FALSE(dungeon.isInLoadingState());
    ASSERT_NE(dungeon.getMessageManager(), nullptr);
    EXPECT_EQ(dungeon.getMessageManager()->getQuickLog(), nullptr);
    bool ran = false;
    dungeon.addJob([&ran] { ran = true; });
    EXPECT_FALSE(ran);

    fail(false);
    ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
    EXPECT_NE(dungeon.getLoaderThread(), nullptr);
    EXPECT_NE(dungeon.getMessageManager()->getQuickLog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, DungeonInitializeFailure,
                         ::testing::Values(InitializeFailure{"NoWindow", true},
                                           InitializeFailure{"WindowCannotInitialize", false}),
                         [](const ::testing::TestParamInfo<InitializeFailure>& info) {
                             return Tavrin::Test::caseName(info.param.name);
                         });

struct ReplayDungeonCase {
    friend void PrintTo(const ReplayDungeonCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char16_t* recorded; // the replay's dungeon before the start
    const char16_t* expected; // and after it
};

class DungeonReplayDungeon : public DungeonState, public ::testing::WithParamInterface<ReplayDungeonCase> {};

// A dungeon started afresh names its dungeon in the replay only when the replay names none yet
// (a retry comes back after the result cleared it); a dungeon already named stays.
TEST_P(DungeonReplayDungeon, AFreshStartNamesTheHandOverDungeonOnlyInAReplayThatNamesNone) {
    auto owned = std::make_unique<Fenmoor::Replay::CReplayController>(*game);
    Fenmoor::Replay::CReplayController& replay = *owned;
    game->setReplayControl(std::move(owned));
    replay.setDungeonScript(GetParam().recorded);
    dungeon.finalize();
    Fenmoor::CDungeonSetting& block =
        dynamic_cast<Fenmoor::CSettingDataManager&>(*game->getSettingData()).getDungeonSetting();
    block.resume = 0;
    block.dungeonScriptPath.assign(u"Dungeon/B/001.lua");

    const bool started = dungeon.initialize();
    const bool jobsDone = waitForJobs();
    const std::u16string named = replay.getDungeonScript();
    game->setReplayControl(nullptr);
    Fenmoor::Test::askForNothingToResume();
    ASSERT_TRUE(started);
    ASSERT_TRUE(jobsDone);
    EXPECT_EQ(setup.jobs(), (Lines{"setupDungeon Dungeon/B/001.lua"}));
    EXPECT_EQ(named, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DungeonReplayDungeon,
                         ::testing::Values(ReplayDungeonCase{"NoneYet", u"", u"Dungeon/B/001.lua"},
                                           ReplayDungeonCase{"AlreadyNamed", u"Dungeon/A/001.lua",
                                                             u"Dungeon/A/001.lua"}),
                         [](const ::testing::TestParamInfo<ReplayDungeonCase>& info) {
                             return Tavrin::Test::caseName(info.param.name);
                         });

struct GameOverCase {
    friend void PrintTo(const GameOverCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int32_t nextSceneType;
    int32_t jumpSceneType; // asked for before the floor was entered again
    bool revived;
    Lines fades;
    int32_t target;
};

class DungeonGameOver : public DungeonState, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(DungeonGameOver, WaitsFadesAndLeavesForTheRightScene) {
    const GameOverCase& c = GetParam();
    if (c.jumpSceneType != 0) {
        // A jump asked for earlier, then a floor change back into the dungeon: the type stays.
        dungeon.jumpScene(c.jumpSceneType);
        dungeon.changeFloor(u"Dungeon/T01/001.lua");
    }
    enterFloor();
    dungeon.getFloorData().nextSceneType = c.nextSceneType;
    auto messages = std::make_shared<Fenmoor::Test::CRecordingMessageManager>();
    dungeon.setMessageManager(messages);
    player.alive = false;
    dungeon.update();
    ASSERT_TRUE(dungeon.isInState(&CDungeon::stateGameOver));
    EXPECT_EQ(log, (FloorLog{"event A1 onChangeFloor"}));
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].kind, 1u);
    EXPECT_TRUE(messages->messages[0].text.ends_with(u"はたおれた。"));

    dungeon.update(); // phase 0
    game->setFrameStep(0.5f);
    for (int i = 0; i < 5; ++i) { // 2.5 s: still waiting
        dungeon.update();
    }
    EXPECT_TRUE(fadeCalls().empty());
    player.alive = c.revived;
    dungeon.update(); // 3.0 s
    EXPECT_EQ(fadeCalls(), c.fades);
    scenes->setFadeActive(false);
    dungeon.update();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateJumpScene));
    EXPECT_EQ(dungeon.getJumpSceneType(), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DungeonGameOver,
    ::testing::Values(
        GameOverCase{"ResultSceneFallen", 10, 0, false, {"startFade 2 0.7", "setFadeRange 0.25 1"}, 10},
        GameOverCase{"NoSceneFallen", 0, 0, false, {"startFade 2 0.7", "setFadeRange 0.25 1"}, 10},
        GameOverCase{"OtherScene", 9, 0, false, {"startFade 2 1"}, 9},
        GameOverCase{"OtherSceneRevived", 9, 0, true, {"startFade 2 1"}, 9},
        GameOverCase{"RevivedLeavesWithoutFading", 10, 0, true, {}, 10},
        GameOverCase{"JumpSceneFirst", 9, 4, false, {"startFade 2 1"}, 4}),
    [](const ::testing::TestParamInfo<GameOverCase>& info) {
        return Tavrin::Test::caseName(info.param.name);
    });

} // namespace
