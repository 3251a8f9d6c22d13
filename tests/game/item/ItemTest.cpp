/*
 * Exercises items as the game uses them: naming, pricing, levelling, signs, contents, loading,
 * floor changes, drawing and script set-up. The base fixture places its own game data in the game
 * manager and provides a small floor, and later fixtures add recorded script requests, a fake
 * renderer or a Lua table on top. Because the manager is shared, each fixture removes in TearDown
 * what it installed, and derived fixtures call the base SetUp first and the base TearDown last.
 * Groups that differ only in numbers or text are tables of cases run by one parameterized test.
 */
#include "game/item/Item.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/sprite/ZimObject.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptCommand.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptError.h"
#include "game/item/Sign.h"
#include "game/item/UnidentifiedItemInfo.h"
#include "tests/sprite/FakeGraphics.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/MemoryArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Fenmoor::Item::Test {
namespace {

using Fenmoor::Test::CFloorKit;
using Sign::CSign;

// Game data with identification entries, unused item IDs and a player.
class ItemGameData final : public IGameData {
public:
    // Counts up from 100 for each fresh fixture, so a test can predict the IDs of the items it
    // makes.
    uint32_t createUniqueID() override { return m_next++; }
    std::shared_ptr<Actor::CActor> getPlayer() const override { return player; }
    const std::u16string& getImitatorName() const override { return m_imitator; }
    // Null means that the ID has no identification entry. The pointer refers into the map, where
    // it stays valid while other entries are added.
    CUnidentifiedItemInfo* findUnidentifiedItemInfo(uint32_t itemID) override {
        const auto found = infos.find(itemID);
        return found != infos.end() ? &found->second : nullptr;
    }
    // Every ID counts as used unless a test lists it in unused.
    bool getItemUseFlagByItemID(uint32_t itemID) const override { return unused.count(itemID) == 0; }

    std::map<uint32_t, CUnidentifiedItemInfo> infos;
    std::set<uint32_t> unused;
    std::shared_ptr<Actor::CActor> player;

private:
    uint32_t m_next = 100;
    std::u16string m_imitator;
};

// Records the item scripts asked to run at once.
class RecordingRequests final : public IActionRequests {
public:
    // The pointers are kept to compare identity only; the recorder owns neither the player nor the
    // item.
    struct Run {
        Actor::CActor* player;
        CItem* item;
        std::u16string script;
    };
    // Queued scripts are dropped, so only requests to run at once leave a trace in runs.
    void pushScripting(const std::u16string&, Actor::CActor*, Dungeon::CCellObject*) override {}
    void runItemScriptNow(Actor::CActor* player, CItem* item, const std::u16string& script) override {
        runs.push_back({player, item, script});
    }
    std::vector<Run> runs;
};

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto data = std::make_unique<ItemGameData>();
        // The raw pointer is taken before ownership moves to the manager, so tests can still edit
        // the entries. It must not be used once TearDown has removed the data.
        gameData = data.get();
        CGameManager::getInstance()->setGameData(std::move(data));
    }
    void TearDown() override { CGameManager::getInstance()->setGameData(nullptr); }

    // An entry that keeps items of the ID unidentified.
    void unidentify(uint32_t itemID, const std::u16string& unidentifiedName,
                    const std::u16string& temporaryName) {
        CUnidentifiedItemInfo info;
        info.setItemID(static_cast<int32_t>(itemID));
        info.setUnidentifiedName(unidentifiedName);
        info.setTemporaryName(temporaryName);
        gameData->infos[itemID] = info;
    }

    // Items are made as shared pointers because a holder takes its contents in that form.
    std::shared_ptr<CItem> makeItem(uint32_t itemID, int32_t type, const std::u16string& name = u"品") {
        auto item = std::make_shared<CItem>(itemID);
        item->setItemType(type);
        item->setName(name);
        return item;
    }

    // Two rows of three cells; the drawing tests use the last one, {2, 1}.
    CFloorKit kit{{"...", "..."}};
    ItemGameData* gameData = nullptr;
};

// A sign that needs no script: copies of it run a set-up that finds none.
CSign makeSign(uint32_t id, const std::u16string& symbol, int32_t level, uint32_t applyForMask = ~0u) {
    CSign sign(id);
    sign.setSymbol(symbol);
    sign.getStatus().setLevel(level);
    // Bit n of the mask allows items of type n. The default sets every bit, while 1u << 10 keeps a
    // sign off the type 2 items used below.
    sign.setApplyForMask(applyForMask);
    return sign;
}

// The item ID names the kind and the unique ID names the instance: two items of the same kind get
// 100 and 101.
TEST_F(ItemTest, NewItemHasTheDefinitionDefaultsAndTheNextUniqueID) {
    const CItem first(110011);
    const CItem second(110011);
    EXPECT_EQ(first.getUniqueID(), 100u);
    EXPECT_EQ(second.getUniqueID(), 101u);
    EXPECT_EQ(first.getCellObjectType(), Dungeon::CellObjectType_Item);
    EXPECT_EQ(first.getDrawPriorityOffset(), 8750000);
    EXPECT_EQ(first.getRarity(), 1);
    EXPECT_EQ(first.getLevel(), 1);
    EXPECT_EQ(first.getMaxReinforced(), 99);
    EXPECT_EQ(first.getOriginParam().getWeight(0), 1.0f);
    EXPECT_FALSE(first.isSetupDone());
}

// An item has definition values and an instance block of its own. A definition setter clamps its
// value and passes it on to the block only while the block still holds its default.
TEST_F(ItemTest, DefinitionSettersClampAndFillTheBlockOnlyWhileItHoldsItsDefault) {
    CItem item(1);
    // 40 is cut to 15, and the block, still at its default of 0, takes the 15 as well. The later 3
    // reaches only the definition.
    item.setMaxSignCount(40);
    EXPECT_EQ(item.getMaxSignCount(), 15);
    EXPECT_EQ(item.getItemStatus().getMaxSignCount(), 15);
    item.setMaxSignCount(3);
    EXPECT_EQ(item.getItemStatus().getMaxSignCount(), 15) << "the instance's count is no longer 0";
    // The block's default here is 99, so 20 replaces it. The following -5 sets the definition to 0
    // and leaves the block at 20.
    item.setMaxReinforced(20);
    item.setMaxReinforced(-5);
    EXPECT_EQ(item.getMaxReinforced(), 0);
    EXPECT_EQ(item.getItemStatus().getMaxReinforced(), 20);
    item.setRarity(0);
    EXPECT_EQ(item.getRarity(), 1);
    // Rarity is held between 1 and 10, so 0 gave 1 above and 11 gives 10.
    item.setRarity(11);
    EXPECT_EQ(item.getRarity(), 10);
    item.setLevel(12);
    EXPECT_EQ(item.getLevel(), 9);
}

