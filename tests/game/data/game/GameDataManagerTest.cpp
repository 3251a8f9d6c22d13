/*
 * Exercises the game data manager: starting a new game or run, story values, money, dungeon
 * records, and moving and sorting items. Most tests call reset() first, which creates the player
 * that the item helpers rely on. Equipment is stored as indices into the player's item list, so
 * the item tests check that those indices still point to the same items after each removal, move
 * or sort. Storage is a set of lists picked by item type.
 */
#include "game/data/game/GameDataManager.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/CutInPaths.h"
#include "tests/support/CaseName.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Item::CItem;

// Two empty functions are enough for a player's setup to succeed.
constexpr const char* kSetupScript = "function setActor(a) end\nfunction setup() end\n";

class GameDataManagerTest : public ::testing::Test {
protected:
    // Registers scripts for two player directories; a test that needs a failing setup names a
    // third one without scripts.
    void SetUp() override {
        kit.scripts().add(u"Actor/Player/PLYR/setup.lua", kSetupScript);
        kit.scripts().add(u"Actor/Player/PLYR/actor.lua", "\n");
        kit.scripts().add(u"Actor/Player/GUST/setup.lua", kSetupScript);
        kit.scripts().add(u"Actor/Player/GUST/actor.lua", "\n");
        auto owned = std::make_unique<CGameDataManager>();
        // Keeps a plain pointer before ownership moves to the global game manager. It is valid
        // until TearDown clears the game data.
        data = owned.get();
        CGameManager::getInstance()->setGameData(std::move(owned));
    }
    // Runs before the fixture's members are destroyed, so the game data is removed while the kit
    // still exists.
    void TearDown() override { CGameManager::getInstance()->setGameData(nullptr); }

    // Needs a player, so call reset() or a successful createPlayer() first.
    Actor::CPlayer& player() { return *data->getPlayerObject(); }

    // An item of the type with a display name, carried by the player when `carried`.
    std::shared_ptr<CFakeItem> item(int32_t type, const std::u16string& name, bool carried = true) {
        // The ID follows from the type, so type 2 gives 2000; items of one type made here share an
        // ID and differ by name and address.
        auto made = kit.makeItem(static_cast<uint32_t>(type * 1000));
        made->setItemType(type);
        made->setName(name);
        if (carried) {
            player().addItem(made);
        }
        return made;
    }
    std::vector<std::u16string> names(const CGameDataManager::ItemList& list) {
        std::vector<std::u16string> found;
        for (const auto& held : list) {
            found.push_back(held->getName());
        }
        return found;
    }

    CFloorKit kit{{"....."}};
    CGameDataManager* data = nullptr;
};

