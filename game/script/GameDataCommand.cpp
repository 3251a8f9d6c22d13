/*
 * Gives scripts access to the saved state of a game: global values, money, collection flags, the
 * player's items and the storage lists. Each function looks up the game data or the player through
 * the game manager on every call, so nothing is cached here and a missing object turns into a
 * neutral result or no action. Items cross as raw handles that are checked against the live
 * objects before use, while ownership stays with the shared pointers in the lists. List indices
 * are zero-based, but tables built for Lua count from 1.
 */
#include "game/script/GameDataCommand.h"

#include "engine/sprite/ZimObject.h"
#include "engine/system/LiveObjects.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/CutInPaths.h"
#include "game/data/game/GameDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/item/Item.h"
#include "game/item/ItemCatalog.h"
#include "game/item/ItemFactory.h"
#include "game/item/UnidentifiedItemInfo.h"
#include "game/script/ScriptArgs.h"

#include <memory>
#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Actor::CPlayer;
using Item::CItem;

// The player's inventory holds at most this many items.
constexpr int32_t kMaxPlayerItemCount = 20;

// The cast gives null both when the manager has no game data and when the data is of another
// class, so callers need just one null check.
CGameDataManager* gameData() {
    return dynamic_cast<CGameDataManager*>(CGameManager::getInstance()->getGameData());
}

// The pointer carries no ownership; it is meant for use within the current call and is looked up
// again in the next one.
CPlayer* player() {
    CGameDataManager* data = gameData();
    return data != nullptr ? data->getPlayerObject().get() : nullptr;
}

// An item handle, refused (null) unless it names a live item.
CItem* itemArgument(lua_State* L, int index) {
    auto* item = Args::handle<CItem>(L, index);
    // The liveness check comes before any use of the item, because a script can keep a handle
    // longer than the item exists. Such a handle ends up as null, just like a wrong one.
    return Tavrin::System::TvLiveObjects<CItem>::isLive(item) ? item : nullptr;
}

// In Lua nil counts as false, whereas a handle that holds null does not. Functions that use this
// helper can therefore be tested with a plain `if` in the script; getPlayerItem and addPlayerItem
// push the handle directly and cannot.
void pushItemOrNil(lua_State* L, const CItem* item) {
    if (item != nullptr) {
        Args::pushHandle(L, item);
    } else {
        lua_pushnil(L);
    }
}

// Global indices are unsigned inside; a negative one lies outside like any other.
uint32_t globalIndex(lua_State* L, int index) {
    // For example, -1 becomes 4294967295, so a check against the upper limit is enough to catch
    // it.
    return static_cast<uint32_t>(Args::integer(L, index));
}

// --- values and flags ---

int getPlayer(lua_State* L) {
    // Without a player this is still a handle, one that holds null, and not nil.
    Args::pushHandle(L, player());
    return 1;
}

int getGlobalFlag(lua_State* L) {
    CGameDataManager* data = gameData();
    // The stored flag is a number; any value other than 0 reads as true.
    Args::pushFlag(L, data != nullptr && data->getGlobalFlag(globalIndex(L, 1)) != 0);
    return 1;
}

int setGlobalFlag(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        // Script truth values are stored as exactly 1 or 0.
        data->setGlobalFlag(globalIndex(L, 1), Args::flag(L, 2) ? 1 : 0);
    }
    return 0;
}

int getGlobalInt(lua_State* L) {
    CGameDataManager* data = gameData();
    Args::pushInteger(L, data != nullptr ? data->getGlobalInt(globalIndex(L, 1)) : 0);
    return 1;
}

int setGlobalInt(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        data->setGlobalInt(globalIndex(L, 1), Args::integer(L, 2));
    }
    return 0;
}

int getGlobalFloat(lua_State* L) {
    CGameDataManager* data = gameData();
    Args::pushNumber(L, data != nullptr ? data->getGlobalFloat(globalIndex(L, 1)) : 0.0f);
    return 1;
}

int setGlobalFloat(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        data->setGlobalFloat(globalIndex(L, 1), Args::single(L, 2));
    }
    return 0;
}

