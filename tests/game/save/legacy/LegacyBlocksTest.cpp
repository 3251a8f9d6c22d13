// The frozen status and item blocks of versions 3 and 4, written as bytes at their offsets and
// carried over by their layouts through the current setters into an actor, a result record and
// an item.
#include "game/save/legacy/LegacyBlocks.h"
#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/data/game/ResultInfo.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyGameSerializer.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacyImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using Tavrin::Serialization::TvSerializer;

using Legacy::StatusTarget;

// Reads the image raw into a block, as the readers do.
Legacy::CBlock readBlock(const LegacyImage& image) {
    // The buffer is filled directly and the mode is then switched to reading, so the block is
    // parsed from the first byte of the image.
    TvSerializer s;
    s.getBuffer() = image.bytes();
    s.setMode(false);
    Legacy::CBlock block(image.size());
    EXPECT_TRUE(block.read(s));
    // Nothing may be left over: the block takes its size from the image, so one read has to use up
    // every byte. The checks here are EXPECT, since a fatal ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_EQ(s.remaining(), 0u);
    return block;
}

// The item's status and weight blocks read from the image, as an item record holds them.
void readItemBlocks(const Legacy::CItemStatusLayout& layout, const LegacyImage& image, Item::CItem& item) {
    TvSerializer s;
    s.getBuffer() = image.bytes();
    s.setMode(false);
    EXPECT_TRUE(Legacy::readItemBlocks(s, layout, item));
    // An empty remainder shows that the layout's status size plus the 56 bytes of weights add up
    // to the whole image, 372 bytes for version 3 and 360 for version 4.
    EXPECT_EQ(s.remaining(), 0u);
}

// A version-3 status over its limits: level 150, life 80 over max life 50, hunger 130 over 120,
// force 12 over max force 8, EXP 3,000,000, attack 20 and defense 7, power 10, hidden.
LegacyImage version3Status() {
    // The image is 64 bytes long. Bytes 61 to 63, after the visibility byte, are left as the image
    // starts them.
    LegacyImage image(64);
    image.u32(0, 2).i32(4, 3).i32(8, 150).f32(12, 50).f32(16, 80).f32(20, 120).f32(24, 130);
    image.i32(28, 8).i32(32, 12).f32(36, 20).f32(40, 7).f32(44, 10).i32(48, 3'000'000);
    image.u32(52, 0x5).u32(56, 0x9).u8(60, 0);
    return image;
}

// One block is carried into a fresh status once per attack mode. The two passes differ only in the
// base attack they expect.
TEST(LegacyVersion3Status, CarriesOverThroughTheSettersInEitherAttackMode) {
    const Legacy::CBlock old = readBlock(version3Status());
    for (auto mode : {StatusTarget::ActorCurrentAttackOnly, StatusTarget::Actor}) {
        const bool currentOnly = mode == StatusTarget::ActorCurrentAttackOnly;
        SCOPED_TRACE(currentOnly ? "current only" : "base and current");
        Actor::CActorStatus status;
        // Differs from the stored 20, so the base attack read back tells whether the mode
        // overwrote it.
        status.setBaseAttack(5.0f); // what the actor's setup gave
        // Zero on purpose, unlike the base attack: it brings out the fill from the current defense
        // in both modes.
        status.setBaseDefense(0.0f);
        Legacy::carryOver(Legacy::kStatus64, old, status, mode);
        EXPECT_EQ(status.getDirection(), 2);
        EXPECT_EQ(status.getTurnCount(), 3);
        // The stored 150 is held to the level limit of 99.
        EXPECT_EQ(status.getLevel(), 99);
        EXPECT_EQ(status.getMaxLife(), 50.0f);
        // Life 80 comes out as 50, the max life carried from the same block. Hunger (130 to 120)
        // and force (12 to 8) are held to their stored maximums in the same way.
        EXPECT_EQ(status.getLife(), 50.0f);
        EXPECT_EQ(status.getMaxHungerPoint(), 120.0f);
        EXPECT_EQ(status.getHungerPoint(), 120.0f);
        EXPECT_EQ(status.getMaxForce(), 8);
        EXPECT_EQ(status.getForce(), 8);
        EXPECT_EQ(status.getAttack(), 20.0f);
        // The block has a single attack value, 20. Current-only mode leaves the setup's 5 in
        // place, while the other mode writes 20 to the base as well.
        EXPECT_EQ(status.getBaseAttack(), currentOnly ? 5.0f : 20.0f);
        // A base defense still 0 takes the current value either way.
        EXPECT_EQ(status.getDefense(), 7.0f);
        EXPECT_EQ(status.getBaseDefense(), 7.0f);
        EXPECT_EQ(status.getPower(), 10.0f);
        // The stored 3,000,000 is cut to the EXP limit.
        EXPECT_EQ(status.getEXP(), 2'760'000);
        EXPECT_EQ(status.getCategory(), 0x5u);
        EXPECT_EQ(status.getStabilityState(), 0x9u);
        EXPECT_FALSE(status.isVisible());
    }
}

