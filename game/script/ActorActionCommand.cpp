#include "game/script/ActorActionCommand.h"

#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/CellMoveAction.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/ItemAction.h"
#include "game/dungeon/ItemHolderAction.h"
#include "game/dungeon/RemoveItemAction.h"
#include "game/dungeon/ScriptingAction.h"
#include "game/dungeon/TakeItemAction.h"
#include "game/item/Item.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/CellObjectArguments.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"

#include <memory>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Item::CItem;

// The current dungeon's action manager; without a current dungeon the action is dropped.
std::shared_ptr<Action::CActionManager> currentActions() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    return dungeon ? dungeon->getActionManager() : nullptr;
}

// (a, script, [target]): the actor's scripted action, aimed at the cell object of argument 3
// when `Aimed`. pushAction and doActionScript are the same.
template <bool Aimed> int doScriptedAction(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    std::u16string script;
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || !Args::text(L, 2, script) || !actions) {
        return 0;
    }
    Dungeon::CCellObject* target = Aimed ? cellObjectArgument(L, 3) : nullptr;
    actions->pushAction(std::make_shared<Action::CScriptingAction>(script, actor, target));
    return 0;
}

// The actor (argument 1) and the item (argument 2) of an item action, with the current action
// manager to queue it on.
struct ItemCall {
    Actor::CActor* actor = nullptr;
    CItem* item = nullptr;
    std::shared_ptr<Action::CActionManager> actions;
};

// False when the actor or the item is refused or there are no current actions: the call then
// queues nothing.
bool readItemCall(lua_State* L, ItemCall& call) {
    call.actor = actorArgument(L, 1);
    call.item = itemArgument(L, 2);
    call.actions = currentActions();
    return call.actor != nullptr && call.item != nullptr && call.actions;
}

// (a, item): an action made from the actor and the item alone.
template <typename ItemAction> int doItemAction(lua_State* L) {
    ItemCall call;
    if (readItemCall(L, call)) {
        call.actions->pushAction(std::make_shared<ItemAction>(call.actor, call.item));
    }
    return 0;
}

// (a, item): the item's use script.
constexpr lua_CFunction doItem = doItemAction<Action::CItemAction>;
// (a, item): the item leaves the actor's inventory, the rest of the equipment staying on.
constexpr lua_CFunction doRemoveItem = doItemAction<Action::CRemoveItemAction>;

// (a, item, x, y, [script]): the item put down at the cell; the script only from exactly five
// arguments, else the item's own put script.
int doPutItem(lua_State* L) {
    ItemCall call;
    if (!readItemCall(L, call)) {
        return 0;
    }
    std::u16string script;
    if (lua_gettop(L) == 5) {
        Args::text(L, 5, script);
    }
    call.actions->pushAction(std::make_shared<Action::CPutItemAction>(
        call.actor, call.item, Args::integer(L, 3), Args::integer(L, 4), script));
    return 0;
}

// (a, item, [flag, direction]): both read only from exactly four arguments, else true and -1.
int doThrowItem(lua_State* L) {
    ItemCall call;
    if (!readItemCall(L, call)) {
        return 0;
    }
    const bool four = lua_gettop(L) == 4;
    const bool flag = four ? Args::flag(L, 3) : true;
    const int32_t direction = four ? Args::integer(L, 4) : -1;
    call.actions->pushAction(
        std::make_shared<Action::CThrowItemAction>(call.actor, call.item, flag, direction));
    return 0;
}

// The two flags of the holder actions: exactly five arguments give both, exactly four only the
// first; false and true otherwise.
struct HolderFlags {
    bool first = false;
    bool second = true;
};

HolderFlags holderFlags(lua_State* L) {
    HolderFlags flags;
    const int count = lua_gettop(L);
    if (count == 4 || count == 5) {
        flags.first = Args::flag(L, 4);
    }
    if (count == 5) {
        flags.second = Args::flag(L, 5);
    }
    return flags;
}

// (a, item, holder, [flag 4], [flag 5]): the item moved by one of the holder's scripts.
template <typename HolderAction> int doHolderAction(lua_State* L) {
    ItemCall call;
    CItem* holder = itemArgument(L, 3);
    if (!readItemCall(L, call) || holder == nullptr) {
        return 0;
    }
    const HolderFlags flags = holderFlags(L);
    call.actions->pushAction(
        std::make_shared<HolderAction>(call.actor, holder, call.item, flags.first, flags.second));
    return 0;
}

// The item into the holder (the holder's push script).
constexpr lua_CFunction doPushItem = doHolderAction<Action::CPushItemAction>;
// The item out of the holder (the holder's pop script).
constexpr lua_CFunction doPopItem = doHolderAction<Action::CPopItemAction>;

// (a, item, holder): the item used on the holder (the item's use script).
int doUseItem(lua_State* L) {
    ItemCall call;
    CItem* holder = itemArgument(L, 3);
    if (!readItemCall(L, call) || holder == nullptr) {
        return 0;
    }
    call.actions->pushAction(std::make_shared<Action::CUseItemAction>(call.actor, call.item, holder));
    return 0;
}

// (a, x, y): one step of the actor to the cell, findable under the actor's unique id.
int doMove(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || !actions) {
        return 0;
    }
    auto move = std::make_shared<Action::CCellMoveAction>(
        actor, Dungeon::CPoint{Args::integer(L, 2), Args::integer(L, 3)});
    move->setOwnerID(static_cast<int32_t>(actor->getUniqueID()));
    actions->pushAction(std::move(move));
    return 0;
}

// (a, item, [holder], [ignore limit]): the actor picks the item up, into the holder when one is
// given. Exactly four arguments give both, exactly three only the holder.
int doTakeItem(lua_State* L) {
    ItemCall call;
    if (!readItemCall(L, call)) {
        return 0;
    }
    const int count = lua_gettop(L);
    CItem* holder = count == 3 || count == 4 ? itemArgument(L, 3) : nullptr;
    const bool ignoreLimit = count == 4 && Args::flag(L, 4);
    call.actions->pushAction(
        std::make_shared<Action::CTakeItemAction>(call.actor, call.item, holder, ignoreLimit));
    return 0;
}

} // namespace

const ScriptTableEntry kActorActionTable[] = {
    scriptFunction<doScriptedAction<false>>("pushAction"),
    scriptFunction<doScriptedAction<false>>("doActionScript"),
    scriptFunction<doScriptedAction<true>>("doActionScriptFor"),
    scriptFunction<doMove>("doMove"),
    scriptFunction<doItem>("doItem"),
    scriptFunction<doPutItem>("doPutItem"),
    scriptFunction<doThrowItem>("doThrowItem"),
    scriptFunction<doPushItem>("doPushItem"),
    scriptFunction<doPopItem>("doPopItem"),
    scriptFunction<doUseItem>("doUseItem"),
    scriptFunction<doRemoveItem>("doRemoveItem"),
    scriptFunction<doTakeItem>("doTakeItem"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
