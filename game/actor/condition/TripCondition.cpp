#include "game/actor/condition/TripCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/Appearance.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/actor/condition/LollopCondition.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"

namespace Fenmoor::Actor::Condition {

namespace {

// Every actor of the current turn order but the player and the lollops, in list order.
template <typename Visit> void forEachOtherActor(Visit visit) {
    const Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    if (dungeon == nullptr || !dungeon->getTurnController()) {
        return;
    }
    const CActor* player = dungeon->getPlayer();
    for (const auto& actor : dungeon->getTurnController()->getActorList()) {
        if (actor && actor.get() != player && !actor->isCondition(Appearance::kLollop)) {
            visit(*actor);
        }
    }
}

} // namespace

CTripCondition::CTripCondition(CActor* owner) : CConditionBase(owner) {}

void CTripCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    // A non-player loaded during the hallucination is seen as a lollop again. The player is
    // asked first: an owner is looked at only while it matters.
    if (getOwner() != nullptr && Appearance::playerHallucinates() && !isOwnerPlayer()) {
        Appearance::reskin(*getOwner(), CLollopCondition::kLollopDirectory);
    }
}

void CTripCondition::begin(int32_t turns) {
    if (isOwnerImmune() || !isOwnerPlayer()) {
        return;
    }
    beginCount(m_remainingTurns, turns, 20);
    Effects::showConditionAnimation(*getOwner(), u"Trip");
    forEachOtherActor([](CActor& actor) { Appearance::reskin(actor, CLollopCondition::kLollopDirectory); });
}

void CTripCondition::end() {
    if (!isActive()) {
        return;
    }
    endCount(m_remainingTurns);
    Effects::stopConditionAnimation(*getOwner());
    const CActor* player = Appearance::dungeonPlayer();
    const std::u16string playerLook = player != nullptr ? player->getDataDirectory() : std::u16string();
    forEachOtherActor([&playerLook](CActor& actor) {
        // A scapegoat goes on looking like the player.
        Appearance::reskin(actor, actor.isCondition(Appearance::kScapegoat) ? playerLook : std::u16string());
    });
}

void CTripCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

// An actor arriving during the hallucination is seen as a lollop too; it has no motion to keep
// yet, and a lollop looks like one anyway.
void CTripCondition::onArrival() {
    if (Appearance::playerHallucinates() && !isOwnerPlayer()) {
        getOwner()->setupAnimation(CLollopCondition::kLollopDirectory);
    }
}

// The hallucination outlasts the stairs by one step: the overlay stops, the count drops to 0
// and the next start of turn ends it.
void CTripCondition::onChangeFloor() {
    if (isActive()) {
        m_remainingTurns = 0;
        Effects::stopConditionAnimation(*getOwner());
    }
}

} // namespace Fenmoor::Actor::Condition
