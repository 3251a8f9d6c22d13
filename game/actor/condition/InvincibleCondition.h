#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 15, not harmful, shown as "無敵". Harmful conditions do not take hold of the owner
// (the damage calculator asks). It lasts half as long on floors of type 1, and damage taken on
// the owner's own "InvincibleTag" landform uses the tag up and ends it at the next start of turn.
class CInvincibleCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 15;

    explicit CInvincibleCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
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
