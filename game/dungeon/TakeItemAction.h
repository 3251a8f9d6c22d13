#pragma once

#include "game/dungeon/Action.h"

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Action {

// An actor picks up an item lying on its cell: into its inventory, or into a holder it carries.
// A full inventory, the player holding the dash key or an unliftable item leave the item where
// it lies, with a line in the message log. It finishes as it starts.
class CTakeItemAction : public CAction {
public:
    static constexpr int32_t kMaxItems = 20;

    CTakeItemAction(Actor::CActor* taker, Item::CItem* item, Item::CItem* holder, bool ignoreLimit);

    void startAction() override;
    void endAction() override;
    void updateAction() override {}
    bool isObsolete() const override;

    // The pick-up itself: false, with two lines in the log, when the taker cannot lift
    // anything. The player's items go into the pack with the pick-up line; another taker keeps
    // the item without one.
    bool take();

    Actor::CActor* getTaker() const { return m_taker; }
    Item::CItem* getItem() const { return m_item; }
    Item::CItem* getHolder() const { return m_holder; }
    bool isIgnoreLimit() const { return m_ignoreLimit; }

private:
    bool isPlayer() const;
    bool isLive() const;

    Actor::CActor* m_taker;
    Item::CItem* m_item;
    Item::CItem* m_holder;
    bool m_ignoreLimit;
};

} // namespace Fenmoor::Action
