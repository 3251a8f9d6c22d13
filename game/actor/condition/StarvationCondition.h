#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 9, not harmful, never shown: the player's hunger clock. Every start of the
// player's turn lowers a timer by the consumption factor (1.0, sped up or slowed down by the
// equipment, stopped by stability bit 2) and each time it runs out the player loses a hunger
// point, with a message as hunger falls past 20 and past 10. At 0 hunger the condition comes
// into force: the player is starving, loses a life point per turn and, when that kills it,
// is handed to the starve action at 1 life. While not starving the hook gives the player's
// natural regeneration. Other actors are not affected. The change of floor does not end it.
//
// On a floor of type 2 the clock stands still; a starving player who has eaten there stops
// starving all the same.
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
    void onEnterTurn() override;

    float getLastHunger() const { return m_lastHunger; }
    float getHungerTimer() const { return m_hungerTimer; }
    int32_t getStarveMessageIndex() const { return m_starveMessageIndex; }
    bool isStarving() const { return m_starving != 0; }

private:
    // How fast the clock runs this turn: 0 or 1, then the script's ability 52 (x10) or the
    // signs and abilities of the equipment.
    float consumptionFactor();
    // The starving turn: a message, a life point, and the collapse when that was the last.
    void starve();
    // The messages of falling hunger, then the natural regeneration.
    void digest(float hunger);

    // The owner's hunger points at the end of the previous start of turn.
    float m_lastHunger = 0.0f;
    float m_hungerTimer = kHungerTimer;
    // How many starvation messages have been shown since starving began (0..4).
    int32_t m_starveMessageIndex = 0;
    // Set and cleared together with `active`.
    uint8_t m_starving = 0;
};

} // namespace Fenmoor::Actor::Condition
