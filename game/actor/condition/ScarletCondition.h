#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 25, not harmful, shown as "紅潮". The player only is flushed: the condition
// starts the good condition and raises the force extension by 3 at its start and at each start
// of turn while it lasts.
class CScarletCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 25;

    explicit CScarletCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    void raiseForce();

    int32_t m_remainingTurns = 0;
    // Saved with the condition, used for nothing else.
    int32_t m_reserved1 = 0;
    // Saved with the condition, used for nothing else.
    int32_t m_reserved2 = 0;
};

} // namespace Fenmoor::Actor::Condition
