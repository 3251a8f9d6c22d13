#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "game/actor/condition/ConditionBase.h"

#include <memory>

namespace Tavrin::PellowLib {
class TvZimObject;
}

namespace Fenmoor::Actor::Condition {

// Condition type 13, not harmful. The owner hides in a shelter drawn in its place: its own
// sprites stop, its motions are locked and it may not act. Damage of any kind but the one that
// shelters it (condition damage of type 13) breaks the shelter.
class CShelteredCondition : public CConditionBase {
public:
    static constexpr int32_t kType = 13;
    static constexpr const char16_t* kShelterTexturePath = u"Item/Hollow/Hollow.tga";

    explicit CShelteredCondition(CActor* owner);
    ~CShelteredCondition() override;

    // The saved fields; one restored active without a shelter sprite loads it, hiding the owner
    // again.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    int32_t getType() const override { return kType; }
    bool isBad() const override { return false; }
    void draw() override;
    void onEnterTurn() override;
    void onDamage() override;
    void onChangeFloor() override;
    void begin(int32_t turns) override;
    void end() override;

    int32_t getRemainingTurns() const { return m_remainingTurns; }
    // The shelter while the condition is in force; null otherwise.
    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getShelterSprite() const {
        return m_shelterSprite;
    }
    Tavrin::Graphics::ITavrinTexture* getShelterTexture() const { return m_shelterTexture.get(); }

private:
    // A new shelter sprite over the shelter's texture (none when the file cannot be had: the
    // sprite then draws nothing), played; the owner's sprites stopped and its motions locked.
    void loadShelterSprite();
    // The owner's basic animation, and its weapon and shield animations while those are
    // equipped, played or stopped.
    void setOwnerSpritesPlaying(bool playing);

    int32_t m_remainingTurns = 0;
    // Shared with the render queue, which may still hold a queued drawing when the shelter ends.
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_shelterSprite;
    Tavrin::Graphics::TvTexturePtr m_shelterTexture;
};

} // namespace Fenmoor::Actor::Condition
