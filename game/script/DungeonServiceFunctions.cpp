/*
 * Lua-callable functions through which a floor's scripts make monster houses and shops, settle
 * trades, run further scripts, draw text, and drive the turn counter, effects and the movie.
 * Arguments come off the Lua stack through Args, the work is handed to the dungeon or one of its
 * parts, and the C++ return value is the number of results pushed. Nothing is kept here between
 * calls: dungeon, shop and effect list are looked up again each time and may be null. Effects
 * start inactive, so a script keeps the id from the screen, actor or cell variant and passes it to
 * setEffectActive.
 */
#include "game/script/DungeonServiceFunctions.h"

#include "engine/font/FontRenderer.h"
#include "game/core/manager/EffectList.h"
#include "game/core/manager/GameManager.h"
#include "game/core/manager/SceneSide.h"
#include "game/core/settings/DrawLayer.h"
#include "game/data/game/GameDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSeam.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/ShopInfo.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "game/script/DungeonTerrainFunctions.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Fenmoor::ScriptCommand::DungeonServiceFunctions {

namespace {

namespace Args = ScriptArgs;
using Dungeon::CDungeon;
using Dungeon::CRoom;
using Dungeon::CShopInfo;

// The scripted effects that scripts start by kind.
constexpr char16_t kScreenEffect[] = u"Script/Lib/Game/ScreenEffect.lua";
constexpr char16_t kActorEffect[] = u"Script/Lib/Game/ActorEffect.lua";
constexpr char16_t kCellEffect[] = u"Script/Lib/Game/CellEffect.lua";

// Another-option values of a floor item that keep a room from becoming a shop.
constexpr int32_t kBlocksShopFirst = 1;
constexpr int32_t kBlocksShopLast = 2;

// Gives a plain pointer that holds no share of the dungeon, so callers fetch it again in each call
// and do not store it.
CDungeon* currentDungeon() {
    return getScriptHost()->getDungeon().get();
}

// The room argument among the current map's rooms; null for nil or a stale handle.
CRoom* roomOf(lua_State* L, int index, const CDungeon& dungeon) {
    // roomArgument compares the handle with the map's own rooms and follows it only after a match.
    // Without a map there is nothing to match, so the result is null.
    return dungeon.getMap() ? DungeonTerrainFunctions::roomArgument(L, index, *dungeon.getMap()) : nullptr;
}

bool hasMonsterHouse(const CDungeon& dungeon) {
    // The map may be null. The loop condition tests it before each use, so a dungeon without a map
    // counts as having no monster house.
    const auto& map = dungeon.getMap();
    for (uint32_t i = 0; map && i < map->getRoomCount(); ++i) {
        if (map->getRoom(i)->m_type == Dungeon::RoomType_MonsterHouse) {
            return true;
        }
    }
    return false;
}

// Null is not a shop. createMonsterHouse relies on this to let a call without a room through.
bool isShopRoom(const CRoom* room) {
    return room != nullptr && room->m_type == Dungeon::RoomType_Shop;
}

// getShopInfo is static and needs no dungeon object, so the check here is what ties the shop to a
// current floor. A non-null result therefore also means that currentDungeon() is non-null.
CShopInfo* floorShop() {
    return currentDungeon() != nullptr ? CDungeon::getShopInfo() : nullptr;
}

// Null when there is no game data or when it is of another type than CGameDataManager; callers
// must check.
CGameDataManager* gameData() {
    return dynamic_cast<CGameDataManager*>(CGameManager::getInstance()->getGameData());
}

// The current floor's effects; null without a floor (or before it was initialized).
IEffectList* effects() {
    CDungeon* dungeon = currentDungeon();
    return dungeon != nullptr ? dungeon->getEffectManager().get() : nullptr;
}

// An effect id as scripts pass it: a number, truncated.
uint32_t effectID(lua_State* L, int index) {
    const double value = std::trunc(Args::number(L, index));
    // The range is tested before the cast because converting an out-of-range double to an unsigned
    // integer is undefined. 7.9 gives 7, while -3, NaN and 4294967296 all give 0, the same value
    // addKindOfEffect reports when nothing was made.
    return value >= 0.0 && value <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(value) : 0;
}

CScriptValue textValue(lua_State* L, int index) {
    std::u16string text;
    Args::text(L, index, text);
    return CScriptValue(text);
}

CScriptValue integerValue(lua_State* L, int index) {
    return CScriptValue(Args::integer(L, index));
}

// Starts a scripted effect of that kind, inactive until the script turns it on; its id, or 0
// (nothing made) without a current dungeon.
int addKindOfEffect(lua_State* L, const char16_t* script, std::vector<CScriptValue> arguments) {
    // The callers have already read their arguments from the stack into the vector, so the only
    // thing left to fail here is a missing effect list.
    IEffectList* list = effects();
    const uint32_t id = list != nullptr ? list->addInactiveScriptingEffect(script, arguments) : 0;
    Args::pushUnsigned(L, id);
    return 1;
}

} // namespace

