#pragma once

#include <cstdint>

namespace Fenmoor::Actor {

// Every number that describes an actor in play, stored whole as a 552-byte image in the floor
// and game saves (little-endian, fields in this order). The clamping setters keep each field in
// its range; the fields without a setter of their own are read and written directly. After a
// block is loaded whole, `validate` clamps it again.
//
// A NaN that reaches a clamping setter or `validate` becomes the field's lower bound: stored
// unchanged it would pass every later range check and `validate` would call the block clean.
class CActorStatus {
public:
    static constexpr uint32_t kMovableCellTypeCount = 16;
    static constexpr uint32_t kValueSlotCount = 16;
    static constexpr uint32_t kAbilityCount = 256;
    static constexpr int32_t kNoTarget = 0xFFFFFF;
    static constexpr int32_t kMaxLevel = 99;
    static constexpr float kMaxLifeLimit = 999.0f;
    static constexpr float kMaxHungerLimit = 200.0f;
    static constexpr int32_t kMaxForceLimit = 15;
    static constexpr float kMaxStrength = 999.0f;
    static constexpr uint32_t kMaxPowerLimit = 299;
    static constexpr int32_t kMaxEXP = 2760000;
    static constexpr int32_t kMaxGrade = 99;
    static constexpr float kDefaultDrawScale = 1.2f;
    static constexpr float kLevelZeroDrawScale = 0.8f;

    CActorStatus();

    // Clamps the loaded block into its ranges; true when nothing had to change.
    bool validate();

    // Totals: rate x base + extension, capped above; nothing is cached.
    float getTotalMaxLife() const;
    float getTotalMaxHungerPoint() const;
    int32_t getTotalMaxForce() const;
    int32_t getTotalForce() const;
    float getTotalAttack() const;
    float getTotalDefense() const;

    int32_t getDirection() const { return m_direction; }
    void setDirection(int32_t direction) { m_direction = direction; }
    int32_t getTurnCount() const { return m_turnCount; }
    void setTurnCount(int32_t count);
    int32_t getLevel() const { return m_level; }
    void setLevel(int32_t level);
    float getMaxLife() const { return m_maxLife; }
    void setMaxLife(float value);
    float getLife() const { return m_life; }
    void setLife(float value);
    float getMaxHungerPoint() const { return m_maxHungerPoint; }
    void setMaxHungerPoint(float value);
    float getHungerPoint() const { return m_hungerPoint; }
    void setHungerPoint(float value);
    int32_t getMaxForce() const { return m_maxForce; }
    void setMaxForce(int32_t value);
    int32_t getForce() const { return m_force; }
    void setForce(int32_t value);
    float getBaseAttack() const { return m_baseAttack; }
    void setBaseAttack(float value);
    float getAttack() const { return m_attack; }
    // Also sets the base attack while that is exactly 0.
    void setAttack(float value);
    float getBaseDefense() const { return m_baseDefense; }
    void setBaseDefense(float value);
    float getDefense() const { return m_defense; }
    // Also sets the base defense while that is exactly 0.
    void setDefense(float value);
    float getPower() const { return m_power; }
    void setPower(float value);
    uint32_t getMaxPower() const { return m_maxPower; }
    // Compared unsigned: a negative argument becomes 299.
    void setMaxPower(uint32_t value);
    int32_t getEXP() const { return m_exp; }
    void setEXP(int32_t value);
    int32_t getGrade() const { return m_grade; }
    void setGrade(int32_t value);

    uint32_t getCategory() const { return m_category; }
    void setCategory(uint32_t bits) { m_category = bits; }
    uint32_t getStabilityState() const { return m_stabilityState; }
    void setStabilityState(uint32_t bits) { m_stabilityState = bits; }
    bool isVisible() const { return m_visible != 0; }
    void setVisible(bool visible) { m_visible = visible ? 1 : 0; }
    float getScale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    int32_t getTargetUniqueID() const { return m_targetUniqueID; }
    void setTargetUniqueID(int32_t id) { m_targetUniqueID = id; }

