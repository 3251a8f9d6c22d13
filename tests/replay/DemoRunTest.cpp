// The demo run as CI plays it: tests/replay/demo-run.keys, made into demo-run.rpl by the test
// build, played back by the built game from the title through the prologue, the world map, the
// three floors of the demo dungeon and the result to the title, then through the extra menu's
// stored result back to the title again; headless, unpaced, over a fresh copy of the built data
// (the archives and the sample config.ini, no saves), as a new user's first run would be.
//
// demo-run.shots names the frames to compare with goldens ("<frame> <name>" per line, golden
// tests/golden/demo_run_<name>.png; TAVRIN_UPDATE_GOLDEN=1 rewrites them); demo-run.expect holds
// the run's score ("score: N") and the item ids its inventory ends with ("items: ID ID ...").
// Both playbacks write a hash of every frame's picture (frame-hashes), which must agree frame
// by frame and change over the run. The second one also draws each frame that the canvas draws
// again only where it changed whole as well and compares the two pictures, which holds its game
// thread back against the loaders far longer than the first one's. A run whose course depends on
// how the threads were scheduled (an update that went on before the action loader had prepared
// an action, or before the dungeon's loader had set a floor up) therefore goes another way in one
// of them, and thousands of frames differ: this test guards that the frame loop waits for the
// loaders before each update, and for the right ones. That it waits for them again before
// drawing (a job the update woke changes what the frame shows once it is done) is FrameLoopTest's
// guard: here a missing wait shows only by chance, in the one or two frames of the run where such
// a job races the drawing, and pausing the first playback's game thread after each update
// (`--pause-after-update`) made it show more often but cost half a minute or more of every CI
// run. The playbacks' folders stay in the build tree (demo-run-a, demo-run-b: log, shots, hashes,
// saves) for a developer to look into.
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultRanking.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "platform/graphics/Image.h"
#include "tests/replay/RecordedRun.h"
#include "tests/replay/SavePayload.h"
#include "tests/support/DemoGameOverArchives.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"
#include "tools/legacy-samples/ArchiveFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace fs = std::filesystem;

// The scenes the run passes, in order: start-up, logo, promotion, the title's preparation, the
// title, prologue, world map, dungeon, result, title; then the extra menu, one of its runs as a
// stored result twice (left once with the cancel key, once with the decide key, each press held
// as a person holds it), and the title. A stored result returns to the extra menu's list that
// called it, which is no scene change, so the extra menu is named once.
const std::vector<std::string> kSceneOrder{"2",  "3", "13", "5",  "8",  "9", "7",
                                           "10", "5", "11", "10", "10", "5"};
const std::vector<std::string> kFloorOrder{"Dungeon/T01/001.lua", "Dungeon/T01/002.lua",
                                           "Dungeon/T01/003.lua"};
// The ranking the demo dungeon's runs are kept under (its first floor's script).
constexpr const char16_t* kDemoRanking = u"Dungeon/T01/001.lua";

struct Expected {
    std::optional<int32_t> score;
    std::optional<std::vector<uint32_t>> items;
};

// demo-run.expect: "score: N" and "items: ID ID ..." (no ids: an empty inventory), each once.
// The file comes with the keys of a whole run; without it `expected` stays empty.
bool readExpected(std::optional<Expected>& expected, std::string& error) {
    if (!fs::exists(replaySourceFile("demo-run.expect"))) {
        return true;
    }
    expected.emplace();
    const std::vector<std::string> lines = linesOf(readText(replaySourceFile("demo-run.expect")));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = "demo-run.expect line " + std::to_string(i + 1);
        if (line.rfind("score: ", 0) == 0 && !expected->score) {
            const std::optional<uint32_t> score = numberOf(line.substr(7));
            if (!score) {
                error = where + ": the score is not a number of up to nine digits: " + line;
                return false;
            }
            expected->score = static_cast<int32_t>(*score);
        } else if (line.rfind("items:", 0) == 0 && !expected->items) {
            std::vector<uint32_t> items;
            std::istringstream ids(line.substr(6));
            for (std::string id; ids >> id;) {
                const std::optional<uint32_t> number = numberOf(id);
                if (!number) {
                    error = where + ": not an item id: " + id;
                    return false;
                }
                items.push_back(*number);
            }
            expected->items = items;
        } else {
            error = where + " is not a first \"score: N\" or \"items: ID ...\": " + line;
            return false;
        }
    }
    if (!expected->score || !expected->items) {
        error = "demo-run.expect lacks its score or items line";
        return false;
    }
    return true;
}