// --- MonsterHouse ---

int createMonsterHouse(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    bool created = false;
    // A floor holds at most one monster house made this way: if a room already has that type, the
    // arguments are not even read and the script gets false.
    if (dungeon != nullptr && !hasMonsterHouse(*dungeon)) {
        std::u16string path;
        Args::text(L, 1, path);
        CRoom* room = roomOf(L, 2, *dungeon);
        // The flag counts only when exactly three arguments were passed; with any other count it
        // is false.
        const bool setupFlag = lua_gettop(L) == 3 && Args::flag(L, 3);
        if (dungeon->getFloorData().floorType == 0 && !isShopRoom(room)) {
            created = dungeon->createMonsterHouse(path, room, setupFlag);
        }
    }
    Args::pushFlag(L, created);
    return 1;
}

int canCreateMonsterHouse(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        Args::pushFlag(L, false);
        return 1;
    }
    // Nil or no argument asks about the floor in general, while a handle asks about that room.
    // They are told apart here because roomOf returns null for both nil and a stale handle, and a
    // stale handle must answer false.
    const bool noRoom = lua_isnoneornil(L, 1);
    const CRoom* room = noRoom ? nullptr : roomOf(L, 1, *dungeon);
    Args::pushFlag(L, dungeon->getFloorData().floorType == 0 && !hasMonsterHouse(*dungeon) &&
                          (noRoom || (room != nullptr && !isShopRoom(room))));
    return 1;
}

// --- Shop ---

int createShop(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    CRoom* room = dungeon != nullptr ? roomOf(L, 2, *dungeon) : nullptr;
    bool created = false;
    // A shop needs a live room with at most one gate; a room with two or more is refused before
    // its items are looked at.
    if (room != nullptr && room->m_gates.size() <= 1) {
        bool blocked = false;
        for (const auto& item : dungeon->getFloorItems()) {
            // Empty entries and items without a cell cannot block. Only an item lying in this very
            // room with another option of 1 or 2 does, so option 3 here, or option 1 in the next
            // room, leaves the room usable.
            const Dungeon::CMapCell* cell = item ? item->getCell() : nullptr;
            const int32_t option = item ? item->getItemStatus().getAnotherOption() : 0;
            if (cell != nullptr && cell->getRoom() == room && option >= kBlocksShopFirst &&
                option <= kBlocksShopLast) {
                blocked = true;
                break;
            }
        }
        std::u16string path;
        Args::text(L, 1, path);
        // The blocked test comes first, so a blocked room never reaches the dungeon's createShop.
        created = !blocked && dungeon->createShop(path, room);
    }
    Args::pushFlag(L, created);
    return 1;
}

int addShopItem(lua_State* L) {
    if (CShopInfo* shop = floorShop()) {
        shop->addItem(itemArgument(L, 1));
    }
    return 0;
}

int removeShopItem(lua_State* L) {
    CShopInfo* shop = floorShop();
    if (shop == nullptr) {
        return Args::pushNils(L, 1);
    }
    Item::CItem* item = nullptr;
    // Two or more arguments are read as the x and y of a cell, and a single one as an item handle.
    if (lua_gettop(L) >= 2) {
        const auto& map = currentDungeon()->getMap();
        const Dungeon::CMapCell* cell =
            map ? map->getCell({Args::integer(L, 1), Args::integer(L, 2)}) : nullptr;
        // The cast holds because findObject is asked for the item type only.
        item = cell != nullptr ? static_cast<Item::CItem*>(cell->findObject(Dungeon::CellObjectType_Item))
                               : nullptr;
    } else {
        item = itemArgument(L, 1);
    }
    // Nil goes back to the script both when no item was found and when the shop returns none for
    // it; otherwise the script gets the handle of the removed item.
    Item::CItem* removed = item != nullptr ? shop->removeItem(item) : nullptr;
    if (removed == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, removed);
    return 1;
}

