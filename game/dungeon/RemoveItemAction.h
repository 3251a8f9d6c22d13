#pragma once

#include "game/dungeon/Action.h"

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Action {

// Takes an item out of an actor's inventory; the other equipped items stay equipped although
// the inventory's positions shift. It finishes as it starts.
class CRemoveItemAction : public CAction {
public:
    CRemoveItemAction(Actor::CActor* actor, Item::CItem* item);

    void startAction() override;
    void updateAction() override {}
    bool isObsolete() const override;

    Actor::CActor* getActor() const { return m_actor; }
    Item::CItem* getItem() const { return m_item; }

private:
    Actor::CActor* m_actor;
    Item::CItem* m_item;
};

} // namespace Fenmoor::Action
