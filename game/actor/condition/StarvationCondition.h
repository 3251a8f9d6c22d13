#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 9, not harmful, never shown. The player's hunger clock; it is active while
// the hunger has run out (starving), and the change of floor does not end it.
class CStarvationCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 9;
    // What remains of a new clock before the next hunger point is lost.
    static constexpr float kHungerTimer = 10.0f;

    explicit CStarvationCondition(CActor* owner) : CConditionBase(owner) {}

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    // The count is ignored.
    void begin(int32_t turns) override;
    void end() override;

    float getLastHunger() const { return m_lastHunger; }
    float getHungerTimer() const { return m_hungerTimer; }
    int32_t getStarveMessageIndex() const { return m_starveMessageIndex; }
    bool isStarving() const { return m_starving != 0; }

private:
    // The owner's hunger points at the end of the previous start of turn.
    float m_lastHunger = 0.0f;
    float m_hungerTimer = kHungerTimer;
    // How many starvation messages have been shown since starving began (0..4).
    int32_t m_starveMessageIndex = 0;
    // Set and cleared together with `active`.
    uint8_t m_starving = 0;
};

} // namespace Fenmoor::Actor::Condition
