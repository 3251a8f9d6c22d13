/*
 * Finds the player whose look or state the appearance conditions need, and changes an actor's
 * sprite with its motion lock lifted for the duration. Both sprite changes remember the lock first
 * and put it back last, so a locked actor ends locked.
 */
#include "game/actor/condition/Appearance.h"

#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"

namespace Fenmoor::Actor::Condition::Appearance {

CActor* dungeonPlayer() {
    const Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    return dungeon != nullptr ? dungeon->getPlayer() : nullptr;
}

bool playerDirectory(std::u16string& directory) {
    const IGameData* data = CGameManager::getInstance()->getGameData();
    // The shared pointer is held until the directory has been copied out, so the player cannot be
    // freed in between.
    std::shared_ptr<CActor> held = data != nullptr ? data->getPlayer() : nullptr;
    const CActor* player = held ? held.get() : dungeonPlayer();
    if (player == nullptr) {
        return false;
    }
    directory = player->getDataDirectory();
    return true;
}

bool playerHallucinates() {
    const CActor* player = dungeonPlayer();
    return player != nullptr && player->isCondition(kTrip);
}

void reskin(CActor& actor, const std::u16string& directory) {
    // Copied by value before the sprite changes, so nothing recorded during setupAnimation can
    // alter the motion replayed below.
    const CActorMotionBlock motion = actor.getMotionBlock();
    const bool lock = actor.isMotionLock();
    actor.setMotionLock(false);
    actor.setupAnimation(directory);
    actor.playMotion(motion.name.str(), motion.skipIfPlaying != 0, motion.withDirection != 0,
                     motion.loop != 0);
    actor.setMotionLock(lock);
}

void setSprite(CActor& actor, const std::u16string& directory) {
    const bool lock = actor.isMotionLock();
    actor.setMotionLock(false);
    actor.setupAnimation(directory);
    actor.setMotionLock(lock);
}

} // namespace Fenmoor::Actor::Condition::Appearance
