#pragma once

#include "game/core/manager/ActionRequests.h"

#include <memory>

namespace Fenmoor::Action {

class CAction;

// The dungeon's answer to the actors', conditions', items' and damage's requests for actions:
// each request builds its action and queues it on the current dungeon's action manager. Without
// a current dungeon (between floors) a request is dropped. The application installs it in the
// game manager.
class CDungeonActionRequests final : public IActionRequests {
public:
    // A scripted action of the owner actor with the target. A request without an owner whose
    // target is a landform is that landform's own action (a talk to a landform).
    void pushScripting(const std::u16string& script, Actor::CActor* owner,
                       Dungeon::CCellObject* target) override;
    // Loads and starts the player's item action with the script at once, then drops it.
    void runItemScriptNow(Actor::CActor* player, Item::CItem* item, const std::u16string& script) override;
    void pushScriptingForItem(const std::u16string& script, Item::CItem* item) override;
    void pushItem(Actor::CActor* owner, Item::CItem* item) override;
    // The roles map onto the action's own order: item first, then the holder.
    void pushUseItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item) override;
    void pushPushItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item, bool flag1,
                      bool flag2) override;
    void pushThrowItem(Actor::CActor* owner, Item::CItem* item, bool flag, int32_t direction) override;
    // A scripted action of the owner, loaded and started on the spot and never queued: it runs
    // on any floor and between floors, driven by the caller.
    std::shared_ptr<CAction> startDriven(const std::u16string& script, Actor::CActor* owner) override;
    void pushDamage(Actor::CActor* owner, const CDamageResult& result) override;
    void pushEnemyLevelUp(Actor::CActor* actor, int32_t grade, bool flag) override;

    // Queues the action on the current dungeon's action manager; false (dropped) without one.
    static bool pushToFloor(std::shared_ptr<CAction> action);
};

} // namespace Fenmoor::Action
