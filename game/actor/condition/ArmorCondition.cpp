/*
 * Gives its owner an armour that wears away: begin sets a durability, each blow takes its whole
 * points off, and end clears the condition once none is left. A durability above zero is the test
 * by which updating, drawing and floor changes treat the armour as present. A blow may also bring
 * an enemy companion onto a cell around the owner. The texture is loaded when the armour is first
 * shown, from begin or from serialize.
 */
#include "game/actor/condition/ArmorCondition.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/actor/Enemy.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/DungeonTexture.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapCell.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr int32_t kLevelCap = 3;
// The priority of the "Actor" drawing layer.
constexpr int32_t kArmorDrawPriority = 8500000;
constexpr uint32_t kTextureSize = 1024;
constexpr uint32_t kCellSize = 128;
constexpr float kStepTime = 0.05f;
constexpr uint32_t kLastStep = 51;
constexpr float kDrawOffsetY = -30.0f;
} // namespace

CArmorCondition::CArmorCondition(CActor* owner)
    : CConditionBase(owner), m_armorAnimation(std::make_shared<Tavrin::PellowLib::TvZimObject>()) {}

CArmorCondition::~CArmorCondition() = default;

void CArmorCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_durability);
    // The animation is not among the values passed here, so an armour with durability left has to
    // be shown again.
    if (m_durability > 0) {
        showArmor();
    }
}

void CArmorCondition::update(float dt) {
    if (m_durability > 0) {
        m_armorAnimation->update(dt);
    }
}

void CArmorCondition::draw() {
    CActor* owner = getOwner();
    if (m_durability > 0 && owner != nullptr) {
        CActor::drawSprite(m_armorAnimation, kArmorDrawPriority, owner->getScreenPosition(),
                           owner->getActorStatus().getScale());
    }
}

// The armour of the player is the strongest; an enemy's grows with its grade and level, up to
// the same cap.
void CArmorCondition::begin(int32_t turns) {
    m_remainingTurns = turns != 0 ? turns : kNoLimit;
    int32_t level = kLevelCap;
    if (getOwner() != nullptr && getOwner()->getActorType() == CActor::ActorType_Enemy) {
        const CActorStatus& status = getOwner()->getActorStatus();
        // Widened to 64 bits so that adding grade and level cannot overflow before the range test.
        const int64_t grown = int64_t{status.getGrade()} + status.getLevel() - 1;
        level = grown < 0 || grown > kLevelCap ? kLevelCap : static_cast<int32_t>(grown);
    }
    // Levels 1, 2 and 3 give 10, 30 and 50. An enemy of grade 1 and level 2 has 1 + 2 - 1 = 2, so
    // 30; an owner that is no enemy gets 50.
    m_durability = level * 20 - 10;
    // Level 0, such as an enemy of grade 0 and level 1, comes out at -10 and gets 5 instead, so
    // that its armour still holds.
    if (m_durability < 0) {
        m_durability = 5;
    }
    setActive(true);
    showArmor();
}

void CArmorCondition::end() {
    m_remainingTurns = 0;
    m_durability = 0;
    setActive(false);
    m_armorAnimation->stop();
}

void CArmorCondition::onChangeFloor() {
    if (m_durability > 0) {
        end();
    }
}

// The blow wears the armour by its whole points; every blow while the armour holds, also the
// one that breaks it, may call the companion.
void CArmorCondition::onDamage() {
    CActor* owner = getOwner();
    if (m_durability < 1 || owner == nullptr) {
        return;
    }
    const float amount = owner->getDamageCalculate().getDamageResult().amount;
    if (amount > 0.0f) {
        m_durability -= wholeDamagePoints(amount);
    }
    const Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    // The random draw stands last, so a number is drawn only when the owner's level and the
    // dungeon's actor count allow a companion.
    if (owner->getActorStatus().getLevel() >= 1 && dungeon != nullptr && !dungeon->isMaxActor() &&
        Effects::drawRangeReal(0.0f, 100.0f) <= kSummonChance) {
        summonCompanion();
    }
    // Tested after the summoning, since end clears the durability and closes the condition.
    if (m_durability < 1) {
        end();
    }
}

void CArmorCondition::summonCompanion() {
    CActor* owner = getOwner();
    Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    if (dungeon == nullptr || !dungeon->getMap() || owner->getCell() == nullptr) {
        return;
    }
    const std::vector<Dungeon::CPoint> around =
        dungeon->getMap()->getAroundCellPoints(owner->getCell()->getPoint());
    // Set up before a cell is sought, because isMovable is asked for this very actor. If no cell
    // around the owner will take it, nothing is added to the dungeon.
    auto companion = std::make_shared<CEnemy>();
    if (!companion->setup(kCompanionDirectory)) {
        return;
    }
    for (const Dungeon::CPoint& point : around) {
        if (dungeon->isMovable(companion.get(), point, false)) {
            dungeon->addTurnActor(companion, false);
            dungeon->forcePutCellObject(companion.get(), point);
            companion->setTurnState(0);
            return;
        }
    }
}

void CArmorCondition::loadArmorAnimation() {
    // A texture already present means the steps were built earlier, so showing the armour again
    // does not build them twice.
    if (m_armorAnimation->getTextureCount() > 0) {
        return;
    }
    const Tavrin::Graphics::TvTexturePtr texture = Dungeon::loadDungeonTexture(kTexturePath);
    if (!texture || !m_armorAnimation->addTexture(texture.get(), kTexturePath)) {
        return;
    }
    m_armorAnimation->create(kTextureSize, kCellSize, kStepTime);
    // The offset is set on each step, so this has to follow create, which is given the cell size
    // and step time.
    for (const auto& step : m_armorAnimation->getAnimationList()) {
        step->setDrawOffset(0.0f, kDrawOffsetY);
    }
    m_armorAnimation->setPlayRangeFromAnimationData(0, kLastStep);
    m_armorAnimation->setLoopPlay(true);
}

void CArmorCondition::showArmor() {
    loadArmorAnimation();
    m_armorAnimation->play();
}

} // namespace Fenmoor::Actor::Condition