// --- display name ---

struct NameCase {
    std::string name;
    uint32_t itemID;
    int32_t type;
    // Called without a null check, so a case with nothing to arrange must pass kNothing.
    std::function<void(CItem&, ItemGameData&)> arrange;
    // Asks for the icon and colour markup around the name.
    bool decorated;
    std::u16string expected;
};

// The fixture is already a test class, so the parameter is mixed in with WithParamInterface
// instead of TestWithParam.
class DisplayName : public ItemTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DisplayName, ShowsWhatThePlayerKnows) {
    const NameCase& c = GetParam();
    // The item is named 剣 whatever its type, so the expected text shows which other parts were
    // added.
    const auto item = makeItem(c.itemID, c.type, u"剣");
    c.arrange(*item, *gameData);
    EXPECT_EQ(item->getDisplayName(c.decorated), c.expected);
}

// Sets attack and defence alike so that one helper serves weapons and shields. The name shows the
// full difference, 8 - 5 = +3, not the halved value of getAttackReinforced(). The bases go first
// because the setters clamp against them.
void reinforce(CItem& item, int32_t by) {
    item.getItemStatus().setBaseAttack(5);
    item.getItemStatus().setAttack(5 + by);
    item.getItemStatus().setBaseDefense(5);
    item.getItemStatus().setDefense(5 + by);
}

// Puts in an entry that hides the item's name, replacing an earlier one for the same ID. The entry
// is found by its map key, so no item ID is written into it.
void unidentified(CItem& item, ItemGameData& data, const std::u16string& name,
                  const std::u16string& temporary) {
    CUnidentifiedItemInfo info;
    info.setUnidentifiedName(name);
    info.setTemporaryName(temporary);
    data.infos[item.getItemID()] = info;
}

const auto kNothing = [](CItem&, ItemGameData&) {};

