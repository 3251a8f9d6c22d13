#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 7, harmful, shown as "睡眠". The owner sleeps: it cannot act and lies in the
// motion "Sleep" under the motion lock until its count runs out, it dies, changes floor or the
// sleep is removed; being hit does not wake it. Stability bit 4, ability 4 on any equipped
// item and an uncursed amulet sign 104 keep it off; ability 57 or an uncursed shield sign 157
// start hibernation instead. Falling asleep ends dozing.
class CSleepCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 7;

    explicit CSleepCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onDead() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
