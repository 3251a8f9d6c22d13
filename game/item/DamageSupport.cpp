/*
 * Wraps game services, actor tests and defense arithmetic for the damage kinds. Both draws go
 * through the game manager's shared generator, so each one advances the sequence for whatever
 * draws next.
 */
#include "game/item/DamageSupport.h"

#include "engine/system/Format.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"

#include <cmath>

namespace Fenmoor::DamageSupport {

int32_t drawRange(int32_t min, int32_t max) {
    return CGameManager::getInstance()->drawRange(min, max);
}

float drawReal(float min, float max) {
    return CGameManager::getInstance()->drawRangeReal(min, max);
}

Dungeon::CDungeon* currentDungeon() {
    return CGameManager::getInstance()->getDungeon().get();
}

bool hasCategory(const Actor::CActor& actor, uint32_t category) {
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    return category < 32 && (actor.getActorStatus().getCategory() >> category & 1u) != 0;
}

bool hasStability(const Actor::CActor& actor, uint32_t bit) {
    return bit < 32 && (actor.getActorStatus().getStabilityState() >> bit & 1u) != 0;
}

const Item::Sign::CSign* itemSign(const Item::CItem* item, uint32_t signID) {
    return item != nullptr ? item->getSignBySignID(signID, false) : nullptr;
}

int32_t signLevel(const Item::Sign::CSign& sign) {
    return sign.getStatus().getLevel();
}

bool carriesSign(const Actor::CActor& actor, uint32_t signID) {
    return actor.getSignBySignID(signID, false) != nullptr;
}

bool scriptHasAbility(Actor::CActor& actor, int32_t ability) {
    const std::vector<CScriptValue> results = actor.callMethod(u"checkAbility", {CScriptValue(ability)}, 1);
    return !results.empty() && results[0].getBoolean();
}

float defenseFactor(float defense) {
    // Each point keeps 31/32 of the damage: defense 10 gives about 0.73. A negative defense gives
    // a factor above 1.
    return std::pow(0.96875f, defense);
}

float drawDefenderDefense(const Actor::CActor& defender, float defense, float penetrationRate) {
    // Drawn before any equipment is looked at, so one roll is used whatever the actor wears. A
    // rate of 100 always penetrates.
    if (drawReal(0.0f, 100.0f) <= penetrationRate) {
        return 1.0f;
    }
    float factor = defenseFactor(defense);
    if (!defender.isCondition(kConditionLollop)) {
        if (const Item::CItem* shield = defender.getEquippedShieldItem()) {
            const Item::CItemStatus& status = shield->getItemStatus();
            // Multiplying factors equals adding defenses: 10 of its own, 5 + 3 on the shield and 2
            // on the weapon make 20 points, about 0.53.
            factor *=
                defenseFactor(static_cast<float>(status.getBaseDefense() + status.getDefenseReinforced()));
        }
        if (const Item::CItem* weapon = defender.getEquippedWeaponItem()) {
            factor *= defenseFactor(static_cast<float>(weapon->getItemStatus().getDefense()));
        }
    }
    return factor;
}

std::u16string decimalText(int32_t value) {
    return Tavrin::Utility::format(u"%d", value);
}

} // namespace Fenmoor::DamageSupport
