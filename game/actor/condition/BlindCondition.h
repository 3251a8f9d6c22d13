#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 5, harmful, shown as "目潰し". The owner cannot see: a blinded player sees
// neither the floor map nor any other object, and the minimap is hidden while it lasts.
class CBlindCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 5;

    explicit CBlindCondition(CActor* owner);

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    // Every frame while the player is blind: the map view's blind flag, which its own update
    // clears again.
    void update(float dt) override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
