#pragma once

#include <cstddef>
#include <cstdint>

namespace Fenmoor::Item {

// The numbers of one item instance, saved as its 324-byte image. Setters clamp to the ranges
// the game allows; validate clamps a whole image read from a save. Flags are bytes, so an
// image read from a file holds no invalid bool: any non-zero byte reads as set. The padding
// bytes are members that stay 0, so equal blocks give equal images.
class CItemStatus {
public:
    static constexpr uint32_t kMaxSlotCount = 64;
    static constexpr uint32_t kMaxUseCount = 10;
    static constexpr int32_t kNoShopItem = -1;
    static constexpr int32_t kMaxEXP = 9999999;

    int32_t getPrice() const { return m_price; }
    void setPrice(int32_t price) { m_price = price; }
    int32_t getUnitPrice() const { return m_unitPrice; }
    void setUnitPrice(int32_t price) { m_unitPrice = price; }

    // For an item holder: its free capacity. Scripts pass -1 as a huge unsigned value, so it
    // becomes 10.
    uint32_t getUseCount() const { return m_useCount; }
    void setUseCount(uint32_t count);

    int32_t getBaseAttack() const { return m_baseAttack; }
    // -99..99; the attack is not clamped again.
    void setBaseAttack(int32_t value);
    int32_t getAttack() const { return m_attack; }
    // At least base - 99 (applied first), at most base + max reinforced.
    void setAttack(int32_t value);
    // (attack - base attack) / 2, truncated toward zero.
    int32_t getAttackReinforced() const;

    int32_t getBaseDefense() const { return m_baseDefense; }
    void setBaseDefense(int32_t value);
    int32_t getDefense() const { return m_defense; }
    void setDefense(int32_t value);
    int32_t getDefenseReinforced() const;

    uint32_t getSlotCount() const { return m_slotCount; }
    void setSlotCount(uint32_t count);
    // An index equal to the slot count is accepted too (below 64); legacy readers that must
    // not touch that slot bound their own loops.
    uint32_t getSlotAbility(uint32_t index) const;
    void setSlotAbility(uint32_t index, uint32_t ability);
    // Puts the ability into the first empty used slot; false when it is already there or no
    // used slot is free.
    bool addAbility(uint32_t ability);
    // True when one of the used slots holds the ability (0 asks for an empty used slot).
    bool checkAbility(uint32_t ability) const;

    bool getCurse() const { return m_cursed != 0; }
    void setCurse(bool flag) { m_cursed = flag ? 1 : 0; }
    bool getBlessed() const { return m_blessed != 0; }
    void setBlessed(bool flag) { m_blessed = flag ? 1 : 0; }
    bool getFrozen() const { return m_frozen != 0; }
    void setFrozen(bool flag) { m_frozen = flag ? 1 : 0; }
    // This item's own flag, not the per-ID one of the game data.
    bool getUnidentified() const { return m_unidentified != 0; }
    void setUnidentified(bool flag) { m_unidentified = flag ? 1 : 0; }
    bool isItemHolder() const { return m_itemHolder != 0; }
    void setItemHolder(bool flag) { m_itemHolder = flag ? 1 : 0; }
    bool getUseIfTaken() const { return m_useIfTaken != 0; }
    void setUseIfTaken(bool flag) { m_useIfTaken = flag ? 1 : 0; }
    bool getMimic() const { return m_mimic != 0; }
    void setMimic(bool flag) { m_mimic = flag ? 1 : 0; }

    int32_t getAnotherOption() const { return m_anotherOption; }
    void setAnotherOption(int32_t value) { m_anotherOption = value; }

    int32_t getShopItemID() const { return m_shopItemID; }
    void setShopItemID(int32_t id) { m_shopItemID = id; }
    // Goods of a shop that were not bought yet: a shop item ID and not used when taken.
    bool isShopItem() const;

    int32_t getEXP() const { return m_exp; }
    void setEXP(int32_t exp);
    int32_t getLevel() const { return m_level; }
    // 0..9 here, while a saved level of up to 16 survives validate.
    void setLevel(int32_t level);
    int32_t getMaxSignCount() const { return m_maxSignCount; }
    void setMaxSignCount(int32_t count);
    int32_t getMaxReinforced() const { return m_maxReinforced; }
    void setMaxReinforced(int32_t value);

    // Clamps an image read from a save; true when no field had to change. Prices, another
    // option, the shop item ID, the flags and the slot abilities are not examined.
    bool validate();

private:
    friend struct CItemStatusLayout;

    int32_t m_price = 0;
    int32_t m_unitPrice = 0;
    uint32_t m_useCount = 0;
    int32_t m_baseAttack = 0;
    int32_t m_attack = 0;
    int32_t m_baseDefense = 0;
    int32_t m_defense = 0;
    uint32_t m_slotCount = 0;
    uint32_t m_slotAbilities[kMaxSlotCount] = {};
    uint8_t m_cursed = 0;
    uint8_t m_blessed = 0;
    uint8_t m_frozen = 0;
    uint8_t m_unidentified = 0;
    uint8_t m_itemHolder = 0;
    uint8_t m_useIfTaken = 0;
    uint8_t m_reserved0[2] = {};
    int32_t m_anotherOption = 0;
    int32_t m_shopItemID = kNoShopItem;
    int32_t m_exp = 0;
    int32_t m_level = 1;
    int32_t m_maxSignCount = 0;
    int32_t m_maxReinforced = 99;
    uint8_t m_mimic = 0;
    uint8_t m_reserved1[3] = {};
};

struct CItemStatusLayout {
    static_assert(sizeof(CItemStatus) == 324);
    static_assert(offsetof(CItemStatus, m_useCount) == 8);
    static_assert(offsetof(CItemStatus, m_slotCount) == 28);
    static_assert(offsetof(CItemStatus, m_slotAbilities) == 32);
    static_assert(offsetof(CItemStatus, m_cursed) == 288);
    static_assert(offsetof(CItemStatus, m_useIfTaken) == 293);
    static_assert(offsetof(CItemStatus, m_anotherOption) == 296);
    static_assert(offsetof(CItemStatus, m_shopItemID) == 300);
    static_assert(offsetof(CItemStatus, m_level) == 308);
    static_assert(offsetof(CItemStatus, m_maxReinforced) == 316);
    static_assert(offsetof(CItemStatus, m_mimic) == 320);
};

} // namespace Fenmoor::Item
