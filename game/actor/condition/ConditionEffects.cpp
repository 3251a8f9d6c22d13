/*
 * Provides the condition classes with free functions that keep no state of their own: each call
 * looks up what it needs through the game manager or the owner passed in. The game manager itself
 * is used untested, so it must exist before the first call. A missing dungeon, overlay animation,
 * message manager, system sound or script state is tolerated, and the helper then does nothing or
 * returns a neutral value. Status changes execute at once in the owner's damage calculator, while
 * scripted actions are handed to the action requests.
 */
#include "game/actor/condition/ConditionEffects.h"

#include "engine/sprite/ZimObject.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/MessageManager.h"
#include "game/item/Item.h"

namespace Fenmoor::Actor::Condition::Effects {

namespace {
constexpr uint32_t kLogMessageKind = 1;
} // namespace

Dungeon::CDungeon* currentDungeon() {
    // The raw pointer carries no ownership, so it is meant for use within the calling method and
    // not for storing.
    return CGameManager::getInstance()->getDungeon().get();
}

int32_t floorType() {
    const Dungeon::CDungeon* dungeon = currentDungeon();
    // The fallback equals what a floor of type 0 would give; a caller that must tell the two apart
    // tests currentDungeon() itself.
    return dungeon != nullptr ? dungeon->getFloorData().floorType : 0;
}

Dungeon::CRoom* roomOf(const CActor& actor) {
    return actor.getCell() != nullptr ? actor.getCell()->getRoom() : nullptr;
}

int32_t drawRange(int32_t min, int32_t max) {
    return CGameManager::getInstance()->drawRange(min, max);
}

float drawRangeReal(float min, float max) {
    return CGameManager::getInstance()->drawRangeReal(min, max);
}

void showConditionAnimation(CActor& owner, const std::u16string& name) {
    if (const auto& animation = owner.getConditionAnimation()) {
        // The range is chosen before play() so that the overlay starts on the named one. An owner
        // has a single overlay, so a later condition's name replaces an earlier one.
        animation->applyPlayRangeDataFromName(name);
        animation->setLoopPlay(true);
        animation->play();
    }
}

void stopConditionAnimation(CActor& owner) {
    if (const auto& animation = owner.getConditionAnimation()) {
        animation->stop();
    }
}

void setWalkSpeed(CActor& owner, float speed) {
    // The direction is appended as a decimal number: direction 3 looks for the range "Walk_3".
    const std::u16string walk = u"Walk_" + Tavrin::Utility::widen(std::to_string(owner.getDirection()));
    const auto& body = owner.getAnimation();
    // The speed is written on every call, so a call made during another motion, or without a body
    // animation, puts an earlier change back to 1.0.
    owner.setAnimationSpeed(body && body->isPlayingFromPlayRangeName(walk) ? speed : 1.0f);
}

bool hasSign(const Item::CItem* item, uint32_t signID) {
    return item != nullptr && item->getSignBySignID(signID, false) != nullptr;
}

bool hasStability(const CActor& owner, uint32_t bit) {
    // The shift binds tighter than the mask. With a state of 10 (binary 1010), bit 3 gives 10 >> 3
    // = 1 and is set, while bit 2 gives 2, whose lowest bit is 0. The bit number must stay below
    // the width of the state.
    return (owner.getActorStatus().getStabilityState() >> bit & 1u) != 0;
}

void changeOwnStatus(CActor& owner, const std::u16string& name, int32_t messageMode, float life,
                     float hunger) {
    CDamageParam& param = owner.getDamageCalculate().getDamageParam();
    // The calculator keeps one parameter object, so values left by an earlier use would otherwise
    // be applied along with this change.
    param.clear();
    param.source.damageType = DamageType_ActorStatus;
    param.source.sourceType = DamageSource_Actor;
    param.source.originActor = &owner;
    param.source.uniqueID = owner.getUniqueID();
    param.source.name = name;
    param.messageMode = messageMode;
    // Both amounts are signed changes, not new totals: -1.0 takes one point and 0.0 leaves the
    // value alone. A loss of life can kill the owner, so callers test isAlive() afterwards.
    param.life = life;
    param.hungerPoint = hunger;
    owner.getDamageCalculate().execute();
}

void addLogMessage(const std::u16string& text) {
    Dungeon::CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr && dungeon->getMessageManager() != nullptr) {
        dungeon->getMessageManager()->addMessage(kLogMessageKind, text);
    }
}

void playSystemSound(int32_t index) {
    CCommonDataManager* common = CGameManager::getInstance()->getCommonData();
    if (Tavrin::AudioSystem::ITavrinAudioSource* sound =
            common != nullptr ? common->getSystemSE(index) : nullptr) {
        sound->playNew();
    }
}

void pushScripting(const std::u16string& script, CActor& owner) {
    CGameManager::getInstance()->getActionRequests().pushScripting(script, &owner, nullptr);
}

void callScriptFunction(CActor& owner, std::initializer_list<std::string_view> path) {
    const std::shared_ptr<CScriptController>& script = owner.getScriptController();
    // A controller can exist without a script state, so both are tested before the call.
    if (script && script->hasState()) {
        script->callIfDefined(path, 0, {});
    }
}

} // namespace Fenmoor::Actor::Condition::Effects
