#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 18, not harmful, shown as "冬眠". The owner sleeps deeply: it cannot
// act and heals 30 life a turn through its damage calculator until its life is full or the
// count runs out. Beginning it ends dozing; a second begin does nothing.
class CHibernationCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 18;

    explicit CHibernationCondition(CActor* owner);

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
};

} // namespace Fenmoor::Actor::Condition
