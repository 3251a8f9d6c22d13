#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 31, not harmful, shown as "無意識". The owner moves unnoticed: it is not drawn
// until the count runs out or the floor changes. Unlike stealth, no player sees through it.
class CStealthExCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 31;

    explicit CStealthExCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
