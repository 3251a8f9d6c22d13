// The version-4 condition family on 125-byte blocks: what it reads, the three members that act
// on the actor while they read, and a block cut short.
#include "game/save/legacy/LegacyConditionFamily.h"
#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/save/legacy/LegacyGameSerializer.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacyImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using Tavrin::Serialization::TvSerializer;
using Version4Controller = Fenmoor::Version4::Actor::Condition::CConditionController;

class LegacyConditionFamily : public LegacyFixture {
protected:
    // Reads the block for the actor; the bytes the read took.
    static uint32_t readBlock(Actor::CActor& actor, const LegacyImage& block, bool* failed = nullptr) {
        TvSerializer s;
        s.getBuffer() = block.bytes();
        s.getBuffer().push_back(0xEE); // the next field of the actor record
        s.setMode(false);
        Version4Controller(&actor).serialize(s);
        if (failed != nullptr) {
            *failed = s.hasFailed();
        }
        return s.getPosition();
    }
    static bool isDressedAsLollop(const Actor::CActor& actor) {
        return actor.getActorStatus().getIntValueAt(15) == kDressedMark;
    }
    static std::shared_ptr<Actor::CActor> enemy() {
        return CLegacyGameSerializer::createActor(3, u"Actor/Test/HERO/");
    }
};

TEST(LegacyConditionTable, MembersTakeTheBytesOfTheVersion4Block) {
    const auto family = Version4::Actor::Condition::family();
    ASSERT_EQ(family.size(), 23u);
    EXPECT_EQ(LegacyCondition::storedSize(family), 125u);
    // Where each member starts in the block.
    const uint32_t starts[] = {1,  3,  8,  13, 19, 25, 30, 35,  40,  41,  55, 60,
                               64, 66, 71, 80, 85, 90, 95, 100, 105, 118, 123};
    uint32_t at = 1;
    for (size_t i = 0; i < family.size(); ++i) {
        EXPECT_EQ(at, starts[i]) << family[i].className;
        at += family[i].storedSize();
    }
    EXPECT_STREQ(family[8].className, "CKotatsuCondition");
    EXPECT_STREQ(family[21].className, "CLollopCondition");
}

TEST_F(LegacyConditionFamily, AZeroBlockIsReadWholeAndChangesNothing) {
    const auto actor = enemy();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(readBlock(*actor, LegacyImage(125)), 125u);
    EXPECT_FALSE(actor->isMotionLock());
    EXPECT_FALSE(isDressedAsLollop(*actor));

    // Every all-allow and enableAction byte set: read and dropped.
    LegacyImage flags(125);
    for (uint32_t offset : {0u, 1u, 3u, 40u, 41u, 118u, 123u}) {
        flags.u8(offset, 0xFF);
    }
    EXPECT_EQ(readBlock(*actor, flags), 125u);
    EXPECT_FALSE(actor->isCondition(13));
    EXPECT_FALSE(actor->isMotionLock());
}

TEST_F(LegacyConditionFamily, AShelteredActorIsLockedInItsShellOnlyForAPositiveCount) {
    for (int32_t turns : {1, -1}) {
        const auto actor = enemy();
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(readBlock(*actor, LegacyImage(125).i32(kShelteredTurns, turns)), 125u);
        EXPECT_EQ(actor->isMotionLock(), turns > 0) << turns;
        EXPECT_FALSE(actor->isCondition(13)) << "the current condition keeps its default";
    }
}

TEST_F(LegacyConditionFamily, ALollopIsRedressedAndKeepsItsMotionLock) {
    for (bool lock : {false, true}) {
        const auto actor = enemy();
        ASSERT_NE(actor, nullptr);
        actor->setMotionLock(lock);
        EXPECT_EQ(readBlock(*actor, LegacyImage(125).i32(kLollopTurns, 3)), 125u);
        EXPECT_TRUE(isDressedAsLollop(*actor));
        EXPECT_EQ(actor->isMotionLock(), lock);
    }
    const auto resting = enemy();
    readBlock(*resting, LegacyImage(125).i32(kLollopTurns, 0));
    EXPECT_FALSE(isDressedAsLollop(*resting));
}

TEST_F(LegacyConditionFamily, TheTripCheckDressesOnlyANonPlayerWhileThePlayerTrips) {
    const auto player = gameData->getPlayer();
    ASSERT_NE(player, nullptr);
    // A trip count of the block alone changes nothing: the player does not trip.
    auto first = enemy();
    readBlock(*first, LegacyImage(125).i32(kTripTurns, 5));
    EXPECT_FALSE(isDressedAsLollop(*first));

    ASSERT_TRUE(player->getConditionController().addCondition(6, 10));
    ASSERT_TRUE(player->isCondition(6));
    for (int32_t kind : {3, 2}) {
        auto actor = CLegacyGameSerializer::createActor(kind, u"Actor/Test/HERO/");
        actor->setMotionLock(true);
        readBlock(*actor, LegacyImage(125)); // whatever the count
        EXPECT_TRUE(isDressedAsLollop(*actor)) << kind;
        EXPECT_TRUE(actor->isMotionLock()) << kind;
    }
    auto another = CLegacyGameSerializer::createActor(1, u"Actor/Test/HERO/");
    readBlock(*another, LegacyImage(125));
    EXPECT_FALSE(isDressedAsLollop(*another)) << "a player is never re-dressed";
}

TEST_F(LegacyConditionFamily, EachMemberAnswersActiveByItsOwnRule) {
    const auto actor = enemy();
    // Every member's enableAction byte set, as a fresh member writes it: a member that took its
    // state from that byte would answer active.
    LegacyImage block(125);
    for (uint32_t start :
         {1, 3, 8, 13, 19, 25, 30, 35, 40, 41, 55, 60, 64, 66, 71, 80, 85, 90, 95, 100, 105, 118, 123}) {
        block.u8(start, 1);
    }
    block.i32(4, 2);   // confusion: 2 turns
    block.i32(20, -3); // slow: a negative count
    block.u8(54, 1);   // starvation: its active byte after two floats and a counter
    block.u8(61, 1);   // dozing: active
    block.u8(65, 0);   // stealth: not active
    TvSerializer s;
    s.getBuffer() = block.bytes();
    s.setMode(false);
    Version4Controller controller(actor.get());
    controller.serialize(s);
    ASSERT_FALSE(s.hasFailed());
    const auto& members = controller.getMembers();
    const struct {
        size_t index;
        bool active;
    } expected[] = {{0, true},  {1, true}, {2, false}, {4, false},
                    {8, false}, {9, true}, {11, true}, {12, false}};
    for (const auto& e : expected) {
        EXPECT_EQ(members[e.index]->isActive(), e.active) << members[e.index]->getRow().className;
        EXPECT_EQ(members[e.index]->getType(), static_cast<int32_t>(e.index));
    }
}

TEST_F(LegacyConditionFamily, ABlockCutShortFailsTheRead) {
    const auto actor = enemy();
    TvSerializer s;
    s.getBuffer() = LegacyImage(124).i32(kShelteredTurns, 1).bytes();
    s.setMode(false);
    Version4Controller(actor.get()).serialize(s);
    EXPECT_TRUE(s.hasFailed());
    EXPECT_TRUE(actor->isMotionLock()) << "members read before the end still acted";
}

} // namespace
