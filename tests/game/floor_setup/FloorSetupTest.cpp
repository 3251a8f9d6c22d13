// Floors set up from their scripts: what a new dungeon resets and a floor of the same dungeon
// keeps, the player placed with his equipment and turn-count events, the scripts that may not
// fail, and the auto-save at the end. The jobs run here on the test thread, as the loader would.
#include "game/dungeon/FloorSetup.h"
#include "engine/system/Text.h"
#include "game/actor/Player.h"
#include "game/actor/condition/DefaultCondition.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/TurnController.h"
#include "game/dungeon/TurnEvent.h"
#include "game/item/Item.h"
#include "tests/game/floor_setup/FloorSetupFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Dungeon::CPoint;

class FloorSetupTest : public FloorSetupFixture {
protected:
    bool saved() const { return std::filesystem::exists(saves.path() / "c.bin001.bin"); }

    std::vector<int32_t> dueTurns() {
        std::vector<int32_t> due;
        auto* defaults =
            player()->getConditionController().getCondition<Actor::Condition::CDefaultCondition>();
        for (const auto& event : defaults->getTurnEvents()) {
            due.push_back(event->getDueTurn());
        }
        return due;
    }
};

TEST_F(FloorSetupTest, ANewDungeonReadsItsSetupPlacesThePlayerAndSavesTheFloor) {
    dungeon().setupDungeon(kFirstFloor);
    ASSERT_EQ(errorText(), "");

    const Dungeon::CFloorData& floor = dungeon().getFloorData();
    EXPECT_EQ(floor.floorScriptPath.str(), kFirstFloor);
    EXPECT_EQ(floor.floorDirectory.str(), u"Dungeon/TA/");
    EXPECT_EQ(floor.resourceDirectory.str(), u"Res/TA/");
    EXPECT_EQ(floor.floorBGMFilePath.str(), u"BGM/ta.ogg");
    EXPECT_EQ(floor.currentBGMFilePath.str(), u"BGM/ta.ogg");
    EXPECT_EQ(floor.floorNumber, 1);
    EXPECT_EQ(floor.nextDungeonScriptPath.str(), u"Dungeon/TA/002.lua");
    EXPECT_EQ(floor.maxAutoGenerateEnemyCount, 5);
    EXPECT_EQ(floor.enemyAutoGenerateTurnCount, 30);

    // The player of the game data, first in the turn order, on the start cell, facing south.
    EXPECT_EQ(dungeon().getPlayer(), player());
    EXPECT_EQ(dungeon().getTurnController()->getActor(0).get(), player());
    EXPECT_EQ(player()->getCell(), dungeon().getMap()->getCell({2, 2}));
    EXPECT_EQ(player()->getDirection(), 4);
    EXPECT_NE(dungeon().getPlayerLayer(), nullptr);
    EXPECT_EQ(dynamic_cast<Actor::CPlayer*>(player())->getPlayerLayer(), dungeon().getPlayerLayer().get());
    EXPECT_NE(dungeon().getHudScript(), nullptr);
    EXPECT_TRUE(dungeon().isLoadingScreenLoaded());
    EXPECT_TRUE(dungeon().isLoadingScreenEnabled());
    EXPECT_NE(dungeon().getEventLayer(), nullptr);
    EXPECT_NE(dungeon().getMiniMapRenderer(), nullptr);

    EXPECT_EQ(data->getExploredFloors(), std::vector<std::u16string>{kFirstFloor});
    EXPECT_EQ(data->getGlobalFlag(CSaveDataController::kSuspendedFlag), 1);
    EXPECT_TRUE(saved());
}

// A floor whose scripts failed on the way is not whole: it does not become the suspend point
// (with the game's own error handler the process has ended by then anyway).
TEST_F(FloorSetupTest, AFloorWhoseScriptFailedIsNotSaved) {
    kit.scripts().add(u"Dungeon/TA/003.lua", floorScript(3, "function setup() error('the stairs fell') end"));
    dungeon().setupDungeon(u"Dungeon/TA/003.lua");
    EXPECT_NE(errorText().find("the stairs fell"), std::string::npos) << errorText();
    EXPECT_EQ(data->getGlobalFlag(CSaveDataController::kSuspendedFlag), 0);
    EXPECT_FALSE(saved());
}

