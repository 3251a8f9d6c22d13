#pragma once

#include "engine/system/DebugOutput.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Action {
class CAction;
}
namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Dungeon {
class CCellObject;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor {

struct CDamageResult;

// The one way actors, conditions and items ask for actions of the dungeon: the dungeon side
// implements it with its action manager and the game manager holds it.
class IActionRequests {
public:
    virtual ~IActionRequests() = default;
    // Queues a scripted action running `script` with the owner and the target (may be null).
    virtual void pushScripting(const std::u16string& script, Actor::CActor* owner,
                               Dungeon::CCellObject* target) = 0;
    // Runs an item's script at once as an action of the player and the item (loaded, started
    // and dropped, never queued): what an item carried to another floor does on arrival. Until
    // the dungeon runs scripted actions it is a debug line.
    virtual void runItemScriptNow(Actor::CActor* player, Item::CItem* item, const std::u16string& script) {
        (void)player;
        (void)item;
        Tavrin::Utility::debugPrint(u"runItemScriptNow: no action manager for %s\n", script);
    }
    // Queues a scripted action running `script` with the item as its object (a script's
    // `Item.Action.doActionScript`). Without an action manager it is a debug line.
    virtual void pushScriptingForItem(const std::u16string& script, Item::CItem* item) {
        (void)item;
        Tavrin::Utility::debugPrint(u"pushScriptingForItem: no action manager for %s\n", script);
    }
    // Queues the use of the item by the owner (the item's action script). Until the dungeon runs
    // scripted actions it is a debug line.
    virtual void pushItem(Actor::CActor* owner, Item::CItem* item) {
        (void)owner;
        (void)item;
        Tavrin::Utility::debugPrint(u"pushItem: no action manager\n");
    }
    // Queues the use of the item on the holder it lies in (the item's action script with both).
    // Until the dungeon runs scripted actions it is a debug line.
    virtual void pushUseItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item) {
        (void)owner;
        (void)holder;
        (void)item;
        Tavrin::Utility::debugPrint(u"pushUseItem: no action manager\n");
    }
    // Queues putting the item into the holder (the holder's push script) with the two script
    // flags. Until the dungeon runs scripted actions it is a debug line.
    virtual void pushPushItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item, bool flag1,
                              bool flag2) {
        (void)owner;
        (void)holder;
        (void)item;
        (void)flag1;
        (void)flag2;
        Tavrin::Utility::debugPrint(u"pushPushItem: no action manager\n");
    }
    // Queues the owner's throw of the item (its throw script with the flag and the direction, -1
    // when none is given). Until the dungeon runs scripted actions it is a debug line.
    virtual void pushThrowItem(Actor::CActor* owner, Item::CItem* item, bool flag, int32_t direction) {
        (void)owner;
        (void)item;
        (void)flag;
        Tavrin::Utility::debugPrint(u"pushThrowItem: no action manager toward %d\n", direction);
    }
    // Creates the scripted action running `script` with the owner as its actor, loads and
    // starts it at once and hands it back without queueing it: the caller drives it itself
    // (its updateAction and drawAction every frame). Without an action manager it is a debug
    // line and nothing is returned.
    virtual std::shared_ptr<Action::CAction> startDriven(const std::u16string& script, Actor::CActor* owner) {
        (void)owner;
        Tavrin::Utility::debugPrint(u"startDriven: no action manager for %s\n", script);
        return nullptr;
    }
    // Queues the damage action of the owner: its damage script runs with the owner and a copy
    // of the result. Until the dungeon runs scripted actions it is a debug line.
    virtual void pushDamage(Actor::CActor* owner, const CDamageResult& result) {
        (void)owner;
        (void)result;
        Tavrin::Utility::debugPrint(u"pushDamage: no action manager\n");
    }
    // Queues the level-change action that takes the enemy to the grade (and writes its lines).
    // Until the dungeon runs scripted actions it is a debug line.
    virtual void pushEnemyLevelUp(Actor::CActor* actor, int32_t grade, bool flag) {
        (void)actor;
        (void)flag;
        Tavrin::Utility::debugPrint(u"pushEnemyLevelUp: no action manager for grade %d\n", grade);
    }
};

// Before the dungeon installs its own: every request is a debug line and nothing runs.
class CDebugActionRequests final : public IActionRequests {
public:
    void pushScripting(const std::u16string& script, Actor::CActor*, Dungeon::CCellObject*) override {
        Tavrin::Utility::debugPrint(u"pushScripting: no action manager for %s\n", script);
    }
};

} // namespace Fenmoor
