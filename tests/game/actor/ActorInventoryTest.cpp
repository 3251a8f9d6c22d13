/*
 * Tests the item list an actor carries and the equipment slots, which are indices into that list
 * and so have to move when the list does. A fixture gives a player five items with three of them
 * equipped; a table of operations then checks the result, the order, the slots and the number of
 * event listeners after each. The remaining tests follow events, attach scripts, shop items and
 * signs through the same fixture. Scripts report back through a global pointer to the fixture's
 * notes, which SetUp sets before anything runs and TearDown clears.
 */
#include "engine/sprite/ZimObject.h"
#include "engine/thread/Singleton.h"
#include "game/actor/Enemy.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptController.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "tests/support/CaseName.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Actor {
namespace {

using Fenmoor::Test::CFakeItem;
using Fenmoor::Test::CFloorKit;
using ItemPtr = std::shared_ptr<CFakeItem>;

// The attach scripts' notes: "attach" and whether both arguments were handles.
std::vector<std::string>* g_attachNotes = nullptr;

// Builds one line from the call: the first argument as text, then a mark for each further one, @
// for a light userdata and ? for anything else. A call with 'attach', an actor and an item thus
// gives "attach @ @". Returning 0 tells Lua that there are no results.
int note(lua_State* L) {
    std::string line = lua_tostring(L, 1) != nullptr ? lua_tostring(L, 1) : "?";
    for (int i = 2; i <= lua_gettop(L); ++i) {
        line += lua_islightuserdata(L, i) ? " @" : " ?";
    }
    // A Lua C function gets nothing but the state, so the notes are reached through the global,
    // which must be set while scripts can run.
    g_attachNotes->push_back(line);
    return 0;
}

// The table `Game` with note(...); the attach script's other tables are the empty tables of
// names nobody registered.
class NoteCommand final : public IScriptCommand {
public:
    // Keeps the state for registerTable, which has to be called after this one.
    bool bindState(lua_State* L) override {
        m_state = L;
        return true;
    }
    bool registerTable(CScriptController*) override {
        static const ScriptFunctionEntry kFunctions[] = {{"note", note}, {nullptr, nullptr}};
        registerGlobalTable(m_state, "Game", kFunctions);
        return true;
    }

private:
    lua_State* m_state = nullptr;
};

// Releases the game manager singleton from a destructor, so that the time of release follows from
// where the member is declared.
struct ReleasesGameManager {
    ~ReleasesGameManager() { Tavrin::System::singleton<CGameManager>::release(); }
};

// The table's operations reach the items through the fixture, so its members are public.
class Inventory : public ::testing::Test {
public:
    void SetUp() override {
        g_attachNotes = &notes;
        registerScriptCommandFactory("Game", [] { return std::make_shared<NoteCommand>(); });
        // The club is left out, which gives the tests a weapon that is not carried. The list is
        // then herb 0, sword 1, shield 2, amulet 3, scroll 4, and the indices set below point at
        // the middle three.
        for (const ItemPtr& item : {herb, sword, shield, amulet, scroll}) {
            player.addItem(item);
        }
        player.setEquippedIndices(1, 2, 3);
    }
    void TearDown() override {
        clearScriptCommandFactories();
        g_attachNotes = nullptr;
    }
    ItemPtr make(const char16_t* name, int32_t type) {
        ItemPtr item = kit.makeItem();
        item->setName(name);
        item->setItemType(type);
        return item;
    }
    // Gives names instead of pointers, so that a failed comparison shows readable lists.
    static std::vector<std::u16string> order(const CActor& actor) {
        std::vector<std::u16string> names;
        for (const auto& item : actor.getItemList()) {
            names.push_back(item->getName());
        }
        return names;
    }