TEST(LegacyVersion3Status, IntoAResultRecordKeepsTheVitalsTheOldFormatHeld) {
    const Legacy::CBlock old = readBlock(version3Status());
    CResultInfo record;
    // The same block with the record as target: the base attack is written as for
    // StatusTarget::Actor, and the limits on life and hunger still apply.
    Legacy::carryOver(Legacy::kStatus64, old, record.status, StatusTarget::Record);
    EXPECT_EQ(record.status.getBaseAttack(), 20.0f);
    EXPECT_EQ(record.status.getMaxLife(), 50.0f);
    EXPECT_EQ(record.status.getLife(), 50.0f);
    EXPECT_EQ(record.status.getHungerPoint(), 120.0f);
    EXPECT_EQ(record.status.getPower(), 10.0f);
}

// Gives each test a newly created item 100 to read into. The pointer is not checked here, so the
// tests assert it before they use it.
class LegacyItemBlocks : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        item = CLegacyGameSerializer::createItem(100);
    }
    std::shared_ptr<Item::CItem> item;
};

TEST_F(LegacyItemBlocks, Version3ItemCarriesOverItsSlotsFlagsAndShop) {
    ASSERT_NE(item, nullptr);
    // 316 bytes of status, then 56 bytes for 14 four-byte weights.
    LegacyImage image(316 + 56);
    image.u32(0, 120).u32(4, 7).u32(8, 25).i32(12, 10).i32(16, 150).i32(20, -120).i32(24, 0);
    // The slot count, 3, is at offset 32 and the abilities start at 36. Version 4 has both four
    // bytes earlier, as it has no counterpart to the value at 28.
    image.u32(28, 0xDEAD).u32(32, 3).u32(36, 5).u32(40, 0).u32(44, 57).u32(48, 9);
    image.u8(292, 1)
        .u8(294, 1)
        .u8(295, 1)
        .u8(296, 1)
        .i32(300, 4)
        .i32(304, 0)
        .u32(308, 0xFFFF)
        .u32(312, 0xFFFF);
    readItemBlocks(Legacy::kItemStatus316, image, *item);
    const Item::CItemStatus& status = item->getItemStatus();
    EXPECT_EQ(status.getPrice(), 120);
    EXPECT_EQ(status.getUnitPrice(), 7);
    // The stored use count of 25 is held to 10.
    EXPECT_EQ(status.getUseCount(), 10u);
    EXPECT_EQ(status.getBaseAttack(), 10);
    // The stored attack of 150 is limited relative to the base attack, so the expectation is built
    // from base 10 and the item's own maximum.
    EXPECT_EQ(status.getAttack(), 10 + status.getMaxReinforced());
    EXPECT_EQ(status.getBaseDefense(), -99);
    ASSERT_EQ(status.getSlotCount(), 3u);
    EXPECT_EQ(status.getSlotAbility(0), 5u);
    // An empty slot inside the count keeps its place; if it were skipped, 57 would move down to
    // index 1.
    EXPECT_EQ(status.getSlotAbility(1), 0u);
    EXPECT_EQ(status.getSlotAbility(2), 57u);
    EXPECT_EQ(status.getSlotAbility(3), 0u) << "the fourth stored value is ignored";
    EXPECT_TRUE(status.getCurse());
    EXPECT_FALSE(status.getBlessed());
    EXPECT_TRUE(status.getFrozen());
    EXPECT_TRUE(status.getUnidentified());
    EXPECT_EQ(status.getAnotherOption(), 4);
    EXPECT_EQ(status.getShopItemID(), 0) << "a stored 0 is a shop item";
    EXPECT_FALSE(item->isPlainItem());
}