// The colour follows a fixed precedence: frozen (1), unidentified (4), cursed (3), then the
// special items, 9 when used and 2 when unused. Which IDs are special depends on the type: 850 is
// special as a weapon but plain as a shield, where 650 is special. A type outside the list falls
// back to the Unknown icon.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayName,
                         ::testing::Values(NameCase{"WeaponAboveItsBase", 110011, 2,
                                                    [](CItem& i, ItemGameData&) { reinforce(i, 3); }, false,
                                                    u"剣+3"},
                                           NameCase{"WeaponBelowItsBase", 110011, 2,
                                                    [](CItem& i, ItemGameData&) { reinforce(i, -2); }, false,
                                                    u"剣-2"},
                                           NameCase{"ShieldCountsDefense", 120011, 1,
                                                    [](CItem& i, ItemGameData&) { reinforce(i, 4); }, false,
                                                    u"剣+4"},
                                           NameCase{"UnidentifiedHidesTheReinforcement", 110011, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        // The +3 must not show, as it would tell the player
                                                        // something about an unidentified item.
                                                        reinforce(i, 3);
                                                        unidentified(i, d, u"錆びた剣", u"");
                                                    },
                                                    false, u"錆びた剣"},
                                           NameCase{"TheTemporaryNameComesFirst", 110011, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        // Both names are filled in, so this shows that the
                                                        // temporary one is preferred.
                                                        unidentified(i, d, u"錆びた剣", u"あやしい剣");
                                                    },
                                                    false, u"あやしい剣"},
                                           NameCase{"AnEntryWithoutNamesLeavesItToTheItemsOwnFlag", 110011, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        // An entry with both names empty hides nothing by
                                                        // itself. The item's own flag decides, and as it is
                                                        // not set the +3 appears.
                                                        reinforce(i, 3);
                                                        unidentified(i, d, u"", u"");
                                                    },
                                                    false, u"剣+3"},
                                           NameCase{"AnEntryWithoutNamesAndTheItemsFlagSet", 110011, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        reinforce(i, 3);
                                                        unidentified(i, d, u"", u"");
                                                        // With the item's own flag set the reinforcement is
                                                        // hidden and colour 4 is used, but the real name
                                                        // remains because the entry offers no other.
                                                        i.getItemStatus().setUnidentified(true);
                                                    },
                                                    true, u"<#Weapon:ICON><4:COLOR>剣</COLOR>"},
                                           NameCase{"AnIdentifiedEntryShowsTheItemsName", 110011, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        unidentified(i, d, u"錆びた剣", u"");
                                                        // The entry keeps its substitute name but is marked
                                                        // identified, so the item's own name is shown.
                                                        d.infos[i.getItemID()].setUnidentified(false);
                                                    },
                                                    false, u"剣"},
                                           NameCase{"TagShowsItsUseCount", 300, 3,
                                                    [](CItem& i, ItemGameData&) {
                                                        // Type 3 items carry their use count in brackets
                                                        // after the name.
                                                        i.getItemStatus().setUseCount(4);
                                                    },
                                                    false, u"剣【4】"},
                                           NameCase{"UnidentifiedHolderStillShowsItsUseCount", 400, 5,
                                                    [](CItem& i, ItemGameData& d) {
                                                        // Unlike a reinforcement, the use count stays
                                                        // visible while the item is unidentified.
                                                        i.getItemStatus().setUseCount(4);
                                                        unidentified(i, d, u"謎の壺", u"");
                                                    },
                                                    false, u"謎の壺【4】"},
                                           NameCase{"FrozenWinsOverCursedAndUnidentified", 110011, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        // Frozen decides the icon and the colour, yet the
                                                        // text is still the substitute name, so name and
                                                        // colour are chosen separately.
                                                        i.getItemStatus().setFrozen(true);
                                                        i.getItemStatus().setCurse(true);
                                                        unidentified(i, d, u"錆びた剣", u"");
                                                    },
                                                    true, u"<#Other:ICON><1:COLOR>錆びた剣</COLOR>"},
                                           NameCase{"UnidentifiedWinsOverCursed", 110011, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        // The curse must not show through: the icon stays
                                                        // that of a weapon and the colour is the one for
                                                        // unidentified items.
                                                        i.getItemStatus().setCurse(true);
                                                        unidentified(i, d, u"錆びた剣", u"");
                                                    },
                                                    true, u"<#Weapon:ICON><4:COLOR>錆びた剣</COLOR>"},
                                           NameCase{"Cursed", 110011, 2,
                                                    [](CItem& i, ItemGameData&) {
                                                        i.getItemStatus().setCurse(true);
                                                    },
                                                    true, u"<#Evil:ICON><3:COLOR>剣</COLOR>"},
                                           NameCase{"UsedSpecialWeapon", 850, 2, kNothing, true,
                                                    u"<#Weapon:ICON><9:COLOR>剣</COLOR>"},
                                           NameCase{"UnusedSpecialWeapon", 850, 2,
                                                    [](CItem& i, ItemGameData& d) {
                                                        // Listing the ID makes getItemUseFlagByItemID return
                                                        // false, which turns colour 9 into colour 2.
                                                        d.unused.insert(i.getItemID());
                                                    },
                                                    true, u"<#Weapon:ICON><2:COLOR>剣</COLOR>"},
                                           NameCase{"SpecialShield", 650, 1, kNothing,
                                                    true, u"<#Shield:ICON><9:COLOR>剣</COLOR>"},
                                           NameCase{"ShieldInTheWeaponsSpecialRange", 850, 1, kNothing,
                                                    true, u"<#Shield:ICON>剣"},
                                           NameCase{"SpecialAmulet", 50, 6, kNothing,
                                                    true, u"<#Amulet:ICON><9:COLOR>剣</COLOR>"},
                                           NameCase{"PlainAmulet", 100011,
                                                    6, kNothing, true, u"<#Amulet:ICON>剣"},
                                           NameCase{"TypeTwelveIsTheTrap", 1, 12, kNothing, true,
                                                    u"<#Trap:ICON>剣"},
                                           NameCase{"TypeOutsideTheList", 1, 25, kNothing, true,
                                                    u"<#Unknown:ICON>剣"},
                                           NameCase{"ANameIsTextNeverAFormat", 110011, 2,
                                                    [](CItem& i, ItemGameData&) {
                                                        // The percent signs must come out unchanged, so the
                                                        // name may not be used as a format string when the
                                                        // +1 is added.
                                                        i.setName(u"100%s%d");
                                                        reinforce(i, 1);
                                                    },
                                                    false, u"100%s%d+1"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// --- sign list ---

TEST_F(ItemTest, SignListShowsTheMainSignEachSlotAndBreaksAfterTheSeventh) {
    const auto item = makeItem(110011, 2);
    // Eight slots are one more than fits on a line, so the break appears.
    item->getItemStatus().setMaxSignCount(8);
    const CSign fire = makeSign(18, u"炎", 2);
    const CSign ice = makeSign(103, u"氷", 1);
    const CSign bolt = makeSign(104, u"雷", 3);
    item->setMainSign(&fire, true);
    ASSERT_TRUE(item->addSign(&ice, true));
    ASSERT_TRUE(item->addSign(&bolt, true));
    // The main sign comes first, in colour, and does not count towards the seven. Then follow two
    // signs and five empty slots, the line break, and the eighth slot. Each sign shows its symbol
    // and level.
    EXPECT_EQ(item->getSignListText(false, u"\n"),
              u"<2:COLOR>炎2</COLOR> 氷1 雷3 ＿_ ＿_ ＿_ ＿_ ＿_ \n＿_ ");

    // With no signs and no slots only the placeholder for the main sign is left. The decorated
    // form puts the icon and an offset in front.
    const auto bare = makeItem(100, 8);
    EXPECT_EQ(bare->getSignListText(true, u"\n"), u"<#Sign:ICON><#-2:OFFSET><2:COLOR>＿_</COLOR> ");
}

// --- prices ---

struct PriceCase {
    std::string name;
    int32_t type;
    // Runs after the common prices are set, so a case may overwrite them.
    std::function<void(CItem&)> arrange;
    int32_t expected;
};

class Price : public ItemTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(Price, FollowsTheBlockAndTheSlotSigns) {
    const PriceCase& c = GetParam();
    const auto item = makeItem(1000, c.type);
    CItemStatus& status = item->getItemStatus();
    // Shared starting point: a price of 100 and a unit price of 10.
    status.setPrice(100);
    status.setUnitPrice(10);
    c.arrange(*item);
    EXPECT_EQ(item->getPrice(), c.expected);
}

// Reinforced by 3 with a use count of 2: five units at 10 on top of 100.
void fiveUnits(CItem& item) {
    // The units are the full difference of 5 - 2 = 3 plus the 2 uses, so the price is 100 + 5 * 10
    // = 150.
    item.getItemStatus().setBaseAttack(2);
    item.getItemStatus().setAttack(5);
    item.getItemStatus().setUseCount(2);
}

// Two slot signs of 1,100 each (price 1,000, unit 100, level 2) and a main sign of the same.
void twoSlotSigns(CItem& item) {
    // The same sign object can be added three times because the item keeps copies. Adding is
    // forced since the item has no sign slots.
    CSign sign = makeSign(18, u"炎", 2);
    sign.getStatus().setPrice(1000);
    item.setMainSign(&sign, true);
    item.addSign(&sign, true);
    item.addSign(&sign, true);
}

// Shields and weapons add their two slot signs: 100 + 2 * 1100 = 2300. The main sign adds nothing,
// or the result would be 3400. Type 10 ignores the signs and stays at 100.
INSTANTIATE_TEST_SUITE_P(Cases, Price,
                         ::testing::Values(PriceCase{"UnitsAtTheUnitPricePlusThePrice", 10, fiveUnits, 150},
                                           PriceCase{"BlessedAndCursed", 10,
                                                     [](CItem& i) {
                                                         // Starting from the 150 of the first case, the
                                                         // expected 575 equals (150 + 1000) / 2.
                                                         fiveUnits(i);
                                                         i.getItemStatus().setBlessed(true);
                                                         i.getItemStatus().setCurse(true);
                                                     },
                                                     575},
                                           PriceCase{"CursedHalvesTowardZero", 10,
                                                     [](CItem& i) {
                                                         // -101 / 2 is -50.5 and is cut to -50; rounding down
                                                         // would give -51.
                                                         i.getItemStatus().setPrice(-101);
                                                         i.getItemStatus().setCurse(true);
                                                     },
                                                     -50},
                                           PriceCase{"ShieldAddsItsSlotSigns", 1, twoSlotSigns, 2300},
                                           PriceCase{"WeaponAddsItsSlotSigns", 2, twoSlotSigns, 2300},
                                           PriceCase{"DrugAddsNone", 10, twoSlotSigns, 100},
                                           PriceCase{"NoWrapIntoTheOppositeSign", 10,
                                                     [](CItem& i) {
                                                         // This price lies 647 below the largest 32-bit
                                                         // value, so the blessing pushes it past the end. The
                                                         // result must stop at 2147483647 and not turn
                                                         // negative.
                                                         i.getItemStatus().setPrice(2147483000);
                                                         i.getItemStatus().setBlessed(true);
                                                     },
                                                     2147483647}),
                         [](const ::testing::TestParamInfo<PriceCase>& info) { return info.param.name; });

// The seed lies in the bag and the bag in the pot, so the sum has to follow nested holders: 50 +
// 10 + 20 + 5 = 85.
TEST_F(ItemTest, TotalPriceAddsTheContentsAllTheWayDown) {
    const auto pot = makeItem(400, 5);
    const auto herb = makeItem(100, 10);
    const auto bag = makeItem(401, 5);
    const auto seed = makeItem(101, 10);
    pot->getItemStatus().setPrice(50);
    herb->getItemStatus().setPrice(10);
    bag->getItemStatus().setPrice(20);
    seed->getItemStatus().setPrice(5);
    bag->pushItemIntoItemList(seed);
    pot->pushItemIntoItemList(herb);
    pot->pushItemIntoItemList(bag);
    EXPECT_EQ(pot->getTotalPrice(), 85);
}

// --- level-up ---

struct LevelUpCase {
    std::string name;
    // Each entry gives a level and the experience that reaching it costs.
    std::vector<CItem::ExpEntry> table;
    int32_t level;
    int32_t exp;
    // May be negative, which takes experience away.
    int32_t gain;
    int32_t expectedLevel;
    int32_t expectedExp;
    uint32_t expectedFlags;
};

class ItemLevelUp : public ItemTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(ItemLevelUp, SpendsTheExpOfEachStep) {
    const LevelUpCase& c = GetParam();
    CItem item(110011);
    for (const auto& entry : c.table) {
        // The table has to be complete before checkLevelUp runs, since that call climbs as many
        // steps as the experience pays for.
        item.addExpTable(entry.level, entry.exp);
    }
    item.getItemStatus().setLevel(c.level);
    item.getItemStatus().setEXP(c.exp);
    EXPECT_EQ(item.checkLevelUp(c.gain), c.expectedFlags);
    EXPECT_EQ(item.getItemStatus().getLevel(), c.expectedLevel);
    EXPECT_EQ(item.getItemStatus().getEXP(), c.expectedExp);
}

// TwoSteps: 350 pays 100 for level 2 and 200 for level 3, leaving 50. ClimbsToTheCap: 30 pays 10
// for level 9 and keeps 20, because the entry for level 10 lies above the cap. An entry above the
// cap must neither take experience nor be tried again, even when its cost is zero or negative.
// LossBelowZero: 5 - 10 ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemLevelUp,
    ::testing::Values(
        LevelUpCase{"TwoSteps", {{2, 100}, {3, 200}}, 1, 0, 350, 3, 50, CItem::kLevelUpGained},
        LevelUpCase{"ShortOfTheNextStep", {{2, 100}, {3, 200}}, 1, 0, 50, 1, 50, 0},
        LevelUpCase{
            "ClimbsToTheCapAndKeepsTheRest", {{9, 10}, {10, 10}}, 8, 0, 30, 9, 20, CItem::kLevelUpGained},
        LevelUpCase{"EntryAboveTheCapDrainedAllExp", {{10, 10}}, 9, 0, 50, 9, 50, 0},
        LevelUpCase{"FreeEntryAboveTheCapLoopedForever", {{10, 0}}, 9, 0, 5, 9, 5, 0},
        LevelUpCase{"NegativeEntryAboveTheCapLoopedForever", {{10, -5}}, 9, 0, 5, 9, 5, 0},
        LevelUpCase{"LossBelowZeroClamps", {}, 1, 5, -10, 1, 0, 0}),
    [](const ::testing::TestParamInfo<LevelUpCase>& info) { return info.param.name; });

