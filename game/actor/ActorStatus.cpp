/*
 * Keeps an actor's numbers within their ranges, both when a single one is set and when a whole
 * block is checked. The setters and validate share the same clamp helpers, so a bad value ends at
 * a bound by either route. Totals are worked out from rate, base and extension at each call, and
 * the life and hunger setters use those totals as a second ceiling. The layout checks tie the
 * memory image to the save format, so a moved field stops the build.
 */
#include "game/actor/ActorStatus.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Fenmoor::Actor {

// The saved image: every field at the offset the save format gives it.
struct CActorStatusLayout {
    // The checks sit in a struct that the class names as a friend, because offsetof needs access
    // to the private fields. Standard layout keeps offsetof well defined, and trivial copying is
    // what allows the block to be handled as raw bytes.
    static_assert(std::is_standard_layout_v<CActorStatus>);
    static_assert(std::is_trivially_copyable_v<CActorStatus>);
    static_assert(sizeof(CActorStatus) == 552);
    static_assert(offsetof(CActorStatus, m_turnCount) == 4);
    static_assert(offsetof(CActorStatus, m_maxLife) == 12);
    static_assert(offsetof(CActorStatus, m_maxForce) == 28);
    static_assert(offsetof(CActorStatus, m_power) == 52);
    static_assert(offsetof(CActorStatus, m_maxPower) == 56);
    static_assert(offsetof(CActorStatus, m_category) == 64);
    static_assert(offsetof(CActorStatus, m_movableCellTypes) == 72);
    static_assert(offsetof(CActorStatus, m_visible) == 88);
    static_assert(offsetof(CActorStatus, m_boolValues) == 89);
    // The 16 bool bytes start at 89 and end before 105; three reserved bytes bring the ints to
    // 108, a multiple of 4, so the compiler adds no padding of its own.
    static_assert(offsetof(CActorStatus, m_intValues) == 108);
    static_assert(offsetof(CActorStatus, m_floatValues) == 172);
    static_assert(offsetof(CActorStatus, m_scale) == 236);
    static_assert(offsetof(CActorStatus, m_targetUniqueID) == 240);
    static_assert(offsetof(CActorStatus, m_grade) == 244);
    static_assert(offsetof(CActorStatus, m_lifeRate) == 248);
    static_assert(offsetof(CActorStatus, m_lifeExtension) == 268);
    static_assert(offsetof(CActorStatus, m_forceExtension) == 276);
    static_assert(offsetof(CActorStatus, m_prevTurnLocationX) == 288);
    static_assert(offsetof(CActorStatus, m_abilities) == 296);
};