int getShrineMoney(lua_State* L) {
    CGameDataManager* data = gameData();
    Args::pushUnsigned(L, data != nullptr ? data->getShrineMoney() : 0);
    return 1;
}

int setShrineMoney(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        data->setShrineMoney(Args::integer(L, 1));
    }
    return 0;
}

int getPlayerMoney(lua_State* L) {
    CGameDataManager* data = gameData();
    Args::pushUnsigned(L, data != nullptr ? data->getPlayerMoney() : 0);
    return 1;
}

int setPlayerMoney(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        data->setPlayerMoney(Args::integer(L, 1));
    }
    return 0;
}

int getTotalKillCount(lua_State* L) {
    CGameDataManager* data = gameData();
    Args::pushUnsigned(L, data != nullptr ? data->getTotalKillCount() : 0);
    return 1;
}

int setTotalKillCount(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        // The bit pattern is kept, so -1 is stored as 4294967295.
        data->setTotalKillCount(static_cast<uint32_t>(Args::integer(L, 1)));
    }
    return 0;
}

// An argument, when given, is read and changes nothing: one is added all the same.
int addTotalKillCount(lua_State*) {
    if (CGameDataManager* data = gameData()) {
        data->setTotalKillCount(data->getTotalKillCount() + 1);
    }
    return 0;
}

int isExploredFloor(lua_State* L) {
    CGameDataManager* data = gameData();
    std::u16string name;
    // The result is not checked here: a value that is no text leaves the name empty, and the
    // lookup runs with that.
    Args::text(L, 1, name);
    Args::pushFlag(L, data != nullptr && data->isExploredFloor(name));
    return 1;
}

// A sort position outside 0..18 has no type: 0.
int getItemTypeBySortIndex(lua_State* L) {
    const int32_t position = Args::integer(L, 1);
    const auto& order = CGameDataManager::kItemTypeSortOrder;
    // The sign is tested first, since the cast would turn a negative position into a huge one. The
    // size is taken from the array, so the bound follows when the order grows.
    Args::pushInteger(L, position >= 0 && static_cast<size_t>(position) < order.size()
                             ? order[static_cast<size_t>(position)]
                             : 0);
    return 1;
}

// --- collections ---

int collectCutIn(lua_State* L) {
    std::u16string path;
    CGameDataManager* data = gameData();
    // Unlike in isExploredFloor, a value that is no text stops the call, so no empty path is
    // collected.
    if (data != nullptr && Args::text(L, 1, path)) {
        data->collectCutIn(path);
    }
    return 0;
}

int collectItem(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        data->collectItem(static_cast<uint32_t>(Args::integer(L, 1)), 1);
    }
    return 0;
}

int useItem(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        data->useItem(static_cast<uint32_t>(Args::integer(L, 1)), 1);
    }
    return 0;
}