TEST_F(ItemTest, LevelUpOfTheMainSignSetsItsOwnFlag) {
    CItem item(110011);
    CSign sign = makeSign(18, u"炎", 1);
    // The sign's table is filled before setMainSign, because the item works on a copy from then
    // on.
    sign.addExpTable(2, 10);
    item.setMainSign(&sign, true);
    item.addExpTable(2, 100);
    // The 10 points go to the item and to its main sign alike. They pay for the sign's level 2 but
    // not for the item's, which costs 100, so only the sign's flag is returned.
    EXPECT_EQ(item.checkLevelUp(10), CItem::kLevelUpMainSign);
    EXPECT_EQ(item.getMainSign()->getStatus().getLevel(), 2);
    // The item now has 110 points and reaches level 2. The sign has no further entry, so its flag
    // is absent.
    EXPECT_EQ(item.checkLevelUp(100), CItem::kLevelUpGained);
}

TEST_F(ItemTest, ExpTableKeepsTheFirstEntryOfALevelAndEightEntries) {
    CItem item(1);
    item.addExpTable(2, 10);
    // A second entry for the same level is ignored, so the cost stays 10.
    item.addExpTable(2, 99);
    EXPECT_EQ(item.getExpTableAt(2)->exp, 10);
    // Level 2 is already present, so levels 3 to 9 fill the eight places and 10 to 12 find no
    // room.
    for (int32_t level = 3; level <= 12; ++level) {
        item.addExpTable(level, level);
    }
    EXPECT_NE(item.getExpTableAt(9), nullptr);
    EXPECT_EQ(item.getExpTableAt(10), nullptr) << "a ninth distinct level is dropped";
}

// --- signs ---

TEST_F(ItemTest, AddSignRefusesUnlessForced) {
    const auto item = makeItem(110011, 2);
    item->getItemStatus().setMaxSignCount(2);
    // Names sign 18 as a conflict, so it may not join an item that already carries one.
    CSign conflicting = makeSign(68, u"守", 1);
    conflicting.addConflictSign(18);
    // The mask allows type 10 only, while the item has type 2.
    const CSign elsewhere = makeSign(103, u"氷", 1, 1u << 10);
    CSign uncopyable = makeSign(104, u"雷", 1);
    uncopyable.setCopyable(false);
    const CSign fire = makeSign(18, u"炎", 1);

    ASSERT_TRUE(item->addSign(&fire, false));
    // One of the two slots is still free in these three calls, so each refusal comes from the sign
    // itself and not from a lack of room.
    EXPECT_FALSE(item->addSign(&conflicting, false));
    EXPECT_FALSE(item->addSign(&elsewhere, false));
    EXPECT_FALSE(item->addSign(&uncopyable, false));
    // Forcing does not help a null sign.
    EXPECT_FALSE(item->addSign(nullptr, true));
    // The same sign may be added twice without force; neither its ID nor its level has to be
    // unique in the list.
    ASSERT_TRUE(item->addSign(&fire, false));
    EXPECT_FALSE(item->addSign(&fire, false)) << "both slots are used";
    // Force overrides both the conflict with sign 18 and the slot limit, so the list grows to
    // three with two slots.
    EXPECT_TRUE(item->addSign(&conflicting, true));
    ASSERT_EQ(item->getSignList().size(), 3u);
    EXPECT_NE(item->getSignList()[0].get(), &fire) << "the item keeps a copy";
}

