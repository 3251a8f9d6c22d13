#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 32, harmful, shown as "神経毒". The poison halves the owner's life rate when it
// begins and at each start of turn while it lasts, so the total maximum life drops and the life
// with it.
class CNeurotoxinCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 32;

    explicit CNeurotoxinCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    void halveLifeRate();

    int32_t m_remainingTurns = 0;
    // Saved with the condition, used for nothing else.
    float m_reserved = 0.0f;
};

} // namespace Fenmoor::Actor::Condition