// Returns two values: a table of booleans in the order of kCutInPaths, and how many of them are
// true. Without game data the table keeps its full length, with every flag false and a count of 0.
int getCutInCollectFlags(lua_State* L) {
    CGameDataManager* data = gameData();
    lua_newtable(L);
    int32_t count = 0;
    for (size_t i = 0; i < kCutInPaths.size(); ++i) {
        const bool collected = data != nullptr && data->getCutInFlag(kCutInPaths[i]);
        count += collected ? 1 : 0;
        Args::pushFlag(L, collected);
        // Path 0 goes to key 1, so a script must subtract 1 to get back to the position in
        // kCutInPaths.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    Args::pushInteger(L, count);
    return 2;
}

// The table {id, name, flag} of each catalog entry of the category with its flag byte, and the
// number of set flags; an empty table and 0 for a category without flags.
int pushCatalogFlags(lua_State* L, int32_t category, const uint8_t* flags) {
    lua_newtable(L);
    int32_t count = 0;
    if (flags != nullptr) {
        int index = 1;
        const std::span<const uint32_t> ids = Item::getCatalogItemIDs(category);
        // The two arrays run in parallel: flags[i] belongs to ids[i], so the flags must hold at
        // least as many bytes as the catalog has ids for this category. With three ids and the
        // flags 0, 1, 1 the result is three rows and a count of 2.
        for (size_t i = 0; i < ids.size(); ++i) {
            lua_newtable(L);
            Args::pushUnsigned(L, ids[i]);
            lua_setfield(L, -2, "id");
            const char16_t* name = Item::getCatalogItemName(ids[i], category);
            // A string view must not be built from a null pointer, so an entry without a name gets
            // the empty text and keeps its row.
            Args::pushText(L, name != nullptr ? std::u16string_view(name) : std::u16string_view());
            lua_setfield(L, -2, "name");
            Args::pushFlag(L, flags[i] != 0);
            lua_setfield(L, -2, "flag");
            // Stores the finished row and pops it, which puts the outer table back on top for the
            // next one.
            lua_rawseti(L, -2, index++);
            count += flags[i] != 0 ? 1 : 0;
        }
    }
    Args::pushInteger(L, count);
    return 2;
}

int getItemCollectFlags(lua_State* L) {
    const int32_t category = Args::integer(L, 1);
    CGameDataManager* data = gameData();
    // Missing game data is passed on as null flags and so ends like a category without flags: an
    // empty table and 0.
    return pushCatalogFlags(
        L, category, data != nullptr ? data->getItemCollectFlags().getCategoryFlags(category) : nullptr);
}

int getItemUseFlags(lua_State* L) {
    const int32_t category = Args::integer(L, 1);
    CGameDataManager* data = gameData();
    return pushCatalogFlags(L, category,
                            data != nullptr ? data->getItemUseFlags().getCategoryFlags(category) : nullptr);
}

int getItemUseFlagByItemID(lua_State* L) {
    CGameDataManager* data = gameData();
    Args::pushFlag(L, data != nullptr &&
                          data->getItemUseFlagByItemID(static_cast<uint32_t>(Args::integer(L, 1))));
    return 1;
}

int getAttainedDungeonInfo(lua_State* L) {
    const int32_t index = Args::integer(L, 1);
    CGameDataManager* data = gameData();
    lua_newtable(L);
    // Any index that cannot be served gives an empty table, not nil, so a script may read a field
    // at once and gets nil for it. The sign is tested before the cast to unsigned.
    if (data == nullptr || index < 0 || static_cast<uint32_t>(index) >= kAttainedDungeonCount) {
        return 1;
    }
    const CAttainedDungeonInfo& info = data->getAttainedDungeonInfos()[static_cast<size_t>(index)];
    Args::pushText(L, info.name.view());
    lua_setfield(L, -2, "name");
    Args::pushText(L, info.path.view());
    lua_setfield(L, -2, "path");
    Args::pushFlag(L, info.attained != 0);
    lua_setfield(L, -2, "attained");
    Args::pushUnsigned(L, info.attainedFloorNumber);
    lua_setfield(L, -2, "attainedFloorNumber");
    return 1;
}

// Arguments are (item id, name, unidentified). The first entry for an id wins: a later call with
// the same id changes nothing until the map has been cleared.
int addUnidentifiedItemInfo(lua_State* L) {
    CGameDataManager* data = gameData();
    if (data == nullptr) {
        return 0;
    }
    const auto itemID = static_cast<uint32_t>(Args::integer(L, 1));
    std::u16string name;
    Args::text(L, 2, name);
    // With exactly two arguments the flag is false and no third one is read.
    const bool unidentified = lua_gettop(L) != 2 && Args::flag(L, 3);
    // This check keeps the state of an item already entered, such as its temporary name, from
    // being replaced by a fresh record.
    if (data->findUnidentifiedItemInfo(itemID) != nullptr) {
        return 0;
    }
    Item::CUnidentifiedItemInfo info;
    info.setItemID(static_cast<int32_t>(itemID));
    info.setUnidentified(unidentified);
    info.setUnidentifiedName(name);
    data->getUnidentifiedItemMap().insert(itemID, info);
    return 0;
}

int clearUnidentifiedItemInfo(lua_State*) {
    if (CGameDataManager* data = gameData()) {
        data->getUnidentifiedItemMap().clear();
    }
    return 0;
}

// Keeps the entries with their ids and unidentified names, and only marks each as unidentified
// again and empties its temporary name. clearUnidentifiedItemInfo, in contrast, drops the entries
// themselves, after which they can be added anew.
int resetUnidentifiedItemInfo(lua_State*) {
    if (CGameDataManager* data = gameData()) {
        for (auto& node : data->getUnidentifiedItemMap()) {
            node.value.setUnidentified(true);
            node.value.setTemporaryName(u"");
        }
    }
    return 0;
}

// --- the player and its items ---

int getMaxPlayerItemCount(lua_State* L) {
    // A fixed number, so it is available even without a player or game data.
    Args::pushInteger(L, kMaxPlayerItemCount);
    return 1;
}

int getPlayerItemCount(lua_State* L) {
    const CPlayer* owner = player();
    Args::pushInteger(L, owner != nullptr ? static_cast<int32_t>(owner->getItemList().size()) : 0);
    return 1;
}

// Finds the item by identity, not by kind, so two items with the same id have different indices.
// The result is zero-based and fits getPlayerItem: the third item gives 2. It is -1 when the item
// is not in the list, the handle is refused or there is no player.
int getPlayerItemIndex(lua_State* L) {
    const CPlayer* owner = player();
    const CItem* item = itemArgument(L, 1);
    int32_t index = -1;
    if (owner != nullptr && item != nullptr) {
        const auto& items = owner->getItemList();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].get() == item) {
                index = static_cast<int32_t>(i);
                break;
            }
        }
    }
    Args::pushInteger(L, index);
    return 1;
}

