/*
 * Resets damage parameters and results to their starting values; the two ways of resetting a
 * parameter differ in whether its four rates survive.
 */
#include "game/item/DamageRecords.h"

namespace Fenmoor {

void CDamageParam::clear() {
    // Saved first, since the assignment below overwrites the rates too.
    const CDamageParam kept = *this;
    *this = CDamageParam();
    damageRate = kept.damageRate;
    penetrationRate = kept.penetrationRate;
    criticalRate = kept.criticalRate;
    hitRate = kept.hitRate;
}

void CDamageParam::resetRates() {
    damageRate = kDefaultDamageRate;
    penetrationRate = kDefaultPenetrationRate;
    criticalRate = kDefaultCriticalRate;
    hitRate = kDefaultHitRate;
}

void CDamageResult::reset() {
    hit = false;
    critical = false;
    amount = 0.0f;
    source.clear();
    parameter.clear();
}

} // namespace Fenmoor
