/*
 * Keeps the numbers of a sign within their ranges: the setters clamp a single value, and validate
 * applies the same limits to a whole block at once.
 */
#include "game/item/SignStatus.h"

#include <algorithm>

namespace Fenmoor::Item {

namespace {

constexpr int32_t kMaxLevel = 16;

template <typename T> bool clampField(T& field, T low, T high) {
    const T clamped = std::clamp(field, low, high);
    const bool changed = clamped != field;
    field = clamped;
    return changed;
}

} // namespace

void CSignStatus::setLevel(int32_t level) {
    m_level = std::clamp(level, 1, kMaxLevel);
}

void CSignStatus::setEXP(int32_t exp) {
    m_exp = std::clamp(exp, 0, kMaxEXP);
}

void CSignStatus::setPrice(int32_t price) {
    m_price = std::clamp(price, -kPriceLimit, kPriceLimit);
    // setPrice(500) on a new block gives the unit price 50. A price of 5 gives 0, so the next
    // setPrice derives it again.
    if (m_unitPrice == 0) {
        m_unitPrice = m_price / 10;
    }
}

void CSignStatus::setUnitPrice(int32_t price) {
    m_unitPrice = std::clamp(price, -kPriceLimit, kPriceLimit);
}

bool CSignStatus::validate() {
    // Joined with |= and not ||, which would skip the remaining clamps after the first change.
    bool changed = false;
    changed |= clampField(m_exp, 0, kMaxEXP);
    changed |= clampField(m_level, 1, kMaxLevel);
    changed |= clampField(m_price, -kPriceLimit, kPriceLimit);
    changed |= clampField(m_unitPrice, -kPriceLimit, kPriceLimit);
    return !changed;
}

} // namespace Fenmoor::Item
