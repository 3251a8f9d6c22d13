#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 29, not harmful, shown as "巨大化". The owner grows huge (scale 1.8), and a giant
// player's life rate doubles every turn. Only a count of exactly -1 lasts without limit.
class CDreadNaughtCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 29;

    explicit CDreadNaughtCondition(CActor* owner);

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
    // Saved with the condition, used for nothing else.
    float m_reserved = 0.0f;
};

} // namespace Fenmoor::Actor::Condition
