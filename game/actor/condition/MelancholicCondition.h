#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 28, harmful, shown as "憂鬱". The owner is gloomy: on a quarter of its turns it
// cannot bring itself to act, and the gloom then reaches the eight actors around it.
class CMelancholicCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 28;

    explicit CMelancholicCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    void spread();

    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
