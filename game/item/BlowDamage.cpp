// Blow damage: the hit roll, the base damage of the attacker against the target's defense, and
// the six situational rates of the player's own blows.
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapCell.h"
#include "game/item/DamageCalculate.h"
#include "game/item/DamageSupport.h"
#include "game/item/DamageTexts.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"

#include <algorithm>
#include <cmath>

namespace Fenmoor {

using namespace DamageSupport;

namespace {

// Each ability is paired with a sign numbered 100 higher, and either one is enough for the effect.
constexpr uint32_t kSureHitAbility = 33;
constexpr uint32_t kSureHitSign = 133;
constexpr uint32_t kAimAbility = 53;
constexpr uint32_t kAimSign = 153;
constexpr uint32_t kEvasionAbility = 27;
constexpr uint32_t kEvasionSign = 127;
// Asked of the target's script: it dodges a little.
constexpr int32_t kDodgeScriptAbility = 26;

// Hit chances are percentages, compared with a draw from 0 to 100.
constexpr float kDefaultHitChance = 95.0f;
constexpr float kDrunkHitChance = 20.0f;
constexpr float kAimHitChance = 75.0f;
// An item lying on the attacker's cell with this option weakens the player's blow.
constexpr int32_t kWeakeningFloorOption = 2;

// The spread of a blow or a bullet: 106/128 to 150/128.
float drawSpread() {
    // The range is centred on 1.0, since 128 lies midway between 106 and 150.
    return drawReal(106.0f, 150.0f) / 128.0f;
}

} // namespace

// calculateAttack has already stored the hit, a possible critical and a raw amount in m_result;
// this method settles the final amount. The fraction is dropped before a critical doubles it, so
// 12.7 becomes 12 and then 24, not 25.
void CDamageCalculate::calculateBlowDamage() {
    float amount = std::floor(calculateAttack());
    if (m_owner->isCondition(kConditionInvincible)) {
        amount = 0.0f;
    }
    // Unlike invincibility, which keeps the hit and only zeroes the amount, this turns the blow
    // into a miss, so applyResult pushes no damage action for it.
    if (hasCategory(*m_owner, kCategoryBlowImmune)) {
        m_result.hit = false;
        m_result.amount = 0.0f;
        return;
    }
    if (m_result.hit) {
        // A thrown item's blow is critical only through the thrower's drink.
        if (m_result.source.originItem == nullptr && drawReal(0.0f, 100.0f) <= m_param.criticalRate) {
            m_result.critical = true;
        }
        if (m_result.critical) {
            amount = 2.0f * amount;
        }
    }
    m_result.amount = amount;
}

// Rolls the hit first and works out damage only when it lands. The result is stored in
// m_result.amount as well as returned, and m_result.hit must be read to tell a miss, because the
// returned value is at least 1 even then.
float CDamageCalculate::calculateAttack() {
    Actor::CActor* attacker = m_param.source.originActor;
    const Item::CItem* item = m_param.source.originItem;

    bool sureHit = false;
    // For a thrown item only its own ability or sign counts; what the attacker wears is not asked.
    if (item != nullptr) {
        sureHit =
            item->getItemStatus().checkAbility(kSureHitAbility) || itemSign(item, kSureHitSign) != nullptr;
    } else if (attacker != nullptr) {
        sureHit = checkItemAbility(attacker, kSureHitAbility) || carriesSign(*attacker, kSureHitSign);
    }
    bool drunk = false;
    bool heavyDrinker = false;
    bool aim = false;
    if (attacker != nullptr) {
        const bool blow = m_param.source.damageType == DamageType_Blow;
        drunk = blow && attacker->isCondition(kConditionDrunken);
        heavyDrinker = blow && attacker->isCondition(kConditionHeavyDrinker);
        aim = checkItemAbility(attacker, kAimAbility) || carriesSign(*attacker, kAimSign);
    }
    int32_t evasion = 0;
    // The ability counts as evasion level 1 and hides the sign, even one of a higher level.
    if (checkItemAbility(m_owner, kEvasionAbility)) {
        evasion = 1;
    } else if (const Item::Sign::CSign* sign = m_owner->getSignBySignID(kEvasionSign, false)) {
        evasion = signLevel(*sign);
    }

    float chance = kDefaultHitChance;
    // A hit rate over 100 does not mean a certain hit: it selects the default of 95.
    if (m_param.hitRate <= 100.0f) {
        chance = m_param.hitRate;
    }
    if (scriptHasAbility(*m_owner, kDodgeScriptAbility)) {
        chance = chance * 0.95f;
    }
    // Order matters from here. Drunkenness and aim replace the chance, discarding the script's
    // dodge, and aim comes last, so a drunk attacker with aim has 75 and not 20. Evasion
    // multiplies whatever is left: 75 at evasion level 2 becomes 75 * 0.8 = 60.
    if (drunk) {
        chance = kDrunkHitChance;
    }
    if (aim) {
        chance = kAimHitChance;
    }
    if (evasion != 0) {
        chance = chance * (0.9f - 0.05f * static_cast<float>(evasion));
    }
    // The draw stands first so that a random number is used up even for a sure hit.
    m_result.hit = drawReal(0.0f, 100.0f) <= chance || sureHit;

    float base = 0.0f;
    float rate = 1.0f;
    if (m_result.hit) {
        // Has to run before the product below, since it may lower m_param.damageRate for a
        // stronger enemy.
        base = getBaseAttackDamage();
        // Only a player striking as an actor gets the situational rates. getOriginRate deals with
        // super-hard targets itself; for other sources the branch below sets the rate to 0.
        if (attacker != nullptr && attacker->getActorType() == Actor::CActor::ActorType_Player &&
            m_param.source.sourceType == DamageSource_Actor) {
            rate = getPositionRate();
            rate *= getSurroundRate();
            rate *= getPinchRate();
            rate *= getHungerRate();
            rate *= getMoneyRate();
            rate *= getOriginRate(attacker);
        } else if (m_owner->getOriginParam().getWeight(kCategorySuperHard) > 0.0f) {
            rate = 0.0f;
        }
        if (m_param.source.damageType == DamageType_Blow) {
            if (drunk) {
                m_result.critical = true;
            } else if (heavyDrinker) {
                // This is an assignment, so a heavy drinker gets an even chance here, and
                // calculateBlowDamage may still add a critical by its own draw.
                m_result.critical = drawReal(0.0f, 100.0f) < 50.0f;
            }
        }
    }
    // The floor of 1 also applies when the rate is 0, so a landed blow on a super-hard target
    // still carries 1 point.
    const float damage = std::max(base * m_param.damageRate * rate, 1.0f);
    m_result.amount = damage;
    return damage;
}

// A player's blow is built from force and equipment, another actor's from its total attack alone.
// The spread is drawn before the two paths part, so both use it.
float CDamageCalculate::getBaseAttackDamage() {
    const Actor::CActor* attacker = m_param.source.originActor;
    if (attacker == nullptr) {
        // Nobody struck: no strength behind the blow and nothing drawn for it.
        return 0.0f;
    }
    const float spread = drawSpread();
    const Actor::CActorStatus& target = m_owner->getActorStatus();
    if (attacker->getActorType() == Actor::CActor::ActorType_Player) {
        if (m_owner->getActorType() == Actor::CActor::ActorType_Enemy) {
            // Stronger enemies take less of the player's blows; calculate restores the rate.
            const int32_t grade = std::clamp(target.getLevel() - 2, 0, 2);
            // Up to level 2 nothing changes, level 3 gives 0.9, and level 4 or higher gives 0.8.
            m_param.damageRate = m_param.damageRate * (1.0f - 0.1f * static_cast<float>(grade));
        }
        // Force counts an eighth and equipment a sixteenth. Force 8 with a weapon of base attack
        // 10 reinforced by 6 gives 1 + 1 = 2, and a total attack of 20 then makes 20 * 0.5 * 2 =
        // 20 before spread and defense.
        float power = static_cast<float>(attacker->getActorStatus().getTotalForce()) * 0.125f;
        if (!attacker->isCondition(kConditionLollop)) {
            if (const Item::CItem* weapon = attacker->getEquippedWeaponItem()) {
                const Item::CItemStatus& status = weapon->getItemStatus();
                power += static_cast<float>(status.getBaseAttack() + status.getAttackReinforced()) * 0.0625f;
            }
            if (const Item::CItem* shield = attacker->getEquippedShieldItem()) {
                power += static_cast<float>(shield->getItemStatus().getBaseAttack()) * 0.0625f;
            }
        }
        // A successful penetration draw ignores the defense altogether by using a factor of 1.
        const float defense =
            drawReal(0.0f, 100.0f) <= m_param.penetrationRate ? 1.0f : defenseFactor(target.getDefense());
        return attacker->getActorStatus().getTotalAttack() * 0.5f * power * spread * defense;
    }
    const float attack = attacker->getActorStatus().getTotalAttack();
    const float defense = drawDefenderDefense(*m_owner, target.getTotalDefense(), m_param.penetrationRate);
    return defense * attack * spread;
}

float CDamageCalculate::getPositionRate() {
    const Actor::CActor* attacker = m_param.source.originActor;
    const Dungeon::CMapCell* cell = attacker != nullptr ? attacker->getCell() : nullptr;
    if (cell == nullptr) {
        return 1.0f;
    }
    // The first item found in the slots decides; the search ends there whether or not it weakens
    // the blow.
    for (uint32_t slot = 0; slot < Dungeon::CMapCell::kMaxObjects; ++slot) {
        const Dungeon::CCellObject* object = cell->getObject(slot);
        if (object != nullptr && object->getCellObjectType() == Dungeon::CellObjectType_Item) {
            if (static_cast<const Item::CItem*>(object)->getItemStatus().getAnotherOption() ==
                kWeakeningFloorOption) {
                return 0.5f;
            }
            break;
        }
    }
    // A cell that belongs to no room costs a tenth of the damage.
    return cell->getRoom() != nullptr ? 1.0f : 0.9f;
}

float CDamageCalculate::getSurroundRate() {
    // Indexed by the number of actors around the attacker: none or one changes nothing, three give
    // 1.25 and eight give 3.
    static constexpr float kRates[] = {1.0f, 1.0f, 1.125f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f};
    const Actor::CActor* attacker = m_param.source.originActor;
    Dungeon::CDungeon* dungeon = currentDungeon();
    const Dungeon::CMapCell* cell = attacker != nullptr ? attacker->getCell() : nullptr;
    if (dungeon == nullptr || cell == nullptr) {
        return 1.0f;
    }
    const Dungeon::CPoint at = cell->getPoint();
    // The list has one entry per neighbouring cell, empty where no actor stands.
    const std::vector<Actor::CActor*> neighbours = dungeon->getAroundActorList(at.x, at.y);
    // Every neighbouring actor counts, whatever its type, the target included when it stands next
    // to the attacker.
    const auto around = std::count_if(neighbours.begin(), neighbours.end(),
                                      [](const Actor::CActor* actor) { return actor != nullptr; });
    // The cap keeps the index inside the nine entries should the list ever be longer.
    return kRates[std::min<size_t>(static_cast<size_t>(around), 8)];
}

// Needs an attacker in the source, as does getHungerRate; calculateAttack checks for one before
// calling them. The limit is strict: 29 of 100 life gives 1.25, 30 gives 1.
float CDamageCalculate::getPinchRate() {
    const Actor::CActorStatus& status = m_param.source.originActor->getActorStatus();
    return status.getLife() / status.getTotalMaxLife() < 0.3f ? 1.25f : 1.0f;
}

float CDamageCalculate::getHungerRate() {
    const float hunger = m_param.source.originActor->getActorStatus().getHungerPoint();
    // The steps are tested from the top down, so each needs only its lower bound. Values between
    // whole numbers fall to the step below: 150.5 gives 1.125. Under 1 the rate rises again, to
    // 1.25.
    if (hunger == 200.0f) {
        return 2.0f;
    }
    if (hunger >= 151.0f) {
        return 1.25f;
    }
    if (hunger >= 101.0f) {
        return 1.125f;
    }
    if (hunger >= 51.0f) {
        return 1.0f;
    }
    if (hunger >= 26.0f) {
        return 0.9f;
    }
    if (hunger >= 1.0f) {
        return 0.75f;
    }
    return 1.25f;
}

float CDamageCalculate::getMoneyRate() {
    const IGameData* data = CGameManager::getInstance()->getGameData();
    // Without game data the player counts as having no money, which leaves the rate at 1.
    const uint32_t money = data != nullptr ? data->getPlayerMoney() : 0;
    if (money >= 100000) {
        return 1.25f;
    }
    if (money >= 10000) {
        return 1.125f;
    }
    return 1.0f;
}

float CDamageCalculate::getOriginRate(Actor::CActor* attacker) {
    const COriginParam& target = m_owner->getOriginParam();
    const bool superHard = target.getWeight(kCategorySuperHard) > 0.0f;
    const Item::CItem* weapon = attacker->getEquippedWeaponItem();
    // Without a usable weapon nothing can match the target's categories, so a super-hard target
    // gets rate 0 and the others stay at 1.
    if (weapon == nullptr || attacker->isCondition(kConditionLollop)) {
        return superHard ? 0.0f : 1.0f;
    }
    // Bosses and half bosses leave before any matching, so neither weapon weights nor the
    // super-hard rule apply to them.
    if (hasCategory(*m_owner, kCategoryBoss) || hasCategory(*m_owner, kCategoryHalfBoss)) {
        return 1.0f;
    }
    const COriginParam& effect = weapon->getOriginParam();
    float sum = 0.0f;
    bool found = false;
    for (uint32_t category = 0; category < kActorCategoryCount; ++category) {
        if (!target.hasWeight(category)) {
            continue;
        }
        if (effect.hasWeight(category)) {
            if (category == 0) {
                // Category 0 is visited first and counts at its plain weight, without the 1.5; a
                // later match overwrites it.
                sum += effect.getWeight(0);
            } else {
                // Balance decision: matches do not add up; each later (higher) category
                // replaces what came before, so the highest matching category decides.
                found = true;
                // If categories 2 and 5 both match with weapon weights 1.0 and 1.2, the sum ends
                // as 1.5 * 1.2 = 1.8.
                sum = 1.5f * effect.getWeight(category);
            }
        } else if (carriesSign(*attacker, category)) {
            found = true;
        }
    }
    // A sum still at 0 means that no weight applied, so the rate becomes neutral instead of wiping
    // out the damage.
    if (sum == 0.0f) {
        sum = 1.0f;
    }
    if (superHard) {
        // For a super-hard target a match only lifts the block: the rate is 1 even where the sum
        // is 1.8.
        return found || sum > 1.0f ? 1.0f : 0.0f;
    }
    return sum;
}

} // namespace Fenmoor