// A handle holding null outside the inventory (not nil).
int getPlayerItem(lua_State* L) {
    const CPlayer* owner = player();
    const int32_t index = Args::integer(L, 1);
    const CItem* item = nullptr;
    // The sign test must come first; cast to size_t, a negative index would be a very large
    // number.
    if (owner != nullptr && index >= 0 && static_cast<size_t>(index) < owner->getItemList().size()) {
        item = owner->getItemList()[static_cast<size_t>(index)].get();
    }
    Args::pushHandle(L, item);
    return 1;
}

int addPlayerItem(lua_State* L) {
    CPlayer* owner = player();
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    std::shared_ptr<CItem> item;
    if (owner != nullptr && factory != nullptr) {
        item = factory->createItem(static_cast<uint32_t>(Args::integer(L, 1)));
    }
    // The address is taken before the move, because the shared pointer is empty afterwards and the
    // handle would hold null.
    const CItem* made = item.get();
    if (item) {
        owner->addItem(std::move(item));
    }
    // Holds null when there is no player or factory, or when the factory made no item for the id.
    Args::pushHandle(L, made);
    return 1;
}

// Takes an item away for good, whether it is equipped, lies inside another item, sits in the
// inventory or lies on the dungeon floor. The steps build on each other: detach, lift out of a
// containing item, then remove from the place that holds it.
int removePlayerItem(lua_State* L) {
    CGameDataManager* data = gameData();
    CPlayer* owner = player();
    CItem* item = itemArgument(L, 1);
    if (data == nullptr || owner == nullptr || item == nullptr) {
        return 0;
    }
    // Done while the item is still in its place, so that no equipment slot goes on referring to an
    // item that has been removed.
    owner->detachEquippedItem(item, false);
    // An item inside another one is first moved to the player's own list, where the check and the
    // removal below can find it.
    if (item->getParentItem() != nullptr) {
        owner->addItem(CItem::popItemFromItemList(item));
    }
    std::shared_ptr<CItem> removed;
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    // The dungeon removes the item only if it has a cell and the player does not hold it. In every
    // other case, also without a dungeon, the game data removes it from the player.
    if (dungeon && item->getCell() != nullptr && !owner->findItem(item)) {
        removed = dungeon->removeItem(item);
    } else {
        removed = data->removePlayerItem(item);
    }
    // Dropping `removed` destroys the item unless something else holds it.
    return 0;
}

