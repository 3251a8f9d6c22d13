#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 11, harmful, never shown. The owner, in practice an enemy the floor placed,
// dozes: it cannot act and shows the motion "Sleep" until it wakes, for certain when the
// player enters its room, when it is hurt, when it dies, changes floor or its count runs out,
// and with a chance of one in ten per turn while it sees the player. An enemy that arrives in
// a monster house is held awake but still until the player steps in. It has no default
// length: `begin(0)` leaves a count of 0, which wakes at the next start of turn unless the
// player is in sight.
//
// `onArrival` also runs on the loader threads for an enemy brought onto the floor: it changes
// only its owner and reads the map, under the per-frame lock its callers hold.
class CDozingCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 11;

    explicit CDozingCondition(CActor* owner) : CConditionBase(owner) {}

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    // Only when not active and the owner's category bit 13 is clear.
    void begin(int32_t turns) override;
    // Only when active.
    void end() override;
    void onEnterTurn() override;
    // Enemies only.
    void onArrival() override;
    void onDamage() override;
    void onDead() override;
    void onChangeFloor() override;

    bool isAsleep() const { return m_asleep != 0; }
    bool isRoomEntered() const { return m_roomEntered != 0; }
    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    // Unless forced, only on a draw of 50 or less out of 100.
    void fallAsleep(bool force);
    // Unless forced, only on a draw of 10 or less out of 100; true when it woke.
    bool wakeUp(bool force);

    // The actor is shown sleeping.
    uint8_t m_asleep = 0;
    // The player has been seen inside the owner's room since the condition began.
    uint8_t m_roomEntered = 0;
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
