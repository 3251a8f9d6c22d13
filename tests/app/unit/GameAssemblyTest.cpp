#include "app/GameAssembly.h"
#include "engine/system/Text.h"
#include "tests/game/core/manager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Fenmoor::Test {
namespace {

using Tavrin::Test::ScratchDirectory;

// A service that a later issue would add: one entry in the assembly list, placed after the
// sound effects. It notes what it finds of the game when it starts and when it goes.
struct TestService {
    std::vector<std::string> journal;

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
    CGameManager game;
    CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
    environment.showMessage = [](std::string_view, std::string_view) {};
    game.setEnvironment(environment);
    game.setGameWindow(&window);

    TestService service;
    std::vector<CStartupStep> steps = makeGameAssembly(game);
    for (const CStartupStep& step : steps) {
        EXPECT_TRUE(step.run) << Tavrin::Utility::narrow(step.name) << " has nothing to run";
    }
    auto soundEffects = std::find_if(steps.begin(), steps.end(),
                                     [](const CStartupStep& step) { return step.name == u"soundEffects"; });
    ASSERT_NE(soundEffects, steps.end());
    steps.insert(soundEffects + 1, service.step(game));
    game.setInitializationSteps(std::move(steps));

    ASSERT_TRUE(game.initialize()) << Tavrin::Utility::narrow(game.getFailedStep());
    game.terminate(); // not the singleton: only the list is taken back
    EXPECT_EQ(service.journal, (std::vector<std::string>{"start: sound effects up, game thread not running",
                                                         "stop: sound effects up, game thread ended"}));
    EXPECT_EQ(game.getSEManager(), nullptr);
    EXPECT_EQ(game.getRenderer(), nullptr);
}

} // namespace
} // namespace Fenmoor::Test
