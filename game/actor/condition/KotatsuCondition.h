#pragma once

#include "game/actor/condition/ConditionBase.h"

namespace Fenmoor::Actor::Condition {

// Condition type 8, harmful, shown as "コタツ". Inert: it cannot be started or ended, so it is
// active only when a saved game says so, and stays so until a load overwrites it.
class CKotatsuCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 8;

    explicit CKotatsuCondition(CActor* owner) : CConditionBase(owner) {}

    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void begin(int32_t turns) override;
    void end() override;
    void onChangeFloor() override;
};

} // namespace Fenmoor::Actor::Condition
