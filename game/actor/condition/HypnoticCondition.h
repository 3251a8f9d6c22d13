#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Actor::Condition {

// Condition type 35, harmful, shown as "催眠" with the overlay "Trip". A hypnotised player does
// not choose its own deed: at the start of its turn a random item of its inventory is used,
// equipped, taken off or thrown, or, when nothing qualifies, it attacks toward a random
// direction. Any other owner is confused instead. One such turn by default.
class CHypnoticCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 35;

    // A test a candidate item of the owner's inventory must pass to be picked, given the owner
    // and the pick's argument (an item or null).
    using ItemTest = bool (*)(const CActor& owner, const Item::CItem* argument, const Item::CItem& candidate);

    explicit CHypnoticCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    // No immunity: `turns`, or one turn when 0.
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

    // A random item of the owner's inventory among those passing the test, or null when none
    // does. Among exactly one the draw gives it without taking a number from the generator.
    static Item::CItem* pickItem(const CActor& owner, ItemTest test, const Item::CItem* argument);

    // The item can be used by itself: a holder only with something else carried; anything but
    // a hollow; a hollow with its own action, or with a push script and a non-hollow to put in.
    static bool isUsable(const CActor& owner, const Item::CItem* argument, const Item::CItem& candidate);
    // Any item but the argument.
    static bool isOtherItem(const CActor& owner, const Item::CItem* argument, const Item::CItem& candidate);
    // What the hollow `argument` can be used on: with an action script anything else, with a
    // push script any non-hollow, without either nothing.
    static bool isPushTarget(const CActor& owner, const Item::CItem* argument, const Item::CItem& candidate);

private:
    // The player's hypnotised turn: the deed on a picked item, or the attack.
    void actAsPlayer(CActor& owner);
    // A weapon, shield or amulet picked: off when worn, on in its slot, or thrown.
    void actOnEquipment(CActor& owner, Item::CItem& first);

    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
