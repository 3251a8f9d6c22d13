#include "game/script/ActorActionCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/CellMoveAction.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/RemoveItemAction.h"
#include "game/dungeon/TakeItemAction.h"
#include "game/item/Item.h"
#include "game/script/ActorStatusCommand.h"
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

// The scripted entries (pushAction, doActionScript, doActionScriptFor, doItem, doPutItem,
// doThrowItem, doPushItem, doPopItem, doUseItem) join these with the scripted actions.
const ScriptTableEntry kActorActionTable[] = {
    scriptFunction<doMove>("doMove"),
    scriptFunction<doRemoveItem>("doRemoveItem"),
    scriptFunction<doTakeItem>("doTakeItem"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
