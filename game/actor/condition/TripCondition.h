#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 6, harmful, shown as "幻覚": the player's hallucination. While it lasts every
// other actor is seen with the lollop's look (lollops are left as they are), actors arriving
// meanwhile too, and the player's overlay plays "Trip". Its end gives the actors in the turn
// order their own look back, a scapegoat the player's.
//
// Its arrival and load hooks also run on a loader thread for an actor arriving or being loaded
// there; they touch only that actor, under the per-frame lock the loader holds.
class CTripCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 6;

    explicit CTripCondition(CActor* owner);

    // The fields, then, for a non-player while the player hallucinates, the creature's look.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    // A non-player arriving while the player hallucinates takes the creature's look.
    void onArrival() override;
    // The overlay stops at once; the hallucination ends at the player's next start of turn.
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
