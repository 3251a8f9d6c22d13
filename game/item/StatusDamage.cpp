// Changes of an actor's status values, of an item and of a sign, with the protection of the
// target's equipment and the amulet it may cost.
#include "engine/system/DebugOutput.h"
#include "engine/system/Format.h"
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/item/DamageCalculate.h"
#include "game/item/DamageSupport.h"
#include "game/item/DamageTexts.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace Fenmoor {

using namespace DamageSupport;
using Tavrin::Utility::format;

namespace {

constexpr uint32_t kProtectionAbility = 36;
constexpr uint32_t kProtectionSign = 136;
constexpr uint32_t kFeedingAbility = 17;
constexpr uint32_t kFeedingSign = 117;
constexpr float kFeedingBonus = 10.0f;
constexpr uint32_t kForceGuardAbility = 2;
constexpr uint32_t kForceGuardSign = 102;
constexpr uint32_t kMaxForceGuardAbility = 42;
constexpr uint32_t kMaxForceGuardSign = 142;
constexpr uint32_t kItemGuardAbility = 23;
constexpr uint32_t kItemGuardSign = 123;
// Stability bit of an actor whose hunger others cannot lower.
constexpr uint32_t kHungerStability = 2;
constexpr int32_t kMaxGrade = 99;
constexpr uint32_t kBrokenAmuletItemID = 100211;
// Out of 100 draws, how many break the amulet.
constexpr int32_t kAmuletBreakChance = 20;

const char16_t* changeWord(float delta, const char16_t* up = kDamageChangeUp) {
    return delta > 0.0f ? up : kDamageChangeDown;
}

// |d| truncated toward zero, as the lines show it.
int32_t shownDelta(float delta) {
    return std::abs(static_cast<int32_t>(delta));
}

// One status value: how it is read and set and what the line says.
struct CStatusField {
    float delta;
    std::function<float()> get;
    std::function<void(float)> set;
    const char16_t* line;
    const char16_t* upWord = kDamageChangeUp;
};

} // namespace

void CDamageCalculate::calculateActorStatusDamage() {
    Actor::CActorStatus& status = m_owner->getActorStatus();
    const bool invincible = m_owner->isCondition(kConditionInvincible);
    const bool player = m_owner->getActorType() == Actor::CActor::ActorType_Player;

    // Only the first field with a change counts; a refused change ends it all the same. An
    // invincible target refuses every lowering (hunger has its own rule).
    CStatusField field{};
    bool refused = false;
    if (m_param.level != 0) {
        const float d = static_cast<float>(m_param.level);
        refused = invincible && d <= 0.0f;
        if (!refused && d <= 0.0f && isProtected()) {
            breakAmulet(m_owner->getEquippedAmuletItem());
            return;
        }
        // A player who has no level yet gains none.
        refused = refused || (player && status.getLevel() < 1);
        field = {d, [&] { return static_cast<float>(status.getLevel()); },
                 [&](float v) { status.setLevel(static_cast<int32_t>(v)); },
                 u"レベルが<1:COLOR>%d</COLOR>%s！"};
    } else if (m_param.maxLife != 0.0f) {
        field = {m_param.maxLife, [&] { return status.getMaxLife(); }, [&](float v) { status.setMaxLife(v); },
                 u"HPの最大値が<1:COLOR>%d</COLOR>%s！"};
        refused = invincible && field.delta <= 0.0f;
    } else if (m_param.life != 0.0f) {
        field = {m_param.life, [&] { return status.getLife(); }, [&](float v) { status.setLife(v); },
                 u"HPが<1:COLOR>%d</COLOR>%s！", u"回復した"};
        refused = invincible && field.delta <= 0.0f;
    } else if (m_param.maxHungerPoint != 0.0f) {
        field = {m_param.maxHungerPoint, [&] { return status.getMaxHungerPoint(); },
                 [&](float v) { status.setMaxHungerPoint(v); }, u"最大満腹度が<1:COLOR>%d</COLOR>%s！"};
        refused = invincible && field.delta <= 0.0f;
    } else if (m_param.hungerPoint != 0.0f) {
        if (m_param.hungerPoint <= 0.0f) {
            // An invincible actor only goes hungry by its own doing (not through an item),
            // and then whatever its stability says.
            const bool selfCaused =
                m_result.source.originActor == m_owner && m_result.source.originItem == nullptr;
            refused = invincible ? !selfCaused : hasStability(*m_owner, kHungerStability);
        } else if (checkItemAbility(m_owner, kFeedingAbility) || carriesSign(*m_owner, kFeedingSign)) {
            m_param.hungerPoint += kFeedingBonus;
        }
        field = {m_param.hungerPoint, [&] { return status.getHungerPoint(); },
                 [&](float v) { status.setHungerPoint(v); }, u"満腹度が<1:COLOR>%d</COLOR>%s！"};
    } else if (m_param.force != 0) {
        field = {static_cast<float>(m_param.force), [&] { return static_cast<float>(status.getForce()); },
                 [&](float v) { status.setForce(static_cast<int32_t>(v)); }, u"力が<1:COLOR>%d</COLOR>%s！"};
        refused = field.delta <= 0.0f && (invincible || checkItemAbility(m_owner, kForceGuardAbility) ||
                                          carriesSign(*m_owner, kForceGuardSign));
    } else if (m_param.maxForce != 0) {
        field = {static_cast<float>(m_param.maxForce),
                 [&] { return static_cast<float>(status.getMaxForce()); },
                 [&](float v) { status.setMaxForce(static_cast<int32_t>(v)); },
                 u"力の最大値が<1:COLOR>%d</COLOR>%s！"};
        refused = field.delta <= 0.0f && (invincible || checkItemAbility(m_owner, kMaxForceGuardAbility) ||
                                          carriesSign(*m_owner, kMaxForceGuardSign));
    } else if (m_param.power != 0) {
        field = {static_cast<float>(m_param.power), [&] { return status.getPower(); },
                 [&](float v) { status.setPower(v); }, u"弾幕パワーが<1:COLOR>%d</COLOR>%s！"};
        refused = invincible && field.delta <= 0.0f;
    } else if (m_param.grade != 0) {
        const int32_t d = m_param.grade;
        if (invincible && d <= 0) {
            return;
        }
        // The level-change action changes the grade and writes its own lines.
        const int32_t old = status.getGrade();
        const int32_t grade = std::min(old + d, kMaxGrade);
        CGameManager::getInstance()->getActionRequests().pushEnemyLevelUp(m_owner, grade, false);
        m_result.hit = grade != old;
        m_result.amount = static_cast<float>(d);
        return;
    } else if (m_param.attack != 0) {
        field = {static_cast<float>(m_param.attack), [&] { return status.getAttack(); },
                 [&](float v) { status.setAttack(v); }, u"攻撃力が<1:COLOR>%d</COLOR>%s！"};
        refused = invincible && field.delta <= 0.0f;
    } else if (m_param.defense != 0) {
        field = {static_cast<float>(m_param.defense), [&] { return status.getDefense(); },
                 [&](float v) { status.setDefense(v); }, u"防御力が<1:COLOR>%d</COLOR>%s！"};
        refused = invincible && field.delta <= 0.0f;
    } else {
        return;
    }
    if (refused) {
        return;
    }
    const float old = field.get();
    field.set(old + field.delta);
    m_result.hit = field.get() != old;
    m_result.amount = field.delta;
    // A change the setter clamps away says nothing.
    if (m_result.hit) {
        addMessage(format(u"%sは", ownerName()));
        addMessage(format(field.line, shownDelta(field.delta), changeWord(field.delta, field.upWord)));
    }
}

