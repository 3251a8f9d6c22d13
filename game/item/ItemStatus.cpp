/*
 * Keeps an item's numbers within their ranges, either one at a time through the setters or all at
 * once through validate. Attack and defense are limited relative to their base value and to
 * m_maxReinforced, so those two have to be set first; changing them later does not adjust an
 * attack or defense already stored.
 */
#include "game/item/ItemStatus.h"

#include <algorithm>

namespace Fenmoor::Item {

namespace {

constexpr int32_t kBaseLimit = 99;
constexpr int32_t kMaxLevelBySetter = 9;
constexpr int32_t kMaxSavedLevel = 16;
constexpr int32_t kMaxSignCountLimit = 15;
constexpr int32_t kMaxReinforcedLimit = 99;

// Raised to the lower bound first, then lowered to the upper one: when a saved image has the
// bounds crossed, the upper one wins. Computed wide, as a saved base may be anything.
int32_t clampReinforced(int64_t value, int32_t base, int32_t maxReinforced) {
    // With base 20 and a maximum of 5, the result lies in -79 to 25: 200 becomes 25 and -200
    // becomes -79.
    value = std::max<int64_t>(value, int64_t{base} - kBaseLimit);
    value = std::min<int64_t>(value, int64_t{base} + maxReinforced);
    return static_cast<int32_t>(value);
}

// Base 10 gives 2 for a value of 15 and -2 for a value of 5. The subtraction is done in 64 bits,
// so distant values cannot overflow it.
int32_t halfDifference(int32_t value, int32_t base) {
    return static_cast<int32_t>((int64_t{value} - base) / 2);
}

// Clamps a field in place; true when it had to change.
template <typename T> bool clampField(T& field, T low, T high) {
    const T clamped = std::clamp(field, low, high);
    const bool changed = clamped != field;
    field = clamped;
    return changed;
}

} // namespace

void CItemStatus::setUseCount(uint32_t count) {
    m_useCount = std::min(count, kMaxUseCount);
}

void CItemStatus::setBaseAttack(int32_t value) {
    m_baseAttack = std::clamp(value, -kBaseLimit, kBaseLimit);
}

void CItemStatus::setAttack(int32_t value) {
    m_attack = clampReinforced(value, m_baseAttack, m_maxReinforced);
}

int32_t CItemStatus::getAttackReinforced() const {
    return halfDifference(m_attack, m_baseAttack);
}

void CItemStatus::setBaseDefense(int32_t value) {
    m_baseDefense = std::clamp(value, -kBaseLimit, kBaseLimit);
}

void CItemStatus::setDefense(int32_t value) {
    m_defense = clampReinforced(value, m_baseDefense, m_maxReinforced);
}

int32_t CItemStatus::getDefenseReinforced() const {
    return halfDifference(m_defense, m_baseDefense);
}

void CItemStatus::setSlotCount(uint32_t count) {
    m_slotCount = std::min(count, kMaxSlotCount);
}

uint32_t CItemStatus::getSlotAbility(uint32_t index) const {
    if (index > m_slotCount || index >= kMaxSlotCount) {
        return 0;
    }
    return m_slotAbilities[index];
}

void CItemStatus::setSlotAbility(uint32_t index, uint32_t ability) {
    if (index <= m_slotCount && index < kMaxSlotCount) {
        m_slotAbilities[index] = ability;
    }
}

bool CItemStatus::addAbility(uint32_t ability) {
    // A saved slot count is only clamped by validate; never walk past the array.
    const uint32_t used = std::min(m_slotCount, kMaxSlotCount);
    // Ability 0 can never be added: an empty used slot counts as already holding it, and without
    // one there is no room.
    if (checkAbility(ability)) {
        return false;
    }
    for (uint32_t i = 0; i < used; ++i) {
        if (m_slotAbilities[i] == 0) {
            m_slotAbilities[i] = ability;
            return true;
        }
    }
    return false;
}

bool CItemStatus::checkAbility(uint32_t ability) const {
    const uint32_t used = std::min(m_slotCount, kMaxSlotCount);
    // With no used slots the range is empty, find returns its end, and the answer is false.
    return std::find(m_slotAbilities, m_slotAbilities + used, ability) != m_slotAbilities + used;
}

bool CItemStatus::isShopItem() const {
    return m_shopItemID != kNoShopItem && m_useIfTaken == 0;
}

void CItemStatus::setEXP(int32_t exp) {
    m_exp = std::clamp(exp, 0, kMaxEXP);
}

void CItemStatus::setLevel(int32_t level) {
    m_level = std::clamp(level, 0, kMaxLevelBySetter);
}

void CItemStatus::setMaxSignCount(int32_t count) {
    m_maxSignCount = std::clamp(count, 0, kMaxSignCountLimit);
}

void CItemStatus::setMaxReinforced(int32_t value) {
    m_maxReinforced = std::clamp(value, 0, kMaxReinforcedLimit);
}

bool CItemStatus::validate() {
    bool changed = false;
    // The limits come first because clampReinforced below relies on m_maxReinforced, and each base
    // precedes its attack or defense for the same reason. The |= does not short-circuit, so every
    // clamp runs even after an earlier change.
    changed |= clampField(m_maxSignCount, 0, kMaxSignCountLimit);
    changed |= clampField(m_maxReinforced, 0, kMaxReinforcedLimit);
    // The 0u is needed: clampField deduces one type from all three arguments, and a plain 0 would
    // conflict with uint32_t.
    changed |= clampField(m_useCount, 0u, kMaxUseCount);
    changed |= clampField(m_baseAttack, -kBaseLimit, kBaseLimit);
    const int32_t attack = clampReinforced(m_attack, m_baseAttack, m_maxReinforced);
    changed |= attack != m_attack;
    m_attack = attack;
    changed |= clampField(m_baseDefense, -kBaseLimit, kBaseLimit);
    const int32_t defense = clampReinforced(m_defense, m_baseDefense, m_maxReinforced);
    changed |= defense != m_defense;
    m_defense = defense;
    changed |= clampField(m_slotCount, 0u, kMaxSlotCount);
    changed |= clampField(m_exp, 0, kMaxEXP);
    // The lower bound is 1, while setLevel accepts 0; such a level is raised here and reported as
    // a change.
    changed |= clampField(m_level, 1, kMaxSavedLevel);
    return !changed;
}

} // namespace Fenmoor::Item
