#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 12, not harmful, shown as "光学迷彩". The owner is not drawn (its visible flag is
// clear) until the count runs out, the floor changes or a player with stability bit 0 looks.
class CStealthCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 12;

    explicit CStealthCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void begin(int32_t turns) override;
    void end() override;
    void update(float dt) override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
