/*
 * These tests start a game manager with the step list from makeGameAssembly, over archives and
 * settings written to a scratch directory, and look at what exists after the start and after the
 * end. The files have to be written, and the environment, window and steps set, before
 * initialize() runs. initialize() goes through the steps and names the one that failed;
 * terminate() takes them back. One test adds a step of its own to observe the order, the others
 * check the factories built from scripts, both when the scripts work and when one is missing or
 * broken.
 */
#include "app/GameAssembly.h"
#include "engine/system/Text.h"
#include "game/core/script/ScriptError.h"
#include "game/data/game/GameDataManager.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/ui/GameSceneSide.h"
#include "tests/game/core/manager/ManagerTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Tavrin::Test::ScratchDirectory;

// A service that a later issue would add: one entry in the assembly list, placed after the
// sound effects. It notes what it finds of the game when it starts and when it goes.
struct TestService {
    std::vector<std::string> journal;

    // Both functions refer to this service and to the game instead of owning them, so the two must
    // still exist when the closing function runs.
    CStartupStep step(CGameManager& game) {
        return {u"testService",
                [this, &game] {
                    journal.push_back(std::string("start: sound effects ") +
                                      (game.getSEManager() ? "up" : "down") + ", game thread " +
                                      (game.getGameThread().getHandle() ? "running" : "not running"));
                    return true;
                },
                [this, &game] {
                    journal.push_back(std::string("stop: sound effects ") +
                                      (game.getSEManager() ? "up" : "down") + ", game thread " +
                                      (game.getGameThread().getHandle() ? "running" : "ended"));
                }};
    }
};

TEST(GameAssembly, AServiceAddedAsOneEntryStartsInItsPlaceAndGoesInTheReverseOrder) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    FakeGameWindow window(writeConfig(directory, ""));
    // Declared after the window, so it is destroyed before the window it points to.
    CGameManager game;
    CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
    // Messages are swallowed, so a start that fails does not show one; the test tells the failed
    // step itself.
    environment.showMessage = [](std::string_view, std::string_view) {};
    game.setEnvironment(environment);
    game.setGameWindow(&window);

    TestService service;
    std::vector<CStartupStep> steps = makeGameAssembly(game);
    for (const CStartupStep& step : steps) {
        EXPECT_TRUE(step.run) << Tavrin::Utility::narrow(step.name) << " has nothing to run";
    }
    // The place is looked up by the step's name, so the test does not depend on how many steps
    // come before it.
    auto soundEffects = std::find_if(steps.begin(), steps.end(),
                                     [](const CStartupStep& step) { return step.name == u"soundEffects"; });
    ASSERT_NE(soundEffects, steps.end());
    // Inserting after the last step would work too, as the position may be the end. The insertion
    // can move the list's storage, so soundEffects must not be used after this line.
    steps.insert(soundEffects + 1, service.step(game));
    game.setInitializationSteps(std::move(steps));

    ASSERT_TRUE(game.initialize()) << Tavrin::Utility::narrow(game.getFailedStep());
    // The manager hands out a more general type; the cast also proves that the assembly created
    // the game's own data class. The pointer is good only until terminate(), after which
    // getGameData() gives null.
    auto* data = dynamic_cast<CGameDataManager*>(game.getGameData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getGlobalInt(522), 10) << "a new game";
    game.terminate(); // not the singleton: only the list is taken back
    // The start finds the sound effects because their step came just before, and no game thread
    // yet. At the stop the thread has already ended, but the sound effects are still up, since the
    // service started after them and so goes before them.
    EXPECT_EQ(service.journal, (std::vector<std::string>{"start: sound effects up, game thread not running",
                                                         "stop: sound effects up, game thread ended"}));
    EXPECT_EQ(game.getSEManager(), nullptr);
    EXPECT_EQ(game.getRenderer(), nullptr);
    EXPECT_EQ(game.getGameData(), nullptr);
}

// The game manager of a test, started with the whole assembly over archives with these
// factory scripts.
class AssembledGame {
    // The order of the members matters: the directory must exist before the window's initializer
    // writes files into it, and it outlives both the window and the game.
    ScratchDirectory m_directory;
    FakeGameWindow m_window;

public:
    // The comma expression writes the archives first and then passes only the result of
    // writeConfig to the window, so both sets of files are in place before the body sets up the
    // game.
    explicit AssembledGame(const std::vector<std::pair<std::u16string, std::string>>& scripts)
        : m_window((writeGameArchives(m_directory, true, scripts), writeConfig(m_directory, ""))) {
        CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
        environment.showMessage = [](std::string_view, std::string_view) {};
        game.setEnvironment(environment);
        game.setGameWindow(&m_window);
        game.setInitializationSteps(makeGameAssembly(game));
    }