int getTotalSellPrice(lua_State* L) {
    const CShopInfo* shop = floorShop();
    Args::pushInteger(L, shop != nullptr ? shop->getTotalSellPrice() : 0);
    return 1;
}

int getTotalBuyPrice(lua_State* L) {
    Args::pushInteger(L, floorShop() != nullptr ? CShopInfo::getTotalBuyPrice() : 0);
    return 1;
}

// Selling is seen from the shop's side: the player pays the total sell price, so money goes down.
// Compare buyItem, where it goes up.
int sellItem(lua_State*) {
    CShopInfo* shop = floorShop();
    if (shop == nullptr) {
        return 0;
    }
    CGameDataManager* data = gameData();
    if (data != nullptr) {
        // The sum is done in 64 bits so that it cannot wrap before setPlayerMoney receives it. The
        // price is read before settleSold acts on the shop.
        data->setPlayerMoney(int64_t{data->getPlayerMoney()} - shop->getTotalSellPrice());
    }
    // The goods are settled even without game data; the money step is then skipped and the player
    // passed is null.
    shop->settleSold(data != nullptr ? data->getPlayer().get() : nullptr);
    return 0;
}

// The counterpart of sellItem: the shop buys, so the player's money grows by the total buy price,
// again added in 64 bits and before the shop settles.
int buyItem(lua_State*) {
    CShopInfo* shop = floorShop();
    if (shop == nullptr) {
        return 0;
    }
    if (CGameDataManager* data = gameData()) {
        data->setPlayerMoney(int64_t{data->getPlayerMoney()} + CShopInfo::getTotalBuyPrice());
    }
    shop->settleBought();
    return 0;
}

int resetShopItem(lua_State*) {
    if (CShopInfo* shop = floorShop()) {
        shop->resetGoods();
    }
    return 0;
}

int clearShop(lua_State*) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->clearShop();
    }
    return 0;
}

// --- Event, Adventure, Font, MiniMap ---

int doEventScript(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        std::u16string path;
        Args::text(L, 1, path);
        dungeon->doEventScript(path);
    }
    return 0;
}

int doAdventureScript(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        std::u16string path;
        Args::text(L, 1, path);
        dungeon->doAdventureScript(path, Args::handle(L, 2), Args::handle(L, 3));
    }
    return 0;
}

int drawText(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr || !dungeon->getFontRenderer()) {
        return 0;
    }
    std::u16string text;
    Args::text(L, 1, text);
    // The position is set on the renderer first, since drawText itself is given no coordinates.
    dungeon->getFontRenderer()->setPosition(Args::single(L, 2), Args::single(L, 3));
    dungeon->getFontRenderer()->drawText(text, nullptr);
    return 0;
}

int showMiniMap(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->getFloorData().miniMapShown = Args::flag(L, 1) ? 1 : 0;
    }
    return 0;
}

int setMiniMapOffset(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->getFloorData().miniMapOffsetX = Args::single(L, 1);
        dungeon->getFloorData().miniMapOffsetY = Args::single(L, 2);
    }
    return 0;
}

// --- Turn ---

int setTurnCount(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr && dungeon->getTurnController()) {
        dungeon->getTurnController()->setTurnCount(Args::integer(L, 1));
    }
    return 0;
}

int getTurnCount(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr || !dungeon->getTurnController()) {
        // Pushes nothing instead of 0, so a script can tell a missing turn controller from a turn
        // count of zero.
        return 0;
    }
    Args::pushInteger(L, dungeon->getTurnController()->getTurnCount());
    return 1;
}

int setSuspend(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr && dungeon->getTurnController()) {
        dungeon->getTurnController()->setSuspend(Args::flag(L, 1));
    }
    return 0;
}

