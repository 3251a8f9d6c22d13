#pragma once

#include "engine/serialization/SerializeObject.h"

#include <cstdint>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Actor::Condition {

// One status condition of an actor. Every actor carries all 37 types at all times, created
// with it by its condition controller; a condition is in force (active) or not.
//
// The shared conventions: `begin(0)` asks for the class's default length; a negative count of
// remaining turns (always -1) means no limit; at the owner's start of turn an active condition
// with turns left counts one down and one at exactly 0 ends; most end when the floor changes.
// The saved form is `enableAction` and `active` as one byte each, then the class's own fields
// in their declared order, little-endian.
class CConditionBase : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    // The remaining-turns value of a condition without limit.
    static constexpr int32_t kNoLimit = -1;

    explicit CConditionBase(CActor* owner) : m_owner(owner) {}
    CConditionBase(const CConditionBase&) = delete;
    CConditionBase& operator=(const CConditionBase&) = delete;

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    ~CConditionBase() override = default;
    // 0..36, the index in the controller and the position in the saved data.
    virtual int32_t getType() const = 0;
    virtual void update(float dt);
    virtual void draw() {}
    virtual void onEnterTurn() {}
    virtual void onExitTurn() {}
    virtual void onArrival() {}
    virtual void onRoomIn() {}
    virtual void onRoomOut() {}
    virtual void onDamage() {}
    virtual void onDead() {}
    virtual void onChangeFloor() {}
    virtual bool isBad() const = 0;
    virtual void begin(int32_t turns);
    virtual void end() {}

    CActor* getOwner() const { return m_owner; }
    bool isActive() const { return m_active != 0; }
    // False while this condition forbids the owner to act on its turn.
    bool isEnableAction() const { return m_enableAction != 0; }
    void setEnableAction(bool enable) { m_enableAction = enable ? 1 : 0; }

protected:
    void setActive(bool active) { m_active = active ? 1 : 0; }
    bool isOwnerPlayer() const;
    // Stability-state bit 4 makes an owner immune to most harmful conditions.
    bool isOwnerImmune() const;
    // A boss: the owner's weight of category 9 is not 0.
    bool isOwnerBoss() const;
    // The value for a player owner, or for any other.
    int32_t byOwner(int32_t player, int32_t others) const;

    // Starts the condition: active, and `turns` remaining (the default when 0). A second
    // begin restarts the count.
    void beginCount(int32_t& remainingTurns, int32_t turns, int32_t defaultTurns);
    // The start of turn: while active, one turn less, or the end at exactly 0; a negative
    // count never ends.
    void countDown(int32_t& remainingTurns);
    // Inactive, no turns left, and the owner allowed to act again.
    void endCount(int32_t& remainingTurns);

private:
    CActor* m_owner;
    uint8_t m_enableAction = 1;
    uint8_t m_active = 0;
};

} // namespace Fenmoor::Actor::Condition
