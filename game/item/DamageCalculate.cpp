#include "game/item/DamageCalculate.h"

#include "engine/system/Format.h"
#include "game/actor/Actor.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSeam.h"
#include "game/dungeon/MessageManager.h"
#include "game/item/DamageSupport.h"
#include "game/item/DamageTexts.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Fenmoor {

using namespace DamageSupport;
using Tavrin::Utility::format;

namespace {

// The guard signs against category c have the ID c + 50; sign 174 on a cursed shield guards
// too, more when the target's script has ability 44.
constexpr uint32_t kGuardSignBase = 50;
constexpr uint32_t kCursedGuardSign = 174;
constexpr int32_t kCursedGuardAbility = 44;

// The truncated amount of a result, as lines and popups show it.
// The attacker of a source while it still exists: a kept result or parameter may outlive the
// actor that struck (it left the floor and was freed), and a freed one counts as nobody.
Actor::CActor* liveAttacker(const CDamageSource& source) {
    return Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(source.originActor) ? source.originActor
                                                                                    : nullptr;
}

int32_t wholeAmount(float amount) {
    return wholeDamagePoints(amount);
}

} // namespace

CDamageCalculate::CDamageCalculate(Actor::CActor* owner) : m_owner(owner) {
    m_param.clear();
    m_result.reset();
}

void CDamageCalculate::calculate() {
    // Every step below reads the attacker through the parameter.
    m_param.source.originActor = liveAttacker(m_param.source);
    m_result.reset();
    m_result.source = m_param.source;
    const float damageRate = m_param.damageRate;
    m_param.damageRate = damageRate * getGuardRate(m_param.source.originActor, m_owner);
    switch (m_param.source.damageType) {
    case DamageType_Blow:
        calculateBlowDamage();
        break;
    case DamageType_Explosion:
        calculateExplosionDamage();
        break;
    case DamageType_ActorStatus:
        calculateActorStatusDamage();
        break;
    case DamageType_Fixed:
        calculateFixedDamage();
        break;
    case DamageType_Condition:
        calculateConditionDamage();
        break;
    case DamageType_Danmaku:
        calculateDanmakuDamage();
        break;
    case DamageType_ItemStatus:
        calculateItemStatusDamage();
        break;
    case DamageType_SignStatus:
        calculateSignStatusDamage();
        break;
    default:
        break;
    }
    m_param.damageRate = damageRate;
}

void CDamageCalculate::execute() {
    calculate();
    applyResult(m_result);
}

void CDamageCalculate::applyResult(const CDamageResult& result) {
    // The result may be the own one, which a later calculation would overwrite: the damage
    // action gets its own copy.
    const CDamageResult applied = result;
    showResult(applied);
    if (applied.hit && m_param.callEvent) {
        CGameManager::getInstance()->getActionRequests().pushDamage(m_owner, applied);
    }
    m_param.callEvent = true;
}

void CDamageCalculate::showResult(const CDamageResult& result) {
    Actor::CActor* attacker = liveAttacker(result.source);
    switch (result.source.damageType) {
    case DamageType_Blow:
        if (hasCategory(*m_owner, kCategoryBlowImmune)) {
            // Without an attacker there is nobody whose attack was parried.
            if (attacker != nullptr) {
                addMessage(format(u"%sの攻撃は受け流された。", attacker->getName(false, true)));
            }
        } else {
            if (result.critical) {
                addMessage(u"会心の一撃！");
            }
            addDamageMessage(result);
        }
        break;
    case DamageType_Explosion:
        break;
    case DamageType_Fixed:
        if (result.amount > 0.0f) {
            addDamageMessage(result);
        }
        break;
    case DamageType_Danmaku:
        addDamageMessage(result);
        break;
    default:
        // The other kinds logged and changed what they do while they were calculated.
        return;
    }

    const Dungeon::CDungeon* dungeon = currentDungeon();
    if (result.hit && result.amount > 0.0f) {
        if (!m_owner->isCondition(kConditionArmor)) {
            Actor::CActorStatus& status = m_owner->getActorStatus();
            status.setLife(status.getLife() - result.amount);
        }
        if (result.source.damageType != DamageType_Explosion) {
            Dungeon::addFloorPopupText(dungeon, m_owner->getUniqueID(),
                                       decimalText(wholeAmount(result.amount)));
        }
    } else if (!result.hit) {
        Dungeon::addFloorPopupText(dungeon, m_owner->getUniqueID(), u"miss");
    }
}

