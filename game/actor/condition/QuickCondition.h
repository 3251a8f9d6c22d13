#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 3, not harmful, shown as "倍速". The owner acts twice at every other start of
// its turn, and walks at double speed. Beginning it ends slowness; on a floor of type 1 a
// limited quickening lasts half as long.
class CQuickCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 3;

    explicit CQuickCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    // The walking animation's speed, every frame.
    void update(float dt) override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    bool isDoubleTurn() const { return m_doubleTurn != 0; }

private:
    int32_t m_remainingTurns = 0;
    // The start of turn that comes next lets the owner act twice.
    uint8_t m_doubleTurn = 0;
};

} // namespace Fenmoor::Actor::Condition