TEST_F(LegacyItemBlocks, ASlotCountOver64FillsAll64Slots) {
    ASSERT_NE(item, nullptr);
    LegacyImage v3(316 + 56);
    LegacyImage v4(304 + 56);
    // The stored count of 80 exceeds the 64 slots the block has room for. The shop ID is set to -1
    // because a zero left there would mean a shop item.
    v3.u32(32, 80).i32(304, -1);
    v4.u32(28, 80).i32(300, -1);
    // The 64 abilities end at byte 292 in version 3 and 288 in version 4, right where the flags
    // begin. The modulus keeps values within 0 to 57, and version 4 is shifted by one so the two
    // images differ: slot 63 holds 5 in one and 6 in the other.
    for (uint32_t i = 0; i < 64; ++i) {
        v3.u32(36 + 4 * i, i % 58);
        v4.u32(32 + 4 * i, (i + 1) % 58);
    }
    readItemBlocks(Legacy::kItemStatus316, v3, *item);
    EXPECT_EQ(item->getItemStatus().getSlotCount(), 64u);
    EXPECT_EQ(item->getItemStatus().getSlotAbility(63), 63u % 58);
    EXPECT_EQ(item->getItemStatus().getShopItemID(), -1);

    // A second item, so that nothing left by the version-3 read can satisfy the version-4 checks.
    auto other = CLegacyGameSerializer::createItem(100);
    readItemBlocks(Legacy::kItemStatus304, v4, *other);
    EXPECT_EQ(other->getItemStatus().getSlotCount(), 64u);
    EXPECT_EQ(other->getItemStatus().getSlotAbility(0), 1u);
    EXPECT_EQ(other->getItemStatus().getSlotAbility(63), 64u % 58);
    EXPECT_TRUE(other->isPlainItem());
}

// A version-4 status over its limits, with script values at both ends, a scale of its own in the
// actor and a value at offset 72 that never reaches it.
TEST(LegacyVersion4Status, CarriesOverThroughTheSettersWithTheDefaultScale) {
    LegacyImage image(220);
    // Unlike version 3, this block stores base and current values apart: attack 5 and 20 at
    // offsets 36 and 40, defense 0 and 9 at 44 and 48.
    image.u32(0, 6).i32(4, 2).i32(8, 150).f32(12, 1500).f32(16, 1500).f32(20, 100).f32(24, 60);
    image.i32(28, 10).i32(32, 12).f32(36, 5).f32(40, 20).f32(44, 0).f32(48, 9).f32(52, 30).i32(56, 3'000'000);
    image.u32(60, 0x30).u32(64, 0x3).u8(68, 1).i32(72, 1234);
    // First and last entries of three tables of 16: bytes at 76 to 91, integers from 92 to 155 and
    // floats from 156 to 219, which end the 220-byte block.
    image.u8(76, 1).u8(91, 1).i32(92, -7).i32(152, 77).f32(156, 0.5f).f32(216, 2.5f);
    const Legacy::CBlock old = readBlock(image);

    Actor::CActorStatus status;
    // Neither the 0.5 set here nor any value in the image is 1.2, so the scale checked below can
    // only come from the carry-over.
    status.setScale(0.5f);
    status.setTargetUniqueID(31);
    Legacy::carryOver(Legacy::kStatus220, old, status, StatusTarget::Actor);
    EXPECT_EQ(status.getDirection(), 6);
    EXPECT_EQ(status.getLevel(), 99);
    EXPECT_EQ(status.getMaxLife(), 999.0f);
    // Only the upper bound is checked for the actor; the record further down pins the exact value,
    // 999.
    EXPECT_LE(status.getLife(), status.getTotalMaxLife());
    EXPECT_EQ(status.getHungerPoint(), 60.0f);
    EXPECT_EQ(status.getMaxForce(), 10);
    EXPECT_EQ(status.getForce(), 10);
    EXPECT_EQ(status.getBaseAttack(), 5.0f);
    EXPECT_EQ(status.getAttack(), 20.0f);
    EXPECT_EQ(status.getBaseDefense(), 9.0f) << "a zero base defense is filled by setDefense";
    EXPECT_EQ(status.getPower(), 30.0f);
    EXPECT_EQ(status.getEXP(), 2'760'000);
    EXPECT_EQ(status.getCategory(), 0x30u);
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.getScale(), 1.2f);
    EXPECT_EQ(status.getTargetUniqueID(), 31) << "offset 72 is not carried";
    EXPECT_TRUE(status.getBoolValueAt(0));
    EXPECT_TRUE(status.getBoolValueAt(15));
    // An entry between the two set ones stays false, so the flags are read one by one.
    EXPECT_FALSE(status.getBoolValueAt(1));
    EXPECT_EQ(status.getIntValueAt(0), -7);
    EXPECT_EQ(status.getIntValueAt(15), 77);
    EXPECT_EQ(status.getFloatValueAt(0), 0.5f);
    EXPECT_EQ(status.getFloatValueAt(15), 2.5f);

    CResultInfo record;
    Legacy::carryOver(Legacy::kStatus220, old, record.status, StatusTarget::Record);
    EXPECT_EQ(record.status.getLife(), 999.0f);
    EXPECT_EQ(record.status.getHungerPoint(), 60.0f);
    EXPECT_EQ(record.status.getPower(), 30.0f);
}

