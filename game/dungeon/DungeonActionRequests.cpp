/*
 * Turns each request into a concrete action object, then either queues it on the current dungeon
 * or starts it on the spot. Queued requests go through pushToFloor, which looks the dungeon up
 * afresh each time, so no state is kept between calls. runItemScriptNow and startDriven bypass the
 * queue and call load and then startAction themselves.
 */
#include "game/dungeon/DungeonActionRequests.h"

#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/DamageAction.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/EnemyLevelUPAction.h"
#include "game/dungeon/ItemAction.h"
#include "game/dungeon/ItemHolderAction.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/ScriptingAction.h"

namespace Fenmoor::Action {

// The action is already built when this runs, so a dropped request has still run its constructor.
// The push methods here ignore the result.
bool CDungeonActionRequests::pushToFloor(std::shared_ptr<CAction> action) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    const std::shared_ptr<CActionManager> actions = dungeon ? dungeon->getActionManager() : nullptr;
    if (!actions) {
        return false;
    }
    actions->pushAction(std::move(action));
    return true;
}

void CDungeonActionRequests::pushScripting(const std::u16string& script, Actor::CActor* owner,
                                           Dungeon::CCellObject* target) {
    // The type check is what makes the static_cast below valid. A null target, or an ownerless one
    // of another type, takes the three-argument constructor with the nulls passed on.
    if (owner == nullptr && target != nullptr &&
        target->getCellObjectType() == Dungeon::CellObjectType_Landform) {
        pushToFloor(std::make_shared<CScriptingAction>(script, static_cast<Dungeon::CLandform*>(target)));
        return;
    }
    pushToFloor(std::make_shared<CScriptingAction>(script, owner, target));
}

void CDungeonActionRequests::runItemScriptNow(Actor::CActor* player, Item::CItem* item,
                                              const std::u16string& script) {
    // The action is a local object, destroyed on return, so nothing here drives it beyond
    // startAction.
    CItemAction action(player, item, script);
    action.load();
    action.startAction();
}

void CDungeonActionRequests::pushScriptingForItem(const std::u16string& script, Item::CItem* item) {
    pushToFloor(std::make_shared<CScriptingAction>(script, item));
}

void CDungeonActionRequests::pushItem(Actor::CActor* owner, Item::CItem* item) {
    pushToFloor(std::make_shared<CItemAction>(owner, item));
}

void CDungeonActionRequests::pushUseItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item) {
    // Holder and item have the same type, so the compiler would not notice a swap; CPushItemAction
    // below takes the holder first.
    pushToFloor(std::make_shared<CUseItemAction>(owner, item, holder));
}

void CDungeonActionRequests::pushPushItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item,
                                          bool flag1, bool flag2) {
    pushToFloor(std::make_shared<CPushItemAction>(owner, holder, item, flag1, flag2));
}

void CDungeonActionRequests::pushThrowItem(Actor::CActor* owner, Item::CItem* item, bool flag,
                                           int32_t direction) {
    pushToFloor(std::make_shared<CThrowItemAction>(owner, item, flag, direction));
}

std::shared_ptr<CAction> CDungeonActionRequests::startDriven(const std::u16string& script,
                                                             Actor::CActor* owner) {
    // The returned pointer is the only reference kept from here, so the caller must hold it while
    // driving the action.
    auto action = std::make_shared<CScriptingAction>(script, owner);
    action->load();
    action->startAction();
    return action;
}

void CDungeonActionRequests::pushDamage(Actor::CActor* owner, const CDamageResult& result) {
    pushToFloor(std::make_shared<CDamageAction>(owner, result));
}

void CDungeonActionRequests::pushEnemyLevelUp(Actor::CActor* actor, int32_t grade, bool flag) {
    pushToFloor(std::make_shared<CEnemyLevelUPAction>(actor, grade, flag));
}

} // namespace Fenmoor::Action
