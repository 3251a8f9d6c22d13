#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 19, harmful, shown as "衰弱". The owner silently loses a life point and a
// hunger point every turn: the player for the length of the condition, any other owner until
// its life falls below 2.0. A player who dies of it is handed to the dead action.
class CDebilityCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 19;

    explicit CDebilityCondition(CActor* owner);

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