// How one of the two playbacks runs: with the frame hashes only, or also with the canvas's
// comparison with full redraws.
enum class Variant { Plain, CheckingRedraw };

// Plays demo-run.rpl in a fresh copy of the built data folder, <working folder>/<name>, with
// the frames' hashes written to <name>/frame-hashes.
Playback play(const std::string& name, const std::vector<Shot>& shots, Variant variant) {
    Playback run;
    if (freshDataFolder(run, name)) {
        std::vector<std::string> options{"--frame-hashes", (run.folder / "frame-hashes").string()};
        if (variant == Variant::CheckingRedraw) {
            options.push_back("--check-redraw");
        }
        playIn(run, builtReplay("demo-run"), shots, "shots", "fenmoor.log", options);
    }
    return run;
}

// The two playbacks' frame hashes ("<replay frame> <hash>" a line) agree line by line, and the
// pictures change over the run: a hash written the same for every frame (nothing read back, or a
// canvas that shows one picture) would agree too. Else how many frames differ and the first few.
::testing::AssertionResult sameFrames(const Playback& run, const Playback& again) {
    // The run walks, fights and reads through three floors: its 13,589 frames show 6,293
    // different pictures, of which a run that plays cannot lose half.
    constexpr size_t kLeastPictures = 3000;
    constexpr size_t kShown = 5;
    const std::vector<std::string> hashes = linesOf(readText(run.folder / "frame-hashes"));
    const std::vector<std::string> hashesAgain = linesOf(readText(again.folder / "frame-hashes"));
    if (hashes.empty()) {
        return ::testing::AssertionFailure() << "no frame hashes were written";
    }
    size_t differing = 0;
    std::string shown;
    std::set<std::string> pictures;
    for (size_t i = 0; i < std::min(hashes.size(), hashesAgain.size()); ++i) {
        pictures.insert(hashes[i].substr(hashes[i].find(' ') + 1));
        if (hashes[i] != hashesAgain[i] && ++differing <= kShown) {
            shown += "\n  after replay frame " + hashes[i] + " against " + hashesAgain[i];
        }
    }
    if (differing == 0 && hashes.size() == hashesAgain.size()) {
        if (pictures.size() < kLeastPictures) {
            return ::testing::AssertionFailure()
                   << "the " << hashes.size() << " frames show only " << pictures.size()
                   << " different pictures, fewer than " << kLeastPictures;
        }
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << hashes.size() << " and " << hashesAgain.size() << " frames drawn, " << differing
           << " of them differ" << (differing > kShown ? ", the first " + std::to_string(kShown) : "")
           << (shown.empty() ? "" : ":" + shown);
}

// Slot 0 of the engine's current directory, as the title loads it.
bool loadSlot0(DemoGameOverArchives& game) {
    game.gameData().reset();
    CGameSaveDataContext context;
    return CSaveDataController(context).loadGameData(0);
}

// What the playback's slot 0 holds when loaded over the built archives: no suspended expedition,
// the run's items, and the demo dungeon's ranking with the one cleared run.
void expectTheSavedRun(const fs::path& saveFile, const Expected& expected) {
    DemoGameOverArchives game;
    ASSERT_TRUE(game.install());
    Tavrin::Test::ScratchDirectory slot;
    slot.write("c.bin000.bin", readBytes(saveFile));
    ASSERT_TRUE(loadSlot0(game));
    CGameDataManager& data = game.gameData();
    EXPECT_EQ(data.getGlobalFlag(CGameDataManager::kSuspendFlag), 0);

    const std::shared_ptr<Actor::CPlayer>& player = data.getPlayerObject();
    ASSERT_NE(player, nullptr);
    std::vector<uint32_t> items;
    for (const auto& item : player->getItemList()) {
        items.push_back(item->getItemID());
    }
    EXPECT_EQ(items, *expected.items);

    CResultRanking* ranking = data.getRanking(kDemoRanking);
    ASSERT_NE(ranking, nullptr);
    std::vector<const CResultInfo*> valid;
    for (uint32_t list = 0; list < CResultRanking::kListCount; ++list) {
        for (const CResultInfo& record : ranking->getList(list)) {
            if (record.isValid()) {
                valid.push_back(&record);
            }
        }
    }
    ASSERT_EQ(valid.size(), 1u);
    EXPECT_EQ(valid[0], &ranking->getList(CResultRanking::kScoreList)[0]);
    EXPECT_EQ(valid[0]->cleared, 1);
    EXPECT_EQ(valid[0]->lastFloorNumber, 3);
    EXPECT_EQ(valid[0]->lastFloorName.str(), u"灰の坑道");
    EXPECT_EQ(valid[0]->score, *expected.score);
}

// Where two payloads first differ, for the failure message (they can be large).
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (left == a.end() && right == b.end()) {
        return "none";
    }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first at byte " +
           std::to_string(left - a.begin());
}

