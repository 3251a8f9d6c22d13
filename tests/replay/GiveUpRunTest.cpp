// A run given up on the first floor: give-up-run.keys plays the demo run's way from the title
// into floor 1, then the dungeon menu's 中断, 断念する and はい; the result (its retry declined)
// saves the run into the demo dungeon's ranking. The record and the result's sentence must name
// the dungeon and the floor the expedition was given up on. The playback's folder stays in the
// build tree (give-up-run: log, saves). give-up-retry-run.keys gives up the same way, takes the
// retry, gives the retried expedition up too and declines the second retry.
#include "game/scene/Result.h"
#include "tests/replay/RecordedRun.h"
#include "tests/replay/SavedRanking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

// Start-up, logo, promotion, the title's preparation, the title, prologue, world map, dungeon,
// result, and the logo the declined retry leads to.
const std::vector<std::string> kGiveUpSceneOrder{"2", "3", "13", "5", "8", "9", "7", "10", "3"};
const std::vector<std::string> kGiveUpFloorOrder{"Dungeon/T01/001.lua"};

TEST(GiveUpRun, NamesTheDungeonAndTheFloorTheExpeditionWasGivenUpOn) {
    ASSERT_TRUE(std::filesystem::exists(builtReplay("give-up-run")));
    Playback run;
    ASSERT_TRUE(freshDataFolder(run, "give-up-run")) << run.log;
    playIn(run, builtReplay("give-up-run"), {});
    ASSERT_EQ(run.status, 0) << tailOf(run.log);
    EXPECT_TRUE(noTroubleIn(run.log));
    EXPECT_TRUE(followsTheOrder(linesAfter(run.log, "Scene: "), kGiveUpSceneOrder, true));
    EXPECT_TRUE(followsTheOrder(linesAfter(run.log, "Floor: "), kGiveUpFloorOrder, true));

    DemoGameOverArchives game;
    Tavrin::Test::ScratchDirectory slot;
    ASSERT_TRUE(loadSaveOf(run, game, slot));
    CResultRanking* ranking = game.gameData().getRanking(kDemoRanking);
    ASSERT_NE(ranking, nullptr);
    const std::vector<const CResultInfo*> valid = validRecordsOf(*ranking);
    ASSERT_EQ(valid.size(), 1u);
    const CResultInfo& givenUp = *valid[0];
    EXPECT_EQ(givenUp.retired, 1);
    EXPECT_EQ(givenUp.lastFloorNumber, 1);
    EXPECT_EQ(givenUp.lastFloorName.str(), u"灰の坑道");
    EXPECT_EQ(Scene::CResult::stripTags(Scene::CResult::makeOutcomeText(givenUp)),
              Scene::CResult::stripTags(givenUp.playerName.view()) + u"は灰の坑道1Fにて、\n調査を断念した！");
}

// The result clears the expedition's dungeon when it is left, and a retry goes from there
// straight back into the dungeon: the retried run must name its dungeon again, or its record
// is ranked under no dungeon and its result offers no retry.
TEST(GiveUpRun, RetriedExpeditionIsRankedUnderItsDungeonAndOffersTheRetryAgain) {
    ASSERT_TRUE(std::filesystem::exists(builtReplay("give-up-retry-run")));
    Playback run;
    ASSERT_TRUE(freshDataFolder(run, "give-up-retry-run")) << run.log;
    playIn(run, builtReplay("give-up-retry-run"), {});
    ASSERT_EQ(run.status, 0) << tailOf(run.log);
    EXPECT_TRUE(noTroubleIn(run.log));
    // The first result's yes leads into the dungeon again; the second result's no to the logo.
    EXPECT_TRUE(followsTheOrder(linesAfter(run.log, "Scene: "),
                                {"2", "3", "13", "5", "8", "9", "7", "10", "7", "10", "3"}, true));
    EXPECT_EQ(linesAfter(run.log, "Result: the retry asked").size(), 2u) << tailOf(run.log);

    DemoGameOverArchives game;
    Tavrin::Test::ScratchDirectory slot;
    ASSERT_TRUE(loadSaveOf(run, game, slot));
    for (auto& [path, ranking] : game.gameData().getRankings()) {
        EXPECT_TRUE(!path.empty() || validRecordsOf(ranking).empty()) << "a run ranked under no dungeon";
    }
    CResultRanking* ranking = game.gameData().getRanking(kDemoRanking);
    ASSERT_NE(ranking, nullptr);
    const std::vector<const CResultInfo*> valid = validRecordsOf(*ranking);
    ASSERT_EQ(valid.size(), 2u);
    for (const CResultInfo* givenUp : valid) {
        EXPECT_EQ(givenUp->retired, 1);
        EXPECT_EQ(givenUp->lastFloorNumber, 1);
    }
}

} // namespace
} // namespace Fenmoor::Test
