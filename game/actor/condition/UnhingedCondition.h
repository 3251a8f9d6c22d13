#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 22, harmful, shown as "動転". An ordinary enemy panics, shown by the overlay
// "Unhinged"; players, other actors, bosses and owners with stability bit 4 are never unhinged.
class CUnhingedCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 22;

    explicit CUnhingedCondition(CActor* owner);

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