void CDamageCalculate::addDamageMessage(const CDamageResult& result) {
    Actor::CActor* attacker = liveAttacker(result.source);
    const int32_t amount = wholeAmount(result.amount);
    if (!result.hit) {
        // A miss of nobody in particular is not worth a line; the popup says it.
        if (attacker != nullptr) {
            addMessage(format(u"%sの攻撃はあたらなかった。", attacker->getName(false, true)));
        }
        return;
    }
    if (attacker != nullptr && attacker != m_owner && result.source.originLandform == nullptr &&
        result.source.originItem == nullptr) {
        if (!result.source.name.empty()) {
            addMessage(format(u"%sは%sで", attacker->getName(false, true), result.source.name));
            addMessage(format(u"%sに", ownerName()));
        } else {
            addMessage(format(u"%sは%sに", attacker->getName(false, true), ownerName()));
        }
        addMessage(format(u"<%d:COLOR>%d</COLOR>のダメージを与えた！", attacker->getActorType(), amount));
        return;
    }
    const int32_t color = m_owner->getActorType() == Actor::CActor::ActorType_Player ? 3 : 6;
    addMessage(format(u"%sは<%d:COLOR>%d</COLOR>のダメージを受けた！", ownerName(), color, std::abs(amount)));
}

void CDamageCalculate::addMessage(const std::u16string& text) {
    Dungeon::CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr && dungeon->getMessageManager() != nullptr) {
        dungeon->getMessageManager()->addMessage(static_cast<uint32_t>(m_param.messageMode), text);
    }
}

std::u16string CDamageCalculate::ownerName() const {
    return m_owner->getName(false, true);
}

float getGuardRate(const Actor::CActor* attacker, Actor::CActor* target) {
    float rate = 1.0f;
    const Item::CItem* shield = target != nullptr ? target->getEquippedShieldItem() : nullptr;
    if (attacker == nullptr || shield == nullptr) {
        return rate;
    }
    const int32_t n = std::min(attacker->getActorStatus().getLevel() - 1, 3);
    const float step = n <= 1 ? 0.04f : 0.04f * (1.0f - 0.1f * static_cast<float>(n - 1));
    // A boss attacker is met only by the guard signs against bosses, a half boss only by
    // those against half bosses.
    const bool boss = hasCategory(*attacker, kCategoryBoss);
    const bool halfBoss = hasCategory(*attacker, kCategoryHalfBoss);
    for (uint32_t category = 1; category < kActorCategoryCount; ++category) {
        if (!hasCategory(*attacker, category) || (boss && category != kCategoryBoss) ||
            (!boss && halfBoss && category != kCategoryHalfBoss)) {
            continue;
        }
        for (const Item::Sign::CSign* sign : shield->getSignsBySignID(category + kGuardSignBase, false)) {
            rate *= 1.0f - static_cast<float>(signLevel(*sign)) * step;
        }
    }
    if (shield->getItemStatus().getCurse()) {
        // The script is asked whether or not the shield carries the sign.
        const float cursedStep = scriptHasAbility(*target, kCursedGuardAbility) ? 0.3f : 0.15f;
        if (itemSign(shield, kCursedGuardSign) != nullptr) {
            rate *= 1.0f - cursedStep;
        }
    }
    return rate;
}

} // namespace Fenmoor
