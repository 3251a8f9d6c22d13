#include "game/actor/condition/LollopCondition.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/Appearance.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Action.h"
#include "game/item/Item.h"

namespace Fenmoor::Actor::Condition {

namespace {
// The chunk buffer of an attach script's state.
constexpr uint32_t kAttachChunkCapacity = 0x20000;

void clearAnimation(const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& animation) {
    if (animation) {
        animation->clear();
    }
}
} // namespace

CLollopCondition::CLollopCondition(CActor* owner) : CConditionBase(owner) {}

CLollopCondition::~CLollopCondition() = default;

void CLollopCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    // A controller read without an owner (a saved block checked on its own) has no look to change.
    if (isActive() && getOwner() != nullptr) {
        transform();
    }
}

void CLollopCondition::update(float) {
    if (m_levelUpAction) {
        m_levelUpAction->updateAction();
    }
}

void CLollopCondition::draw() {
    if (m_levelUpAction) {
        m_levelUpAction->drawAction();
    }
}

void CLollopCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(15, kNoLimit));
    transform();
}

void CLollopCondition::transform() {
    CActor& owner = *getOwner();
    if (!isOwnerPlayer() && Appearance::playerHallucinates()) {
        return;
    }
    clearAnimation(owner.getWeaponAnimation());
    clearAnimation(owner.getShieldAnimation());
    Appearance::setSprite(owner, kLollopDirectory);
}

void CLollopCondition::end() {
    if (!isActive()) {
        return;
    }
    endCount(m_remainingTurns);
    CActor& owner = *getOwner();
    const bool lock = owner.isMotionLock();
    owner.setMotionLock(false);
    // A lollop that died keeps the creature's look and gets no action.
    if (!owner.isAlive()) {
        return;
    }
    m_levelUpAction.reset();
    owner.setupAnimation(u"");
    owner.setMotionLock(lock);

    if (isOwnerPlayer()) {
        dressAgain(owner);
    }
    // Started even when the dressing stopped short, so the condition never drives an action
    // that was not started.
    m_levelUpAction =
        CGameManager::getInstance()->getActionRequests().startDriven(kLevelUpActionScript, &owner);
}

void CLollopCondition::dressAgain(CActor& owner) {
    if (Item::CItem* weapon = owner.getEquippedWeaponItem()) {
        clearAnimation(owner.getWeaponAnimation());
        if (!attachAgain(owner, *weapon)) {
            return;
        }
    }
    if (Item::CItem* shield = owner.getEquippedShieldItem()) {
        clearAnimation(owner.getShieldAnimation());
        if (!attachAgain(owner, *shield)) {
            return;
        }
    }
    if (Item::CItem* amulet = owner.getEquippedAmuletItem()) {
        attachAgain(owner, *amulet);
    }
}

bool CLollopCondition::attachAgain(CActor& owner, Item::CItem& item) {
    // A state of its own, gone when the script is done. A script that cannot be read skips
    // this item only; an item that names no attach script is worn as it is.
    if (item.getItemAttachScriptFileName().empty()) {
        return true;
    }
    CScriptController attach;
    if (!attach.load(item.getItemAttachScriptFileName(), kAttachChunkCapacity)) {
        return true;
    }
    if (!attach.addCommands(ScriptContext::LollopTransform)) {
        return false;
    }
    // A main chunk that fails has been reported and its state closed. An item whose script
    // has no "attach" only wears.
    if (attach.run()) {
        attach.callIfDefined(
            {"attach"}, 0,
            {CScriptValue(static_cast<void*>(&owner)), CScriptValue(static_cast<void*>(&item))});
    }
    return true;
}

void CLollopCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CLollopCondition::onChangeFloor() {
    if (isActive()) {
        m_remainingTurns = 0;
        end();
    }
    // Whether or not the condition was active: the action belongs to the floor that is left.
    m_levelUpAction.reset();
}

} // namespace Fenmoor::Actor::Condition
