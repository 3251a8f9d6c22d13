#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 16, harmful, shown as "狂化". The owner rages: a berserk player cannot choose its
// action, and its own start-of-turn script runs once more each turn unless it is held fast or
// asleep.
class CBerserkCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 16;

    explicit CBerserkCondition(CActor* owner);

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
