/*
 * Checks how a play time becomes text and how stored results reach a script as ranking lists. The
 * formatter is called directly, while the lists go the whole way: results are added to a real game
 * data manager, the game manager takes it over, and a Lua case reads them back. The data has to be
 * in place before the script runs. Failures inside Lua are only collected in the run's result, so
 * the test passes them on to the framework itself.
 */
#include "game/data/game/GameDataManager.h"
#include "game/data/game/PlayTime.h"
#include "tests/game/script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Fenmoor::Test {
namespace {

TEST(FormatPlayTime, WholeSecondsAsHoursMinutesSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are cut, not rounded: 3725.9 becomes 3725, which is 1 * 3600 + 2 * 60 + 5. Hours
    // may grow past two digits, and negative, NaN and infinite times all read as zero.
    for (const Case& c : {Case{3725.9f, "01:02:05"}, Case{0.0f, "00:00:00"}, Case{59.99f, "00:00:59"},
                          Case{360000.0f, "100:00:00"}, Case{-5.0f, "00:00:00"},
                          Case{std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
                          Case{std::numeric_limits<float>::infinity(), "00:00:00"}}) {
        EXPECT_EQ(formatPlayTime(c.seconds), c.text) << c.seconds;
    }
}

// The lists come from the game's own game data (the conformance files run on a fake one).
TEST(GameRanking, ListsTheEightRecordsOfTheDungeonsList) {
    ScopedConformanceHost scoped;
    auto data = std::make_unique<CGameDataManager>();
    CResultInfo first;
    first.valid = 1;
    first.score = 500;
    first.playerName.assign(u"一番");
    first.elapsedSeconds = 3725.9f;
    CResultInfo second = first;
    second.score = 300;
    second.playerName.assign(u"二番");
    second.elapsedSeconds = 61.0f;
    second.retired = 1;
    // The lower score goes in first, so finding 500 at the head of the list shows that the order
    // comes from the score and not from the order of adding.
    data->addResultToRanking(second, u"Script/Dungeon/A.lua");
    data->addResultToRanking(first, u"Script/Dungeon/A.lua");
    scoped.host->gameData = nullptr; // the host's fake goes
    CGameManager::getInstance()->setGameData(std::move(data));

    ScriptRunner runner(scoped.host);
    // Slots without a result are still listed, with an empty name and zero values, but a dungeon
    // with no results at all gives an empty list.
    const ScriptRunResult result = runner.runSource(R"(
case("the score list", function()
    local list = Game.Ranking.getScoreAttackRankingList("Script/Dungeon/A.lua")
    expect_eq(#list, 8)
    expect_eq(list[1].name, "一番")
    expect_eq(list[1].time, "01:02:05")
    expect_eq(list[1].score, 500)
    expect_eq(list[2].name, "二番")
    expect_eq(list[2].time, "00:01:01")
    expect_eq(list[8].name, "")
    expect_eq(list[8].time, "00:00:00")
    expect_eq(list[8].score, 0)
    -- how each run ended, and whether the slot holds one
    expect_eq(list[1].valid, true)
    expect_eq(list[1].retired, false)
    expect_eq(list[2].retired, true)
    expect_eq(list[2].cleared, false)
    expect_eq(list[8].valid, false)
    expect_eq(#Game.Ranking.getScoreAttackRankingList("Script/Dungeon/B.lua"), 0)
    expect_eq(Game.Ranking.getTimeAttackRankingList("Script/Dungeon/A.lua")[1].score, 0)
end)
)",
                                                    "ranking");
    for (const auto& [name, message] : result.failures) {
        ADD_FAILURE() << name << ": " << message;
    }
    for (const std::string& error : result.errors) {
        ADD_FAILURE() << error;
    }
    // Without this, a script that ran no case would pass, having no failures to show.
    EXPECT_EQ(result.caseCount, 1);
}

} // namespace
} // namespace Fenmoor::Test
