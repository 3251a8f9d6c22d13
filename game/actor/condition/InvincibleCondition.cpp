#include "game/actor/condition/InvincibleCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"

namespace Fenmoor::Actor::Condition {

namespace {
// The landform ID "InvincibleTag": the tag that made its owner invincible, whose int slot 0
// holds that owner's unique ID.
constexpr int32_t kInvincibleTag = 51;
// Floors of this type halve the length.
constexpr int32_t kHalvingFloorType = 1;
} // namespace

CInvincibleCondition::CInvincibleCondition(CActor* owner) : CConditionBase(owner) {}

void CInvincibleCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CInvincibleCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, byOwner(30, 15));
    if (m_remainingTurns > 0 && Effects::floorType() == kHalvingFloorType) {
        m_remainingTurns /= 2;
    }
}

void CInvincibleCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

void CInvincibleCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

// Damage taken while standing on the owner's own tag uses the tag up: it goes, and the
// condition ends at the owner's next start of turn. Only the first landform of the cell counts.
void CInvincibleCondition::onDamage() {
    if (!isActive()) {
        return;
    }
    CActor& owner = *getOwner();
    Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    if (dungeon == nullptr) {
        return;
    }
    const Dungeon::CMapCell* cell = owner.getCell();
    // Only landforms report the landform kind.
    auto* tag = cell != nullptr
                    ? static_cast<Dungeon::CLandform*>(cell->findObject(Dungeon::CellObjectType_Landform))
                    : nullptr;
    if (tag == nullptr || tag->getLandformID() != kInvincibleTag ||
        static_cast<int64_t>(tag->getStatus().getIntValueAt(0)) !=
            static_cast<int64_t>(owner.getUniqueID())) {
        return;
    }
    dungeon->removeLandform(tag);
    m_remainingTurns = 0;
}

void CInvincibleCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
