#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 27, harmful, never shown by name. The owner is under a taboo: it goes berserk
// for the same count, and its attack rate is at least 3.0 while the taboo lasts, 1.0 at its end.
class CTabooCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 27;

    explicit CTabooCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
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