TEST_F(LegacyItemBlocks, Version4ItemAndFloatBlockCarryOver) {
    ASSERT_NE(item, nullptr);
    // Marks all 24 weights with a value the image does not contain, so that those the 14 stored
    // floats leave alone can be told apart.
    for (uint32_t i = 0; i < 24; ++i) {
        item->getOriginParam().setWeight(i, 0.25f);
    }
    // The status block and, after it, the 14 weights.
    LegacyImage image(304 + 56);
    image.i32(0, 300).i32(4, 11).u32(8, 25).i32(12, 10).i32(16, 150).i32(20, 3).i32(24, -200).u32(28, 3);
    image.u32(32, 4).u32(36, 8).u32(40, 15).u32(44, 16); // the fourth entry lies past the count
    image.u8(289, 1).u8(293, 1).u32(296, 0).i32(300, 7);
    for (uint32_t i = 0; i < 14; ++i) {
        // Weight i is stored as i + 1, from 1.0 at offset 304 to 14.0 at 356, so a shift by one
        // entry would show.
        image.f32(304 + 4 * i, static_cast<float>(i) + 1.0f);
    }
    readItemBlocks(Legacy::kItemStatus304, image, *item);
    const Item::CItemStatus& status = item->getItemStatus();
    EXPECT_EQ(status.getPrice(), 300);
    EXPECT_EQ(status.getUnitPrice(), 11);
    EXPECT_EQ(status.getUseCount(), 10u);
    EXPECT_EQ(status.getAttack(), 10 + status.getMaxReinforced());
    // The stored defense of -200 is held to 99 below the base defense of 3, which gives -96.
    EXPECT_EQ(status.getDefense(), 3 - 99);
    ASSERT_EQ(status.getSlotCount(), 3u);
    EXPECT_EQ(status.getSlotAbility(2), 15u);
    EXPECT_EQ(status.getSlotAbility(3), 0u);
    EXPECT_TRUE(status.getBlessed());
    EXPECT_EQ(status.getShopItemID(), 7);
    EXPECT_FALSE(item->isPlainItem()) << "use-if-taken set";

    EXPECT_EQ(item->getOriginParam().getWeight(0), 1.0f);
    EXPECT_EQ(item->getOriginParam().getWeight(13), 14.0f);
    // Index 14 is the first weight past the stored block, and 23 the last; both keep the mark.
    EXPECT_EQ(item->getOriginParam().getWeight(14), 0.25f);
    EXPECT_EQ(item->getOriginParam().getWeight(23), 0.25f);
}

} // namespace
