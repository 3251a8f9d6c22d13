// The second recorded run goes where the demo run does not. second-run.keys plays the demo run's
// way down to the monster house of floor 3 (the loot and the shop's goods on the floors, a kill
// that raises the player's level, a dozing dweller woken by her blow), then rests among the
// house's creatures until her life runs low (its number blinks red) and a creature fells her;
// the result names it and the floor, and leads back to the title, where つづきから starts a new
// expedition; on its first floor the window is closed, which suspends it. second-run-resumed.keys
// then starts the program again in the same folder, takes つづきから and plays on.
//
// second-run.shots and second-run-resumed.shots name the frames compared with the goldens
// tests/golden/second_run_<name>.png (TAVRIN_UPDATE_GOLDEN=1 rewrites them). The playback's
// folder stays in the build tree (second-run: logs, shots of both parts, the saves).
#include "platform/graphics/Image.h"
#include "tests/replay/RecordedRun.h"
#include "tests/replay/SavedRanking.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace fs = std::filesystem;

// Start-up, logo, promotion, the title's preparation, the title, prologue, world map, dungeon,
// result; a fall leads to the logo and on to the title again; つづきから without a suspended
// expedition begins with the prologue, the world map and the dungeon, where the window closes.
const std::vector<std::string> kSceneOrder{"2",  "3", "13", "5", "8", "9", "7",
                                           "10", "3", "13", "5", "8", "9", "7"};
const std::vector<std::string> kFloorOrder{"Dungeon/T01/001.lua", "Dungeon/T01/002.lua",
                                           "Dungeon/T01/003.lua", "Dungeon/T01/001.lua"};
// Started again: the title's way in, then つづきから takes the suspended expedition up at once.
const std::vector<std::string> kResumedSceneOrder{"2", "3", "13", "5", "7"};
// The creature whose blow fells her in the house.
constexpr const char16_t* kFeller = u"ロロップ";

void expectShots(const Playback& run, const std::vector<Shot>& shots, const std::string& shotDir) {
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const fs::path file = run.folder / shotDir / ("frame_" + std::to_string(shot.frame) + ".png");
        Tavrin::Platform::Image picture;
        std::string reason;
        ASSERT_TRUE(Tavrin::Platform::loadImageFile(file.string(), picture, &reason)) << reason;
        EXPECT_TRUE(Tavrin::Test::matchesGolden(picture, "second_run_" + shot.name));
    }
}

TEST(SecondRun, FallsToACreatureThenSuspendsByClosingTheWindowAndGoesOnWithContinue) {
    std::vector<Shot> shots, resumedShots;
    std::string error;
    ASSERT_TRUE(readShots("second-run.shots", shots, error)) << error;
    ASSERT_TRUE(readShots("second-run-resumed.shots", resumedShots, error)) << error;
    ASSERT_TRUE(fs::exists(builtReplay("second-run")));
    ASSERT_TRUE(fs::exists(builtReplay("second-run-resumed")));

    Playback run;
    ASSERT_TRUE(freshDataFolder(run, "second-run")) << run.log;
    playIn(run, builtReplay("second-run"), shots);
    ASSERT_EQ(run.status, 0) << tailOf(run.log);
    EXPECT_TRUE(noTroubleIn(run.log));
    EXPECT_TRUE(followsTheOrder(linesAfter(run.log, "Scene: "), kSceneOrder, true));
    EXPECT_TRUE(followsTheOrder(linesAfter(run.log, "Floor: "), kFloorOrder, true));
    expectShots(run, shots, "shots");

    {
        // The fall's record names the creature's blow and the floor; the closed window left the
        // new expedition suspended.
        DemoGameOverArchives game;
        Tavrin::Test::ScratchDirectory slot;
        ASSERT_TRUE(loadSaveOf(run, game, slot));
        CGameDataManager& data = game.gameData();
        EXPECT_EQ(data.getGlobalFlag(CGameDataManager::kSuspendFlag), 1);
        CResultRanking* ranking = data.getRanking(kDemoRanking);
        ASSERT_NE(ranking, nullptr);
        const std::vector<const CResultInfo*> valid = validRecordsOf(*ranking);
        ASSERT_EQ(valid.size(), 1u);
        const CResultInfo& fall = *valid[0];
        EXPECT_EQ(fall.dead, 1);
        EXPECT_EQ(fall.cleared, 0);
        EXPECT_EQ(fall.lastFloorNumber, 3);
        EXPECT_EQ(fall.lastFloorName.str(), u"灰の坑道");
        EXPECT_EQ(fall.damageSourceName.str(), kFeller);
        EXPECT_EQ(fall.damageName.str(), u"");
        EXPECT_EQ(fall.causeText.str(), u"");
    }

    playIn(run, builtReplay("second-run-resumed"), resumedShots, "shots-resumed", "resumed.log");
    ASSERT_EQ(run.status, 0) << tailOf(run.log);
    EXPECT_TRUE(noTroubleIn(run.log));
    EXPECT_TRUE(followsTheOrder(linesAfter(run.log, "Scene: "), kResumedSceneOrder, true));
    expectShots(run, resumedShots, "shots-resumed");
}

} // namespace
} // namespace Fenmoor::Test
