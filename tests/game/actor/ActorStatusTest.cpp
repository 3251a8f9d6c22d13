/*
 * Exercises the status block of an actor and the weight table of an item origin in three ways:
 * through setters, through indexed slots, and by laying raw bytes over the object. The expected
 * image of a new block, built by hand, serves as the reference for the default values and as the
 * starting point for damaged blocks. Setter results are checked on a fresh block per table row,
 * while loaded blocks keep their bad values until validate() repairs them. The byte comparisons
 * tie the class layout to the save format, so moving a field breaks them even if its value is
 * right.
 */
#include "game/actor/ActorStatus.h"
#include "game/item/OriginParam.h"
#include "tests/support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Fenmoor::Actor::Test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Copies the bytes of the value in the machine's own order. T decides how many bytes are written,
// so callers name it explicitly, and offset plus that size must stay within the image because
// nothing checks it.
template <typename T> void put(std::vector<uint8_t>& image, size_t offset, T value) {
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// The image of a new block, written out field by field at the offsets of the save format.
std::vector<uint8_t> newBlockImage() {
    // Offsets that are not written below stay zero, and those zeros are expected values too: the
    // base attack, for example, must be 0 in a new block.
    std::vector<uint8_t> image(552, 0);
    put<int32_t>(image, 0, 4);     // direction
    put<int32_t>(image, 4, 1);     // turn count
    put<int32_t>(image, 8, 1);     // level
    put<float>(image, 12, 100.0f); // max life
    put<float>(image, 16, 100.0f); // life
    put<float>(image, 20, 100.0f); // max hunger
    put<float>(image, 24, 100.0f); // hunger
    put<int32_t>(image, 28, 8);    // max force
    put<int32_t>(image, 32, 1);    // force
    put<float>(image, 40, 8.0f);   // attack
    put<float>(image, 48, 1.0f);   // defense
    put<uint32_t>(image, 56, 299); // max power
    // Nine bytes are listed and the language zeroes entries 9 to 15, so the copy fills offsets 72
    // to 87 and ends right before the visible flag at 88.
    const uint8_t movable[16] = {0, 0x81, 0, 0, 0x80, 0x80, 0x81, 0x81, 0x81};
    std::memcpy(image.data() + 72, movable, sizeof movable);
    image[88] = 1;                      // visible
    put<float>(image, 236, 1.2f);       // scale
    put<int32_t>(image, 240, 0xFFFFFF); // target
    // Covers the five floats at 248, 252, 256, 260 and 264. Offset 244 is skipped and stays zero.
    for (size_t rate = 248; rate <= 264; rate += 4) {
        put<float>(image, rate, 1.0f);
    }
    return image;
}

TEST(ActorStatus, ANewBlockIsTheGoldenImageAndValid) {
    CActorStatus status;
    // Comparing the whole image catches a shifted field or a stray nonzero byte, which the getters
    // below could miss.
    EXPECT_EQ(Tavrin::Test::recordBytes(status), newBlockImage());
    EXPECT_FLOAT_EQ(status.getTotalMaxLife(), 100.0f);
    EXPECT_FLOAT_EQ(status.getTotalAttack(), 8.0f);
    EXPECT_FLOAT_EQ(status.getTotalDefense(), 1.0f);
    EXPECT_EQ(status.getTotalForce(), 1);
    EXPECT_EQ(status.getTotalMaxForce(), 8);
    EXPECT_TRUE(status.validate());
}

// One row of the setter table: change runs on a new block, then read is compared with expected.
// The reader returns float so that integer and float fields share one table; the largest integer
// used, 2760000, is still exact in a float.
struct SetterCase {
    std::string name;
    std::function<void(CActorStatus&)> change;
    std::function<float(const CActorStatus&)> read;
    float expected;
};

class ActorStatusSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P(ActorStatusSetters, KeepTheirRange) {
    CActorStatus status;
    GetParam().change(status);
    // A NaN that slipped through a setter fails here, since NaN compares equal to nothing.
    EXPECT_FLOAT_EQ(GetParam().read(status), GetParam().expected);
}

const auto life = [](const CActorStatus& s) { return s.getLife(); };
const auto maxLife = [](const CActorStatus& s) { return s.getMaxLife(); };
const auto hunger = [](const CActorStatus& s) { return s.getHungerPoint(); };
const auto maxHunger = [](const CActorStatus& s) { return s.getMaxHungerPoint(); };
const auto force = [](const CActorStatus& s) { return float(s.getForce()); };
const auto maxForce = [](const CActorStatus& s) { return float(s.getMaxForce()); };
const auto attack = [](const CActorStatus& s) { return s.getAttack(); };
const auto baseAttack = [](const CActorStatus& s) { return s.getBaseAttack(); };
const auto baseDefense = [](const CActorStatus& s) { return s.getBaseDefense(); };
const auto power = [](const CActorStatus& s) { return s.getPower(); };
const auto maxPower = [](const CActorStatus& s) { return float(s.getMaxPower()); };
const auto exp = [](const CActorStatus& s) { return float(s.getEXP()); };
const auto level = [](const CActorStatus& s) { return float(s.getLevel()); };
const auto turns = [](const CActorStatus& s) { return float(s.getTurnCount()); };
const auto forceExtension = [](const CActorStatus& s) { return float(s.getForceExtension()); };
const auto lifeExtension = [](const CActorStatus& s) { return s.getLifeExtension(); };
const auto totalForce = [](const CActorStatus& s) { return float(s.getTotalForce()); };

INSTANTIATE_TEST_SUITE_P(
    Cases, ActorStatusSetters,
    ::testing::Values(
        SetterCase{"life_capped_by_rate_and_extension",
                   [](CActorStatus& s) {
                       // The ceiling is max life times rate plus extension: 100 * 1 + 20 = 120, so
                       // 150 is cut to 120.
                       s.setLifeExtension(20);
                       s.setLife(150);
                   },
                   life, 120.0f},
        SetterCase{"total_max_life_capped_at_999",
                   [](CActorStatus& s) {
                       // With rate 10 and max life 150 the product is 1500, above the overall
                       // ceiling of 999, so 2000 ends at 999 and not at 1500.
                       s.setLifeRate(10);
                       s.setMaxLife(150);
                       s.setLife(2000);
                   },
                   life, 999.0f},
        SetterCase{"max_life_below_one", [](CActorStatus& s) { s.setMaxLife(0.5f); }, maxLife, 1.0f},
        SetterCase{"max_life_pulls_life_down", [](CActorStatus& s) { s.setMaxLife(0.5f); }, life, 1.0f},
        SetterCase{"negative_max_hunger", [](CActorStatus& s) { s.setMaxHungerPoint(-3); }, maxHunger, 0.0f},
        SetterCase{"negative_max_hunger_empties_hunger", [](CActorStatus& s) { s.setMaxHungerPoint(-3); },
                   hunger, 0.0f},
        SetterCase{"max_force_over_15", [](CActorStatus& s) { s.setMaxForce(20); }, maxForce, 15.0f},
        SetterCase{"max_force_lowers_force",
                   [](CActorStatus& s) {
                       // A new block allows a force of 8, so the maximum is raised before 12 is
                       // set. Lowering it to 5 afterwards must pull the force down with it.
                       s.setMaxForce(15);
                       s.setForce(12);
                       s.setMaxForce(5);
                   },
                   force, 5.0f},
        SetterCase{"force_zero", [](CActorStatus& s) { s.setForce(0); }, force, 1.0f},
        SetterCase{"first_attack_sets_base", [](CActorStatus& s) { s.setAttack(30); }, baseAttack, 30.0f},
        SetterCase{"second_attack_keeps_base",
                   [](CActorStatus& s) {
                       // The base is 0 in a new block, so the first call fills it with 30. The
                       // second call finds a nonzero base and changes the attack alone.
                       s.setAttack(30);
                       s.setAttack(40);
                   },
                   baseAttack, 30.0f},
        SetterCase{"defense_sets_base_while_zero", [](CActorStatus& s) { s.setDefense(7); }, baseDefense,
                   7.0f},
        SetterCase{"power_capped_by_max_power", [](CActorStatus& s) { s.setPower(500); }, power, 299.0f},
        SetterCase{"power_capped_by_lowered_max_power",
                   [](CActorStatus& s) {
                       // 80 lies below the default maximum of 299, so a result of 50 proves that
                       // the lowered maximum is the one applied.
                       s.setMaxPower(50);
                       s.setPower(80);
                   },
                   power, 50.0f},
        SetterCase{"negative_max_power_is_299",
                   [](CActorStatus& s) {
                       // Moves the maximum away from its default first; otherwise the 299 read
                       // back could simply be the untouched initial value. The next argument is
                       // 4294967295, which the setter has to treat as negative.
                       s.setMaxPower(5);
                       s.setMaxPower(static_cast<uint32_t>(-1));
                   },
                   maxPower, 299.0f},
        SetterCase{"exp_over_limit", [](CActorStatus& s) { s.setEXP(3000000); }, exp, 2760000.0f},
        SetterCase{"exp_negative", [](CActorStatus& s) { s.setEXP(-5); }, exp, 0.0f},
        SetterCase{"level_over_99", [](CActorStatus& s) { s.setLevel(120); }, level, 99.0f},
        SetterCase{"turn_count_negative", [](CActorStatus& s) { s.setTurnCount(-2); }, turns, 0.0f},
        SetterCase{"force_extension_over_15", [](CActorStatus& s) { s.setForceExtension(20); },
                   forceExtension, 15.0f},
        SetterCase{"total_force_truncated",
                   [](CActorStatus& s) {
                       // 3 * 1.5 = 4.5, and the fraction is dropped rather than rounded up, giving
                       // 4.
                       s.setMaxForce(8);
                       s.setForce(3);
                       s.setForceRate(1.5f);
                   },
                   totalForce, 4.0f},
        SetterCase{"total_force_rate_zero", [](CActorStatus& s) { s.setForceRate(0); }, totalForce, 0.0f},
        SetterCase{"total_force_nan_rate", [](CActorStatus& s) { s.setForceRate(kNaN); }, totalForce, 0.0f},
        SetterCase{"nan_life_is_lower_bound", [](CActorStatus& s) { s.setLife(kNaN); }, life, 0.0f},
        SetterCase{"nan_max_life_is_lower_bound", [](CActorStatus& s) { s.setMaxLife(kNaN); }, maxLife, 1.0f},
        SetterCase{"nan_attack_is_lower_bound", [](CActorStatus& s) { s.setAttack(kNaN); }, attack, 0.0f},
        SetterCase{"nan_power_is_lower_bound", [](CActorStatus& s) { s.setPower(kNaN); }, power, 0.0f},
        SetterCase{"nan_hunger_is_lower_bound", [](CActorStatus& s) { s.setHungerPoint(kNaN); }, hunger,
                   0.0f},
        SetterCase{"nan_extension_is_lower_bound", [](CActorStatus& s) { s.setLifeExtension(kNaN); },
                   lifeExtension, 0.0f}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

// The integer, float, bool and cell type slots run from 0 to 15 and the abilities from 0 to 255.
// An index of -1 arrives as 4294967295 and so falls past the end just like 16. Writes there are
// ignored, and reads give -1, -1.0, false or 0 depending on the slot type.
TEST(ActorStatus, IndexedSlotsTakeTheIndexUnsigned) {
    CActorStatus status;
    status.setIntValueAt(16, 5);
    status.setIntValueAt(static_cast<uint32_t>(-1), 5);
    status.setFloatValueAt(15, 2.5f);
    status.setBoolValueAt(0, true);
    status.activateAbility(255);
    status.activateAbility(256);
    status.setMovableCellType(16, 0x81);
    EXPECT_EQ(status.getIntValueAt(16), -1);
    EXPECT_EQ(status.getIntValueAt(static_cast<uint32_t>(-1)), -1);
    EXPECT_FLOAT_EQ(status.getFloatValueAt(15), 2.5f);
    EXPECT_FLOAT_EQ(status.getFloatValueAt(16), -1.0f);
    EXPECT_TRUE(status.getBoolValueAt(0));
    EXPECT_FALSE(status.getBoolValueAt(16));
    EXPECT_TRUE(status.checkAbility(255));
    EXPECT_FALSE(status.checkAbility(256));
    EXPECT_EQ(status.getMovableCellType(16), 0);
    // Nothing outside the arrays was written.
    CActorStatus fresh;
    // Repeats just the in-range writes. A stray write would make the images differ: cell type 16,
    // for instance, would land at 72 + 16 = 88 and overwrite the visible flag.
    fresh.setFloatValueAt(15, 2.5f);
    fresh.setBoolValueAt(0, true);
    fresh.activateAbility(255);
    EXPECT_EQ(Tavrin::Test::recordBytes(status), Tavrin::Test::recordBytes(fresh));
}

// A block as a save reader leaves it: raw bytes at the format's offsets.
CActorStatus loaded(const std::function<void(std::vector<uint8_t>&)>& edit) {
    std::vector<uint8_t> image = newBlockImage();
    edit(image);
    CActorStatus status;
    // Bypasses the setters, so out-of-range values survive until validate() runs. It relies on the
    // object having the exact layout of the 552-byte image.
    std::memcpy(static_cast<void*>(&status), image.data(), image.size());
    return status;
}

TEST(ActorStatus, ValidateClampsALoadedBlockAndReportsIt) {
    CActorStatus status = loaded([](std::vector<uint8_t>& image) {
        put<float>(image, 16, 1200.0f); // life
        put<float>(image, 12, 50.0f);   // max life
    });
    // Life 1200 is out of range and makes the result false. It becomes 999 although max life is
    // 50, a looser bound than the setter applies.
    EXPECT_FALSE(status.validate());
    EXPECT_FLOAT_EQ(status.getLife(), 999.0f); // against 999, not the total
    EXPECT_FLOAT_EQ(status.getMaxLife(), 50.0f);
    // The first call has already stored the repaired values, so a second one finds nothing to
    // change; life 999 over max life 50 counts as valid.
    EXPECT_TRUE(status.validate());

    CActorStatus forces = loaded([](std::vector<uint8_t>& image) {
        put<int32_t>(image, 28, 4);  // max force
        put<int32_t>(image, 32, 12); // force: kept above max force
        // Offset 52 holds the power, capped at the max power of 299 that the image carries, and
        // offset 276 the force extension, whose lower bound is 0.
        put<float>(image, 52, 500.0f);
        put<int32_t>(image, 276, -3);
    });
    EXPECT_FALSE(forces.validate());
    EXPECT_EQ(forces.getForce(), 12);
    EXPECT_FLOAT_EQ(forces.getPower(), 299.0f);
    EXPECT_EQ(forces.getForceExtension(), 0);
}

// Comparisons such as less-than and greater-than are false for NaN, so a plain range check would
// accept it. Validation must count it as out of range, replace it with the lower bound and return
// false.
TEST(ActorStatus, ValidateRepairsNaNInsteadOfReportingACleanBlock) {
    CActorStatus status = loaded([](std::vector<uint8_t>& image) {
        put<float>(image, 16, kNaN);  // life
        put<float>(image, 40, kNaN);  // attack
        put<float>(image, 268, kNaN); // life extension
    });
    EXPECT_FALSE(status.validate());
    EXPECT_FLOAT_EQ(status.getLife(), 0.0f);
    EXPECT_FLOAT_EQ(status.getAttack(), 0.0f);
    EXPECT_FLOAT_EQ(status.getLifeExtension(), 0.0f);
    EXPECT_TRUE(status.validate());
}

TEST(OriginParam, WeightZeroIsOneAndTheImageIs96Bytes) {
    COriginParam origin;
    // 96 bytes are 24 floats, so weights 0 to 23 exist and index 24 is the first one that is
    // ignored on write and reads as 0.
    std::vector<uint8_t> image(96, 0);
    put<float>(image, 0, 1.0f);
    EXPECT_EQ(Tavrin::Test::recordBytes(origin), image);
    origin.setWeight(23, 2.0f);
    origin.setWeight(24, 5.0f);
    origin.setWeight(9, 0.5f);
    EXPECT_FLOAT_EQ(origin.getWeight(23), 2.0f);
    EXPECT_FLOAT_EQ(origin.getWeight(24), 0.0f);
    EXPECT_TRUE(origin.hasWeight(23));
    EXPECT_FALSE(origin.hasWeight(9)); // truncated to 0
}

} // namespace
} // namespace Fenmoor::Actor::Test