int resetPlayerItem(lua_State*) {
    CGameDataManager* data = gameData();
    CPlayer* owner = player();
    if (data == nullptr || owner == nullptr) {
        return 0;
    }
    // The count is taken once as an upper limit: with 5 items there are at most 5 passes, so the
    // loop ends even if a removal leaves the list unchanged. The test for an empty list covers a
    // removal that takes out more than one.
    const size_t count = owner->getItemList().size();
    for (size_t i = 0; i < count && !owner->getItemList().empty(); ++i) {
        // Takes the front item each time, because the list shrinks during the loop and a running
        // index would skip items.
        data->removePlayerItem(owner->getItemList().front().get());
    }
    for (const auto* animation :
         {&owner->getWeaponAnimation(), &owner->getShieldAnimation(), &owner->getHandAnimation()}) {
        // Each of the three animations can be missing. One that exists is cleared but not
        // released, so the player keeps the object.
        if (*animation) {
            (*animation)->clear();
        }
    }
    return 0;
}

int sortPlayerItem(lua_State*) {
    if (CGameDataManager* data = gameData(); data != nullptr && player() != nullptr) {
        // The null list asks for the player's items; sortStorageItem passes the list it has found
        // instead.
        data->sortItemList(nullptr);
    }
    return 0;
}

int isPlayerItem(lua_State* L) {
    const CPlayer* owner = player();
    const CItem* item = itemArgument(L, 1);
    // The null tests come first, so a refused handle or a missing player answers false without a
    // search.
    Args::pushFlag(L, owner != nullptr && item != nullptr && owner->findItem(item) != nullptr);
    return 1;
}

int detachEquippedItem(lua_State* L) {
    if (CPlayer* owner = player()) {
        // The second argument may be left out and then counts as false. A refused item handle is
        // passed on as null.
        owner->detachEquippedItem(itemArgument(L, 1), Args::hasOptional(L, 2) && Args::flag(L, 2));
    }
    return 0;
}

// Clears the slots in the order amulet, shield, weapon, with one optional flag that applies to all
// of them.
int detachAllEquippedItems(lua_State* L) {
    CPlayer* owner = player();
    if (owner == nullptr) {
        return 0;
    }
    const bool resetSprite = Args::hasOptional(L, 1) && Args::flag(L, 1);
    // A negative index means an empty slot. Each slot is tested right before it is detached, so
    // the item is not asked for when nothing is equipped.
    if (owner->getEquippedAmuletIndex() >= 0) {
        owner->detachEquippedItem(owner->getEquippedAmuletItem(), resetSprite);
    }
    if (owner->getEquippedShieldIndex() >= 0) {
        owner->detachEquippedItem(owner->getEquippedShieldItem(), resetSprite);
    }
    if (owner->getEquippedWeaponIndex() >= 0) {
        owner->detachEquippedItem(owner->getEquippedWeaponItem(), resetSprite);
    }
    return 0;
}

// One body serves the weapon, shield and amulet slots: the table below names the member function
// for each, and the compiler makes a separate binding from it. Without a player the answer is -1,
// the value for an empty slot.
template <int32_t (Actor::CActor::*Index)() const> int getEquippedIndex(lua_State* L) {
    const CPlayer* owner = player();
    Args::pushInteger(L, owner != nullptr ? (owner->*Index)() : -1);
    return 1;
}

// The counterpart of getEquippedIndex that gives the item itself; an empty slot or a missing
// player gives nil.
template <CItem* (Actor::CActor::*Equipped)() const> int getEquippedItem(lua_State* L) {
    const CPlayer* owner = player();
    pushItemOrNil(L, owner != nullptr ? (owner->*Equipped)() : nullptr);
    return 1;
}

template <void (Actor::CActor::*SetIndex)(int32_t)> int setEquippedIndex(lua_State* L) {
    if (CPlayer* owner = player()) {
        (owner->*SetIndex)(Args::integer(L, 1));
    }
    return 0;
}