int collectDeadActor(lua_State*) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr && dungeon->getTurnController()) {
        dungeon->getTurnController()->collectDeadActor();
    }
    return 0;
}

// --- Effect ---

int isEffectActive(lua_State* L) {
    IEffectList* list = effects();
    const std::optional<bool> active = list != nullptr ? list->isActive(effectID(L, 1)) : std::nullopt;
    // The second argument is the answer when the list has none for this id, and also when there is
    // no list. With an unknown id and true as second argument, the script gets true.
    Args::pushFlag(L, active.value_or(Args::flag(L, 2)));
    return 1;
}

int setEffectActive(lua_State* L) {
    if (IEffectList* list = effects()) {
        list->setActive(effectID(L, 1), Args::flag(L, 2));
    }
    return 0;
}

int addPopupText(lua_State* L) {
    if (currentDungeon() == nullptr) {
        return 0;
    }
    const uint32_t actorID = effectID(L, 1);
    std::u16string text;
    // 0.5 stands in for anything that is not a number: it is not whole, so the test below fails
    // and the argument is read as text. lua_type is used because lua_isnumber would also accept a
    // string such as "12".
    const double value = lua_type(L, 2) == LUA_TNUMBER ? lua_tonumber(L, 2) : 0.5;
    // Whole numbers in the int32 range are written without a decimal part, so 12.0 shows as 12. A
    // value such as 2.5, or one beyond the range, goes through Args::text. The range test also
    // keeps infinity, which equals its own floor, away from the cast.
    if (lua_type(L, 2) == LUA_TNUMBER && value == std::floor(value) &&
        value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
        const std::string digits = std::to_string(static_cast<int32_t>(value));
        // The digits and the minus sign are plain ASCII, so each char widens to the same char16_t.
        text.assign(digits.begin(), digits.end());
    } else {
        Args::text(L, 2, text);
    }
    // The floor's popup entry, as damage popups take it (a test's seam records it).
    Dungeon::addFloorPopupText(currentDungeon(), actorID, text);
    return 0;
}

int addScriptingEffect(lua_State* L) {
    const int count = lua_gettop(L);
    IEffectList* list = effects();
    // One argument is the script path alone, two add a handle for the script; any other count
    // starts nothing.
    if (list == nullptr || (count != 1 && count != 2)) {
        return 0;
    }
    std::u16string path;
    Args::text(L, 1, path);
    std::vector<CScriptValue> arguments;
    if (count == 2) {
        arguments.emplace_back(Args::handle(L, 2));
    }
    // The new id is dropped here, unlike in addKindOfEffect, so the calling script gets no id to
    // pass to setEffectActive.
    list->addInactiveScriptingEffect(path, arguments);
    return 0;
}

int addScreenEffect(lua_State* L) {
    // The braces fix the order in which the script receives its values: a text, two integers and a
    // text. addCellEffect uses the same layout, while addActorEffect passes a text, a handle and a
    // text.
    return addKindOfEffect(L, kScreenEffect,
                           {textValue(L, 1), integerValue(L, 2), integerValue(L, 3), textValue(L, 4)});
}

int addActorEffect(lua_State* L) {
    return addKindOfEffect(L, kActorEffect,
                           {textValue(L, 1), CScriptValue(Args::handle(L, 2)), textValue(L, 3)});
}

int addCellEffect(lua_State* L) {
    return addKindOfEffect(L, kCellEffect,
                           {textValue(L, 1), integerValue(L, 2), integerValue(L, 3), textValue(L, 4)});
}

// --- Movie ---

int playMovie(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        std::u16string path;
        std::u16string layer;
        Args::text(L, 1, path);
        Args::text(L, 2, layer);
        // The script names a layer as text, and getDrawPriority turns that name into the priority
        // the dungeon expects.
        dungeon->playMovie(path, getDrawPriority(layer), false);
    }
    return 0;
}

int stopMovie(lua_State*) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->stopMovie();
    }
    return 0;
}

int isMoviePlaying(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    Args::pushFlag(L, dungeon != nullptr && dungeon->isMoviePlaying());
    return 1;
}

} // namespace Fenmoor::ScriptCommand::DungeonServiceFunctions