namespace {

// A NaN is taken as the lower bound (see the class comment).
float clampFloat(float value, float low, float high) {
    // Both range comparisons are false for a NaN, so without the explicit test it would fall
    // through and be returned.
    if (std::isnan(value) || value < low) {
        return low;
    }
    return value > high ? high : value;
}

int32_t clampInt(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

// Truncates toward zero without the undefined conversion of a NaN or an out-of-range value.
int32_t truncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int32_t.
    if (value >= 2147483520.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// Clamps a field in place for `validate`; false when it had to change.
bool keepFloat(float& field, float low, float high) {
    const float clamped = clampFloat(field, low, high);
    // A NaN field compares unequal to everything, so replacing it with the lower bound counts as a
    // change.
    const bool unchanged = clamped == field;
    field = clamped;
    return unchanged;
}

bool keepInt(int32_t& field, int32_t low, int32_t high) {
    const int32_t clamped = clampInt(field, low, high);
    const bool unchanged = clamped == field;
    field = clamped;
    return unchanged;
}

// Cell types by number: Floor 1, Water 4, Sky 5, Brink 6, Fire 7, Heat 8. A new actor walks on
// Floor, Brink, Fire and Heat at cost 1 and lets things pass over Water and Sky.
constexpr uint8_t kInitialMovableCellTypes[CActorStatus::kMovableCellTypeCount] = {
    0x00, 0x81, 0x00, 0x00, 0x80, 0x80, 0x81, 0x81, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

} // namespace

// Fields not assigned below stay 0. Base attack and base defense are among them, which lets the
// first nonzero setAttack or setDefense fill them in.
CActorStatus::CActorStatus() {
    // Zero the whole image first, padding included, so that a saved block is deterministic.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    m_direction = 4;
    m_turnCount = 1;
    m_level = 1;
    m_maxLife = 100.0f;
    m_life = 100.0f;
    m_maxHungerPoint = 100.0f;
    m_hungerPoint = 100.0f;
    m_maxForce = 8;
    m_force = 1;
    m_attack = 8.0f;
    m_defense = 1.0f;
    m_maxPower = kMaxPowerLimit;
    std::memcpy(m_movableCellTypes, kInitialMovableCellTypes, sizeof m_movableCellTypes);
    m_visible = 1;
    m_scale = kDefaultDrawScale;
    // Needs its own assignment, since the zero left by the memset is not the no-target value.
    m_targetUniqueID = kNoTarget;
    m_lifeRate = 1.0f;
    m_hungerPointRate = 1.0f;
    m_forceRate = 1.0f;
    m_attackRate = 1.0f;
    m_defenseRate = 1.0f;
}

bool CActorStatus::validate() {
    bool clean = true;
    // Using &= rather than && makes each check run, so one bad field does not leave the later ones
    // unclamped. Fields are held to fixed limits, not to each other: life 150 with a maximum of
    // 100 passes unchanged.
    clean &= keepInt(m_level, 0, kMaxLevel);
    clean &= keepFloat(m_maxLife, 1.0f, kMaxLifeLimit);
    clean &= keepFloat(m_life, 0.0f, kMaxLifeLimit);
    clean &= keepFloat(m_maxHungerPoint, 0.0f, kMaxHungerLimit);
    clean &= keepFloat(m_hungerPoint, 0.0f, kMaxHungerLimit);
    clean &= keepInt(m_maxForce, 1, kMaxForceLimit);
    clean &= keepInt(m_force, 1, kMaxForceLimit);
    clean &= keepFloat(m_baseAttack, 0.0f, kMaxStrength);
    clean &= keepFloat(m_attack, 0.0f, kMaxStrength);
    clean &= keepFloat(m_baseDefense, 0.0f, kMaxStrength);
    clean &= keepFloat(m_defense, 0.0f, kMaxStrength);
    clean &= keepFloat(m_power, 0.0f, static_cast<float>(kMaxPowerLimit));
    clean &= keepInt(m_exp, 0, kMaxEXP);
    clean &= keepInt(m_grade, 0, kMaxGrade);
    clean &= keepFloat(m_lifeExtension, 0.0f, kMaxLifeLimit);
    clean &= keepFloat(m_hungerPointExtension, 0.0f, kMaxHungerLimit);
    clean &= keepInt(m_forceExtension, 0, kMaxForceLimit);
    clean &= keepFloat(m_attackExtension, 0.0f, kMaxStrength);
    clean &= keepFloat(m_defenseExtension, 0.0f, kMaxStrength);
    return clean;
}

float CActorStatus::getTotalMaxLife() const {
    // Rate 1.5 on a maximum of 100 plus an extension of 20 gives 170; rate 10 gives 1020, which is
    // cut to 999.
    const float total = m_lifeRate * m_maxLife + m_lifeExtension;
    return total > kMaxLifeLimit ? kMaxLifeLimit : total;
}

float CActorStatus::getTotalMaxHungerPoint() const {
    const float total = m_hungerPointRate * m_maxHungerPoint + m_hungerPointExtension;
    return total > kMaxHungerLimit ? kMaxHungerLimit : total;
}

int32_t CActorStatus::getTotalMaxForce() const {
    // The sum stays a float until the end, so the fraction is dropped once: 7 x 1.5 + 2 = 12.5
    // becomes 12, while 8 x 1.5 + 4 = 16 is cut to 15.
    const int32_t total = truncateToInt(static_cast<float>(m_maxForce) * m_forceRate + m_forceExtension);
    return total > kMaxForceLimit ? kMaxForceLimit : total;
}

int32_t CActorStatus::getTotalForce() const {
    // The rate and extension of the maximum also apply to the current force: force 3 at rate 1.5
    // with extension 2 gives 6.5, so 6.
    const int32_t total = truncateToInt(static_cast<float>(m_force) * m_forceRate + m_forceExtension);
    return total > kMaxForceLimit ? kMaxForceLimit : total;
}

float CActorStatus::getTotalAttack() const {
    const float total = m_attackRate * m_attack + m_attackExtension;
    return total > kMaxStrength ? kMaxStrength : total;
}

float CActorStatus::getTotalDefense() const {
    const float total = m_defenseRate * m_defense + m_defenseExtension;
    return total > kMaxStrength ? kMaxStrength : total;
}

void CActorStatus::setTurnCount(int32_t count) {
    m_turnCount = count < 0 ? 0 : count;
}

void CActorStatus::setLevel(int32_t level) {
    m_level = clampInt(level, 0, kMaxLevel);
}

void CActorStatus::setMaxLife(float value) {
    m_maxLife = clampFloat(value, 1.0f, kMaxLifeLimit);
    // setLife reads the new maximum, so this must follow the store. At rate 1 with no extension,
    // lowering the maximum to 50 brings a life of 80 down to 50; raising it heals nothing.
    setLife(m_life);
}

void CActorStatus::setLife(float value) {
    m_life = clampFloat(value, 0.0f, kMaxLifeLimit);
    // The total, not the bare maximum, is the ceiling: with maximum 100, rate 1 and extension 20,
    // a request for 150 stores 120.
    const float total = getTotalMaxLife();
    if (m_life > total) {
        m_life = total;
    }
}

void CActorStatus::setMaxHungerPoint(float value) {
    m_maxHungerPoint = clampFloat(value, 0.0f, kMaxHungerLimit);
    // Run after the maximum is stored, so that hunger points above the new total are cut down to
    // it.
    setHungerPoint(m_hungerPoint);
}

void CActorStatus::setHungerPoint(float value) {
    m_hungerPoint = clampFloat(value, 0.0f, kMaxHungerLimit);
    const float total = getTotalMaxHungerPoint();
    if (m_hungerPoint > total) {
        m_hungerPoint = total;
    }
}

void CActorStatus::setMaxForce(int32_t value) {
    m_maxForce = clampInt(value, 1, kMaxForceLimit);
    // Unlike life, force is held to the bare maximum, without rate or extension: lowering the
    // maximum from 8 to 5 takes a force of 7 to 5. Both have a lower bound of 1, so the cut cannot
    // bring force to 0.
    m_force = clampInt(m_force, 1, kMaxForceLimit);
    if (m_force > m_maxForce) {
        m_force = m_maxForce;
    }
}

void CActorStatus::setForce(int32_t value) {
    m_force = clampInt(value, 1, kMaxForceLimit);
    if (m_force > m_maxForce) {
        m_force = m_maxForce;
    }
}

void CActorStatus::setBaseAttack(float value) {
    m_baseAttack = clampFloat(value, 0.0f, kMaxStrength);
}

void CActorStatus::setAttack(float value) {
    m_attack = clampFloat(value, 0.0f, kMaxStrength);
    // On a new actor setAttack(12) stores 12 as the base too; a later setAttack(20) leaves the
    // base at 12.
    if (m_baseAttack == 0.0f) {
        m_baseAttack = m_attack;
    }
}

void CActorStatus::setBaseDefense(float value) {
    m_baseDefense = clampFloat(value, 0.0f, kMaxStrength);
}

void CActorStatus::setDefense(float value) {
    m_defense = clampFloat(value, 0.0f, kMaxStrength);
    if (m_baseDefense == 0.0f) {
        m_baseDefense = m_defense;
    }
}

void CActorStatus::setPower(float value) {
    // The limit is the maximum held at this moment, so when both change, setMaxPower comes first:
    // setPower(250) under a maximum of 200 stores 200.
    m_power = clampFloat(value, 0.0f, static_cast<float>(m_maxPower));
}

void CActorStatus::setMaxPower(uint32_t value) {
    m_maxPower = value > kMaxPowerLimit ? kMaxPowerLimit : value;
}

void CActorStatus::setEXP(int32_t value) {
    m_exp = clampInt(value, 0, kMaxEXP);
}

void CActorStatus::setGrade(int32_t value) {
    m_grade = clampInt(value, 0, kMaxGrade);
}

void CActorStatus::setLifeExtension(float value) {
    m_lifeExtension = clampFloat(value, 0.0f, kMaxLifeLimit);
}

void CActorStatus::setHungerPointExtension(float value) {
    m_hungerPointExtension = clampFloat(value, 0.0f, kMaxHungerLimit);
}

void CActorStatus::setForceExtension(int32_t value) {
    m_forceExtension = clampInt(value, 0, kMaxForceLimit);
}

void CActorStatus::setAttackExtension(float value) {
    m_attackExtension = clampFloat(value, 0.0f, kMaxStrength);
}

void CActorStatus::setDefenseExtension(float value) {
    m_defenseExtension = clampFloat(value, 0.0f, kMaxStrength);
}

// Current life and hunger points are left alone: a life of 120 reached through an extension of 20
// stays 120 until the next setLife or setMaxLife cuts it to the plain maximum.
void CActorStatus::resetRatesAndExtensions() {
    m_lifeRate = m_hungerPointRate = m_forceRate = m_attackRate = m_defenseRate = 1.0f;
    m_lifeExtension = m_hungerPointExtension = m_attackExtension = m_defenseExtension = 0.0f;
    m_forceExtension = 0;
}

uint8_t CActorStatus::getMovableCellType(uint32_t index) const {
    return index < kMovableCellTypeCount ? m_movableCellTypes[index] : 0;
}

void CActorStatus::setMovableCellType(uint32_t index, uint8_t value) {
    if (index < kMovableCellTypeCount) {
        m_movableCellTypes[index] = value;
    }
}

void CActorStatus::clearMovableCellTypes() {
    std::memset(m_movableCellTypes, 0, sizeof m_movableCellTypes);
}

bool CActorStatus::getBoolValueAt(uint32_t index) const {
    // The index test comes first, so && stops before a read past the array.
    return index < kValueSlotCount && m_boolValues[index] != 0;
}

void CActorStatus::setBoolValueAt(uint32_t index, bool value) {
    if (index < kValueSlotCount) {
        m_boolValues[index] = value ? 1 : 0;
    }
}

int32_t CActorStatus::getIntValueAt(uint32_t index) const {
    // A slot may also hold -1, so this answer alone does not show that the index was out of range.
    return index < kValueSlotCount ? m_intValues[index] : -1;
}

void CActorStatus::setIntValueAt(uint32_t index, int32_t value) {
    if (index < kValueSlotCount) {
        m_intValues[index] = value;
    }
}

float CActorStatus::getFloatValueAt(uint32_t index) const {
    return index < kValueSlotCount ? m_floatValues[index] : -1.0f;
}

// Stored as given, NaN included; validate does not look at the value slots.
void CActorStatus::setFloatValueAt(uint32_t index, float value) {
    if (index < kValueSlotCount) {
        m_floatValues[index] = value;
    }
}

bool CActorStatus::checkAbility(uint32_t index) const {
    // Any nonzero byte counts as active, so a loaded block need not hold exactly 1.
    return index < kAbilityCount && m_abilities[index] != 0;
}

// A flag, not a count: after two activations a single inactivateAbility turns it off.
void CActorStatus::activateAbility(uint32_t index) {
    if (index < kAbilityCount) {
        m_abilities[index] = 1;
    }
}

void CActorStatus::inactivateAbility(uint32_t index) {
    if (index < kAbilityCount) {
        m_abilities[index] = 0;
    }
}

void CActorStatus::resetAbilities() {
    std::memset(m_abilities, 0, sizeof m_abilities);
}

} // namespace Fenmoor::Actor