// The number returned by the member function is dropped, so a script learns the outcome only by
// asking for the index or item afterwards. A refused handle reaches the member function as null.
template <int32_t (Actor::CActor::*Equip)(const CItem*)> int setEquippedItem(lua_State* L) {
    if (CPlayer* owner = player()) {
        (owner->*Equip)(itemArgument(L, 1));
    }
    return 0;
}

// --- storage ---

int getStorageItemCount(lua_State* L) {
    CGameDataManager* data = gameData();
    const CGameDataManager::ItemList* list =
        data != nullptr ? data->getStorageItemList(Args::integer(L, 1)) : nullptr;
    // A list number without a list counts as an empty list.
    Args::pushInteger(L, list != nullptr ? static_cast<int32_t>(list->size()) : 0);
    return 1;
}

// Arguments are (list number, index), with the index zero-based as in getPlayerItem. Here a
// position outside the list gives nil, not a handle that holds null.
int getStorageItem(lua_State* L) {
    CGameDataManager* data = gameData();
    const CGameDataManager::ItemList* list =
        data != nullptr ? data->getStorageItemList(Args::integer(L, 1)) : nullptr;
    const int32_t index = Args::integer(L, 2);
    const CItem* item = nullptr;
    if (list != nullptr && index >= 0 && static_cast<size_t>(index) < list->size()) {
        item = (*list)[static_cast<size_t>(index)].get();
    }
    pushItemOrNil(L, item);
    return 1;
}

int removeStorageItem(lua_State* L) {
    if (CGameDataManager* data = gameData()) {
        // Dropped here: the item goes unless something else holds it.
        data->removeStorageItem(itemArgument(L, 1));
    }
    return 0;
}

// A list number outside 0..18 sorts nothing.
int sortStorageItem(lua_State* L) {
    CGameDataManager* data = gameData();
    if (CGameDataManager::ItemList* list =
            data != nullptr ? data->getStorageItemList(Args::integer(L, 1)) : nullptr) {
        // The data needs no test of its own: a list can be non-null only if there was game data to
        // get it from.
        data->sortItemList(list);
    }
    return 0;
}

int playerItemToStorage(lua_State* L) {
    CGameDataManager* data = gameData();
    // A refused handle ends here, so only live items reach the move; the same holds for
    // storageItemToPlayer.
    if (CItem* item = itemArgument(L, 1); data != nullptr && item != nullptr) {
        data->playerItemToStorage(item);
    }
    return 0;
}

int storageItemToPlayer(lua_State* L) {
    CGameDataManager* data = gameData();
    if (CItem* item = itemArgument(L, 1); data != nullptr && item != nullptr) {
        data->storageItemToPlayer(item);
    }
    return 0;
}

} // namespace

