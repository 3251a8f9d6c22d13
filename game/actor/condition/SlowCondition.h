#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 4, harmful, shown as "鈍速". The owner acts only at every other start of its
// turn, and walks at half speed. Beginning it ends quickness (unless the owner is immune); a
// slowed boss enemy whose count runs out stays slowed on four rolls in five.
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
    // The walking animation's speed, every frame.
    void update(float dt) override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    bool isActThisTurn() const { return m_actThisTurn != 0; }

private:
    // An enemy that is a boss (its weight of category 9 is not 0).
    bool isBossEnemy() const;
    // Acting is allowed in the turn that starts now exactly when it was not in the last.
    void flip();

    int32_t m_remainingTurns = 0;
    // The owner may act in the turn that starts now; flips every start of turn.
    uint8_t m_actThisTurn = 1;
};

} // namespace Fenmoor::Actor::Condition
