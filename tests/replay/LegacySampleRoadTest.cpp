// Each older version's sample, written by the legacy-samples program, continued as a player
// continues it: beside a fresh copy of the built data, the title's つづきから (the demo run's first
// keys, whose first decide falls on つづきから once there is a save) on to the first floor, where
// the window is closed. The floor dresses the player in what it wears; the game then keeps the
// expedition in the current format, which is loaded here to see what the sample brought along.
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "tests/replay/RecordedRun.h"
#include "tests/replay/SavePayload.h"
#include "tests/support/DemoGameOverArchives.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"
#include "tests/support/legacy/LegacySamples.h"
#include "tools/legacy-samples/DemoGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace fs = std::filesystem;
namespace Demo = Tools::LegacySamples;

// What a version's sample wears and what the menu's status then shows: 攻撃力 and 防御力 are the
// worn weapon's and shield's attack and defence added up. Versions 1 to 4 wear the sword, the
// shield and the amulet their equipment indices name; version 5 goes on with a player set up
// afresh, who wears nothing.
struct SampleCase {
    uint8_t version;
    bool worn;
    int32_t attack;
    int32_t defense;
};

void PrintTo(const SampleCase& c, std::ostream* out) {
    *out << "v" << static_cast<int>(c.version);
}

// The game played in `data` with the demo run's keys until the first floor is entered, then
// closed as a player closes the window; its output in `log`. The exit status.
int playToTheFirstFloorAndClose(const fs::path& data, const fs::path& log) {
    const std::string command =
        "cd " + quoted(data.string()) +
        " && { SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TZ=UTC TAVRIN_DEBUG=1 "
        "TAVRIN_SHUTDOWN_GRACE_MS=120000 " +
        quoted(Tavrin::Test::fenmoorExecutable()) + " --start-scene 5 --play-replay " +
        quoted(builtReplay("demo-run").string()) + " --unpaced > " + quoted(log.string()) +
        " 2>&1 & game=$!; waited=0; "
        "while [ $waited -lt 3000 ] && kill -0 $game 2>/dev/null && "
        "! grep -q 'Floor entered: ' " +
        quoted(log.string()) +
        "; do sleep 0.1; waited=$((waited + 1)); done; kill -TERM $game 2>/dev/null; wait $game; }";
    return Tavrin::Test::runProgram(command).status;
}

class LegacySampleRoad : public ::testing::TestWithParam<SampleCase> {};

TEST_P(LegacySampleRoad, ReachesTheFirstFloorWithItsItemsNamedAndWornAsItsVersionSays) {
    const SampleCase& c = GetParam();
    Playback run;
    ASSERT_TRUE(freshDataFolder(run, "legacy-sample-v" + std::to_string(c.version))) << run.log;
    const fs::path data = run.folder / "data";
    const Tavrin::Test::ProgramRun written = Tavrin::Test::runProgram(
        Tavrin::Test::toolPath("legacy-samples") + " " + quoted((run.folder / "samples").string()) +
        " --data " + quoted(data.string()));
    ASSERT_EQ(written.status, 0) << written.out;
    const std::string folder = "v" + std::to_string(c.version);
    for (const std::string& name : LegacySamples::sampleFileNames(c.version)) {
        fs::copy_file(run.folder / "samples" / folder / name, data / name);
    }

    const fs::path log = run.folder / "fenmoor.log";
    EXPECT_EQ(playToTheFirstFloorAndClose(data, log), 0);
    const std::string text = readText(log);
    ASSERT_EQ(linesAfter(text, "Floor entered: "), std::vector<std::string>{"Dungeon/T01/001.lua"})
        << tailOf(text);
    EXPECT_TRUE(noTroubleIn(text));
    // The slot's file holds the bytes its older reader read: the first save replaced it, and set
    // nothing aside.
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".unread"), std::string::npos) << entry.path();
    }
    // Every script the floor's setup asked for was found (an amulet, which names no attach
    // script, once had the archives looked through for ".lcd").
    EXPECT_TRUE(linesAfter(text, "CScriptController::load: ").empty()) << tailOf(text);

    DemoGameOverArchives game;
    ASSERT_TRUE(game.install());
    Tavrin::Test::ScratchDirectory slot;
    slot.write("c.bin000.bin", readBytes(data / "c.bin000.bin"));
    CGameSaveDataContext context;
    ASSERT_TRUE(CSaveDataController(context).loadGameData(0));
    const std::shared_ptr<Actor::CPlayer>& player = game.gameData().getPlayerObject();
    ASSERT_NE(player, nullptr);
    const auto& items = player->getItemList();
    std::vector<uint32_t> ids;
    for (const auto& item : items) {
        ids.push_back(item->getItemID());
    }
    ASSERT_EQ(ids, (std::vector<uint32_t>{Demo::kWeapon, Demo::kShield, Demo::kAmulet, Demo::kPot,
                                          Demo::kDraught}));
    // Each item carries the name its own setup gives it: the pot shows "保存の壺【4】", not "【4】".
    std::vector<const Item::CItem*> held;
    for (const auto& item : items) {
        held.push_back(item.get());
        for (const auto& inside : item->getItemList()) {
            held.push_back(inside.get());
        }
    }
    for (const Item::CItem* item : held) {
        const std::shared_ptr<Item::CItem> made =
            CGameManager::getInstance()->getItemFactory()->createItem(item->getItemID());
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->getName().empty()) << item->getItemID();
        EXPECT_EQ(item->getName(), made->getName()) << item->getItemID();
    }
    EXPECT_EQ(items[3]->getDisplayName(false), u"保存の壺【4】");

    const Item::CItem* weapon = player->getEquippedWeaponItem();
    const Item::CItem* shield = player->getEquippedShieldItem();
    const Item::CItem* amulet = player->getEquippedAmuletItem();
    EXPECT_EQ(weapon, c.worn ? items[0].get() : nullptr);
    EXPECT_EQ(shield, c.worn ? items[1].get() : nullptr);
    EXPECT_EQ(amulet, c.worn ? items[2].get() : nullptr);
    const auto attackOf = [](const Item::CItem* item) {
        return item ? item->getItemStatus().getAttack() : 0;
    };
    const auto defenseOf = [](const Item::CItem* item) {
        return item ? item->getItemStatus().getDefense() : 0;
    };
    EXPECT_EQ(attackOf(weapon) + attackOf(shield), c.attack);
    EXPECT_EQ(defenseOf(weapon) + defenseOf(shield), c.defense);
}

INSTANTIATE_TEST_SUITE_P(Versions, LegacySampleRoad,
                         ::testing::Values(SampleCase{1, true, 3, 3}, SampleCase{2, true, 3, 3},
                                           SampleCase{3, true, 3, 3}, SampleCase{4, true, 3, 3},
                                           SampleCase{5, false, 0, 0}),
                         [](const auto& info) { return "V" + std::to_string(info.param.version); });

} // namespace
} // namespace Fenmoor::Test