bool CDamageCalculate::isProtected() const {
    return checkItemAbility(m_owner, kProtectionAbility) || carriesSign(*m_owner, kProtectionSign);
}

void CDamageCalculate::calculateItemStatusDamage() {
    Item::CItem* item = m_param.item;
    // Guard and blessing belong to the named item; an item taken from the equipment below has
    // neither.
    const bool guarded = item != nullptr && (item->getItemStatus().checkAbility(kItemGuardAbility) ||
                                             itemSign(item, kItemGuardSign));
    const bool blessed = item != nullptr && item->getItemStatus().getBlessed();
    const std::u16string name = item != nullptr ? item->getDisplayName(true) : std::u16string();

    // A lowering the item or the target refuses; a protected target may lose its amulet.
    auto refuses = [&](bool useGuard, bool useBlessing) {
        if ((useGuard && guarded) || (useBlessing && blessed)) {
            return true;
        }
        if (isProtected()) {
            breakAmulet(m_owner->getEquippedAmuletItem());
            return true;
        }
        return false;
    };
    auto applied = [&](float amount, const std::u16string& line) {
        m_result.hit = true;
        m_result.amount = amount;
        addMessage(line);
    };

    // Attack and defense changes fall back to the equipped weapon or shield.
    struct CReinforcement {
        int32_t delta;
        int32_t itemType;
        Item::CItem* equipped;
        const char16_t* line;
        bool attack;
    };
    const CReinforcement reinforcements[] = {
        {m_param.itemAttack, Item::CItem::ItemType_Weapon, m_owner->getEquippedWeaponItem(),
         u"<0:COLOR>%s</COLOR>は攻撃力が<1:COLOR>%d</COLOR>%s！", true},
        {m_param.itemDefense, Item::CItem::ItemType_Shield, m_owner->getEquippedShieldItem(),
         u"<0:COLOR>%s</COLOR>は防御力が<1:COLOR>%d</COLOR>%s！", false},
    };
    for (const CReinforcement& change : reinforcements) {
        if (change.delta == 0) {
            continue;
        }
        Item::CItem* target = nullptr;
        std::u16string targetName = name;
        if (item == nullptr) {
            target = change.equipped;
            if (target != nullptr) {
                m_param.item = target;
                targetName = target->getDisplayName(true);
            }
        } else if (item->getItemType() == change.itemType) {
            target = item;
        }
        if (target == nullptr) {
            continue;
        }
        if (change.delta <= 0 && refuses(true, true)) {
            return;
        }
        Item::CItemStatus& status = target->getItemStatus();
        if (change.attack) {
            status.setAttack(status.getAttack() + change.delta);
        } else {
            status.setDefense(status.getDefense() + change.delta);
        }
        const float d = static_cast<float>(change.delta);
        applied(d, format(change.line, targetName, shownDelta(d), changeWord(d)));
        return;
    }

    // The other fields need a named item.
    if (item == nullptr) {
        return;
    }
    Item::CItemStatus& status = item->getItemStatus();
    if (m_param.slotCount != 0) {
        const int32_t d = m_param.slotCount;
        if (d <= 0 && refuses(true, false)) {
            return;
        }
        // A count lowered below 0 stays 0: passed on as an unsigned number, it would wrap round
        // and be capped at the most slots, so losing slots would give an item all 64.
        status.setSlotCount(static_cast<uint32_t>(std::max<int64_t>(0, int64_t{status.getSlotCount()} + d)));
        const float delta = static_cast<float>(d);
        applied(delta, format(u"<0:COLOR>%s</COLOR>はスロット数が<1:COLOR>%d</COLOR>%s！", name,
                              shownDelta(delta), changeWord(delta)));
    } else if (m_param.curse != 0) {
        const int32_t v = m_param.curse;
        if (v > 0 && refuses(false, false)) {
            return;
        }
        status.setCurse(v == 1);
        applied(static_cast<float>(v),
                format(v > 0 ? u"<0:COLOR>%s</COLOR>は呪われた！" : u"<0:COLOR>%s</COLOR>の呪いが解かれた！",
                       name));
    } else if (m_param.blessed != 0) {
        const int32_t v = m_param.blessed;
        status.setBlessed(v == 1);
        if (v == 1) {
            status.setCurse(false);
        }
        applied(static_cast<float>(v), format(v > 0 ? u"<0:COLOR>%s</COLOR>は加護を与えられた！"
                                                    : u"<0:COLOR>%s</COLOR>は神に見放された！",
                                              name));
    } else if (m_param.frozen != 0) {
        const int32_t v = m_param.frozen;
        status.setFrozen(v == 1);
        applied(static_cast<float>(v), format(v > 0 ? u"<0:COLOR>%s</COLOR>は氷漬けにされた！"
                                                    : u"<0:COLOR>%s</COLOR>の氷が解けた！",
                                              name));
    } else if (m_param.unidentified != 0) {
        const int32_t v = m_param.unidentified;
        item->setUnidentified(v == 1);
        applied(static_cast<float>(v),
                v > 0 ? std::u16string(u"一部のアイテムがなんだかわからなくなってしまった。")
                      : format(u"<0:COLOR>%s</COLOR>は\n%sだったようだ！", name, item->getDisplayName(true)));
    }
}