    // Declared first and therefore destroyed last, after the kit, the items and the player.
    ReleasesGameManager releaser;
    // Has to stand before the items, because their initialisers call make(), which takes each item
    // from the kit.
    CFloorKit kit{{"....."}};
    std::vector<std::string> notes;
    ItemPtr herb = make(u"herb", 10);
    ItemPtr sword = make(u"sword", 2);
    ItemPtr shield = make(u"shield", 1);
    ItemPtr amulet = make(u"amulet", 6);
    ItemPtr scroll = make(u"scroll", 3);
    // Has the same type as the sword, 2, so it can take the weapon slot once it is carried.
    ItemPtr club = make(u"club", 2);
    CPlayer player;
};

// Positions in the item list, with -1 for an empty slot.
struct Slots {
    int32_t weapon;
    int32_t shield;
    int32_t amulet;
    bool operator==(const Slots&) const = default;
};

struct ListCase {
    const char* name;
    // The operation on the player carrying herb, sword, shield, amulet, scroll with the sword,
    // shield and amulet equipped; its int result, or 0 for an operation without one.
    std::function<int32_t(CPlayer&, Inventory&)> operation;
    int32_t result;
    std::vector<std::u16string> order;
    Slots slots;
};

// Inventory already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InventoryList : public Inventory, public ::testing::WithParamInterface<ListCase> {};

// The order expected of operations that must leave the list alone.
const std::vector<std::u16string> kCarried = {u"herb", u"sword", u"shield", u"amulet", u"scroll"};

TEST_P(InventoryList, KeepsTheEquipmentOnTheSameItems) {
    const ListCase& c = GetParam();
    // Runs the operation once on the fixture SetUp has filled; the checks below all look at the
    // state it leaves.
    EXPECT_EQ(c.operation(player, *this), c.result);
    EXPECT_EQ(order(player), c.order);
    EXPECT_EQ((Slots{player.getEquippedWeaponIndex(), player.getEquippedShieldIndex(),
                     player.getEquippedAmuletIndex()}),
              c.slots);
    // Every carried item, and nothing else, hears the actor's events (beside the actor and its
    // conditions).
    EXPECT_EQ(player.getEventHolder().getListenerCount(), player.getItemList().size() + 2);
}

// The slots follow the items. Removing the shield at 2 empties its slot and moves the amulet from
// 3 to 2; removing the herb at 0 moves all three down by one. The equip calls give the new index
// or -1, but -1 stands both for a refused item, which leaves the slot as it was, and for emptying
// the slot with null, so the expected slots are what tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryList,
    ::testing::Values(
        ListCase{"InsertBeforeTheWeapon",
                 [](CPlayer& p, Inventory& t) {
                     // Everything from index 0 on moves up by one, so the slots go from 1, 2, 3 to
                     // 2, 3, 4.
                     p.insertItem(t.club, 0);
                     return 0;
                 },
                 0,
                 {u"club", u"herb", u"sword", u"shield", u"amulet", u"scroll"},
                 {2, 3, 4}},
        ListCase{"InsertAtTheEnd",
                 [](CPlayer& p, Inventory& t) {
                     // Index 5 equals the size of the list and is still valid: it appends, and no
                     // slot moves.
                     p.insertItem(t.club, 5);
                     return 0;
                 },
                 0,
                 {u"herb", u"sword", u"shield", u"amulet", u"scroll", u"club"},
                 {1, 2, 3}},
        ListCase{"InsertPastTheEndInsertsNothing",
                 [](CPlayer& p, Inventory& t) {
                     // An index past the end, a negative one and a null item each have to leave
                     // list and slots untouched.
                     p.insertItem(t.club, 99);
                     p.insertItem(t.club, -1);
                     p.insertItem(nullptr, 0);
                     return 0;
                 },
                 0,
                 kCarried,
                 {1, 2, 3}},
        ListCase{"RemoveTheEquippedShield",
                 [](CPlayer& p, Inventory& t) { return p.removeItem(t.shield.get()) == t.shield ? 1 : 0; },
                 1,
                 {u"herb", u"sword", u"amulet", u"scroll"},
                 {1, -1, 2}},
        ListCase{"RemoveTheItemBeforeTheWeapon",
                 [](CPlayer& p, Inventory& t) { return p.removeItem(t.herb.get()) == t.herb ? 1 : 0; },
                 1,
                 {u"sword", u"shield", u"amulet", u"scroll"},
                 {0, 1, 2}},
        ListCase{"RemoveAnItemNotCarried",
                 [](CPlayer& p, Inventory& t) { return p.removeItem(t.club.get()) == nullptr ? 1 : 0; },
                 1,
                 kCarried,
                 {1, 2, 3}},
        ListCase{"EquipAShieldAsWeapon",
                 [](CPlayer& p, Inventory& t) { return p.setEquippedWeaponItem(t.shield.get()); },
                 -1,
                 kCarried,
                 {1, 2, 3}},
        ListCase{"EquipAWeaponNotCarried",
                 [](CPlayer& p, Inventory& t) { return p.setEquippedWeaponItem(t.club.get()); },
                 -1,
                 kCarried,
                 {1, 2, 3}},
        ListCase{"EquipNothingEmptiesTheSlot",
                 [](CPlayer& p, Inventory&) { return p.setEquippedShieldItem(nullptr); },
                 -1,
                 kCarried,
                 {1, -1, 3}},
        ListCase{"EquipAnotherCarriedWeapon",
                 [](CPlayer& p, Inventory& t) {
                     // The club lands at the end, index 5, and the setter returns that index. The
                     // sword loses the slot but stays in the list.
                     p.addItem(t.club);
                     return p.setEquippedWeaponItem(t.club.get());
                 },
                 5,
                 {u"herb", u"sword", u"shield", u"amulet", u"scroll", u"club"},
                 {5, 2, 3}},
        ListCase{"DetachTheEquippedAmulet",
                 [](CPlayer& p, Inventory& t) {
                     // Only this call changes a slot; the next two must do nothing, even though
                     // the club has the equipped weapon's type.
                     p.detachEquippedItem(t.amulet.get(), true);
                     p.detachEquippedItem(t.club.get(), true); // not the equipped weapon
                     p.detachEquippedItem(t.herb.get(), true); // a type without a slot
                     return 0;
                 },
                 0,
                 kCarried,
                 {1, 2, -1}}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST_F(Inventory, ARemovedItemHearsNoMoreOfTheActorsEvents) {
    // Both items get a shop ID, so that the event leaves a visible mark on the one that still
    // listens and none on the one removed.
    sword->getItemStatus().setShopItemID(4);
    shield->getItemStatus().setShopItemID(5);
    ASSERT_EQ(player.removeItem(shield.get()), shield);
    player.callEvent("onChangeFloor", nullptr);
    EXPECT_EQ(sword->getItemStatus().getShopItemID(), -1) << "a carried item leaves its shop on the stairs";
    EXPECT_EQ(shield->getItemStatus().getShopItemID(), 5);
}

TEST_F(Inventory, OnlyThePlayerAttachesAndOnlyAScriptedAttachRebuildsTheSprite) {
    kit.scripts().add(u"Item/Club/attach.lua",
                      "function attach(actor, item) Game.note('attach', actor, item) end\n");
    kit.scripts().add(u"Item/Plain/attach.lua", "-- no attach function\n");
    club->setItemAttachScriptFileName(u"Item/Club/attach.lua");

    CEnemy enemy;
    enemy.addItem(club);
    // The flag serves as a probe: an attach that clears the sprite for rebuilding would turn it to
    // false.
    enemy.getWeaponAnimation()->setBuilt(true);
    enemy.attachItem(club.get(), true);
    EXPECT_EQ(enemy.getEquippedWeaponIndex(), -1);
    EXPECT_TRUE(enemy.getWeaponAnimation()->isBuilt());
    EXPECT_TRUE(notes.empty()) << "an enemy runs no attach script";
    // Takes the club off the enemy before the player gets it, so that only one actor carries it at
    // a time.
    enemy.removeItem(club.get());

    player.addItem(club);
    player.getWeaponAnimation()->setBuilt(true);
    // With false the item is equipped, but no script runs and the sprite is not cleared, although
    // the club names a script.
    player.attachItem(club.get(), false);
    EXPECT_EQ(player.getEquippedWeaponIndex(), 5);
    EXPECT_TRUE(player.getWeaponAnimation()->isBuilt()) << "no script, the sprite as it was";
    EXPECT_TRUE(notes.empty());

    // Puts the sword back in the slot, so the index 5 checked below has to come from the scripted
    // attach that follows.
    player.attachItem(sword.get(), false);
    player.attachItem(club.get(), true);
    EXPECT_EQ(player.getEquippedWeaponIndex(), 5);
    EXPECT_FALSE(player.getWeaponAnimation()->isBuilt()) << "cleared for the script to rebuild";
    EXPECT_EQ(notes, (std::vector<std::string>{"attach @ @"}));

    // A script without "attach" only equips; a weapon not carried runs nothing at all.
    club->setItemAttachScriptFileName(u"Item/Plain/attach.lua");
    player.attachItem(club.get(), true);
    // The stray item names the script that does have an attach function, so a missing note can
    // only come from its not being carried.
    auto stray = make(u"stray", 2);
    stray->setItemAttachScriptFileName(u"Item/Club/attach.lua");
    player.attachItem(stray.get(), true);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(player.getEquippedWeaponIndex(), 5);
}

// Nests goods in a jar in a pot. The search looks at carried items and at what those hold
// directly, so goods with shop ID 7 go unnoticed until they lie in the pot itself. Clearing
// reaches just as far, which is why the ID survives the first clear.
TEST_F(Inventory, ShopItemsCountOneHolderDeep) {
    auto pot = make(u"pot", 5);
    auto jar = make(u"jar", 5);
    auto goods = make(u"goods", 10);
    goods->getItemStatus().setShopItemID(7);
    jar->pushItemIntoItemList(goods);
    pot->pushItemIntoItemList(jar);
    CEnemy enemy;
    EXPECT_FALSE(enemy.hasShopItem());
    enemy.addItem(pot);
    EXPECT_FALSE(enemy.hasShopItem()) << "two holders deep";
    enemy.clearShopItems();
    EXPECT_EQ(goods->getItemStatus().getShopItemID(), 7);

    // Takes the goods out of the jar and puts them straight into the pot that the enemy already
    // carries.
    pot->pushItemIntoItemList(Item::CItem::popItemFromItemList(goods.get()));
    EXPECT_TRUE(enemy.hasShopItem()) << "inside a carried holder";
    enemy.clearShopItems();
    EXPECT_FALSE(enemy.hasShopItem());
    EXPECT_EQ(goods->getItemStatus().getShopItemID(), -1);
}

TEST_F(Inventory, SignsComeFromTheEquipmentInSlotOrder) {
    EXPECT_EQ(CEnemy().getSignBySignID(165, false), nullptr) << "no equipment";
    Item::Sign::CSign mark(165);
    // 1 and 6 are the same numbers as the item types given to the shield and the amulet.
    mark.setApplyFor(1, true);
    mark.setApplyFor(6, true);
    // The amulet gets its sign first, so the shield coming first below cannot be a result of the
    // order in which the signs were set.
    amulet->setMainSign(&mark, true);
    shield->setMainSign(&mark, true);
    ASSERT_EQ(player.getSignsBySignID(165, false).size(), 2u);
    EXPECT_EQ(player.getSignBySignID(165, false), shield->getMainSign().get())
        << "the shield before the amulet";
    // The shield stays in the item list and keeps its sign; leaving its slot is enough to drop it
    // from the search.
    player.setEquippedShieldItem(nullptr);
    EXPECT_EQ(player.getSignBySignID(165, false), amulet->getMainSign().get());
    EXPECT_EQ(player.getSignBySignID(18, true), nullptr);
}

TEST_F(Inventory, Sign165EndsAThreeTurnConditionAtTheSecondStartOfTurn) {
    Item::Sign::CSign mark(165);
    // The sword is in the weapon slot from SetUp on, so its sign is in force without another equip
    // call.
    sword->setMainSign(&mark, true);
    auto& conditions = player.getConditionController();
    // Asserted, since the last check would also pass if the condition had never been added.
    // Condition 5 starts with 3 turns, holds after the first start of turn and is gone after the
    // second, when plain counting would leave 3 - 2 = 1.
    ASSERT_TRUE(conditions.addCondition(5, 3));
    conditions.onEnterTurn();
    EXPECT_TRUE(conditions.isCondition(5));
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(5));
}

} // namespace
} // namespace Fenmoor::Actor