// The first three entries are functions that add their constants to the table themselves and so
// carry no name. The strings are the names that scripts call, so changing one breaks the scripts
// that use it. The array is handed over without a length, which is why the end entry must stay
// last.
const ScriptTableEntry kGameDataTable[] = {
    scriptConstants(CGameDataManager::registerGlobalFlags),
    scriptConstants(CGameDataManager::registerGlobalIntegers),
    scriptConstants(CGameDataManager::registerGlobalFloats),
    scriptFunction<getPlayer>("getPlayer"),
    scriptFunction<getGlobalFlag>("getGlobalFlag"),
    scriptFunction<setGlobalFlag>("setGlobalFlag"),
    scriptFunction<getGlobalInt>("getGlobalInt"),
    scriptFunction<setGlobalInt>("setGlobalInt"),
    scriptFunction<getGlobalFloat>("getGlobalFloat"),
    scriptFunction<setGlobalFloat>("setGlobalFloat"),
    scriptFunction<getShrineMoney>("getShrineMoney"),
    scriptFunction<setShrineMoney>("setShrineMoney"),
    scriptFunction<collectCutIn>("collectCutIn"),
    scriptFunction<collectItem>("collectItem"),
    scriptFunction<useItem>("useItem"),
    scriptFunction<getCutInCollectFlags>("getCutInCollectFlags"),
    scriptFunction<getItemCollectFlags>("getItemCollectFlags"),
    scriptFunction<getItemUseFlags>("getItemUseFlags"),
    scriptFunction<getItemUseFlagByItemID>("getItemUseFlagByItemID"),
    scriptFunction<getAttainedDungeonInfo>("getAttainedDungeonInfo"),
    scriptFunction<getPlayerMoney>("getPlayerMoney"),
    scriptFunction<setPlayerMoney>("setPlayerMoney"),
    scriptFunction<getMaxPlayerItemCount>("getMaxPlayerItemCount"),
    scriptFunction<getPlayerItemCount>("getPlayerItemCount"),
    scriptFunction<getPlayerItemIndex>("getPlayerItemIndex"),
    scriptFunction<getPlayerItem>("getPlayerItem"),
    scriptFunction<addPlayerItem>("addPlayerItem"),
    scriptFunction<removePlayerItem>("removePlayerItem"),
    scriptFunction<resetPlayerItem>("resetPlayerItem"),
    scriptFunction<sortPlayerItem>("sortPlayerItem"),
    scriptFunction<getStorageItemCount>("getStorageItemCount"),
    scriptFunction<getStorageItem>("getStorageItem"),
    scriptFunction<removeStorageItem>("removeStorageItem"),
    scriptFunction<sortStorageItem>("sortStorageItem"),
    scriptFunction<playerItemToStorage>("playerItemToStorage"),
    scriptFunction<storageItemToPlayer>("storageItemToPlayer"),
    scriptFunction<isPlayerItem>("isPlayerItem"),
    scriptFunction<detachEquippedItem>("detachEquippedItem"),
    scriptFunction<detachAllEquippedItems>("detachAllEquippedItems"),
    scriptFunction<getEquippedIndex<&Actor::CActor::getEquippedWeaponIndex>>("getEquippedWeaponIndex"),
    scriptFunction<getEquippedItem<&Actor::CActor::getEquippedWeaponItem>>("getEquippedWeaponItem"),
    scriptFunction<getEquippedIndex<&Actor::CActor::getEquippedShieldIndex>>("getEquippedShieldIndex"),
    scriptFunction<getEquippedItem<&Actor::CActor::getEquippedShieldItem>>("getEquippedShieldItem"),
    scriptFunction<getEquippedIndex<&Actor::CActor::getEquippedAmuletIndex>>("getEquippedAmuletIndex"),
    scriptFunction<getEquippedItem<&Actor::CActor::getEquippedAmuletItem>>("getEquippedAmuletItem"),
    scriptFunction<setEquippedIndex<&Actor::CActor::setEquippedWeaponIndex>>("setEquippedWeaponIndex"),
    scriptFunction<setEquippedItem<&Actor::CActor::setEquippedWeaponItem>>("setEquippedWeaponItem"),
    scriptFunction<setEquippedIndex<&Actor::CActor::setEquippedShieldIndex>>("setEquippedShieldIndex"),
    scriptFunction<setEquippedItem<&Actor::CActor::setEquippedShieldItem>>("setEquippedShieldItem"),
    scriptFunction<setEquippedIndex<&Actor::CActor::setEquippedAmuletIndex>>("setEquippedAmuletIndex"),
    scriptFunction<setEquippedItem<&Actor::CActor::setEquippedAmuletItem>>("setEquippedAmuletItem"),
    scriptFunction<addUnidentifiedItemInfo>("addUnidentifiedItemInfo"),
    scriptFunction<clearUnidentifiedItemInfo>("clearUnidentifiedItemInfo"),
    scriptFunction<resetUnidentifiedItemInfo>("resetUnidentifiedItemInfo"),
    scriptFunction<addTotalKillCount>("addTotalKillCount"),
    scriptFunction<setTotalKillCount>("setTotalKillCount"),
    scriptFunction<getTotalKillCount>("getTotalKillCount"),
    scriptFunction<isExploredFloor>("isExploredFloor"),
    scriptFunction<getItemTypeBySortIndex>("getItemTypeBySortIndex"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