void CDamageCalculate::calculateSignStatusDamage() {
    Item::Sign::CSign* sign = m_param.sign;
    const int32_t v = m_param.signCurse;
    if (sign == nullptr || v == 0) {
        return;
    }
    if (v > 0 && isProtected()) {
        breakAmulet(m_owner->getEquippedAmuletItem());
        return;
    }
    sign->getStatus().setCursed(v == 1);
    m_result.hit = true;
    m_result.amount = static_cast<float>(v);
    addMessage(format(v > 0 ? u"<#Sign:ICON><0:COLOR>%s</COLOR>は呪われた！"
                            : u"<#Sign:ICON><0:COLOR>%s</COLOR>の呪いが解かれた！",
                      sign->getName()));
}

void CDamageCalculate::breakAmulet(Item::CItem* amulet) {
    // A protection from the weapon or shield with no amulet worn costs nothing.
    if (amulet == nullptr) {
        return;
    }
    if (drawRange(1, 100) > kAmuletBreakChance) {
        return;
    }
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    std::shared_ptr<Item::CItem> broken =
        factory != nullptr ? factory->createItem(kBrokenAmuletItemID) : nullptr;
    if (broken == nullptr) {
        // Without a broken amulet to put in its place the old one stays, rather than leaving
        // the amulet slot on whatever item follows it.
        Tavrin::Utility::debugPrint(u"breakAmulet: no item %d to replace the amulet\n",
                                    static_cast<int32_t>(kBrokenAmuletItemID));
        return;
    }
    const int32_t weapon = m_owner->getEquippedWeaponIndex();
    const int32_t shield = m_owner->getEquippedShieldIndex();
    const int32_t amuletIndex = m_owner->getEquippedAmuletIndex();
    m_owner->setEquippedWeaponIndex(-1);
    m_owner->setEquippedShieldIndex(-1);
    m_owner->detachEquippedItem(amulet, false);
    m_owner->removeItem(amulet);
    m_owner->insertItem(std::move(broken), amuletIndex);
    m_owner->setEquippedIndices(weapon, shield, amuletIndex);
}

} // namespace Fenmoor
