#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 4, harmful, shown as "鈍速". The owner acts every other turn.
class CSlowCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 4;

    explicit CSlowCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    bool isActThisTurn() const { return m_actThisTurn != 0; }

private:
    int32_t m_remainingTurns = 0;
    // The owner may act in the turn that starts now; flips every start of turn.
    uint8_t m_actThisTurn = 1;
};

} // namespace Fenmoor::Actor::Condition
