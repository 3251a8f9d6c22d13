/*
 * Pins the memory layout of CSignStatus and the ranges its values are held to. Most values go in
 * through the setters, which clamp on entry. The last test also copies raw bytes over an object,
 * which passes the setters by, so only validate() can bring those values into range.
 */
#include "game/item/SignStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Fenmoor::Item::Test {
namespace {

std::vector<uint8_t> imageOf(const CSignStatus& status) {
    std::vector<uint8_t> bytes(sizeof status);
    std::memcpy(bytes.data(), &status, sizeof status);
    return bytes;
}

TEST(SignStatus, BlocksEqualTheirGoldenImages) {
    EXPECT_EQ(imageOf(CSignStatus()),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    CSignStatus status;
    status.setLevel(16);
    status.setEXP(0x010203);
    status.setPrice(-2);
    status.setUnitPrice(300);
    status.setCursed(true);
    // Fields are little-endian: level at byte 0, EXP at 4, price at 8 (-2 is FE FF FF FF), unit
    // price at 12 (300 is 0x012C) and the cursed flag at 16.
    EXPECT_EQ(imageOf(status), (std::vector<uint8_t>{16,   0,    0,    0,    0x03, 0x02, 0x01, 0, 0xFE, 0xFF,
                                                     0xFF, 0xFF, 0x2C, 0x01, 0,    0,    1,    0, 0,    0}));
}

TEST(SignStatus, PriceClampsAndFillsOnlyAZeroUnitPrice) {
    struct Case {
        const char* name;
        int32_t unitBefore;
        int32_t price;
        int32_t storedPrice;
        int32_t unitAfter;
    };
    const Case cases[] = {
        {"unit price from price", 0, 1234, 1234, 123},       {"unit price kept", 5, 1234, 1234, 5},
        {"negative truncates toward zero", 0, -15, -15, -1}, {"above the limit", 0, 2000000, 999999, 99999},
        {"below the limit", 0, -2000000, -999999, -99999},
    };
    for (const Case& c : cases) {
        CSignStatus status;
        // Must come before setPrice, which derives a tenth of the already clamped price only while
        // the unit price is 0: 2000000 is stored as 999999 and gives 99999.
        status.setUnitPrice(c.unitBefore);
        status.setPrice(c.price);
        EXPECT_EQ(status.getPrice(), c.storedPrice) << c.name;
        EXPECT_EQ(status.getUnitPrice(), c.unitAfter) << c.name;
    }
}

TEST(SignStatus, SettersAndValidateClampToTheirRanges) {
    CSignStatus status;
    status.setLevel(0);
    EXPECT_EQ(status.getLevel(), 1);
    status.setLevel(17);
    EXPECT_EQ(status.getLevel(), 16);
    status.setEXP(-5);
    EXPECT_EQ(status.getEXP(), 0);
    status.setUnitPrice(1000000);
    EXPECT_EQ(status.getUnitPrice(), 999999);

    // Holds level 0, EXP -1, price 1000000, unit price -1000001 and a flag byte of 3.
    const std::vector<uint8_t> saved{0,    0, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x42,
                                     0x0F, 0, 0xBF, 0xBD, 0xF0, 0xFF, 3,    0,    0,    0};
    CSignStatus read;
    std::memcpy(&read, saved.data(), saved.size());
    EXPECT_FALSE(read.validate());
    EXPECT_EQ(read.getLevel(), 1);
    EXPECT_EQ(read.getEXP(), 0);
    EXPECT_EQ(read.getPrice(), 999999);
    EXPECT_EQ(read.getUnitPrice(), -999999);
    EXPECT_TRUE(read.isCursed());
    // The first call returned false because it had to correct values; with those in range, a
    // second one returns true.
    EXPECT_TRUE(read.validate());
}

} // namespace
} // namespace Fenmoor::Item::Test