// Both playbacks run side by side: the run is checked on the first, and the second, in a copy
// of its own, must leave the same save. While the keys hold only the run's first stretches (no
// demo-run.expect yet), what they play is checked as far as it goes, and the run's end (the
// whole scene and floor order, the saved run) is reported as not checked.
TEST(DemoRun, PlaysFromTheTitleThroughTheDungeonBackToTheTitleTheSameEachTime) {
    std::vector<Shot> shots;
    std::optional<Expected> expected;
    std::string error;
    ASSERT_TRUE(readShots("demo-run.shots", shots, error)) << error;
    ASSERT_TRUE(readExpected(expected, error)) << error;
    ASSERT_TRUE(fs::exists(builtReplay("demo-run"))) << builtReplay("demo-run");
    const bool whole = expected.has_value();

    std::future<Playback> second =
        std::async(std::launch::async, [] { return play("demo-run-b", {}, Variant::CheckingRedraw); });
    const Playback run = play("demo-run-a", shots, Variant::Plain);
    const Playback again = second.get();

    EXPECT_EQ(run.status, 0) << tailOf(run.log);
    EXPECT_TRUE(noTroubleIn(run.log));
    const std::vector<std::string> scenes = linesAfter(run.log, "Scene: ");
    EXPECT_TRUE(followsTheOrder(scenes, kSceneOrder, whole));
    // The replay starts at the title.
    EXPECT_GE(scenes.size(), 4u);
    EXPECT_TRUE(followsTheOrder(linesAfter(run.log, "Floor: "), kFloorOrder, whole));

    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const fs::path file = run.folder / "shots" / ("frame_" + std::to_string(shot.frame) + ".png");
        Tavrin::Platform::Image picture;
        std::string reason;
        ASSERT_TRUE(Tavrin::Platform::loadImageFile(file.string(), picture, &reason)) << reason;
        EXPECT_TRUE(Tavrin::Test::matchesGolden(picture, "demo_run_" + shot.name));
    }

    const fs::path save = run.folder / "data" / "c.bin000.bin";
    const fs::path saveAgain = again.folder / "data" / "c.bin000.bin";
    ASSERT_EQ(again.status, 0) << tailOf(again.log);
    // A frame unlike its full redraw is named there as trouble.
    EXPECT_TRUE(noTroubleIn(again.log));
    const std::vector<std::string> checked = linesAfter(again.log, "Full-redraw check: ");
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_GT(std::strtoull(checked[0].c_str(), nullptr, 10), 0u) << checked[0];
    EXPECT_NE(checked[0].find(", 0 of them unlike a full redraw."), std::string::npos) << checked[0];
    EXPECT_TRUE(sameFrames(run, again));
    ASSERT_EQ(fs::exists(save), fs::exists(saveAgain));
    if (fs::exists(save)) {
        std::vector<uint8_t> payload, payloadAgain;
        ASSERT_TRUE(payloadOf(save, payload));
        ASSERT_TRUE(payloadOf(saveAgain, payloadAgain));
        EXPECT_TRUE(payload == payloadAgain)
            << "the payloads differ: " << firstDifference(payload, payloadAgain);
    }

    if (!whole) {
        GTEST_SKIP() << "demo-run.keys ends before the run does (no demo-run.expect): the run so far is "
                        "checked, its end is not";
    }
    EXPECT_FALSE(fs::exists(run.folder / "data" / "c.bin001.bin"));
    ASSERT_TRUE(fs::exists(save));
    expectTheSavedRun(save, *expected);
}

} // namespace
} // namespace Fenmoor::Test
