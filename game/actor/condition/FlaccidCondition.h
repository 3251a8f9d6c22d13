#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 20, harmful, shown as "筋弛緩". The owner's muscles go slack: a player's force
// rate, any other owner's attack rate, is 0 while it lasts.
class CFlaccidCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 20;

    explicit CFlaccidCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    int32_t getForce() const { return m_force; }
    int32_t getMaxForce() const { return m_maxForce; }

private:
    void slacken();

    int32_t m_remainingTurns = 0;
    // The owner's force when the condition object was made.
    int32_t m_force = 0;
    // The owner's max force when the condition object was made.
    int32_t m_maxForce = 0;
};

} // namespace Fenmoor::Actor::Condition
