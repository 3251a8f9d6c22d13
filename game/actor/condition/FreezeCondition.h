#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 10, harmful, shown as "金縛り". The owner is held fast: it cannot act, its
// animations stand still and no motion plays, until its count runs out or any damage other
// than a new freezing wakes it. Beginning it ends dozing.
class CFreezeCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 10;

    explicit CFreezeCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onDamage() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
