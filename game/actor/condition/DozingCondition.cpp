#include "game/actor/condition/DozingCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Room.h"

namespace Fenmoor::Actor::Condition {

namespace {
// Actors of this category never doze.
constexpr uint32_t kSleeplessCategoryBit = 1u << 13;
// Out of 100: the chance to fall asleep, and to wake while the player is in sight.
constexpr int32_t kFallAsleepChance = 50;
constexpr int32_t kWakeInSightChance = 10;

// Whether the actor sees the player of the dungeon, standing on a cell.
bool seesPlayer(const Dungeon::CDungeon& dungeon, const CActor& actor) {
    const CActor* player = dungeon.getPlayer();
    return player != nullptr && player->getCell() != nullptr &&
           dungeon.checkActorInSight(&actor, player, false, 1);
}
} // namespace

void CDozingCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_asleep);
    serializer.serializeValue(m_roomEntered);
    serializer.serializeValue(m_remainingTurns);
}

void CDozingCondition::begin(int32_t turns) {
    if (isActive() || (getOwner()->getActorStatus().getCategory() & kSleeplessCategoryBit) != 0) {
        return;
    }
    fallAsleep(true);
    setActive(true);
    m_remainingTurns = turns;
}

void CDozingCondition::end() {
    if (!isActive()) {
        return;
    }
    wakeUp(true);
    m_remainingTurns = 0;
    setActive(false);
    m_roomEntered = 0;
}

void CDozingCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    CActor& owner = *getOwner();
    const Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    const CActor* player = dungeon != nullptr ? dungeon->getPlayer() : nullptr;
    const Dungeon::CRoom* room = Effects::roomOf(owner);
    const bool seen = dungeon != nullptr && seesPlayer(*dungeon, owner);

    if (room != nullptr) {
        // The room check finds its actor by the unique id, not the actor id (the two differ: the
        // actor id names the kind of actor, the unique id this one actor).
        if (player != nullptr && m_roomEntered == 0 &&
            dungeon->checkRoomActorExist(room, player->getUniqueID(), false)) {
            m_roomEntered = 1;
            setEnableAction(m_asleep == 0);
        }
        if (room->m_type == Dungeon::RoomType_MonsterHouse) {
            // The house's sleepers are held until the player steps in.
            if (m_roomEntered == 0) {
                setEnableAction(false);
                return;
            }
            end();
        }
    } else {
        // Nobody dozes on in a corridor.
        m_remainingTurns = 0;
    }

    if (seen) {
        // In sight of the player it wakes with a chance of one in ten, or dozes on.
        if (wakeUp(false)) {
            end();
        }
        return;
    }
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
        return;
    }
    if (m_remainingTurns < 0) {
        return;
    }
    wakeUp(true);
    end();
}

// An enemy brought onto the floor inside a monster house is held there, awake; one that sees
// the player on arrival wakes.
void CDozingCondition::onArrival() {
    CActor& owner = *getOwner();
    if (owner.getActorType() != CActor::ActorType_Enemy) {
        return;
    }
    owner.setMotionLock(false);
    const Dungeon::CRoom* room = Effects::roomOf(owner);
    if (room != nullptr && room->m_type == Dungeon::RoomType_MonsterHouse) {
        wakeUp(true);
        setActive(true);
        m_roomEntered = 0;
    }
    const Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    if (dungeon != nullptr && seesPlayer(*dungeon, owner)) {
        wakeUp(true);
        end();
        m_roomEntered = 1;
    }
}

void CDozingCondition::onDamage() {
    if (isActive() && !isEnableAction()) {
        end();
    }
}

void CDozingCondition::onDead() {
    getOwner()->setMotionLock(false);
    end();
}

void CDozingCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

void CDozingCondition::fallAsleep(bool force) {
    if (!force && Effects::drawRange(1, 100) > kFallAsleepChance) {
        return;
    }
    setEnableAction(false);
    CActor& owner = *getOwner();
    owner.playMotion(u"Sleep", false, false, true);
    owner.setMotionLock(true);
    m_asleep = 1;
}

bool CDozingCondition::wakeUp(bool force) {
    if (!force && Effects::drawRange(1, 100) > kWakeInSightChance) {
        return false;
    }
    setEnableAction(true);
    if (m_asleep != 0) {
        CActor& owner = *getOwner();
        owner.setMotionLock(false);
        owner.playMotion(u"Walk", false, true, true);
    }
    m_remainingTurns = 0;
    m_asleep = 0;
    return true;
}

} // namespace Fenmoor::Actor::Condition
