#include "game/script/ActorActionCommand.h"

#include "engine/system/LiveObjects.h"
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
#include "game/script/ScriptArgs.h"

#include <memory>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Item::CItem;

// An item handle, refused (null) unless it names a live item.
CItem* itemArgument(lua_State* L, int index) {
    auto* item = Args::handle<CItem>(L, index);
    return Tavrin::System::TvLiveObjects<CItem>::isLive(item) ? item : nullptr;
}

// The current dungeon's action manager; without a current dungeon the action is dropped.
std::shared_ptr<Action::CActionManager> currentActions() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    return dungeon ? dungeon->getActionManager() : nullptr;
}

// (a, script): the actor's scripted action. pushAction and doActionScript are the same.
int doActionScript(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    std::u16string script;
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || !Args::text(L, 2, script) || !actions) {
        return 0;
    }
    actions->pushAction(std::make_shared<Action::CScriptingAction>(script, actor));
    return 0;
}

// (a, script, target): the actor's scripted action aimed at a cell object.
int doActionScriptFor(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    std::u16string script;
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || !Args::text(L, 2, script) || !actions) {
        return 0;
    }
    actions->pushAction(std::make_shared<Action::CScriptingAction>(script, actor, cellObjectArgument(L, 3)));
    return 0;
}

// (a, item): the item's use script.
int doItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || !actions) {
        return 0;
    }
    actions->pushAction(std::make_shared<Action::CItemAction>(actor, item));
    return 0;
}

// (a, item, x, y, [script]): the item put down at the cell; the script only from exactly five
// arguments, else the item's own put script.
int doPutItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || !actions) {
        return 0;
    }
    std::u16string script;
    if (lua_gettop(L) == 5) {
        Args::text(L, 5, script);
    }
    actions->pushAction(std::make_shared<Action::CPutItemAction>(actor, item, Args::integer(L, 3),
                                                                 Args::integer(L, 4), script));
    return 0;
}

// (a, item, [flag, direction]): both read only from exactly four arguments, else true and -1.
int doThrowItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || !actions) {
        return 0;
    }
    const bool four = lua_gettop(L) == 4;
    const bool flag = four ? Args::flag(L, 3) : true;
    const int32_t direction = four ? Args::integer(L, 4) : -1;
    actions->pushAction(std::make_shared<Action::CThrowItemAction>(actor, item, flag, direction));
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

// (a, item, holder, [flag 4], [flag 5]): the item into the holder (the holder's push script).
int doPushItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    CItem* holder = itemArgument(L, 3);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || holder == nullptr || !actions) {
        return 0;
    }
    const HolderFlags flags = holderFlags(L);
    actions->pushAction(
        std::make_shared<Action::CPushItemAction>(actor, holder, item, flags.first, flags.second));
    return 0;
}

// (a, item, holder, [flag 4], [flag 5]): the item out of the holder (the holder's pop script).
int doPopItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    CItem* holder = itemArgument(L, 3);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || holder == nullptr || !actions) {
        return 0;
    }
    const HolderFlags flags = holderFlags(L);
    actions->pushAction(
        std::make_shared<Action::CPopItemAction>(actor, holder, item, flags.first, flags.second));
    return 0;
}

// (a, item, holder): the item used on the holder (the item's use script).
int doUseItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    CItem* holder = itemArgument(L, 3);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || holder == nullptr || !actions) {
        return 0;
    }
    actions->pushAction(std::make_shared<Action::CUseItemAction>(actor, item, holder));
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

// (a, item): the item leaves the actor's inventory, the rest of the equipment staying on.
int doRemoveItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || !actions) {
        return 0;
    }
    actions->pushAction(std::make_shared<Action::CRemoveItemAction>(actor, item));
    return 0;
}

// (a, item, [holder], [ignore limit]): the actor picks the item up, into the holder when one is
// given. Exactly four arguments give both, exactly three only the holder.
int doTakeItem(lua_State* L) {
    Actor::CActor* actor = actorArgument(L, 1);
    CItem* item = itemArgument(L, 2);
    const std::shared_ptr<Action::CActionManager> actions = currentActions();
    if (actor == nullptr || item == nullptr || !actions) {
        return 0;
    }
    const int count = lua_gettop(L);
    CItem* holder = count == 3 || count == 4 ? itemArgument(L, 3) : nullptr;
    const bool ignoreLimit = count == 4 && Args::flag(L, 4);
    actions->pushAction(std::make_shared<Action::CTakeItemAction>(actor, item, holder, ignoreLimit));
    return 0;
}

} // namespace

const ScriptTableEntry kActorActionTable[] = {
    scriptFunction<doActionScript>("pushAction"),
    scriptFunction<doActionScript>("doActionScript"),
    scriptFunction<doActionScriptFor>("doActionScriptFor"),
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
