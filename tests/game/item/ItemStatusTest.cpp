/*
 * Pins down the 324-byte memory layout of the item status block and the range rules of its
 * setters, slot functions and validate(). Expected images are written byte by byte at fixed
 * offsets and compared with a raw copy of the block, so a moved or resized field shows up as a
 * difference. Going the other way, an image copied into a block passes through no setter, which is
 * how out-of-range values get in for the slot and validate() tests. The setter cases are a table
 * of small functions run by one parameterized test.
 */
#include "game/item/ItemStatus.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Fenmoor::Item::Test {
namespace {

// A little-endian image built field by field at its offsets, independent of the struct.
class ImageBuilder {
public:
    // Starts as zeros, so every offset a test does not write is expected to be zero, including the
    // gaps between fields.
    explicit ImageBuilder(size_t size) : m_bytes(size, 0) {}
    // Writes the lowest byte first: 500 is 0x1F4 and becomes F4 01 00 00. The caller must keep
    // offset + 4 within the size. Returning the builder lets the writes be chained.
    ImageBuilder& u32(size_t offset, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            m_bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        }
        return *this;
    }
    // The cast keeps the two's complement bits, so -1 becomes four FF bytes.
    ImageBuilder& i32(size_t offset, int32_t value) { return u32(offset, static_cast<uint32_t>(value)); }
    ImageBuilder& u8(size_t offset, uint8_t value) {
        m_bytes[offset] = value;
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Copies the raw bytes of the block, gaps included. Bytes 294, 295 and 321 to 323 hold no field
// written here and must be zero in the block too, or the comparison fails.
template <typename T> std::vector<uint8_t> imageOf(const T& block) {
    std::vector<uint8_t> bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}

// Overwrites a default block with the image and calls no setter, so nothing is clamped. The image
// must hold at least sizeof(T) bytes, and T must be a type that may be copied with memcpy.
template <typename T> T fromImage(const std::vector<uint8_t>& bytes) {
    T block;
    std::memcpy(&block, bytes.data(), sizeof block);
    return block;
}

TEST(ItemStatus, DefaultBlockEqualsItsGoldenImage) {
    // The only non-zero defaults are the shop item ID at 300 (-1, no shop item), the level at 308
    // (1) and the maximum reinforcement at 316 (99).
    const auto golden = ImageBuilder(324).i32(300, -1).i32(308, 1).i32(316, 99).bytes();
    EXPECT_EQ(imageOf(CItemStatus()), golden);
}

TEST(ItemStatus, FilledBlockEqualsItsGoldenImageAndReadsBack) {
    CItemStatus status;
    status.setPrice(-500);
    status.setUnitPrice(25);
    status.setUseCount(7);
    // The base goes in before the attack, because setAttack clamps against the base held at that
    // moment. The same holds for the defence pair below.
    status.setBaseAttack(12);
    status.setAttack(20);
    status.setBaseDefense(-3);
    status.setDefense(-1);
    // The slot count has to be raised first: a write to a slot beyond the count is ignored.
    status.setSlotCount(64);
    status.setSlotAbility(0, 57);
    status.setSlotAbility(63, 4);
    status.setCurse(true);
    status.setBlessed(true);
    status.setFrozen(true);
    status.setUnidentified(true);
    status.setItemHolder(true);
    status.setUseIfTaken(true);
    status.setAnotherOption(-7);
    status.setShopItemID(3);
    status.setEXP(1234567);
    status.setLevel(9);
    status.setMaxSignCount(15);
    status.setMaxReinforced(40);
    status.setMimic(true);

    ImageBuilder golden(324);
    golden.i32(0, -500).i32(4, 25).u32(8, 7).i32(12, 12).i32(16, 20).i32(20, -3).i32(24, -1).u32(28, 64);
    // Slot i sits at 32 + 4 * i, so slot 63 is at 284 and ends at 288, where the flags start.
    golden.u32(32, 57).u32(32 + 63 * 4, 4);
    // The six flags take one byte each; the seventh, mimic, stands apart at 320.
    for (size_t flag = 288; flag <= 293; ++flag) {
        golden.u8(flag, 1);
    }
    golden.i32(296, -7).i32(300, 3).i32(304, 1234567).i32(308, 9).i32(312, 15).i32(316, 40).u8(320, 1);
    EXPECT_EQ(imageOf(status), golden.bytes());

    const CItemStatus read = fromImage<CItemStatus>(golden.bytes());
    EXPECT_EQ(imageOf(read), golden.bytes());
    EXPECT_TRUE(read.getMimic());
    EXPECT_EQ(read.getSlotAbility(63), 4u);
}

// One setter call with its expected outcome. The prepare step may be null, and get widens to 64
// bits so that signed and unsigned fields compare the same way.
struct SetterCase {
    std::string name;
    std::function<void(CItemStatus&)> prepare;
    std::function<void(CItemStatus&)> set;
    std::function<int64_t(const CItemStatus&)> get;
    int64_t expected;
};

// GoogleTest finds this by its name and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const SetterCase& c, std::ostream* out) {
    *out << c.name;
}

class ItemStatusSetter : public testing::TestWithParam<SetterCase> {};

TEST_P(ItemStatusSetter, ClampsToItsRange) {
    CItemStatus status;
    if (GetParam().prepare) {
        GetParam().prepare(status);
    }
    GetParam().set(status);
    EXPECT_EQ(GetParam().get(status), GetParam().expected);
}

const auto attack = [](const CItemStatus& s) { return int64_t{s.getAttack()}; };
const auto baseTen = [](CItemStatus& s) { s.setBaseAttack(10); };

// Attack and defence are held between base - 99 and base + maximum reinforcement: with base 10 and
// the default 99 that is -89 to 109, and a defence base of -99 gives an upper end of 0. A use
// count of -1 arrives as 4294967295 and is cut to 10. The price has no range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemStatusSetter,
    testing::Values(
        SetterCase{"AttackAboveBasePlusMaxReinforced", baseTen, [](CItemStatus& s) { s.setAttack(200); },
                   attack, 109},
        SetterCase{"AttackBelowBaseMinus99", baseTen, [](CItemStatus& s) { s.setAttack(-200); }, attack, -89},
        SetterCase{"AttackUnderLoweredMaxReinforced",
                   [](CItemStatus& s) {
                       // Upper end 10 + 5 = 15, so an attack of 30 is cut to 15.
                       s.setBaseAttack(10);
                       s.setMaxReinforced(5);
                   },
                   [](CItemStatus& s) { s.setAttack(30); }, attack, 15},
        SetterCase{"BaseAttackChangeLeavesAttack",
                   [](CItemStatus& s) {
                       // The attack is cut to 109 here. Moving the base to 50 afterwards does not
                       // clamp it again or shift it.
                       s.setBaseAttack(10);
                       s.setAttack(200);
                   },
                   [](CItemStatus& s) { s.setBaseAttack(50); }, attack, 109},
        SetterCase{"BaseAttackAbove99", nullptr, [](CItemStatus& s) { s.setBaseAttack(150); },
                   [](const CItemStatus& s) { return int64_t{s.getBaseAttack()}; }, 99},
        SetterCase{"DefenseAboveBasePlusMaxReinforced", [](CItemStatus& s) { s.setBaseDefense(-99); },
                   [](CItemStatus& s) { s.setDefense(500); },
                   [](const CItemStatus& s) { return int64_t{s.getDefense()}; }, 0},
        SetterCase{"BaseDefenseBelowMinus99", nullptr, [](CItemStatus& s) { s.setBaseDefense(-1000); },
                   [](const CItemStatus& s) { return int64_t{s.getBaseDefense()}; }, -99},
        SetterCase{"UseCountFromScriptMinusOne", nullptr,
                   [](CItemStatus& s) { s.setUseCount(static_cast<uint32_t>(-1)); },
                   [](const CItemStatus& s) { return int64_t{s.getUseCount()}; }, 10},
        SetterCase{"SlotCountAbove64", nullptr, [](CItemStatus& s) { s.setSlotCount(65); },
                   [](const CItemStatus& s) { return int64_t{s.getSlotCount()}; }, 64},
        SetterCase{"LevelAbove9", nullptr, [](CItemStatus& s) { s.setLevel(12); },
                   [](const CItemStatus& s) { return int64_t{s.getLevel()}; }, 9},
        SetterCase{"LevelBelowZero", nullptr, [](CItemStatus& s) { s.setLevel(-3); },
                   [](const CItemStatus& s) { return int64_t{s.getLevel()}; }, 0},
        SetterCase{"EXPAboveLimit", nullptr, [](CItemStatus& s) { s.setEXP(10000000); },
                   [](const CItemStatus& s) { return int64_t{s.getEXP()}; }, 9999999},
        SetterCase{"EXPNegative", nullptr, [](CItemStatus& s) { s.setEXP(-1); },
                   [](const CItemStatus& s) { return int64_t{s.getEXP()}; }, 0},
        SetterCase{"MaxSignCountAbove15", nullptr, [](CItemStatus& s) { s.setMaxSignCount(16); },
                   [](const CItemStatus& s) { return int64_t{s.getMaxSignCount()}; }, 15},
        SetterCase{"MaxReinforcedNegative", nullptr, [](CItemStatus& s) { s.setMaxReinforced(-1); },
                   [](const CItemStatus& s) { return int64_t{s.getMaxReinforced()}; }, 0},
        SetterCase{"PriceUnclamped", nullptr, [](CItemStatus& s) { s.setPrice(-2000000000); },
                   [](const CItemStatus& s) { return int64_t{s.getPrice()}; }, -2000000000}),
    [](const testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

// (10 - 13) / 2 is -1.5 and gives -1; (0 + 5) / 2 is 2.5 and gives 2.
TEST(ItemStatus, ReinforcementIsHalfTheDifferenceTruncatedTowardZero) {
    CItemStatus status;
    status.setBaseAttack(13);
    status.setAttack(10);
    status.setBaseDefense(-5);
    status.setDefense(0);
    EXPECT_EQ(status.getAttackReinforced(), -1);
    EXPECT_EQ(status.getDefenseReinforced(), 2);
}

TEST(ItemStatus, SlotAtTheSlotCountIsReachableButNotAtOrPast64) {
    CItemStatus status;
    status.setSlotCount(3);
    // With a count of 3, index 3 is still accepted for reading and writing, while index 4 is
    // ignored on write and reads as 0.
    status.setSlotAbility(3, 9);
    status.setSlotAbility(4, 8);
    EXPECT_EQ(status.getSlotAbility(3), 9u);
    EXPECT_EQ(status.getSlotAbility(4), 0u);
    // The slot at the count is stored but not one of the used slots.
    EXPECT_FALSE(status.checkAbility(9));

    status.setSlotCount(64);
    // At the full count of 64 the extra index would lie outside the 64 stored slots, so it is
    // refused.
    status.setSlotAbility(64, 1);
    EXPECT_EQ(status.getSlotAbility(64), 0u);
    // Lowering the count hides a slot without erasing it: slot 3 reads 0 now and 9 again once the
    // count is back at 3.
    status.setSlotCount(0);
    EXPECT_EQ(status.getSlotAbility(3), 0u);
    status.setSlotCount(3);
    EXPECT_EQ(status.getSlotAbility(3), 9u); // slots past the count keep their values
}

TEST(ItemStatus, AddAbilityFillsTheFirstEmptyUsedSlotOnce) {
    struct Case {
        const char* name;
        uint32_t slotCount;
        std::array<uint32_t, 3> slots;
        uint32_t ability;
        bool added;
        std::array<uint32_t, 3> after;
    };
    const Case cases[] = {
        {"already there", 3, {7, 0, 0}, 7, false, {7, 0, 0}},
        {"first free slot", 3, {5, 0, 0}, 7, true, {5, 7, 0}},
        {"all used slots full", 2, {5, 6, 0}, 7, false, {5, 6, 0}},
        {"no slots", 0, {0, 0, 0}, 7, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CItemStatus status;
        // The count is raised to 3 so that all three slots can be written, then cut to the count
        // of the case. After the call it is raised again to show that slots outside the used range
        // were left alone.
        status.setSlotCount(3);
        for (uint32_t i = 0; i < 3; ++i) {
            status.setSlotAbility(i, c.slots[i]);
        }
        status.setSlotCount(c.slotCount);
        EXPECT_EQ(status.addAbility(c.ability), c.added) << c.name;
        status.setSlotCount(3);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(status.getSlotAbility(i), c.after[i]) << c.name << " slot " << i;
        }
    }
}

// 0 marks an empty slot, so asking for ability 0 asks whether a used slot is free. With a count of
// 0 there is no used slot and the answer is false.
TEST(ItemStatus, CheckAbilityOfZeroFindsAnEmptyUsedSlot) {
    CItemStatus status;
    EXPECT_FALSE(status.checkAbility(0));
    status.setSlotCount(2);
    EXPECT_TRUE(status.checkAbility(0));
    status.setSlotAbility(0, 1);
    status.setSlotAbility(1, 2);
    EXPECT_FALSE(status.checkAbility(0));
    EXPECT_TRUE(status.checkAbility(2));
}

// A slot count read from a save is only clamped by validate; the slot walks used it as is.
TEST(ItemStatus, UnvalidatedSlotCountFromASaveNeverWalksPastTheSlots) {
    // The count of 100000 is put in through the image because setSlotCount would cut it to 64.
    const auto image = ImageBuilder(324).u32(28, 100000).i32(300, -1).i32(308, 1).bytes();
    CItemStatus status = fromImage<CItemStatus>(image);
    EXPECT_FALSE(status.checkAbility(12));
    // The abilities start at 1 because 0 means empty. After 64 of them every slot is taken, so 99
    // fails for lack of room and not because it is already there.
    for (uint32_t i = 0; i < 64; ++i) {
        EXPECT_TRUE(status.addAbility(i + 1));
    }
    EXPECT_FALSE(status.addAbility(99));
    EXPECT_EQ(status.getSlotAbility(63), 64u);
}

TEST(ItemStatus, ShopItemIsAShopIDNotUsedWhenTaken) {
    CItemStatus status;
    EXPECT_FALSE(status.isShopItem());
    // 0 is a valid shop ID; only the default of -1 means that the item is not for sale.
    status.setShopItemID(0);
    EXPECT_TRUE(status.isShopItem());
    status.setUseIfTaken(true);
    EXPECT_FALSE(status.isShopItem());
}

TEST(ItemStatus, ValidateClampsASavedImageInOrderAndKeepsASavedLevelUpTo16) {
    ImageBuilder saved(324);
    // Nearly every field is out of range here, while the two prices of -9 are legal.
    saved.i32(0, -9).i32(4, -9).u32(8, 11).i32(12, 100).i32(16, 500).i32(20, -120).i32(24, -400).u32(28, 80);
    // The level of 12 lies above the setter's limit of 9 but within the 16 that validate()
    // accepts. The curse byte of 7 must read as set.
    saved.i32(296, 5).i32(300, -1).i32(304, -4).i32(308, 12).i32(312, 20).i32(316, 150).u8(288, 7);
    CItemStatus status = fromImage<CItemStatus>(saved.bytes());
    EXPECT_FALSE(status.validate());
    EXPECT_EQ(status.getMaxSignCount(), 15);
    EXPECT_EQ(status.getMaxReinforced(), 99);
    EXPECT_EQ(status.getUseCount(), 10u);
    EXPECT_EQ(status.getBaseAttack(), 99);
    // 99 + 99 = 198. Clamping the attack before its base and the maximum reinforcement would have
    // allowed 100 + 150 = 250.
    EXPECT_EQ(status.getAttack(), 198); // against the clamped base and max reinforced
    EXPECT_EQ(status.getBaseDefense(), -99);
    EXPECT_EQ(status.getDefense(), -198);
    EXPECT_EQ(status.getSlotCount(), 64u);
    EXPECT_EQ(status.getEXP(), 0);
    EXPECT_EQ(status.getLevel(), 12);
    EXPECT_EQ(status.getPrice(), -9);
    EXPECT_TRUE(status.getCurse());
    // The first pass returned false because it had to change values. A second pass finds nothing
    // left to change.
    EXPECT_TRUE(status.validate());

    CItemStatus zeroLevel;
    // The setter lets 0 through, but validate() raises it to 1 and reports the change.
    zeroLevel.setLevel(0);
    EXPECT_FALSE(zeroLevel.validate());
    EXPECT_EQ(zeroLevel.getLevel(), 1);
    EXPECT_TRUE(CItemStatus().validate());
}

} // namespace
} // namespace Fenmoor::Item::Test
