// Shops and monster houses: the goods of a shop room and what they cost, and the room scripts
// that make a room a shop or a monster house.
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/ShopInfo.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {
namespace {

using Test::CFakeItem;
using Test::CFloorKit;

// What the room scripts noted ("setup @ true": the room given as light userdata, then the flag)
// and what their "setup" answers: "true", "false" or "nil".
std::vector<std::string>* g_notes = nullptr;
// The room pointer last handed to note. The tests only compare it with the address they expect.
const void* g_noteRoom = nullptr;
std::string g_answer = "true";

// Joins the arguments of one call into one line. A room is written as "@" because its address
// differs from run to run; the pointer itself goes to g_noteRoom.
int probeNote(lua_State* L) {
    std::string line;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        line += i > 1 ? " " : "";
        if (lua_type(L, i) == LUA_TLIGHTUSERDATA) {
            g_noteRoom = lua_touserdata(L, i);
            line += "@";
        } else if (lua_type(L, i) == LUA_TBOOLEAN) {
            line += lua_toboolean(L, i) ? "true" : "false";
        } else {
            // lua_tostring gives null for a value that is neither a string nor a number, and null
            // must not be appended to a std::string. Such a value is noted by its type name
            // instead, so a missing argument passed as nil reads "nil".
            line += lua_tostring(L, i) != nullptr ? lua_tostring(L, i) : lua_typename(L, lua_type(L, i));
        }
    }
    g_notes->push_back(line);
    return 0;
}

// For "nil" the function returns no result at all, which a Lua caller sees as nil. Any text other
// than "true" and "nil" answers false.
int probeAnswer(lua_State* L) {
    if (g_answer == "nil") {
        return 0;
    }
    lua_pushboolean(L, g_answer == "true");
    return 1;
}

// The Game table of the room scripts: note(...) and answer().
class ProbeGame final : public IScriptCommand {
public:
    // Keeps the state for registerTable, which is not handed one, so bindState has to run first.
    bool bindState(lua_State* L) override {
        m_state = L;
        return true;
    }
    bool registerTable(CScriptController*) override {
        // The entry with two null pointers marks the end of the list.
        static const ScriptFunctionEntry kFunctions[] = {
            {"note", probeNote}, {"answer", probeAnswer}, {nullptr, nullptr}};
        registerGlobalTable(m_state, "Game", kFunctions);
        return true;
    }

private:
    lua_State* m_state = nullptr;
};

// Read in binary mode so that line ends reach the script unchanged. A file that cannot be opened
// gives an empty text here, so the mistake shows only when a test uses the script.
std::string readScript(const std::string& name) {
    std::ifstream file(std::string(Tavrin::Test::sourceDir()) + "/tests/game/dungeon/scripts/" + name,
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Two rooms joined by a corridor: the shop room on the left, the player's room on the right.
class ShopTest : public ::testing::Test {
protected:
    // Resets the globals that the probe functions use, since they keep their values from one test
    // to the next. A test that wants another answer sets g_answer in its body, after this has run.
    void SetUp() override {
        g_notes = &notes;
        g_noteRoom = nullptr;
        g_answer = "true";
        registerScriptCommandFactory("Game", [] { return std::make_shared<ProbeGame>(); });
        for (const char* name : {"TestShop.lua", "TestMonsterHouse.lua", "TestShopWithoutMusic.lua"}) {
            // Copies the name character by character into UTF-16, which is right for plain ASCII
            // names such as these.
            kit.scripts().add(u"Test/" + std::u16string(name, name + std::char_traits<char>::length(name)),
                              readScript(name));
        }
        // x 10 lies in the right room, which spans x 8 to 12. The player has to stay out of the
        // left room, because createShop refuses the room the player is in.
        kit.placePlayer({10, 1});
    }
    // The command factories and g_notes outlive the fixture. Left alone, the factory would stay
    // registered for later tests and g_notes would point at a destroyed vector.
    void TearDown() override {
        clearScriptCommandFactories();
        g_notes = nullptr;
    }

    CRoom* shopRoom() { return kit.map().getRoom(0); }
    CRoom* playerRoom() { return kit.map().getRoom(1); }
    // A room of the left side made a shop without a script.
    CShopInfo& openShop() {
        shopRoom()->m_type = RoomType_Shop;
        shopRoom()->m_shop = std::make_shared<CShopInfo>();
        return *shopRoom()->m_shop;
    }
    // Type 1 is a type that addItem registers; tests about refused items pass another one.
    std::shared_ptr<CFakeItem> item(CPoint at, int32_t price, int32_t type = 1) {
        auto made = kit.addFloorItem(at);
        made->setItemType(type);
        made->getItemStatus().setPrice(price);
        return made;
    }

    // Both corners of a room belong to it, so the left room is x 0 to 4, the right one x 8 to 12,
    // and x 5 to 7 is the corridor between them.
    CFloorKit kit{{".............", ".............", "............."}, {{0, 0, 4, 2}, {8, 0, 12, 2}}};
    std::vector<std::string> notes;
    Fenmoor::Test::ScriptErrorRecorder errors;
};

TEST_F(ShopTest, RegisteringTheSameGoodsTwiceKeepsOneRecordAtTheNewPrice) {
    CShopInfo& shop = openShop();
    auto sword = item({1, 1}, 100);
    auto shield = item({2, 1}, 50);
    shop.addItem(sword.get());
    shop.addItem(shield.get());
    sword->getItemStatus().setPrice(80);
    // The sword keeps its id 0 and its record, whose price goes from 100 to 80. The next id stays
    // 2, one above the shield's 1, so registering again uses up no number.
    shop.addItem(sword.get());

    ASSERT_EQ(shop.getGoods().size(), 2u);
    EXPECT_EQ(sword->getItemStatus().getShopItemID(), 0);
    EXPECT_EQ(shield->getItemStatus().getShopItemID(), 1);
    const CShopGoods& goods = shop.getGoods()[0];
    EXPECT_EQ(goods.shopID, 0);
    EXPECT_EQ(goods.x, 1);
    EXPECT_EQ(goods.y, 1);
    EXPECT_EQ(goods.price, 80);
    EXPECT_EQ(shop.getNextShopID(), 2);
}

TEST_F(ShopTest, ItemsThatAreNeverGoodsAreNotRegistered) {
    CShopInfo& shop = openShop();
    auto none = item({1, 0}, 10, 0);
    auto trap = item({2, 0}, 10, 12);
    auto gate = item({3, 0}, 10, 11);
    gate->getItemStatus().setAnotherOption(2);
    // The same type 11 as the gate above but without the option set, which shows that the option
    // and not the type keeps a gate out.
    auto plainGate = item({4, 0}, 10, 11);
    auto nowhere = kit.makeItem();
    nowhere->setItemType(1);
    // The casts give the braced list a single element type, without which the loop does not
    // compile. Null is accepted and adds nothing, and so is the item that lies nowhere, which has
    // no cell to record.
    for (Item::CItem* candidate :
         {static_cast<Item::CItem*>(none.get()), static_cast<Item::CItem*>(trap.get()),
          static_cast<Item::CItem*>(gate.get()), static_cast<Item::CItem*>(nowhere.get()),
          static_cast<Item::CItem*>(nullptr)}) {
        shop.addItem(candidate);
    }
    EXPECT_TRUE(shop.getGoods().empty());
    shop.addItem(plainGate.get());
    EXPECT_EQ(shop.getGoods().size(), 1u) << "a gate without a move window is goods";
}

TEST_F(ShopTest, OwedIsTheFullPriceOfGoodsCarriedAwayAndThePriceDropOfCheaperGoods) {
    CShopInfo& shop = openShop();
    auto carried = item({1, 1}, 100);
    auto cheaper = item({2, 1}, 100);
    shop.addItem(carried.get());
    shop.addItem(cheaper.get());
    EXPECT_EQ(shop.getTotalSellPrice(), 0);

    const std::shared_ptr<Item::CItem> taken = kit.dungeon().removeItem(carried.get());
    ASSERT_TRUE(taken);
    EXPECT_EQ(shop.getTotalSellPrice(), 100);
    // The record still holds the 100 from registration, so an item now worth 60 owes the drop of
    // 40 on top of the 100 for the one carried away: 140. At 130 the difference would be negative
    // and counts as 0, which leaves 100.
    cheaper->getItemStatus().setPrice(60);
    EXPECT_EQ(shop.getTotalSellPrice(), 140);
    // Dearer goods owe nothing extra.
    cheaper->getItemStatus().setPrice(130);
    EXPECT_EQ(shop.getTotalSellPrice(), 100);
}

TEST_F(ShopTest, BuyPriceIsHalfThePlayersOwnItemsInTheShopRoundedDown) {
    CShopInfo& shop = openShop();
    auto first = item({1, 0}, 10);
    auto second = item({2, 0}, 20);
    auto third = item({3, 0}, 15);
    auto outside = item({5, 1}, 1000);
    auto goods = item({1, 2}, 500);
    shop.addItem(goods.get());
    // 10, 20 and 15 make 45, and half of that rounded down is 22. The item for 1000 lies at x 5,
    // one column past the room, and the one for 500 is the shop's own, so neither counts.
    EXPECT_EQ(CShopInfo::getTotalBuyPrice(), 22);
}

TEST_F(ShopTest, AnItemInsideAPotIsGoodsAtThePotsCellFoundByItsIdAndCountedWhenNotGoods) {
    CShopInfo& shop = openShop();
    auto pot = item({3, 2}, 40);
    auto inside = kit.makeItem();
    inside->setItemType(1);
    inside->getItemStatus().setPrice(30);
    pot->pushItemIntoItemList(inside);
    auto own = kit.makeItem();
    own->setItemType(1);
    own->getItemStatus().setPrice(8);
    pot->pushItemIntoItemList(own);

    // The item has no cell of its own, so its record takes the pot's cell {3, 2}. An item with
    // neither a cell nor a pot around it is not registered.
    shop.addItem(inside.get());
    ASSERT_EQ(shop.getGoods().size(), 1u);
    EXPECT_EQ(shop.getGoods()[0].x, 3);
    EXPECT_EQ(shop.getGoods()[0].y, 2);
    // The search by id looks into pots too; the item is not in the floor list itself.
    EXPECT_EQ(CShopInfo::findItem(inside->getItemStatus().getShopItemID()), inside.get());
    // The pot (40) and the item the player put in it (8) are the player's; the goods are not.
    EXPECT_EQ(CShopInfo::getTotalBuyPrice(), 24);
    EXPECT_EQ(CShopInfo::findItem(7), nullptr);
}

TEST_F(ShopTest, SoldGoodsLoseTheirIdAndRecord) {
    CShopInfo& shop = openShop();
    auto sword = item({1, 1}, 100);
    auto shield = item({2, 1}, 50);
    shop.addItem(sword.get());
    shop.addItem(shield.get());

    EXPECT_EQ(shop.removeItem(sword.get()), sword.get());
    EXPECT_EQ(sword->getItemStatus().getShopItemID(), Item::CItemStatus::kNoShopItem);
    ASSERT_EQ(shop.getGoods().size(), 1u);
    // The remaining record keeps id 1 and is not renumbered. The shield carries that id as well,
    // and removeGoods finds it by that number.
    EXPECT_EQ(shop.getGoods()[0].shopID, 1);
    // The first call took the id off the sword, so nothing links it to the shop now and the answer
    // is null.
    EXPECT_EQ(shop.removeItem(sword.get()), nullptr) << "no goods any more";
    EXPECT_EQ(shop.removeGoods(1), shield.get());
    EXPECT_TRUE(shop.getGoods().empty());
    EXPECT_EQ(shop.removeGoods(1), nullptr);
}

TEST_F(ShopTest, GoodsOutsideEveryShopRoomAreNotFound) {
    CShopInfo& shop = openShop();
    auto sword = item({1, 1}, 100);
    shop.addItem(sword.get());
    EXPECT_EQ(CDungeon::getShopRoom(), shopRoom());
    EXPECT_EQ(CDungeon::getShopInfo(), &shop);
    kit.dungeon().clearShop();
    EXPECT_EQ(CDungeon::getShopRoom(), nullptr);
    // The sword still lies at {1, 1} with id 0, yet it is not found: the search depends on there
    // being a shop room.
    EXPECT_EQ(CShopInfo::findItem(0), nullptr);
    EXPECT_EQ(sword->getItemStatus().getShopItemID(), 0) << "goods on the floor keep their id";
}

TEST_F(ShopTest, ClearingTheShopFreesWhatTheActorsCarry) {
    CShopInfo& shop = openShop();
    auto sword = item({1, 1}, 100);
    shop.addItem(sword.get());
    shop.setBGMFilePath(u"Sound/BGM/ShopTheme.ogg");
    // Goods an enemy carries, and goods inside a pot the player carries.
    auto enemy = kit.addActor({2, 2});
    std::shared_ptr<Item::CItem> carried = kit.dungeon().removeItem(sword.get());
    enemy->addItem(carried);
    auto pot = kit.makeItem();
    auto inside = kit.makeItem();
    // Set by hand, with no goods record behind it. That it is cleared all the same shows that
    // clearShop goes through what the actors carry, pots included, and not just through the
    // records.
    inside->getItemStatus().setShopItemID(1);
    pot->pushItemIntoItemList(inside);
    kit.player()->addItem(pot);

    // Keeps the record alive after the room lets go of it, so the test can see that it was emptied
    // too. Anyone else still holding it finds no goods and no music.
    const std::shared_ptr<CShopInfo> kept = shopRoom()->m_shop;
    kit.dungeon().clearShop();
    EXPECT_EQ(shopRoom()->m_type, RoomType_Normal);
    EXPECT_EQ(shopRoom()->m_shop, nullptr);
    EXPECT_TRUE(kept->getGoods().empty());
    EXPECT_EQ(kept->getBGMFilePath(), u"");
    EXPECT_EQ(sword->getItemStatus().getShopItemID(), Item::CItemStatus::kNoShopItem);
    EXPECT_EQ(inside->getItemStatus().getShopItemID(), Item::CItemStatus::kNoShopItem);
}

TEST_F(ShopTest, AShopScriptMakesTheRoomAShopWithItsMusic) {
    ASSERT_TRUE(kit.dungeon().createShop(u"Test/TestShop.lua", shopRoom()));
    // A single entry with the room alone: setup ran once. The setup of a monster house gets a flag
    // as a second argument.
    EXPECT_EQ(notes, (std::vector<std::string>{"setup @"}));
    EXPECT_EQ(g_noteRoom, shopRoom());
    EXPECT_EQ(shopRoom()->m_type, RoomType_Shop);
    ASSERT_NE(shopRoom()->m_shop, nullptr);
    EXPECT_EQ(shopRoom()->m_shop->getBGMFilePath(), u"Sound/BGM/ShopTheme.ogg");
    EXPECT_EQ(CDungeon::getShopInfo(), shopRoom()->m_shop.get());
    EXPECT_TRUE(errors.errors().empty());
}

// The answer is what the script's setup is to return. It has no effect in the case of the missing
// script, where there is nothing to run.
struct RefusedShopCase {
    const char* name;
    const char* answer;
    const char16_t* script;
};

// ShopTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedShopTest : public ShopTest, public ::testing::WithParamInterface<RefusedShopCase> {};

TEST_P(RefusedShopTest, LeavesTheRoomAsItWas) {
    // A record is in place beforehand, so a failed createShop that replaced or dropped it would be
    // noticed. Comparing the pointers shows that it is the same record and not an equal one.
    auto earlier = std::make_shared<CShopInfo>();
    shopRoom()->m_shop = earlier;
    shopRoom()->m_type = RoomType_Normal;
    g_answer = GetParam().answer;
    EXPECT_FALSE(kit.dungeon().createShop(GetParam().script, shopRoom()));
    EXPECT_EQ(shopRoom()->m_type, RoomType_Normal);
    EXPECT_EQ(shopRoom()->m_shop, earlier);
}

// A setup that returns nothing counts as a refusal, the same as false.
INSTANTIATE_TEST_SUITE_P(Scripts, RefusedShopTest,
                         ::testing::Values(RefusedShopCase{"SetupFalse", "false", u"Test/TestShop.lua"},
                                           RefusedShopCase{"SetupWithoutResult", "nil", u"Test/TestShop.lua"},
                                           RefusedShopCase{"MissingScript", "true", u"Test/NoSuchShop.lua"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, AShopScriptLackingAFunctionIsAScriptErrorAndNoShop) {
    EXPECT_FALSE(kit.dungeon().createShop(u"Test/TestShopWithoutMusic.lua", shopRoom()));
    EXPECT_EQ(shopRoom()->m_type, RoomType_Normal);
    // The script fails partway, and the room must not be left with a half-filled record or a
    // changed type.
    EXPECT_EQ(shopRoom()->m_shop, nullptr);
    ASSERT_EQ(errors.errors().size(), 1u);
}

TEST_F(ShopTest, NoShopInThePlayersRoomInAMonsterHouseOrWithoutARoom) {
    EXPECT_FALSE(kit.dungeon().createShop(u"Test/TestShop.lua", playerRoom()));
    EXPECT_EQ(playerRoom()->m_type, RoomType_Normal);
    // Unlike the shop in the player's room, this one is allowed, and it leaves the one note the
    // final check expects. As no "setup @" follows it, the three refusals are decided before a
    // script is started.
    ASSERT_TRUE(kit.dungeon().createMonsterHouse(u"Test/TestMonsterHouse.lua", shopRoom(), false));
    EXPECT_FALSE(kit.dungeon().createShop(u"Test/TestShop.lua", shopRoom()));
    EXPECT_EQ(shopRoom()->m_type, RoomType_MonsterHouse);
    EXPECT_EQ(shopRoom()->m_shop, nullptr);
    EXPECT_FALSE(kit.dungeon().createShop(u"Test/TestShop.lua", nullptr));
    EXPECT_EQ(notes, (std::vector<std::string>{"setup @ false"})) << "no shop script ran";
}

TEST_F(ShopTest, AMonsterHouseScriptGivesItsIdNameAndMusicCutToTheirFields) {
    // The player's room is accepted here, although a shop would be refused in it, and the last
    // argument reaches the script's setup unchanged.
    ASSERT_TRUE(kit.dungeon().createMonsterHouse(u"Test/TestMonsterHouse.lua", playerRoom(), true));
    EXPECT_EQ(notes, (std::vector<std::string>{"setup @ true"}));
    EXPECT_EQ(g_noteRoom, playerRoom());
    EXPECT_EQ(playerRoom()->m_type, RoomType_MonsterHouse);
    const std::shared_ptr<CMonsterHouseInfo>& house = playerRoom()->m_monsterHouse;
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->m_houseID, 12);
    // The cut counts UTF-16 units and not bytes: this character takes one unit but three bytes in
    // UTF-8, and 63 of them fit beside the terminator.
    EXPECT_EQ(house->getHouseName(), std::u16string(63, u'魔'));
    EXPECT_EQ(house->getBGMFilePath(), u"Sound/BGM/HouseTheme.ogg");

    g_answer = "false";
    EXPECT_FALSE(kit.dungeon().createMonsterHouse(u"Test/TestMonsterHouse.lua", shopRoom(), false));
    EXPECT_EQ(shopRoom()->m_type, RoomType_Normal);
    EXPECT_EQ(shopRoom()->m_monsterHouse, nullptr);
}

} // namespace
} // namespace Fenmoor::Dungeon
