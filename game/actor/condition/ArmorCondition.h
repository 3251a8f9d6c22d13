#pragma once

#include "game/actor/condition/ConditionBase.h"

#include <memory>

namespace Tavrin::PellowLib {
class TvZimObject;
}

namespace Fenmoor::Actor::Condition {

// Condition type 30, not harmful, shown as "グレムアーマー". An armour drawn over the owner that
// takes blows for it until its durability is spent (the damage calculator keeps the owner's
// life while it is active); a blow may call a companion to the owner's side. Its count is kept
// but never counted down.
class CArmorCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 30;
    static constexpr const char16_t* kTexturePath = u"Effect/GlermArmor.dds";
    static constexpr const char16_t* kCompanionDirectory = u"Actor/Enemy/GLRM/GLRM01/";
    // Out of [0, 100): a blow calls the companion when the draw is not above it.
    static constexpr float kSummonChance = 20.0f;

    explicit CArmorCondition(CActor* owner);
    ~CArmorCondition() override;

    // The saved fields; an armour with durability left is loaded and shown again.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void update(float dt) override;
    void draw() override;
    void onDamage() override;
    void onChangeFloor() override;
    void begin(int32_t turns) override;
    void end() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    int32_t getDurability() const { return m_durability; }
    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getArmorAnimation() const {
        return m_armorAnimation;
    }

private:
    // Fills the animation from its texture once; a texture that cannot be had leaves it empty
    // and the armour works without a picture.
    void loadArmorAnimation();
    void showArmor();
    // Creates the companion and puts it on the first neighbouring cell it may move onto; it is
    // discarded when its set-up fails or every neighbour is blocked.
    void summonCompanion();

    int32_t m_remainingTurns = 0;
    // Armour points left; the armour is drawn and reacts only while this is above 0.
    int32_t m_durability = 0;
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_armorAnimation;
};

} // namespace Fenmoor::Actor::Condition