TEST_F(GameDataManagerTest, ResetGivesTheNewGameStateWithAPlayerOfIDOneAndTheNextIDTwo) {
    data->reset();
    ASSERT_NE(data->getPlayer(), nullptr);
    EXPECT_EQ(data->getPlayer()->getUniqueID(), 1u);
    // The player took 1, so the counter goes on from 2.
    EXPECT_EQ(data->createUniqueID(), 2u);
    EXPECT_EQ(data->createUniqueID(), 3u);

    // Dirty every part, then start a new game again.
    player().setName(u"ミナ");
    data->setGlobalFlag(3, 1);
    data->setGlobalInt(523, 7);
    data->setGlobalFloat(9, 2.5f);
    data->setPlayerMoney(500);
    data->setShrineMoney(70);
    data->setDefeatCount(4);
    data->setRecipeFlag(5, true);
    data->collectCutIn(kCutInPaths[0]);
    data->collectItem(100, 1);
    data->useItem(700, 1);
    data->getExploredFloors().push_back(u"Dungeon/T01/001.lua");
    data->setAttained(u"Dungeon/P01/01/001.lua", 1);
    data->getStorageItemList(2)->push_back(item(2, u"剣", false));
    data->setPlayerDirectory(u"Actor/Player/GUST/");
    // Must undo everything set since the first reset, the changed player directory included.
    data->reset();

    // The counter restarts as well: the new player holds 1 again, although 2 and 3 were handed out
    // before.
    EXPECT_EQ(data->createUniqueID(), 2u);
    EXPECT_EQ(data->getGlobalFlag(3), 0);
    EXPECT_EQ(data->getGlobalFloat(9), 0.0f);
    // Not every story value starts at 0: 522 starts at 10 and the three after it at -1, so the 7
    // stored in 523 has to go back to -1.
    EXPECT_EQ(data->getGlobalInt(522), 10);
    for (uint32_t index : {523u, 524u, 525u}) {
        EXPECT_EQ(data->getGlobalInt(index), -1) << index;
    }
    EXPECT_EQ(data->getPlayerMoney(), 0u);
    EXPECT_EQ(data->getShrineMoney(), 0u);
    EXPECT_EQ(data->getDefeatCount(), 0u);
    EXPECT_FALSE(data->getRecipeFlag(5));
    EXPECT_TRUE(data->getExploredFloors().empty());
    EXPECT_EQ(data->getStorageItemList(2)->size(), 0u);
    EXPECT_EQ(data->getPlayerDirectory(), u"Actor/Player/PLYR/");
    EXPECT_EQ(data->getPlayerHUDPath(), u"Script/HUD/PLYR/PlayerGauge.lua");
    EXPECT_EQ(data->getCutInFlags().size(), 16);
    for (const char16_t* path : kCutInPaths) {
        EXPECT_FALSE(data->getCutInFlag(path));
    }
    EXPECT_FALSE(data->isAllCollected(8));
    EXPECT_FALSE(data->getItemUseFlags().getFlag(3, 700));
    const CAttainedDungeonInfo* story = data->findAttainedDungeonInfo(u"Dungeon/P01/01/001.lua");
    // The built-in record survives the reset with its name, and only its progress is cleared.
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->attained, 0);
    EXPECT_FALSE(story->name.empty());
    EXPECT_EQ(data->getRankings().size(), 7) << "six built-in paths and the empty one";
    // Built from the new player's name, so the name given to the old player above must not remain
    // in it.
    EXPECT_EQ(data->getImitatorName(), data->getPlayer()->getName() + u"モドキ");
}

TEST_F(GameDataManagerTest, APlayerWhoseSetupFailsLeavesTheGameDataWithoutOne) {
    data->reset();
    data->setPlayerMoney(30);
    // The setup scripts are absent for this directory. The old player is gone afterwards, but the
    // directory and the money keep their earlier values.
    data->createPlayer(u"Actor/Player/NONE/", u"Script/HUD/NONE.lua");
    EXPECT_EQ(data->getPlayer(), nullptr);
    EXPECT_EQ(data->getPlayerDirectory(), u"Actor/Player/PLYR/");
    EXPECT_EQ(data->getPlayerMoney(), 30u) << "the run data belongs to a player that set up";

    data->getExploredFloors().push_back(u"F");
    data->setGlobalFlag(518, 1);
    // A successful setup takes over the new paths and clears the run data: explored floors are
    // emptied, flag 518 returns to 0 and value 524 to -1.
    data->createPlayer(u"Actor/Player/GUST/", u"Script/HUD/GUST.lua");
    ASSERT_NE(data->getPlayer(), nullptr);
    EXPECT_EQ(data->getPlayerDirectory(), u"Actor/Player/GUST/");
    EXPECT_EQ(data->getPlayerHUDPath(), u"Script/HUD/GUST.lua");
    EXPECT_TRUE(data->getExploredFloors().empty());
    EXPECT_EQ(data->getGlobalFlag(518), 0);
    EXPECT_EQ(data->getGlobalInt(524), -1);
}

