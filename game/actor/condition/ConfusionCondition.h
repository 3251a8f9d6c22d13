#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 1, harmful, shown as "混乱". The owner moves and strikes in random directions,
// shown by the overlay "Confusion". Ability 3 on any equipped item or an uncursed amulet sign 103
// keeps it off; an enemy whose count runs out stays confused on four rolls in five.
class CConfusionCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 1;

    explicit CConfusionCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
