#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 30, not harmful, shown as "グレムアーマー". An armour that takes blows for
// the owner until its durability is spent; its count is kept but never counted down.
class CArmorCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 30;

    explicit CArmorCondition(CActor* owner) : CConditionBase(owner) {}

    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void begin(int32_t turns) override;
    void end() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    int32_t getDurability() const { return m_durability; }

private:
    int32_t m_remainingTurns = 0;
    // Armour points left; the armour reacts only while this is above 0.
    int32_t m_durability = 0;
};

} // namespace Fenmoor::Actor::Condition