TEST_F(FloorSetupTest, TheLayersAreEmptiedThenTheEventLayerAndThePlayerLayerPushedOnTheGameThread) {
    dungeon().setupDungeon(kFirstFloor);
    EXPECT_TRUE(kit.sceneSide().calls().empty() ||
                kit.sceneSide().calls().back().find("pushLayer") == std::string::npos)
        << "nothing is pushed from the loader";
    dungeon().update();
    std::vector<std::string> layerCalls;
    for (const std::string& call : kit.sceneSide().calls()) {
        if (call.starts_with("clearLayers") || call.starts_with("pushLayer")) {
            layerCalls.push_back(call);
        }
    }
    EXPECT_EQ(layerCalls,
              (std::vector<std::string>{"clearLayers", "pushLayer EventLayer", "pushLayer PlayerLayer"}));
}

TEST_F(FloorSetupTest, AFloorOfTheSameDungeonKeepsWhatOnlyTheDungeonSetsAndANewDungeonStartsAfresh) {
    dungeon().setupDungeon(kFirstFloor);
    Dungeon::CFloorData& floor = dungeon().getFloorData();
    floor.floorType = 2;
    floor.wallType = 5;
    floor.dropTableFilePath.assign(u"Table/drop.lua");
    floor.clearEventScriptPath.assign(u"Event/clear.lua");

    dungeon().setupFloor(u"Dungeon/TA/002.lua");
    EXPECT_EQ(floor.floorNumber, 2);
    EXPECT_EQ(floor.floorType, 2);
    EXPECT_EQ(floor.wallType, 5);
    EXPECT_EQ(floor.dropTableFilePath.str(), u"Table/drop.lua");
    EXPECT_EQ(floor.clearEventScriptPath.str(), u"Event/clear.lua");
    EXPECT_EQ(floor.currentBGMFilePath.str(), u"BGM/ta.ogg");
    EXPECT_EQ(floor.resourceDirectory.str(), u"Res/TA/");

    dungeon().setupDungeon(u"Dungeon/TB/001.lua");
    const Dungeon::CFloorData defaults;
    EXPECT_EQ(floor.floorType, defaults.floorType);
    EXPECT_EQ(floor.wallType, defaults.wallType);
    EXPECT_EQ(floor.dropTableFilePath.str(), u"");
    EXPECT_EQ(floor.clearEventScriptPath.str(), u"");
    EXPECT_EQ(floor.currentBGMFilePath.str(), u"BGM/tb.ogg");
    EXPECT_EQ(floor.resourceDirectory.str(), u"Dungeon/TB/") << "an empty answer keeps the floor directory";
    EXPECT_EQ(errorText(), "");
}

TEST_F(FloorSetupTest, TheInitialEnemiesAreAskedForOnlyWhenTheEnemyListHoldsSome) {
    // Asking without an enemy list would be a script error.
    kit.scripts().add(kFirstFloor, floorScript(1, "function getInitialEnemyCount() error('asked') end\n"));
    dungeon().setupDungeon(kFirstFloor);
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(dungeon().getTurnController()->getActorCount(), 1);

    kit.scripts().add(u"Dungeon/TA/002.lua",
                      floorScript(2, "function setup() Dungeon.addEnemyList('Actor/Test/HERO/') end\n"
                                     "function getInitialEnemyCount() return 2 end\n"));
    dungeon().setupFloor(u"Dungeon/TA/002.lua");
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(dungeon().getTurnController()->getActorCount(), 3);
}

