// A run given up on the first floor: give-up-run.keys plays the demo run's way from the title
// into floor 1, then the dungeon menu's 中断, 断念する and はい; the result (its retry declined)
// saves the run into the demo dungeon's ranking. The record and the result's sentence must name
// the dungeon and the floor the expedition was given up on. The playback's folder stays in the
// build tree (give-up-run: log, saves).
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
    EXPECT_EQ(troubleIn(run.log), "");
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

} // namespace
} // namespace Fenmoor::Test
