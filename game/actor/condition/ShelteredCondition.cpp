/*
 * Replaces the owner's picture with a shelter sprite and holds the owner still under a turn count.
 * begin() and a restored save both go through loadShelterSprite(), which also stops the owner's
 * sprites and locks its motions. end() undoes all of this, whether the count ran out, damage came
 * or the floor changed. The sprite pointer doubles as the sign that there is something to draw.
 */
#include "game/actor/condition/ShelteredCondition.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/dungeon/DungeonTexture.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr int32_t kShelterDrawPriority = 8750000;
constexpr uint32_t kSpriteSize = 128;
constexpr float kStepTime = 1.0f / 60.0f;
constexpr float kShelterFPS = 0.1f;
// Condition damage of this type shelters the owner; any other damage breaks the shelter.
constexpr int32_t kShelteringCondition = 13;
} // namespace

CShelteredCondition::CShelteredCondition(CActor* owner) : CConditionBase(owner) {}

CShelteredCondition::~CShelteredCondition() = default;

void CShelteredCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    // An existing sprite is kept, and a failed read builds nothing from its doubtful values.
    if (isActive() && !m_shelterSprite && !serializer.hasFailed()) {
        loadShelterSprite();
    }
}

void CShelteredCondition::draw() {
    if (m_shelterSprite && getOwner() != nullptr) {
        CActor::drawSprite(m_shelterSprite, kShelterDrawPriority, getOwner()->getScreenPosition(),
                           std::nullopt);
    }
}

void CShelteredCondition::begin(int32_t turns) {
    setActive(true);
    // Beginning again replaces the count instead of adding to it: 0 asks for the default, 20 for a
    // player and 50 for others.
    m_remainingTurns = turns != 0 ? turns : byOwner(20, 50);
    loadShelterSprite();
    setEnableAction(false);
}

void CShelteredCondition::end() {
    if (m_shelterSprite) {
        // The render queue may share this sprite, so dropping the pointer alone might not empty
        // it. It is cleared while the texture it was given as a raw pointer is still held.
        m_shelterSprite->clear();
        m_shelterSprite.reset();
    }
    m_shelterTexture.reset();
    setActive(false);
    m_remainingTurns = 0;
    setOwnerSpritesPlaying(true);
    if (getOwner() != nullptr) {
        getOwner()->setMotionLock(false);
    }
    setEnableAction(true);
}

void CShelteredCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
        // Forbidden again at each counted turn. A count of 1 drops to 0 here and still costs this
        // turn; the next start of turn ends the shelter.
        setEnableAction(false);
    } else if (m_remainingTurns == 0) {
        end();
    }
}

void CShelteredCondition::onDamage() {
    // Reads the owner's current damage parameters, so they must still describe this hit when
    // onDamage() runs.
    if (isActive() && getOwner() != nullptr &&
        getOwner()->getDamageCalculate().getDamageParam().conditionType != kShelteringCondition) {
        end();
    }
}

void CShelteredCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

void CShelteredCondition::loadShelterSprite() {
    m_shelterSprite = std::make_shared<Tavrin::PellowLib::TvZimObject>();
    if (Tavrin::Graphics::TvTexturePtr texture = Dungeon::loadDungeonTexture(kShelterTexturePath)) {
        // Replaced only on success, so a texture already held stays in use when loading fails.
        m_shelterTexture = std::move(texture);
    }
    // Without a texture the sprite gets no steps, so it neither plays nor draws.
    if (m_shelterTexture) {
        m_shelterSprite->addTexture(m_shelterTexture.get(), kShelterTexturePath);
    }
    m_shelterSprite->setFPS(kShelterFPS);
    m_shelterSprite->setLoopPlay(true);
    m_shelterSprite->create(kSpriteSize, kSpriteSize, kStepTime);
    m_shelterSprite->applyPlayRangeDataFromIndex(0);
    auto& steps = m_shelterSprite->getAnimationList();
    // The list can be empty when there was no texture, so the first step is checked before it is
    // moved.
    if (!steps.empty() && steps[0]) {
        steps[0]->setDrawOffset(16.0f, 40.0f);
    }
    m_shelterSprite->play();
    setOwnerSpritesPlaying(false);
    if (getOwner() != nullptr) {
        getOwner()->setMotionLock(true);
    }
}

void CShelteredCondition::setOwnerSpritesPlaying(bool playing) {
    CActor* owner = getOwner();
    if (owner == nullptr) {
        return;
    }
    const auto apply = [playing](const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& sprite) {
        if (sprite) {
            playing ? sprite->play() : sprite->stop();
        }
    };
    apply(owner->getAnimation());
    // Pictures of empty equipment slots are left untouched, both when stopping and when playing
    // again.
    if (owner->getEquippedWeaponItem() != nullptr) {
        apply(owner->getWeaponAnimation());
    }
    if (owner->getEquippedShieldItem() != nullptr) {
        apply(owner->getShieldAnimation());
    }
}

} // namespace Fenmoor::Actor::Condition
