// The condition families of versions 1 (95 bytes) and 2 (123 bytes): the bytes each member
// takes, where the next field of the actor record starts, and that only version 2's Lollop acts.
#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/save/legacy/LegacyConditionFamily.h"
#include "game/save/legacy/LegacyGameSerializer.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacyImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using Tavrin::Serialization::TvSerializer;

// Not zero on purpose: the blocks are mostly zero bytes, so a family that takes one byte too few
// would hand back a 0 here instead of this value.
constexpr uint8_t kNextField = 0xEE;

// The size is written out by hand rather than summed from the rows, so that the table test and
// every block read have a figure of their own to be held against.
struct Family {
    const char* name;
    uint32_t size;
    std::span<const LegacyCondition::CMemberRow> (*rows)();
    // Reads the block with a temporary controller of the family.
    void (*read)(Actor::CActor& actor, TvSerializer& s);
};

const Family kFamilies[] = {
    {"version 1", 95, Actor::Version1Condition::family,
     [](Actor::CActor& actor, TvSerializer& s) {
         // The stream is already in read mode, so serialize reads. The controller is gone when the
         // statement ends, so a test using this path can only look at what the members did to the
         // actor.
         Actor::Version1Condition::CConditionController(&actor).serialize(s);
     }},
    {"version 2", 123, Actor::Version2Condition::family,
     [](Actor::CActor& actor, TvSerializer& s) {
         Actor::Version2Condition::CConditionController(&actor).serialize(s);
     }},
};

class LegacyOlderConditions : public LegacyFixture {
protected:
    // Reads the block followed by the next field of the record; that field as read after it.
    static uint8_t readBlock(const Family& family, Actor::CActor& actor, const LegacyImage& block) {
        // The position is checked before the extra byte is read, so a wrong length is reported as
        // such and not only as a wrong next field.
        TvSerializer s;
        s.getBuffer() = block.bytes();
        s.getBuffer().push_back(kNextField);
        s.setMode(false);
        family.read(actor, s);
        EXPECT_EQ(s.getPosition(), family.size) << family.name;
        uint8_t next = 0;
        s.read(next);
        EXPECT_FALSE(s.hasFailed()) << family.name;
        return next;
    }
    // Integer 15 gets the mark only from setupAnimation of the Lollop's script, so finding it
    // means those sprites were set up on this very actor.
    static bool isDressedAsLollop(const Actor::CActor& actor) {
        return actor.getActorStatus().getIntValueAt(15) == kDressedMark;
    }
    static std::shared_ptr<Actor::CActor> enemy() {
        return CLegacyGameSerializer::createActor(3, u"Actor/Test/HERO/");
    }
};

// Equal names and sizes at each index mean that a member starts at the same offset in versions 1,
// 2 and 4. That is why one set of turn offsets serves both families here.
TEST(LegacyOlderConditionTables, EachFamilyIsAPrefixOfTheVersion4Block) {
    const auto version4 = Version4::Actor::Condition::family();
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        const auto rows = family.rows();
        EXPECT_EQ(LegacyCondition::storedSize(rows), family.size);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_STREQ(rows[i].className, version4[i].className);
            EXPECT_EQ(rows[i].storedSize(), version4[i].storedSize()) << rows[i].className;
        }
        // Kotatsu takes the one byte at 40, starvation the 14 at 41.
        EXPECT_EQ(rows[8].storedSize(), 1u);
        EXPECT_EQ(rows[9].storedSize(), 14u);
    }
    EXPECT_EQ(kFamilies[0].rows().size(), 18u);
    EXPECT_EQ(kFamilies[1].rows().size(), 22u);
}

TEST_F(LegacyOlderConditions, ABlockIsReadWholeAndTheRecordGoesOnRightAfterIt) {
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        const auto actor = enemy();
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(readBlock(family, *actor, LegacyImage(family.size)), kNextField);
        // Starvation's active byte is its 14th (offset 54); freeze starts at 55.
        LegacyImage block(family.size);
        // Starvation covers 41 to 54: two floats, a count at 49, a byte left at 0 and the active
        // byte. Freeze's first byte, 55, also stays 0 and its count fills 56 to 59, so a size
        // wrong by one in row 8 or 9 no longer gives the 2 expected of row 10.
        block.u8(40, 0xFF).f32(41, 50.0f).f32(45, 10.0f).i32(49, 3).u8(54, 1).i32(56, 2);
        TvSerializer s;
        s.getBuffer() = block.bytes();
        s.setMode(false);
        // Built from the rows and kept in a variable, as the members have to be looked at after
        // the read.
        LegacyCondition::CConditionController controller(actor.get(), family.rows());
        controller.serialize(s);
        ASSERT_FALSE(s.hasFailed());
        const auto& members = controller.getMembers();
        // The kotatsu byte is kept as stored, 0xFF and not 1, and does not make the condition
        // active.
        EXPECT_EQ(members[8]->getEnableAction(), 0xFF);
        EXPECT_FALSE(members[8]->isActive());
        EXPECT_TRUE(members[9]->isActive());
        EXPECT_EQ(members[10]->getTurns(), 2);
    }
}

TEST_F(LegacyOlderConditions, ShelterAndTripCountsDoNothing) {
    const auto player = gameData->getPlayer();
    ASSERT_NE(player, nullptr);
    // The player has condition 6 throughout, so the last check in the loop shows that reading a
    // shelter count leaves the enemy without it even then.
    ASSERT_TRUE(player->getConditionController().addCondition(6, 10));
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        const auto actor = enemy();
        ASSERT_NE(actor, nullptr);
        readBlock(family, *actor, LegacyImage(family.size).i32(kShelteredTurns, 1).i32(kTripTurns, 4));
        EXPECT_FALSE(actor->isMotionLock());
        EXPECT_FALSE(isDressedAsLollop(*actor));
        EXPECT_FALSE(actor->isCondition(13));
        EXPECT_FALSE(actor->isCondition(6));
    }
}

TEST_F(LegacyOlderConditions, Version2sLollopRedressesForAPositiveCountOnly) {
    const Family& version2 = kFamilies[1];
    for (bool lock : {false, true}) {
        const auto actor = enemy();
        ASSERT_NE(actor, nullptr);
        actor->setMotionLock(lock);
        // The count sits in the last four bytes of the block, 119 to 122, past the end of version
        // 1's 95 bytes. Both lock states are tried because dressing must neither set nor release
        // the motion lock.
        readBlock(version2, *actor, LegacyImage(123).i32(kLollopTurns, 1));
        EXPECT_TRUE(isDressedAsLollop(*actor));
        EXPECT_EQ(actor->isMotionLock(), lock);
    }
    const auto minusOne = enemy();
    // All ones is -1 as a signed count; taken as unsigned it would pass for a huge positive one
    // and dress the actor.
    readBlock(version2, *minusOne, LegacyImage(123).u32(kLollopTurns, 0xFFFFFFFFu));
    EXPECT_FALSE(isDressedAsLollop(*minusOne));
}

} // namespace
