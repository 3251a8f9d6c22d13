#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 14, not harmful, shown as "怪力". The owner strikes harder: its attack rate is
// at least 1.5 while the condition lasts, and 1.0 again at its end.
class CStrongCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 14;

    explicit CStrongCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    void raiseAttackRate();

    int32_t m_remainingTurns = 0;
    // Saved with the condition, used for nothing else.
    float m_reserved = 0.0f;
};

} // namespace Fenmoor::Actor::Condition