// Follows one item through the outcomes of combining: a sign becomes the main sign when there are
// no slots, is refused, updates the sign already present, or goes into a slot.
TEST_F(ItemTest, CombineSignAddsUpdatesOrMakesTheMainSignByTheSignsFlags) {
    const auto item = makeItem(110011, 2);
    CSign fixed = makeSign(18, u"炎", 3);
    fixed.setUpdatable(false);
    ASSERT_TRUE(item->combineSign(&fixed, false)) << "no slots: the main sign";
    // A sign that is newly made the main sign starts at level 1 without experience, although the
    // given one had level 3.
    EXPECT_EQ(item->getMainSign()->getStatus().getLevel(), 1) << "from the first level";
    EXPECT_EQ(item->getMainSign()->getStatus().getEXP(), 0);
    EXPECT_FALSE(item->combineSign(&fixed, false)) << "present, neither duplicatable nor updatable";
    EXPECT_EQ(item->getMainSign()->getStatus().getLevel(), 1);

    CSign growing = makeSign(18, u"炎", 4);
    growing.getStatus().setEXP(30);
    // An update, in contrast, takes over the level and the experience of the given sign.
    ASSERT_TRUE(item->combineSign(&growing, false)) << "present and updatable";
    EXPECT_EQ(item->getMainSign()->getStatus().getLevel(), 4);
    EXPECT_EQ(item->getMainSign()->getStatus().getEXP(), 30);

    const CSign other = makeSign(103, u"氷", 1);
    EXPECT_FALSE(item->combineSign(&other, false)) << "a main sign is there and no slot";

    // From here on there are slots, so signs no longer depend on the place of the main sign.
    item->getItemStatus().setMaxSignCount(2);
    CSign twin = makeSign(18, u"炎", 2);
    twin.setDuplicatable(true);
    // Sign 18 is already the main sign. Being duplicatable sends this one to a slot instead of
    // updating the present one.
    EXPECT_TRUE(item->combineSign(&twin, false));
    EXPECT_TRUE(item->combineSign(&other, false));
    EXPECT_EQ(item->getSignList().size(), 2u);
}

// A forced combine used to report success although a sign that does not apply never becomes
// the main sign.
TEST_F(ItemTest, ForcedCombineOfASignThatDoesNotApplyReportedSuccess) {
    const auto item = makeItem(110011, 2);
    const CSign elsewhere = makeSign(103, u"氷", 1, 1u << 10);
    // The item has no slots, so the place of the main sign is the only one open, and force does
    // not lift the type restriction.
    EXPECT_FALSE(item->combineSign(&elsewhere, true));
    EXPECT_EQ(item->getMainSign(), nullptr);
}

TEST_F(ItemTest, SetMainSignDropsTheConflictingSlotSignsUnlessItDoesNotApply) {
    const auto item = makeItem(110011, 2);
    for (uint32_t id : {10u, 11u, 12u, 13u, 14u}) {
        const CSign sign = makeSign(id, u"印", 1);
        // The item has no sign slots, so the five signs have to be forced in.
        item->addSign(&sign, true);
    }
    CSign guard = makeSign(68, u"守", 1, 1u << 10);
    // The conflicts 12 and 14 are not neighbours and one is the last entry, so removing the first
    // must not make the walk skip or overrun the second.
    guard.addConflictSign(12);
    guard.addConflictSign(14);
    // The sign does not apply to type 2. That has to be decided before conflicting signs are
    // dropped, so all five are still there afterwards.
    item->setMainSign(&guard, false);
    EXPECT_EQ(item->getMainSign(), nullptr);
    EXPECT_EQ(item->getSignList().size(), 5u);

    // Adds type 2 to the mask; now the same call succeeds.
    guard.setApplyFor(2, true);
    item->setMainSign(&guard, false);
    ASSERT_NE(item->getMainSign(), nullptr);
    EXPECT_EQ(item->getMainSign()->getSignID(), 68u);
    std::vector<uint32_t> left;
    for (const auto& sign : item->getSignList()) {
        left.push_back(sign->getSignID());
    }
    // The remaining signs keep their order.
    EXPECT_EQ(left, (std::vector<uint32_t>{10, 11, 13}));
}

TEST_F(ItemTest, SignsAreFoundByIDSkippingCursedOnesAndRemovedByIdentity) {
    const auto item = makeItem(110011, 2);
    const CSign fire = makeSign(18, u"炎", 1);
    CSign cursedFire = makeSign(18, u"炎", 2);
    cursedFire.getStatus().setCursed(true);
    // The main sign is the cursed one, so whether the search takes in cursed signs decides if it
    // is found.
    item->setMainSign(&cursedFire, true);
    item->addSign(&fire, true);
    item->addSign(&fire, true);

    Sign::CSign* first = item->getSignBySignID(18, false);
    // With cursed signs left out, the search passes over the main sign and returns the first slot
    // sign.
    EXPECT_EQ(first, item->getSignList()[0].get());
    EXPECT_EQ(item->getSignBySignID(18, true), item->getMainSign().get());
    EXPECT_EQ(item->getSignsBySignID(18, false).size(), 2u);
    // The main sign is looked at before the slots, so it heads the list when cursed signs are
    // included.
    EXPECT_EQ(item->getSignsBySignID(18, true).front(), item->getMainSign().get());
    EXPECT_EQ(item->getSignBySignID(19, true), nullptr);

    // Removal compares addresses. This object served only as the source of the copies, so nothing
    // is removed.
    EXPECT_FALSE(item->removeSign(&fire, true)) << "an equal sign is not the item's";
    // A cursed sign is removed only when the caller allows it with the second argument.
    EXPECT_FALSE(item->removeSign(item->getMainSign().get(), false));
    EXPECT_TRUE(item->removeSign(item->getSignList()[1].get(), false));
    EXPECT_TRUE(item->removeSign(item->getMainSign().get(), true));
    EXPECT_EQ(item->getMainSign(), nullptr);
    EXPECT_EQ(item->getSignList().size(), 1u);
    item->clearSignList();
    EXPECT_TRUE(item->getSignList().empty());
}

