#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 33, not harmful, shown as "三歩". The owner counts down three steps, the count
// floating over it at each start of turn, and then turns killing.
class CThreeCountCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 33;

    explicit CThreeCountCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    void showCount() const;

    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
