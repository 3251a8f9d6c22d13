#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 11, harmful, never shown. The owner dozes until woken; while asleep it cannot
// act. It has no default length: `begin(0)` dozes without limit by count.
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
    void onChangeFloor() override;

    bool isAsleep() const { return m_asleep != 0; }
    bool isRoomEntered() const { return m_roomEntered != 0; }
    int32_t getRemainingTurns() const { return m_remainingTurns; }

private:
    void fallAsleep();
    void wakeUp();

    // The actor is shown sleeping.
    uint8_t m_asleep = 0;
    // The player has been seen inside the owner's room since the condition began.
    uint8_t m_roomEntered = 0;
    int32_t m_remainingTurns = 0;
};

} // namespace Fenmoor::Actor::Condition