// --- contents ---

TEST_F(ItemTest, ContentsKeepTheirHolderInStep) {
    // An item in a holder knows its holder, and both sides of that link must change together on
    // every push, pop and take.
    const auto pot = makeItem(400, 5);
    const auto herb = makeItem(100, 10);
    const auto seed = makeItem(101, 10);
    pot->pushItemIntoItemList(herb);
    pot->pushItemIntoItemList(seed);
    EXPECT_EQ(herb->getParentItem(), pot.get());

    // No holder is passed: the pop finds it through the item's own link and returns the shared
    // pointer that the holder gave up.
    EXPECT_EQ(CItem::popItemFromItemList(herb.get()), herb);
    EXPECT_EQ(herb->getParentItem(), nullptr);
    // The link was cleared by the first pop, so a second one finds no holder and returns null.
    EXPECT_EQ(CItem::popItemFromItemList(herb.get()), nullptr) << "in no holder";
    EXPECT_EQ(CItem::popItemFromItemList(nullptr), nullptr);

    // With the herb gone the seed has moved up to index 0, so index 1 is out of range and gives
    // null.
    EXPECT_EQ(pot->takeItemAt(1), nullptr);
    EXPECT_EQ(pot->takeItemAt(0), seed);
    EXPECT_EQ(seed->getParentItem(), nullptr);
    EXPECT_TRUE(pot->getItemList().empty());
}

// An item pushed into itself, or into an item inside it, owned itself: it was never freed and
// every walk over the contents (prices, floor changes) went on for ever.
TEST_F(ItemTest, AHolderPushedIntoItsOwnContentsOwnedItself) {
    const auto pot = makeItem(400, 5);
    const auto bag = makeItem(401, 5);
    pot->pushItemIntoItemList(bag);
    // The direct case, followed by the indirect one through the bag. Both pushes are refused and
    // leave the contents and the links as they were.
    pot->pushItemIntoItemList(pot);
    bag->pushItemIntoItemList(pot);
    EXPECT_EQ(pot->getItemList().size(), 1u);
    EXPECT_TRUE(bag->getItemList().empty());
    EXPECT_EQ(pot->getParentItem(), nullptr);
}

// A content item that someone else still held pointed at its freed holder.
TEST_F(ItemTest, AContentThatOutlivedItsHolderPointedAtTheFreedHolder) {
    const auto herb = makeItem(100, 10);
    {
        const auto pot = makeItem(400, 5);
        // The pot is destroyed at the end of this block while the test still holds the herb, so
        // the holder has to clear the link as it goes.
        pot->pushItemIntoItemList(herb);
    }
    EXPECT_EQ(herb->getParentItem(), nullptr);
    EXPECT_EQ(CItem::popItemFromItemList(herb.get()), nullptr);
}

TEST_F(ItemTest, OnlyItemsNotUsedWhenTakenAndWithoutAnotherOptionArePlain) {
    CItem item(1);
    EXPECT_TRUE(item.isPlainItem());
    item.getItemStatus().setAnotherOption(3);
    EXPECT_FALSE(item.isPlainItem());
    // The option is reset so that the next check depends on the flag alone.
    item.getItemStatus().setAnotherOption(0);
    item.getItemStatus().setUseIfTaken(true);
    EXPECT_FALSE(item.isPlainItem());
}

// --- validate ---

struct ValidateCase {
    std::string name;
    uint32_t itemID;
    std::function<void(CItem&)> arrange;
    std::function<void(const CItem&)> check;
    // The value validate() returns. Only the case with a damaged status block expects false;
    // trimming contents, slots or weights still counts as valid.
    bool expected;
};

class Validate : public ItemTest, public ::testing::WithParamInterface<ValidateCase> {};

TEST_P(Validate, ClampsALoadedItem) {
    const ValidateCase& c = GetParam();
    CItem item(c.itemID);
    c.arrange(item);
    EXPECT_EQ(item.validate(), c.expected);
    c.check(item);
}

// The added items are owned by the holder alone, so any that validate() cuts off are freed.
void holding(CItem& holder, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        holder.pushItemIntoItemList(std::make_shared<CItem>(100));
    }
}

// The count goes in first, because a slot beyond it cannot be written.
void slots(CItem& item, std::vector<uint32_t> abilities) {
    item.getItemStatus().setSlotCount(static_cast<uint32_t>(abilities.size()));
    for (size_t i = 0; i < abilities.size(); ++i) {
        item.getItemStatus().setSlotAbility(static_cast<uint32_t>(i), abilities[i]);
    }
}

