#include "game/actor/condition/MelancholicCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapCell.h"

namespace Fenmoor::Actor::Condition {

namespace {
// A roll of this or less in [0, 100) costs the owner its turn.
constexpr float kGloomChance = 25.0f;
constexpr const char16_t* kGloomLine = u"やる気が起きない。";
constexpr const char16_t* kName = u"憂鬱";
} // namespace

CMelancholicCondition::CMelancholicCondition(CActor* owner) : CConditionBase(owner) {}

void CMelancholicCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CMelancholicCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 10);
}

// A held owner (its motion lock set) is left unable to act by whatever holds it.
void CMelancholicCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    if (!getOwner()->isMotionLock()) {
        setEnableAction(true);
    }
}

// One roll per counted turn; without a limit there is neither roll nor end.
void CMelancholicCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    if (m_remainingTurns >= 1) {
        --m_remainingTurns;
        if (Effects::drawRangeReal(0.0f, 100.0f) <= kGloomChance) {
            if (isOwnerPlayer()) {
                Effects::addLogMessage(kGloomLine);
            }
            spread();
            setEnableAction(false);
        } else if (!getOwner()->isMotionLock()) {
            setEnableAction(true);
        }
    } else if (m_remainingTurns == 0) {
        end();
    }
}

// Condition damage of this type to each of the eight neighbours, as the owner's doing; each
// neighbour's own calculation decides whether the gloom takes hold.
void CMelancholicCondition::spread() {
    CActor& owner = *getOwner();
    Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    if (dungeon == nullptr || owner.getCell() == nullptr) {
        return;
    }
    const Dungeon::CPoint at = owner.getCell()->getPoint();
    for (CActor* neighbour : dungeon->getAroundActorList(at.x, at.y)) {
        if (neighbour == nullptr) {
            continue;
        }
        CDamageParam& param = neighbour->getDamageCalculate().getDamageParam();
        param.clear();
        param.source.damageType = DamageType_Condition;
        param.source.sourceType = DamageSource_Actor;
        param.source.name = kName;
        param.source.originActor = &owner;
        param.conditionType = kType;
        neighbour->getDamageCalculate().execute();
    }
}

void CMelancholicCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
