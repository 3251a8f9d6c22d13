// Explosion, danmaku, fixed and condition damage, and the curse return that sends a harmful
// effect meant for the player to another actor.
#include "engine/system/Format.h"
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"
#include "game/item/DamageCalculate.h"
#include "game/item/DamageSupport.h"
#include "game/item/DamageTexts.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"

#include <algorithm>
#include <cmath>

namespace Fenmoor {

using namespace DamageSupport;
using Tavrin::Utility::format;

namespace {

// For the player, the sign is looked at first and the ability only when the sign is absent; the
// two do not add up.
constexpr uint32_t kExplosionGuardSign = 121;
constexpr uint32_t kExplosionGuardAbility = 21;
// A shield sign that softens fixed damage and bullets.
constexpr uint32_t kSofteningSign = 167;
// A shield sign that turns a condition into damage.
constexpr uint32_t kConditionToDamageSign = 126;
// Stability bit of an actor that takes curses meant for the player.
constexpr uint32_t kReturnCurseStability = 8;
constexpr const char16_t* kReturnCurseName = u"呪詛返し";

// The factor of the target's shield sign 167, 1.0 without one.
float softening(const Actor::CActor& target) {
    // Each sign level takes off a tenth: level 3 gives a factor of 0.7.
    const Item::Sign::CSign* sign = itemSign(target.getEquippedShieldItem(), kSofteningSign);
    return sign != nullptr ? 1.0f - 0.1f * static_cast<float>(signLevel(*sign)) : 1.0f;
}

} // namespace

// Takes a share of the current life, not of an attack value. The hit is recorded before the
// invincibility test, so an invincible target counts as hit while the amount is left unwritten.
void CDamageCalculate::calculateExplosionDamage() {
    const float life = m_owner->getActorStatus().getLife();
    const Item::Sign::CSign* sign = m_owner->getSignBySignID(kExplosionGuardSign, false);
    m_result.hit = true;
    if (m_owner->isCondition(kConditionInvincible)) {
        return;
    }
    if (m_owner->getActorType() == Actor::CActor::ActorType_Player) {
        // The player always keeps at least one point of life.
        if (sign != nullptr) {
            // With life 100 and a level 3 sign, 0.6 of the life is lost, 60 points. The cap of
            // life - 1 matters at very low life: at 1 point the damage is 0.
            m_result.amount =
                std::min((0.9f - 0.1f * static_cast<float>(signLevel(*sign))) * life, life - 1.0f);
        } else if (checkItemAbility(m_owner, kExplosionGuardAbility)) {
            m_result.amount = std::min(0.3f * life, life - 1.0f);
        } else {
            m_result.amount = life - 1.0f;
        }
        return;
    }
    // Anyone but the player loses all remaining life, except a boss, who is hit for nothing.
    m_result.amount = hasCategory(*m_owner, kCategoryBoss) ? 0.0f : life;
}

void CDamageCalculate::calculateDanmakuDamage() {
    const Actor::CActor* attacker = m_param.source.originActor;
    const Actor::CActorStatus& target = m_owner->getActorStatus();
    float amount = 0.0f;
    // Without a shooter nothing stands behind the bullets and nothing is drawn for them: the
    // hit roll alone decides, and a hit does the minimum.
    if (attacker != nullptr) {
        const float strength = attacker->getActorStatus().getBaseAttack() * 0.5f;
        // The random factor runs from about 0.83 (106 / 128) to about 1.17 (150 / 128).
        const float spread = drawReal(106.0f, 150.0f) / 128.0f;
        if (attacker->getActorType() == Actor::CActor::ActorType_Player) {
            float power = 1.0f;
            if (!attacker->isCondition(kConditionLollop)) {
                if (const Item::CItem* weapon = attacker->getEquippedWeaponItem()) {
                    const Item::CItemStatus& status = weapon->getItemStatus();
                    // Sixteen points of weapon attack add 1.0 to the factor: base 12 with 4
                    // reinforced gives 2.0. The shield's base attack is added on the same scale,
                    // so 8 points there add another 0.5. Under kConditionLollop both are ignored
                    // and the factor stays 1.0.
                    power =
                        static_cast<float>(status.getBaseAttack() + status.getAttackReinforced()) * 0.0625f +
                        1.0f;
                }
                if (const Item::CItem* shield = attacker->getEquippedShieldItem()) {
                    power += static_cast<float>(shield->getItemStatus().getBaseAttack()) * 0.0625f;
                }
            }
            // A roll within the penetration rate ignores the target's defense altogether, as the
            // factor is then 1.0.
            const float defense =
                drawReal(0.0f, 100.0f) <= m_param.penetrationRate ? 1.0f : defenseFactor(target.getDefense());
            amount = strength * power * spread * defense;
        } else {
            // A shooter other than the player uses the full base attack, not half of it, and
            // equipment plays no part. The penetration rate is handed to drawDefenderDefense
            // instead of being rolled here.
            const float attack = attacker->getActorStatus().getBaseAttack();
            const float defense = drawDefenderDefense(*m_owner, target.getDefense(), m_param.penetrationRate);
            amount = defense * attack * spread;
        }
    }
    // A hit rate of 100 or more means 95 percent; a lower one is used as it is.
    float chance = 95.0f;
    if (m_param.hitRate < 100.0f) {
        chance = m_param.hitRate;
    }
    const float rate = hasCategory(*m_owner, kCategorySuperHard) ? 0.0f : m_param.damageRate;
    amount = rate * amount;
    amount = softening(*m_owner) * amount;
    m_result.amount = amount;
    m_result.hit = drawReal(0.0f, 100.0f) <= chance;
    if (m_result.hit) {
        // Applied after the damage rate and the softening, so a hit on a kCategorySuperHard
        // target, whose rate is 0, still does 1 point. A miss keeps its computed amount, so the
        // amount means something only together with the hit flag.
        m_result.amount = std::max(m_result.amount, 1.0f);
    }
    // Comes last so that it also wipes out the minimum of 1. The hit flag is not changed.
    if (hasCategory(*m_owner, kCategoryDanmakuImmune) || m_owner->isCondition(kConditionInvincible)) {
        m_result.amount = 0.0f;
    }
}

void CDamageCalculate::calculateFixedDamage() {
    // Instead of returning, this turns the request into a harmless one: the code below then runs
    // to its end and reports a hit of zero.
    if (m_owner->isCondition(kConditionInvincible)) {
        m_param.kill = false;
        m_param.fixedAmount = 0.0f;
    }
    if (m_param.kill) {
        // Tried before the boss test and before life is touched: once the death has been passed
        // on, the owner must keep its life.
        if (returnCurse()) {
            return;
        }
        if (hasCategory(*m_owner, kCategoryBoss)) {
            // A boss cannot be sent to its death: it takes a blow instead.
            calculateBlowDamage();
            return;
        }
        m_owner->getActorStatus().setLife(0.0f);
        m_result.hit = true;
        addMessage(format(u"%sを死に誘った。", ownerName()));
        return;
    }
    const float amount = m_param.fixedAmount * m_param.damageRate * softening(*m_owner);
    // A harmful fixedAmount is negative, while a harmful result is positive. With -30, a damage
    // rate of 1 and a level 2 softening sign, the result is 24.
    m_result.amount = -amount;
    m_result.hit = true;
}

void CDamageCalculate::calculateConditionDamage() {
    const std::u16string name = ownerName();
    const int32_t type = m_param.conditionType;
    const int32_t turns = m_param.turnCount;
    // A condition already present is neither renewed nor extended, and the result is left
    // untouched.
    if (m_owner->isCondition(type)) {
        return;
    }
    Actor::Condition::CConditionController& conditions = m_owner->getConditionController();
    if (conditions.isBadCondition(type)) {
        // Precedes the invincibility test, so even an invincible player passes the condition on.
        // The parameters are cleared only afterwards, because returnCurse still copies the
        // condition type from them.
        if (returnCurse()) {
            m_param.conditionType = 0;
            m_param.turnCount = 0;
            return;
        }
        if (m_owner->isCondition(kConditionInvincible)) {
            return;
        }
    }
    m_result.hit = conditions.addCondition(type, turns);
    if (!m_result.hit) {
        return;
    }
    // The condition is added first and then removed again, so the sign acts only when the
    // condition really took hold; one that addCondition refuses costs no life.
    if (const Item::Sign::CSign* sign = itemSign(m_owner->getEquippedShieldItem(), kConditionToDamageSign)) {
        conditions.removeCondition(type);
        m_param.conditionType = 0;
        m_param.turnCount = 0;
        m_result.source.damageType = DamageType_Fixed;
        // At life 48 and sign level 2 the share is 0.4, giving -19.2, which ceil rounds toward
        // zero to -19. calculateFixedDamage then applies the damage rate and the softening to this
        // value.
        m_param.fixedAmount = std::ceil(-(0.6f - 0.1f * static_cast<float>(signLevel(*sign))) *
                                        m_owner->getActorStatus().getLife());
        calculateFixedDamage();
        return;
    }
    if (type == kConditionScapegoat) {
        const IGameData* data = CGameManager::getInstance()->getGameData();
        const std::shared_ptr<Actor::CActor> player = data != nullptr ? data->getPlayer() : nullptr;
        const std::u16string playerName = player != nullptr ? player->getName(false, true) : std::u16string();
        addMessage(format(u"%sは%s%s！", name, playerName, getDamageConditionText(type)));
    } else {
        addMessage(format(u"%sは%s！", name, getDamageConditionText(type)));
    }
    // Written only when the condition stayed on the owner; the paths that return earlier leave
    // these fields alone.
    m_result.parameter.conditionType = type;
    m_result.parameter.turnCount = turns;
}

// Looks for another actor to take the effect, fills in that actor's damage parameters and queues a
// request. True tells the caller to stop, as the effect no longer concerns the owner.
bool CDamageCalculate::returnCurse() {
    const int32_t type = m_result.source.damageType;
    // Only a player can return a curse, so a carrier of another type cannot send it on again and
    // no chain arises.
    if ((type != DamageType_Condition && type != DamageType_Fixed) ||
        m_owner->getActorType() != Actor::CActor::ActorType_Player) {
        return false;
    }
    Dungeon::CDungeon* dungeon = currentDungeon();
    const Dungeon::CTurnController* turns = dungeon != nullptr ? dungeon->getTurnController().get() : nullptr;
    if (turns == nullptr) {
        return false;
    }
    Actor::CActor* carrier = nullptr;
    // The first suitable actor in the turn controller's order is taken; the loop condition ends
    // the search as soon as one is found. The plain pointer outlives the local shared_ptr, so it
    // relies on the actor being kept alive elsewhere.
    for (int32_t index = 0; index < turns->getActorCount() && carrier == nullptr; ++index) {
        const std::shared_ptr<Actor::CActor> actor = turns->getActor(index);
        if (actor != nullptr && actor.get() != m_owner && hasStability(*actor, kReturnCurseStability)) {
            carrier = actor.get();
        }
    }
    if (carrier == nullptr) {
        return false;
    }
    // The carrier's damage is only prepared; its own scripts decide when it happens.
    CDamageParam& other = carrier->getDamageCalculate().getDamageParam();
    // Removes what an earlier calculation left in the carrier's parameters, which would otherwise
    // mix with the returned effect.
    other.clear();
    // Fixed damage always becomes a kill here, since calculateFixedDamage calls this method only
    // for one.
    if (type == DamageType_Fixed) {
        other.kill = true;
        other.source.damageType = DamageType_Fixed;
    } else {
        other.conditionType = m_param.conditionType;
        other.source.damageType = DamageType_Condition;
    }
    // The player becomes the origin of the returned effect, in place of whoever sent it.
    other.source.originActor = m_owner;
    other.source.name = kReturnCurseName;
    CGameManager::getInstance()->getActionRequests().pushDamage(m_owner, m_result);
    return true;
}

} // namespace Fenmoor
