#pragma once

#include "game/actor/condition/ConditionBase.h"

#include <memory>

namespace Tavrin::PellowLib {
class TvZimObject;
}

namespace Fenmoor::Actor::Condition {

// Condition type 34, harmful, shown as "必殺". The owner's next blow is deadly; an aura plays
// around it while the condition is in force.
class CKillingCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 34;
    static constexpr const char16_t* kAuraTexturePath = u"Effect/aura_killing.dds";

    explicit CKillingCondition(CActor* owner);
    ~CKillingCondition() override;

    // The saved fields; one restored active has its aura loaded and played again.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return true; }
    void update(float dt) override;
    void draw() override;
    void begin(int32_t turns) override;
    void end() override;
    void onEnterTurn() override;
    void onChangeFloor() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getAura() const { return m_aura; }

    // Fills the aura from its texture unless it holds one. The file is tried once: when it is
    // missing or cannot be decoded the aura stays without a picture and draws nothing.
    void loadAura();

private:
    int32_t m_remainingTurns = 0;
    // Kept for the condition's life; its texture, once loaded, stays.
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_aura;
};

} // namespace Fenmoor::Actor::Condition