    // Goes before the window it was given.
    CGameManager game;
};

TEST(GameAssembly, TheFactoriesAreSetUpFromTheirScriptsAndGoAtTheEnd) {
    AssembledGame assembled(factorySetupScripts());
    CGameManager& game = assembled.game;
    ASSERT_TRUE(game.initialize()) << Tavrin::Utility::narrow(game.getFailedStep());
    ASSERT_NE(game.getItemFactory(), nullptr);
    ASSERT_NE(game.getSignFactory(), nullptr);
    EXPECT_EQ(game.getItemFactory()->getItemIDList(0), std::vector<uint32_t>{100});
    EXPECT_EQ(game.getSignFactory()->getSignIDList(), std::vector<uint32_t>{18});
    // The cast is made on a pointer, so a different type gives null and not an exception.
    EXPECT_NE(dynamic_cast<SceneLayer::CGameSceneSide*>(&game.getSceneSide()), nullptr) << "the scene layers";
    game.terminate();
    // getSceneSide() returns a reference, so there is still an object to ask after the end; it is
    // just no longer the one with the scene layers.
    EXPECT_EQ(dynamic_cast<SceneLayer::CGameSceneSide*>(&game.getSceneSide()), nullptr);
    EXPECT_EQ(game.getItemFactory(), nullptr);
    EXPECT_EQ(game.getSignFactory(), nullptr);
}

// brokenScript must be spelled exactly as in factorySetupScripts(), or no script is replaced and
// the start is not disturbed. name becomes part of the test's name, so it may hold only letters
// and digits here.
struct FactoryFailure {
    std::string name;
    std::u16string brokenScript;
    std::string source; // empty: the script is left out
    std::u16string failedStep;
    std::string reason;
};

// Empty, as it only ties the parameter type to the tests below.
class GameAssemblyFactoryFailure : public testing::TestWithParam<FactoryFailure> {};

TEST_P(GameAssemblyFactoryFailure, StopsTheStartUpNamingTheStep) {
    const FactoryFailure& c = GetParam();
    std::vector<std::pair<std::u16string, std::string>> scripts;
    // Scripts other than the broken one are passed on unchanged, so a failure can be put down to
    // that one. With the source "x = 1" the script is swapped for that text; with an empty source
    // it is not added at all.
    for (auto& script : factorySetupScripts()) {
        if (script.first != c.brokenScript) {
            scripts.push_back(script);
        } else if (!c.source.empty()) {
            scripts.emplace_back(script.first, c.source);
        }
    }
    std::vector<ScriptError> errors;
    CScopedScriptErrorHandler recorder([&errors](const ScriptError& error) { errors.push_back(error); });
    // The capture has to begin before initialize(), which is where the reason is logged.
    Tavrin::Test::LogCapture log;
    AssembledGame assembled(scripts);
    CGameManager& game = assembled.game;
    EXPECT_FALSE(game.initialize());
    EXPECT_EQ(Tavrin::Utility::narrow(game.getFailedStep()), Tavrin::Utility::narrow(c.failedStep));
    EXPECT_TRUE(log.contains(c.reason));
    // Neither factory may be left behind, whichever of the two steps failed.
    EXPECT_EQ(game.getItemFactory(), nullptr);
    EXPECT_EQ(game.getSignFactory(), nullptr);
}

// The cases cover three ways to fail: a script that is not there, one that is valid Lua but lacks
// the set-up function, and one that does not compile. The script is named by its archive path,
// with backslashes and .lcd, while the logged reason has slashes and no .lcd.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameAssemblyFactoryFailure,
    testing::Values(FactoryFailure{"MissingItemSetup", u"Script\\Item\\ItemSetup.lua.lcd", "", u"itemFactory",
                                   "Script/Item/ItemSetup.lua: cannot be loaded"},
                    FactoryFailure{"ItemSetupWithoutItsFunction", u"Script\\Item\\ItemSetup.lua.lcd", "x = 1",
                                   u"itemFactory", "Script/Item/ItemSetup.lua: the set-up did not run"},
                    FactoryFailure{"BrokenSignSetup", u"Script\\Sign\\SignSetup.lua.lcd", "function setup(",
                                   u"signFactory", "Script/Sign/SignSetup.lua: the set-up did not run"}),
    [](const testing::TestParamInfo<FactoryFailure>& info) { return info.param.name; });

} // namespace
} // namespace Fenmoor::Test
