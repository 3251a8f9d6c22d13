/*
 * Keeps a timed condition and the looping aura drawn over its owner. begin and a restored save
 * both load the aura's texture if needed and start it; update and draw touch it only while the
 * condition is active. Ending stops the aura but keeps the object for the next begin.
 */
#include "game/actor/condition/KillingCondition.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/dungeon/DungeonTexture.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr int32_t kAuraDrawPriority = 8250000;
// Cells of 128 in a texture of 1024 square make 8 by 8, room for 64 steps. The loop plays steps 0
// to 59, and 60 steps of 1/60 second last one second.
constexpr uint32_t kTextureSize = 1024;
constexpr uint32_t kCellSize = 128;
constexpr float kStepTime = 1.0f / 60.0f;
constexpr uint32_t kLastStep = 59;
} // namespace

CKillingCondition::CKillingCondition(CActor* owner)
    : CConditionBase(owner), m_aura(std::make_shared<Tavrin::PellowLib::TvZimObject>()) {}

CKillingCondition::~CKillingCondition() = default;

void CKillingCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    // The aura is not in the saved data, so it is rebuilt here. This must follow the base call,
    // which restores the active state, and a failed read starts nothing.
    if (isActive() && !serializer.isWriting() && !serializer.hasFailed()) {
        loadAura();
        m_aura->play();
    }
}

void CKillingCondition::update(float dt) {
    if (isActive()) {
        m_aura->update(dt);
    }
}

void CKillingCondition::draw() {
    if (isActive() && getOwner() != nullptr) {
        CActor::drawSprite(m_aura, kAuraDrawPriority, getOwner()->getScreenPosition(), std::nullopt);
    }
}

void CKillingCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 1);
    loadAura();
    m_aura->play();
}

void CKillingCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    m_aura->stop();
}

void CKillingCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CKillingCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

void CKillingCondition::loadAura() {
    // Once a texture is held, later begins only replay the aura.
    if (m_aura->getTextureCount() > 0) {
        return;
    }
    const Tavrin::Graphics::TvTexturePtr texture = Dungeon::loadDungeonTexture(kAuraTexturePath);
    if (!texture || !m_aura->addTexture(texture.get(), kAuraTexturePath) ||
        !m_aura->create(kTextureSize, kCellSize, kStepTime)) {
        return;
    }
    // The look is set on each step, so this has to wait until create has filled the list. At scale
    // 3 a cell of 128 is drawn 384 wide.
    for (const auto& step : m_aura->getAnimationList()) {
        step->setDrawOffset(0.0f, -50.0f);
        step->setColor(1.0f, 1.0f, 1.0f, 0.7f);
        step->setDrawScale(3.0f, 3.0f);
    }
    m_aura->setPlayRangeFromAnimationData(0, kLastStep);
    m_aura->setLoopPlay(true);
}

} // namespace Fenmoor::Actor::Condition