// Reads only as many slots as the count allows, so it does not show what lies beyond.
std::vector<uint32_t> slotsOf(const CItem& item) {
    std::vector<uint32_t> abilities;
    for (uint32_t i = 0; i < item.getItemStatus().getSlotCount(); ++i) {
        abilities.push_back(item.getItemStatus().getSlotAbility(i));
    }
    return abilities;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Validate,
    ::testing::Values(
        ValidateCase{"HolderOfTwelveKeepsTheFirstTen", 400,
                     [](CItem& i) {
                         // A holder has room for ten. The last two items are dropped, and with no
                         // free place left the use count falls from 3 to 0.
                         holding(i, 12);
                         i.getItemStatus().setUseCount(3);
                     },
                     [](const CItem& i) {
                         EXPECT_EQ(i.getItemList().size(), 10u);
                         EXPECT_EQ(i.getItemStatus().getUseCount(), 0u);
                     },
                     true},
        ValidateCase{"UseCountCutToTheFreeCapacity", 400,
                     [](CItem& i) {
                         // Ten places minus four items leave six, so 8 is cut to 6.
                         holding(i, 4);
                         i.getItemStatus().setUseCount(8);
                     },
                     [](const CItem& i) { EXPECT_EQ(i.getItemStatus().getUseCount(), 6u); }, true},
        ValidateCase{"Item803KeepsAbility29NotAbility30", 803,
                     [](CItem& i) {
                         // Item 803 may keep 29 but not 30 or 35. A refused ability becomes 0 in
                         // its own slot, and the others do not move up.
                         slots(i, {30, 29, 35, 7});
                     },
                     [](const CItem& i) {
                         EXPECT_EQ(slotsOf(i), (std::vector<uint32_t>{0, 29, 0, 7}));
                     },
                     true},
        ValidateCase{"Item808KeepsAbility35", 808,
                     [](CItem& i) {
                         // Item 808 keeps 35 and 30 and loses 29, so the permitted abilities
                         // depend on the item ID.
                         slots(i, {35, 29, 30});
                     },
                     [](const CItem& i) {
                         EXPECT_EQ(slotsOf(i), (std::vector<uint32_t>{35, 0, 30}));
                     },
                     true},
        ValidateCase{"Item0HasTwoSlots", 0,
                     [](CItem& i) {
                         // Item 0 has a fixed count of two slots, so the count drops from 5 to 2.
                         slots(i, {1, 2, 3, 4, 5});
                     },
                     [](const CItem& i) {
                         EXPECT_EQ(slotsOf(i), (std::vector<uint32_t>{1, 2}));
                         // The slot whose index equals the count can still be read, so this shows
                         // that its old value of 3 was really erased and not merely hidden.
                         EXPECT_EQ(i.getItemStatus().getSlotAbility(2), 0u) << "cleared beyond the count";
                     },
                     true},
        ValidateCase{"Item3HasFiveSlots", 3, [](CItem& i) { slots(i, {1}); },
                     [](const CItem& i) {
                         // A fixed count also raises a smaller one: one slot becomes five, and the
                         // new ones are empty.
                         EXPECT_EQ(slotsOf(i), (std::vector<uint32_t>{1, 0, 0, 0, 0}));
                     },
                     true},
        ValidateCase{"WeightsEightToElevenCleared", 100,
                     [](CItem& i) {
                         // Categories 7 and 12 are filled as well, so the checks prove that
                         // clearing stops exactly at 8 and 11.
                         for (uint32_t category = 7; category <= 12; ++category) {
                             i.getOriginParam().setWeight(category, 2.0f);
                         }
                     },
                     [](const CItem& i) {
                         EXPECT_EQ(i.getOriginParam().getWeight(7), 2.0f);
                         EXPECT_EQ(i.getOriginParam().getWeight(8), 0.0f);
                         EXPECT_EQ(i.getOriginParam().getWeight(11), 0.0f);
                         EXPECT_EQ(i.getOriginParam().getWeight(12), 2.0f);
                     },
                     true},
        ValidateCase{"ABlockOutOfRange", 100,
                     [](CItem& i) {
                         const int32_t level = 40; // as a damaged save holds it
                         // Written straight to the level's offset in the block, because setLevel
                         // would cut 40 to 9 and the case would test nothing.
                         std::memcpy(reinterpret_cast<uint8_t*>(&i.getItemStatus()) + 308, &level,
                                     sizeof level);
                     },
                     [](const CItem& i) { EXPECT_LE(i.getItemStatus().getLevel(), 16); }, false}),
    [](const ::testing::TestParamInfo<ValidateCase>& info) { return info.param.name; });

// --- floor change ---

class FloorChange : public ItemTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since it installs the game data that the rest builds on.
        ItemTest::SetUp();
        auto recording = std::make_unique<RecordingRequests>();
        // Borrowed before ownership passes to the manager, so it is valid only until TearDown
        // removes the requests.
        requests = recording.get();
        CGameManager::getInstance()->setActionRequests(std::move(recording));
        kit.placePlayer({0, 0});
        // Only the pot gets a script; the herb has none, which is why a single run is expected.
        pot->setChangeFloorScriptFileName(u"Script/Item/Pot/Arrive.lua");
        pot->pushItemIntoItemList(herb);
        // Holder and content start out frozen and as shop goods, so each test can see which of the
        // two the floor change reached.
        for (CItem* item : {pot.get(), herb.get()}) {
            item->getItemStatus().setFrozen(true);
            item->getItemStatus().setShopItemID(4);
        }
    }
    void TearDown() override {
        CGameManager::getInstance()->setActionRequests(nullptr);
        ItemTest::TearDown();
    }

    RecordingRequests* requests = nullptr;
    // Members are built before SetUp runs, so both items exist before this fixture's game data is
    // installed. The tests here do not look at their unique IDs.
    std::shared_ptr<CItem> pot = makeItem(400, 5);
    std::shared_ptr<CItem> herb = makeItem(100, 10);
};

TEST_F(FloorChange, RunsTheScriptAtOnceAndTellsTheContents) {
    pot->onChangeFloor();
    // The request is already recorded when onChangeFloor returns, which shows that the script is
    // run at once and not queued.
    ASSERT_EQ(requests->runs.size(), 1u);
    EXPECT_EQ(requests->runs[0].player, kit.player());
    EXPECT_EQ(requests->runs[0].item, pot.get());
    EXPECT_EQ(requests->runs[0].script, u"Script/Item/Pot/Arrive.lua");
    for (CItem* item : {pot.get(), herb.get()}) {
        EXPECT_FALSE(item->getItemStatus().getFrozen());
        EXPECT_EQ(item->getItemStatus().getShopItemID(), -1);
    }
}

TEST_F(FloorChange, OnFloorTypeTwoOnlyUnfreezesAndEndsTheGoods) {
    // On this floor type the pot is unfrozen and loses its shop ID, but its script does not run
    // and its contents are passed over.
    kit.dungeon().getFloorData().floorType = 2;
    pot->onChangeFloor();
    EXPECT_TRUE(requests->runs.empty());
    EXPECT_FALSE(pot->getItemStatus().getFrozen());
    EXPECT_EQ(pot->getItemStatus().getShopItemID(), -1);
    EXPECT_TRUE(herb->getItemStatus().getFrozen()) << "the contents are not visited";
}

// --- drawing under hallucination ---

class TripDrawing : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        game = CGameManager::getInstance();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // queue without checking it.
        ASSERT_TRUE(game->createRenderQueue());
        game->setRenderer(&renderer);
        auto common = std::make_unique<CCommonDataManager>();
        const auto archive =
            std::make_shared<Tavrin::Test::MemoryArchive>(std::vector<uint8_t>{'P', 'N', 'G'});
        // Loads through the fake renderer's texture manager, so no real graphics device is needed.
        common->load(archive, &renderer.textureManager, nullptr);
        game->setCommonData(std::move(common));
        // Shares ownership with an empty pointer, so the result points at the player without
        // owning it. The kit remains the owner and must outlive the game data's use of it.
        gameData->player = std::shared_ptr<Actor::CActor>(std::shared_ptr<void>(), &kit.placePlayer({0, 0}));
        item = kit.addFloorItem({2, 1}, 100);
        // The position differs from zero and between the axes, so a missing or swapped coordinate
        // would show in the drawn rectangle.
        kit.map().getCell({2, 1})->setDrawPosition(96.0f, 48.0f);
        item->getAnimation()->getAnimationList().push_back(
            std::make_shared<Tavrin::PellowLib::TvAnimationData>(0, 1.0f));
        item->getAnimation()->play();
    }
    void TearDown() override {
        game->setCommonData(nullptr);
        // Entries left in the queue by a test are thrown away before the renderer is taken out, so
        // none can run without one.
        game->getRenderQueue()->clear();
        // The renderer is a member of this fixture while the manager lives on, so its pointer has
        // to be removed here.
        game->setRenderer(nullptr);
        ItemTest::TearDown();
    }

    CGameManager* game = nullptr;
    Tavrin::Test::FakeRenderer renderer;
    std::shared_ptr<CItem> item;
};