TEST_F(FloorSetupTest, TurnCountEventsFallDueAt700800And1000OnAFreshFloorAndAfterAResume) {
    dungeon().setupDungeon(kFirstFloor);
    EXPECT_EQ(dueTurns(), (std::vector<int32_t>{700, 800, 1000}));

    // A resumed floor sets the player up again at its restored turn counter.
    dungeon().getTurnController()->setTurnCount(321);
    dungeon().setupPlayer(player());
    EXPECT_EQ(dueTurns(), (std::vector<int32_t>{700, 800, 1000}));

    // Past a due turn the event is not queued again: resumed twice, the floor's save stays the
    // same instead of gaining an empty event each time.
    dungeon().getTurnController()->setTurnCount(750);
    dungeon().setupPlayer(player());
    dungeon().setupPlayer(player());
    EXPECT_EQ(dueTurns(), (std::vector<int32_t>{800, 1000}));
    dungeon().getTurnController()->setTurnCount(1500);
    dungeon().setupPlayer(player());
    EXPECT_EQ(dueTurns(), (std::vector<int32_t>{}));
}

TEST_F(FloorSetupTest, AWeaponWhoseScriptCannotBeLoadedIsSkippedAndTheShieldAndAmuletAttach) {
    struct Equipment {
        int32_t type;
        const char16_t* script;
    };
    kit.scripts().add(u"Item/T/shield.lua", "function attach(a, i) Game.Data.setGlobalInt(600, 1) end");
    kit.scripts().add(u"Item/T/amulet.lua", "function attach(a, i) Game.Data.setGlobalInt(601, 1) end");
    for (const Equipment& piece : {Equipment{2, u"Item/T/missing.lua"}, Equipment{1, u"Item/T/shield.lua"},
                                   Equipment{6, u"Item/T/amulet.lua"}}) {
        std::shared_ptr<Item::CItem> item = makeItem(100);
        item->setItemType(piece.type);
        item->setItemAttachScriptFileName(piece.script);
        player()->addItem(item);
        player()->attachItem(item.get(), false);
    }
    ASSERT_NE(player()->getEquippedWeaponItem(), nullptr);
    ASSERT_NE(player()->getEquippedAmuletItem(), nullptr);

    dungeon().setupDungeon(kFirstFloor);
    EXPECT_EQ(data->getGlobalInt(600), 1);
    EXPECT_EQ(data->getGlobalInt(601), 1);
    EXPECT_EQ(dueTurns().size(), 3u) << "the set-up went on after the weapon";
}

// An amulet names no attach script: it is worn on the floor as it is, and no script is asked for
// (a nameless one once sent the archives looking for ".lcd").
TEST_F(FloorSetupTest, AnAmuletThatNamesNoAttachScriptIsWornWithoutAskingForOne) {
    const Tavrin::Test::LogCapture log;
    std::shared_ptr<Item::CItem> amulet = makeItem(100);
    amulet->setItemType(6);
    player()->addItem(amulet);
    player()->attachItem(amulet.get(), true);
    ASSERT_EQ(player()->getEquippedAmuletItem(), amulet.get());
    dungeon().setupDungeon(kFirstFloor);
    EXPECT_EQ(errorText(), "");
    EXPECT_FALSE(log.contains("CScriptController::load"));
    EXPECT_EQ(player()->getEquippedAmuletItem(), amulet.get());
}

TEST_F(FloorSetupTest, TheSameFloorEnteredTwiceIsListedTwice) {
    dungeon().setupDungeon(kFirstFloor);
    dungeon().setupFloor(kFirstFloor);
    EXPECT_EQ(data->getExploredFloors(), (std::vector<std::u16string>{kFirstFloor, kFirstFloor}));
}

struct FailureCase {
    const char* name;
    const char16_t* missing;
    bool mapMade;
};

class FloorSetupFailureTest : public FloorSetupTest, public ::testing::WithParamInterface<FailureCase> {};