TEST_F(GameDataManagerTest, ANewRunEmptiesTheInventoryAndTheRunDataButKeepsTheStory) {
    data->reset();
    item(2, u"剣");
    item(1, u"盾");
    // Weapon at 0, shield at 1, no amulet. With the list emptied, these indices would point at
    // nothing unless they went back to -1.
    player().setEquippedIndices(0, 1, -1);
    data->getStorageItemList(10)->push_back(item(10, u"薬", false));
    data->setPlayerMoney(800);
    data->setTotalKillCount(12);
    data->setFrameValue(3.5f);
    data->setReplayCounter(7);
    data->getExploredFloors().push_back(u"Dungeon/T01/001.lua");
    data->getUnidentifiedItemMap().insert(700, {});
    // Flag 519 and value 525 belong to the run and are reset, whereas flag 3 below is part of the
    // story and stays.
    data->setGlobalFlag(519, 1);
    data->setGlobalInt(525, 4);
    data->setGlobalFlag(3, 1);

    data->resetPlayerData();
    EXPECT_TRUE(player().getItemList().empty());
    EXPECT_EQ(player().getEquippedWeaponIndex(), -1);
    EXPECT_EQ(player().getEquippedShieldIndex(), -1);
    EXPECT_EQ(data->getPlayerMoney(), 0u);
    EXPECT_EQ(data->getTotalKillCount(), 0u);
    EXPECT_EQ(data->getFrameValue(), 0.0f);
    EXPECT_EQ(data->getReplayCounter(), 0u);
    EXPECT_TRUE(data->getExploredFloors().empty());
    EXPECT_EQ(data->findUnidentifiedItemInfo(700), nullptr);
    EXPECT_EQ(data->getGlobalFlag(519), 0);
    EXPECT_EQ(data->getGlobalInt(525), -1);
    EXPECT_EQ(data->getGlobalFlag(3), 1) << "story values stay";
    EXPECT_EQ(data->getStorageItemList(10)->size(), 1u) << "so does the storage";
}

TEST_F(GameDataManagerTest, StoryValueIndicesOutsideTheTablesReadZeroAndStoreNothing) {
    // The first and last valid index of tables with 1024 entries. No reset is needed, as these
    // values do not depend on a player.
    for (uint32_t index : {0u, 1023u}) {
        data->setGlobalFlag(index, 1);
        data->setGlobalInt(index, -4);
        data->setGlobalFloat(index, 0.5f);
        EXPECT_EQ(data->getGlobalFlag(index), 1);
        EXPECT_EQ(data->getGlobalInt(index), -4);
        EXPECT_EQ(data->getGlobalFloat(index), 0.5f);
    }
    // One past the end, and the largest 32-bit index, which is what -1 becomes when converted to
    // unsigned.
    for (uint32_t index : {1024u, 0xFFFFFFFFu}) {
        data->setGlobalFlag(index, 1);
        // The setter returns the value it was given even though nothing is stored, so its return
        // value does not prove a write.
        EXPECT_EQ(data->setGlobalInt(index, 9), 9);
        data->setGlobalFloat(index, 1.0f);
        EXPECT_EQ(data->getGlobalFlag(index), 0);
        EXPECT_EQ(data->getGlobalInt(index), 0);
        EXPECT_EQ(data->getGlobalFloat(index), 0.0f);
    }
}

// The given amount is signed and 64 bits wide so that negative values reach the setter unchanged.
struct MoneyCase {
    const char* name;
    int64_t given;
    uint32_t playerMoney;
    uint32_t shrineMoney;
};

class MoneyTest : public ::testing::TestWithParam<MoneyCase> {};

// Only the player's money has an upper limit, 999999; the shrine keeps 1000000. Negative amounts
// become 0 for both. Taken as an unsigned 32-bit number, -5 would be 4294967291 and the cap would
// turn a debt into a full purse.
TEST_P(MoneyTest, PlayerMoneyStaysWithinZeroAndTheCapShrineMoneyIsNeverNegative) {
    CGameDataManager data;
    data.setPlayerMoney(GetParam().given);
    data.setShrineMoney(GetParam().given);
    EXPECT_EQ(data.getPlayerMoney(), GetParam().playerMoney);
    EXPECT_EQ(data.getShrineMoney(), GetParam().shrineMoney);
}

INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTest,
                         ::testing::Values(MoneyCase{"Some", 1234, 1234, 1234},
                                           MoneyCase{"TheCap", 999999, 999999, 999999},
                                           MoneyCase{"AboveTheCap", 1000000, 999999, 1000000},
                                           MoneyCase{"Negative", -5, 0, 0},
                                           MoneyCase{"NegativeFromAScript", INT32_MIN, 0, 0}),
                         [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST_F(GameDataManagerTest, DungeonRecordsAreFoundWithoutRegardToCaseAndNeverByAnEmptyPath) {
    data->reset();
    // Unused records would match an empty path, so the lookup has to reject it before comparing.
    EXPECT_EQ(data->findAttainedDungeonInfo(u""), nullptr) << "the unused records have empty paths";
    EXPECT_EQ(data->findAttainedDungeonInfo(u"Dungeon/X/001.lua"), nullptr);
    // The two writes spell the path differently and must still reach the same record, index 2,
    // without touching its neighbour.
    data->setAttained(u"dungeon/q615/01/00/001.LUA", 1);
    data->setAttainedFloorNumber(u"DUNGEON/Q615/01/00/001.lua", 12);
    data->setAttained(u"Dungeon/X/001.lua", 1); // no record: nothing
    const CAttainedDungeonInfo& record = data->getAttainedDungeonInfos()[2];
    EXPECT_EQ(record.attained, 1);
    EXPECT_EQ(record.attainedFloorNumber, 12u);
    EXPECT_EQ(data->getAttainedDungeonInfos()[3].attained, 0);
}

TEST_F(GameDataManagerTest, RemovingAnItemKeepsTheOtherEquipmentOnItsItems) {
    data->reset();
    auto potion = item(10, u"薬");
    auto sword = item(2, u"剣");
    auto buckler = item(1, u"盾");
    auto charm = item(6, u"護符");
    // The potion at index 0 is not equipped, so removing it has to move the three indices down to
    // 0, 1 and 2.
    player().setEquippedIndices(1, 2, 3);

    EXPECT_EQ(data->removePlayerItem(potion.get()), potion);
    EXPECT_EQ(player().getEquippedWeaponItem(), sword.get());
    EXPECT_EQ(player().getEquippedShieldItem(), buckler.get());
    EXPECT_EQ(player().getEquippedAmuletItem(), charm.get());

    // Removing an equipped item clears its own slot to -1 and shifts the rest again: shield from 1
    // to 0, amulet from 2 to 1.
    EXPECT_EQ(data->removePlayerItem(sword.get()), sword);
    EXPECT_EQ(player().getEquippedWeaponIndex(), -1);
    EXPECT_EQ(player().getEquippedShieldIndex(), 0);
    EXPECT_EQ(player().getEquippedAmuletIndex(), 1);

    EXPECT_EQ(data->removePlayerItem(potion.get()), nullptr) << "no longer carried";
    EXPECT_EQ(data->removePlayerItem(nullptr), nullptr);
    EXPECT_EQ(player().getItemList().size(), 2u);
}

TEST_F(GameDataManagerTest, ItemsMoveBetweenThePlayerAndStorageWithTheOtherEquipmentKept) {
    data->reset();
    auto sword = item(2, u"剣");
    auto buckler = item(1, u"盾");
    auto pouch = item(7, u"袋");
    // Not added to the player, since it is carried inside the pouch.
    auto inside = item(10, u"薬", false);
    pouch->pushItemIntoItemList(inside);
    // Marks both the pouch and its content, to check that storing clears shop and unidentified
    // marks through the nesting.
    pouch->getItemStatus().setShopItemID(4);
    inside->getItemStatus().setShopItemID(5);
    sword->getItemStatus().setUnidentified(true);
    inside->getItemStatus().setUnidentified(true);
    player().setEquippedIndices(0, 1, -1);

    data->playerItemToStorage(sword.get());
    // The pouch's place in the list has changed by now, because storing the sword moved everything
    // after it down by one.
    data->playerItemToStorage(pouch.get());
    EXPECT_EQ(names(player().getItemList()), std::vector<std::u16string>{u"盾"});
    EXPECT_EQ(player().getEquippedShieldItem(), buckler.get());
    EXPECT_EQ(player().getEquippedWeaponIndex(), -1);
    EXPECT_EQ(names(*data->getStorageItemList(2)), std::vector<std::u16string>{u"剣"});
    EXPECT_EQ(names(*data->getStorageItemList(7)), std::vector<std::u16string>{u"袋"});
    EXPECT_EQ(pouch->getItemStatus().getShopItemID(), Item::CItemStatus::kNoShopItem);
    EXPECT_EQ(inside->getItemStatus().getShopItemID(), Item::CItemStatus::kNoShopItem)
        << "so is everything inside it";
    EXPECT_FALSE(sword->getItemStatus().getUnidentified());
    EXPECT_FALSE(inside->getItemStatus().getUnidentified());

    // Back to the player: known again, with what it holds.
    data->playerItemToStorage(pouch.get()); // no longer carried, on no floor: nothing
    // Sets the mark again while the pouch lies in storage, so that the clearing seen next can only
    // come from the way back.
    inside->getItemStatus().setUnidentified(true);
    data->storageItemToPlayer(pouch.get());
    EXPECT_FALSE(inside->getItemStatus().getUnidentified());
    // Puts the pouch away again, leaving the shield as the sole carried item before the sword
    // returns.
    data->playerItemToStorage(pouch.get());

    data->storageItemToPlayer(sword.get());
    // A returned item goes to the end of the list and is not equipped again.
    EXPECT_EQ(names(player().getItemList()), (std::vector<std::u16string>{u"盾", u"剣"}));
    EXPECT_EQ(player().getEquippedShieldItem(), buckler.get());
    EXPECT_TRUE(data->getStorageItemList(2)->empty());
    data->storageItemToPlayer(sword.get()); // no longer in storage: nothing
    EXPECT_EQ(player().getItemList().size(), 2u);
}

TEST_F(GameDataManagerTest, AFloorItemGoesToStorageAndAnotherPlayersItemIsDropped) {
    data->reset();
    // Lies on the floor and is not carried, so it has to be found there and taken off the floor
    // when stored.
    auto lying = kit.addFloorItem({1, 0}, 2000);
    lying->setItemType(2);
    data->playerItemToStorage(lying.get());
    EXPECT_EQ(data->getStorageItemList(2)->size(), 1u);
    EXPECT_TRUE(kit.dungeon().getFloorItems().empty());

    // After the switch the item leaves the new player's list without reaching storage; the one
    // entry there is the floor item stored before.
    data->createPlayer(u"Actor/Player/GUST/", u"Script/HUD/GUST.lua");
    auto carried = item(2, u"剣");
    data->playerItemToStorage(carried.get());
    EXPECT_TRUE(player().getItemList().empty());
    EXPECT_EQ(data->getStorageItemList(2)->size(), 1u) << "another player keeps no storage";
    data->playerItemToStorage(carried.get()); // carried by no one, on no floor
    EXPECT_EQ(data->getStorageItemList(2)->size(), 1u);
}

TEST_F(GameDataManagerTest, SortingPutsTheEquipmentFirstThenTypeGroupsInDisplayNameOrder) {
    data->reset();
    auto first = item(2, u"ぼう");
    auto shield = item(1, u"たて");
    item(2, u"あい");
    auto charm = item(6, u"ゆびわ");
    item(1, u"かさ");
    auto twin = item(2, u"ぼう");
    item(10, u"くすり");
    // The amulet is at index 3 in the order the items were added.
    player().setEquippedIndices(-1, -1, 3);

    // Null stands for the player's own list. The amulet comes first, then the groups of type 2,
    // type 1 and type 10, so the groups do not follow the type numbers.
    data->sortItemList(nullptr);
    EXPECT_EQ(
        names(player().getItemList()),
        (std::vector<std::u16string>{u"ゆびわ", u"あい", u"ぼう", u"ぼう", u"かさ", u"たて", u"くすり"}));
    EXPECT_EQ(player().getItemList()[2], first) << "equal names keep their order";
    EXPECT_EQ(player().getItemList()[3], twin);
    EXPECT_EQ(player().getEquippedAmuletItem(), charm.get());
    EXPECT_EQ(player().getEquippedAmuletIndex(), 0);

    // Equipment in the same type order: the shield (type 1) before the amulet (type 6).
    player().setEquippedIndices(-1, 5, 0);
    data->sortItemList(nullptr);
    EXPECT_EQ(
        names(player().getItemList()),
        (std::vector<std::u16string>{u"たて", u"ゆびわ", u"あい", u"ぼう", u"ぼう", u"かさ", u"くすり"}));
    EXPECT_EQ(player().getEquippedShieldItem(), shield.get());
    EXPECT_EQ(player().getEquippedAmuletItem(), charm.get());

    // A storage list sorts the same way; the player's equipment stays where it is.
    CGameDataManager::ItemList& storage = *data->getStorageItemList(2);
    storage.push_back(item(2, u"つるぎ", false));
    storage.push_back(item(2, u"おの", false));
    // The equipment indices refer to the player's list, so sorting another list must not remap
    // them.
    data->sortItemList(&storage);
    EXPECT_EQ(names(storage), (std::vector<std::u16string>{u"おの", u"つるぎ"}));
    EXPECT_EQ(player().getEquippedShieldIndex(), 0);
}

} // namespace
} // namespace Fenmoor::Test
