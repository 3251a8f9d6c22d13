#include "game/script/ActorItemCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"

#include <cmath>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Item::CItem;

// An item handle, refused (null) unless it names a live item.
CItem* itemArgument(lua_State* L, int index) {
    auto* item = Args::handle<CItem>(L, index);
    return Tavrin::System::TvLiveObjects<CItem>::isLive(item) ? item : nullptr;
}

// The optional flag of attachItem and detachEquippedItem: read only from a call with exactly
// three arguments.
bool optionalFlag(lua_State* L) {
    return Args::hasOptional(L, 3) && Args::flag(L, 3);
}

void pushItemOrNil(lua_State* L, const CItem* item) {
    if (item != nullptr) {
        Args::pushHandle(L, item);
    } else {
        lua_pushnil(L);
    }
}

int getItemCount(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, static_cast<int32_t>(actor->getItemList().size()));
    return 1;
}

// (a, index): the item at the 0-based index, nil outside the inventory.
int getItem(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    const int32_t index = Args::integer(L, 2);
    if (actor == nullptr || index < 0 || static_cast<size_t>(index) >= actor->getItemList().size()) {
        return Args::pushNils(L, 1);
    }
    pushItemOrNil(L, actor->getItemList()[static_cast<size_t>(index)].get());
    return 1;
}

// (a, item id, [index]): a new item of that ID from the item factory, appended, or inserted
// before the index (read only from a call with exactly three arguments; a negative index
// appends). Its handle; a handle holding null when the ID has no definition or the index lies
// past the end (the item, held by nothing, is gone again).
int createItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    std::shared_ptr<CItem> item;
    if (actor != nullptr && factory != nullptr) {
        item = factory->createItem(static_cast<uint32_t>(Args::integer(L, 2)));
    }
    const int32_t index = Args::hasOptional(L, 3) ? Args::integer(L, 3) : -1;
    CItem* made = item.get();
    if (item && index < 0) {
        actor->addItem(std::move(item));
    } else if (item) {
        actor->insertItem(std::move(item), index);
    }
    Args::pushHandle(L, made != nullptr && actor->findItem(made) ? made : nullptr);
    return 1;
}

// (a, item or index): removes the item, or the item at a 0-based index given as an integral
// number; anything else removes nothing.
int deleteItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return 0;
    }
    if (lua_islightuserdata(L, 2)) {
        actor->removeItem(itemArgument(L, 2));
    } else if (lua_type(L, 2) == LUA_TNUMBER) {
        const double index = lua_tonumber(L, 2);
        if (std::floor(index) == index && index >= 0 &&
            index < static_cast<double>(actor->getItemList().size())) {
            actor->removeItem(actor->getItemList()[static_cast<size_t>(index)].get());
        }
    }
    return 0;
}

// (a, other, item): the item moves from a's inventory to the end of the other's.
int toActor(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    Actor::CActor* other = actorArgument(L, 2);
    const CItem* item = itemArgument(L, 3);
    if (actor == nullptr || other == nullptr) {
        return 0;
    }
    std::shared_ptr<CItem> held = actor->findItem(item);
    actor->removeItem(item);
    other->addItem(std::move(held));
    return 0;
}

int attachItem(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->attachItem(itemArgument(L, 2), optionalFlag(L));
    }
    return 0;
}

int detachEquippedItem(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        actor->detachEquippedItem(itemArgument(L, 2), optionalFlag(L));
    }
    return 0;
}

template <int32_t (Actor::CActor::*Equip)(const CItem*)> int setEquippedItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, (actor->*Equip)(itemArgument(L, 2)));
    return 1;
}

template <CItem* (Actor::CActor::*Equipped)() const> int getEquippedItem(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    pushItemOrNil(L, actor != nullptr ? (actor->*Equipped)() : nullptr);
    return 1;
}

// The setters store the index unchecked; every reader treats one outside the inventory as none.
template <void (Actor::CActor::*Set)(int32_t)> int setEquippedIndex(lua_State* L) {
    if (Actor::CActor* actor = actorArgument(L, 1)) {
        (actor->*Set)(Args::integer(L, 2));
    }
    return 0;
}

template <int32_t (Actor::CActor::*Get)() const> int getEquippedIndex(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, (actor->*Get)());
    return 1;
}

int hasShopItem(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, actor->hasShopItem());
    return 1;
}

// (a, sign id, [include cursed]): the first such sign of the equipment, as a handle holding
// null when there is none (scripts test it with the Lua table's null test).
int getSignBySignID(lua_State* L) {
    const Actor::CActor* actor = actorArgument(L, 1);
    const bool includeCursed = Args::hasOptional(L, 3) && Args::flag(L, 3);
    const auto signID = static_cast<uint32_t>(Args::integer(L, 2));
    Args::pushHandle(L, actor != nullptr ? actor->getSignBySignID(signID, includeCursed) : nullptr);
    return 1;
}

const ScriptTableEntry kActorSignEntries[] = {
    scriptFunction<getSignBySignID>("getSignBySignID"),
    scriptTableEnd(),
};

} // namespace

const ScriptTableEntry kActorItemTable[] = {
    scriptFunction<getItemCount>("getItemCount"),
    scriptFunction<getItem>("getItem"),
    scriptFunction<createItem>("createItem"),
    scriptFunction<deleteItem>("deleteItem"),
    scriptFunction<toActor>("toActor"),
    scriptFunction<attachItem>("attachItem"),
    scriptFunction<detachEquippedItem>("detachEquippedItem"),
    scriptFunction<setEquippedItem<&Actor::CActor::setEquippedWeaponItem>>("setEquippedWeaponItem"),
    scriptFunction<setEquippedItem<&Actor::CActor::setEquippedShieldItem>>("setEquippedShieldItem"),
    scriptFunction<setEquippedItem<&Actor::CActor::setEquippedAmuletItem>>("setEquippedAmuletItem"),
    scriptFunction<setEquippedIndex<&Actor::CActor::setEquippedWeaponIndex>>("setEquippedWeaponIndex"),
    scriptFunction<setEquippedIndex<&Actor::CActor::setEquippedShieldIndex>>("setEquippedShieldIndex"),
    scriptFunction<setEquippedIndex<&Actor::CActor::setEquippedAmuletIndex>>("setEquippedAmuletIndex"),
    scriptFunction<getEquippedItem<&Actor::CActor::getEquippedWeaponItem>>("getEquippedWeaponItem"),
    scriptFunction<getEquippedItem<&Actor::CActor::getEquippedShieldItem>>("getEquippedShieldItem"),
    scriptFunction<getEquippedItem<&Actor::CActor::getEquippedAmuletItem>>("getEquippedAmuletItem"),
    scriptFunction<getEquippedIndex<&Actor::CActor::getEquippedWeaponIndex>>("getEquippedWeaponIndex"),
    scriptFunction<getEquippedIndex<&Actor::CActor::getEquippedShieldIndex>>("getEquippedShieldIndex"),
    scriptFunction<getEquippedIndex<&Actor::CActor::getEquippedAmuletIndex>>("getEquippedAmuletIndex"),
    scriptFunction<hasShopItem>("hasShopItem"),
    scriptTableEnd(),
};

void registerActorSignFunctions(lua_State* L) {
    setScriptTableEntries(L, kActorSignEntries);
}

} // namespace Fenmoor::ScriptCommand