    // Per-turn rates (no range) and extensions (clamped).
    float getLifeRate() const { return m_lifeRate; }
    void setLifeRate(float rate) { m_lifeRate = rate; }
    float getHungerPointRate() const { return m_hungerPointRate; }
    void setHungerPointRate(float rate) { m_hungerPointRate = rate; }
    float getForceRate() const { return m_forceRate; }
    void setForceRate(float rate) { m_forceRate = rate; }
    float getAttackRate() const { return m_attackRate; }
    void setAttackRate(float rate) { m_attackRate = rate; }
    float getDefenseRate() const { return m_defenseRate; }
    void setDefenseRate(float rate) { m_defenseRate = rate; }
    float getLifeExtension() const { return m_lifeExtension; }
    void setLifeExtension(float value);
    float getHungerPointExtension() const { return m_hungerPointExtension; }
    void setHungerPointExtension(float value);
    int32_t getForceExtension() const { return m_forceExtension; }
    void setForceExtension(int32_t value);
    float getAttackExtension() const { return m_attackExtension; }
    void setAttackExtension(float value);
    float getDefenseExtension() const { return m_defenseExtension; }
    void setDefenseExtension(float value);
    // The start of every turn: rates back to 1.0, extensions to 0.
    void resetRatesAndExtensions();

    int32_t getPrevTurnLocationX() const { return m_prevTurnLocationX; }
    int32_t getPrevTurnLocationY() const { return m_prevTurnLocationY; }
    void setPrevTurnLocation(int32_t x, int32_t y) {
        m_prevTurnLocationX = x;
        m_prevTurnLocationY = y;
    }

    // Indexed slots. The index is unsigned, so a negative one is out of range: a setter then
    // changes nothing and a getter answers 0, false, -1 or -1.0.
    uint8_t getMovableCellType(uint32_t index) const;
    void setMovableCellType(uint32_t index, uint8_t value);
    const uint8_t* getMovableCellTable() const { return m_movableCellTypes; }
    void clearMovableCellTypes();
    bool getBoolValueAt(uint32_t index) const;
    void setBoolValueAt(uint32_t index, bool value);
    int32_t getIntValueAt(uint32_t index) const;
    void setIntValueAt(uint32_t index, int32_t value);
    float getFloatValueAt(uint32_t index) const;
    void setFloatValueAt(uint32_t index, float value);
    bool checkAbility(uint32_t index) const;
    void activateAbility(uint32_t index);
    void inactivateAbility(uint32_t index);
    void resetAbilities();

private:
    friend struct CActorStatusLayout;

    int32_t m_direction;
    int32_t m_turnCount;
    int32_t m_level;
    float m_maxLife;
    float m_life;
    float m_maxHungerPoint;
    float m_hungerPoint;
    int32_t m_maxForce;
    int32_t m_force;
    float m_baseAttack;
    float m_attack;
    float m_baseDefense;
    float m_defense;
    float m_power;
    uint32_t m_maxPower;
    int32_t m_exp;
    uint32_t m_category;
    uint32_t m_stabilityState;
    uint8_t m_movableCellTypes[kMovableCellTypeCount];
    uint8_t m_visible;
    uint8_t m_boolValues[kValueSlotCount];
    uint8_t m_reservedPadding[3];
    int32_t m_intValues[kValueSlotCount];
    float m_floatValues[kValueSlotCount];
    float m_scale;
    int32_t m_targetUniqueID;
    int32_t m_grade;
    float m_lifeRate;
    float m_hungerPointRate;
    float m_forceRate;
    float m_attackRate;
    float m_defenseRate;
    float m_lifeExtension;
    float m_hungerPointExtension;
    int32_t m_forceExtension;
    float m_attackExtension;
    float m_defenseExtension;
    int32_t m_prevTurnLocationX;
    int32_t m_prevTurnLocationY;
    uint8_t m_abilities[kAbilityCount];
};

} // namespace Fenmoor::Actor