// A script the floor cannot do without is an error naming it; the loading screen never
// finishes, so no floor is entered without its map or its player.
TEST_P(FloorSetupFailureTest, IsAScriptErrorNamingItAndTheFloorIsNeverEntered) {
    kit.scripts().add(GetParam().missing, "this is not lua (");
    dungeon().setupDungeon(kFirstFloor);

    ASSERT_FALSE(errors.errors().empty());
    std::string path;
    Tavrin::Utility::toAnsiString(GetParam().missing, path);
    EXPECT_NE(errorText().find(path), std::string::npos) << errorText();
    EXPECT_FALSE(dungeon().isLoadingScreenLoaded());
    EXPECT_EQ(player()->getCell(), nullptr);
    EXPECT_FALSE(saved());
    EXPECT_EQ(dungeon().getMap()->getWidth() > 0, GetParam().mapMade);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FloorSetupFailureTest,
                         ::testing::Values(FailureCase{"Floor", u"Dungeon/TA/001.lua", false},
                                           FailureCase{"Loading", u"Script/Dungeon/Loading.lua", false},
                                           FailureCase{"Hud", u"Script/HUD/PLYR/PlayerGauge.lua", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloorSetupTest, AMapEffectStartsOnlyWhenTheArchivesHoldIt) {
    kit.scripts().add(kFirstFloor,
                      floorScript(1, "function getMapEffectFilePath() return 'Effect/Mist.lua' end\n"));
    kit.scripts().add(u"Dungeon/TA/002.lua",
                      floorScript(2, "function getMapEffectFilePath() return 'Effect/Missing.lua' end\n"));
    kit.scripts().add(u"Effect/Mist.lua", "");
    dungeon().setupDungeon(kFirstFloor);
    dungeon().setupFloor(u"Dungeon/TA/002.lua");
    std::vector<std::string> effects;
    for (const std::string& line : kit.sceneSide().calls()) {
        if (line.starts_with("addScriptingEffect")) {
            effects.push_back(line);
        }
    }
    EXPECT_EQ(effects, std::vector<std::string>{"addScriptingEffect Effect/Mist.lua 0"});
}

// The dungeon's first job, from the scenes' hand-over block.
class CRecordingSetup final : public Dungeon::IFloorSetup {
public:
    void setupDungeon(const std::u16string& path) override { calls.push_back(u"dungeon " + path); }
    void setupFloor(const std::u16string& path) override { calls.push_back(u"floor " + path); }
    std::vector<std::u16string> calls;
};

TEST_F(FloorSetupTest, InitializeQueuesTheResumeOrTheDungeonItWasGivenAndFailsWithNeither) {
    CDungeonSetting& block = settings->getDungeonSetting();
    {
        Dungeon::CDungeon empty;
        EXPECT_FALSE(empty.initialize()) << "no dungeon and no resume";
        empty.finalize();
    }
    block.dungeonScriptPath.assign(u"Dungeon/TA/001.lua");
    {
        Dungeon::CDungeon fresh;
        CRecordingSetup setup;
        fresh.setFloorSetup(&setup);
        ASSERT_TRUE(fresh.initialize());
        while (!fresh.isJobListEmpty()) {
            std::this_thread::yield();
        }
        fresh.finalize();
        EXPECT_EQ(setup.calls, std::vector<std::u16string>{u"dungeon Dungeon/TA/001.lua"});
    }
    block.resume = 1;
    block.slot = 3;
    {
        // No saved floor in slot 3: the resume fails and the dungeon starts afresh.
        Dungeon::CDungeon resumed;
        CRecordingSetup setup;
        resumed.setFloorSetup(&setup);
        ASSERT_TRUE(resumed.initialize());
        while (!resumed.isJobListEmpty()) {
            std::this_thread::yield();
        }
        EXPECT_EQ(resumed.getSaveSlotForResume(), 3);
        resumed.finalize();
        EXPECT_EQ(setup.calls, std::vector<std::u16string>{u"dungeon Dungeon/TA/001.lua"});
    }
}

} // namespace
} // namespace Fenmoor::Test