TEST_F(TripDrawing, EveryItemShowsTheCommonPictureAtItsCellWhileThePlayerHallucinates) {
    kit.player()->conditions.insert(CItem::kTripConditionType);
    // Drawing has two steps: onDraw only adds an entry to the queue, and the sprite is drawn when
    // the queue is executed.
    item->onDraw();
    ASSERT_EQ(game->getRenderQueue()->size(), 1u);
    game->getRenderQueue()->execute();
    const auto draws = renderer.sprite.draws();
    ASSERT_EQ(draws.size(), 1u);
    // The picture comes from the common data and not from the item, so every item looks the same.
    EXPECT_EQ(draws[0].texture->getName(), CCommonDataManager::kTexturePaths[4]);
    EXPECT_EQ(draws[0].dst.left, 96.0f);
    EXPECT_EQ(draws[0].dst.top, 48.0f);
    // The cell position is the upper left corner and the picture is drawn 256 by 256, giving 352
    // on the right and 304 at the bottom.
    EXPECT_EQ(draws[0].dst.right, 96.0f + 256.0f);
    EXPECT_EQ(draws[0].dst.bottom, 48.0f + 256.0f);
}

TEST_F(TripDrawing, NothingIsDrawnOnceTheConditionEndedBeforeTheQueueRan) {
    kit.player()->conditions.insert(CItem::kTripConditionType);
    item->onDraw();
    // The condition ends after the entry was queued, so it has to be checked again when the queue
    // runs.
    kit.player()->conditions.clear();
    game->getRenderQueue()->execute();
    EXPECT_TRUE(renderer.sprite.draws().empty());
}

TEST_F(TripDrawing, AnItemFreedBeforeTheQueueRanDrawsNothing) {
    kit.player()->conditions.insert(CItem::kTripConditionType);
    auto loose = std::make_shared<CItem>(100);
    loose->getAnimation()->getAnimationList().push_back(
        std::make_shared<Tavrin::PellowLib::TvAnimationData>(0, 1.0f));
    loose->getAnimation()->play();
    loose->onDraw();
    // Frees the item while its entry is still queued. The entry must notice this and may not touch
    // the item.
    loose.reset();
    game->getRenderQueue()->execute();
    EXPECT_TRUE(renderer.sprite.draws().empty());
}

// --- set-up ---

// Enough of the Item table for a set-up script to name its item.
class TestItemCommand final : public IScriptCommand {
public:
    bool bindState(lua_State* L) override {
        // Kept for registerTable, so the state has to be bound before the table is registered.
        m_state = L;
        return true;
    }
    bool registerTable(CScriptController*) override {
        // The null pair marks the end of the list. Being static, the array stays in place after
        // the call returns.
        static const ScriptFunctionEntry functions[] = {{"setName", setName}, {nullptr, nullptr}};
        registerGlobalTable(m_state, "Item", functions);
        return true;
    }

private:
    // Called from Lua with the item as argument 1 and the text as argument 2. The first has to be
    // the item pointer itself, since the cast checks nothing. Returning 0 means that Lua gets no
    // result.
    static int setName(lua_State* L) {
        const std::string text = luaL_checkstring(L, 2);
        // Widens the text byte by byte, which is right for ASCII only; that is enough for the
        // names used here.
        static_cast<CItem*>(lua_touserdata(L, 1))->setName(std::u16string(text.begin(), text.end()));
        return 0;
    }
    lua_State* m_state = nullptr;
};

class ItemSetup : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        // Registered before a test calls setup(), so the script finds an Item table with setName
        // in it.
        registerScriptCommandFactory("Item", [] { return std::make_shared<TestItemCommand>(); });
    }
    void TearDown() override {
        // The registry is global, so an empty function takes the place of the factory and later
        // tests do not get this table.
        registerScriptCommandFactory("Item", {});
        ItemTest::TearDown();
    }

    // Declared before recorder, which writes into it and has to be destroyed first.
    std::vector<ScriptError> errors;
    CScopedScriptErrorHandler recorder{[this](const ScriptError& error) { errors.push_back(error); }};
};

TEST_F(ItemSetup, RunsInitializeOnceWithTheItemAndItsTables) {
    // The assert demands that these tables exist while the script loads. The counter ends up in
    // the name, so Herb1 shows that the script body had run once.
    kit.scripts().add(u"Item/Herb/setup.lua", R"(
assert(Sign and Item and PellowLib and DamageCalculate and Actor)
count = (count or 0) + 1
function initialize(item)
    Item.setName(item, "Herb" .. count)
end
)");
    CItem item(100);
    ASSERT_TRUE(item.setup(u"Item/Herb/"));
    EXPECT_TRUE(item.isSetupDone());
    EXPECT_EQ(item.getName(), u"Herb1");
    // The name is cleared so that a second run of initialize would be visible.
    item.setName(u"");
    // A finished set-up reports success again without running anything.
    EXPECT_TRUE(item.setup(u"Item/Herb/"));
    EXPECT_EQ(item.getName(), u"") << "done: the script does not run again";
    EXPECT_TRUE(errors.empty());
}

TEST_F(ItemSetup, AMissingInitializeIsAScriptErrorNamingScriptAndFunction) {
    // This script runs but defines no initialize, whereas the next one does not even compile.
    kit.scripts().add(u"Item/Bare/setup.lua", "x = 1");
    kit.scripts().add(u"Item/Broken/setup.lua", "function initialize(");
    CItem bare(100);
    EXPECT_FALSE(bare.setup(u"Item/Bare/"));
    EXPECT_FALSE(bare.isSetupDone());
    // Checked before the broken script is tried, so the single entry belongs to the missing
    // function.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("Item/Bare/setup.lua"), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find("\"initialize\""), std::string::npos) << errors[0].message;

    CItem broken(100);
    EXPECT_FALSE(broken.setup(u"Item/Broken/"));
    // No script was added for this directory; the set-up fails and the item stays marked as not
    // set up.
    CItem missing(100);
    EXPECT_FALSE(missing.setup(u"Item/None/"));
    EXPECT_FALSE(missing.isSetupDone());
}

} // namespace
} // namespace Fenmoor::Item::Test
