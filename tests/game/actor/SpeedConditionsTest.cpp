// Quick and slow: how often their owner acts, their lengths, their exclusion and the walk's
// animation speed.
#include "game/actor/condition/QuickCondition.h"
#include "game/actor/condition/SlowCondition.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace Fenmoor::Actor::Condition::Test {
namespace {

// Checks the two speed conditions through the owner's condition controller: a condition is added
// with a number of turns, starts of turn are run by calling onEnterTurn, and the effect is read
// back as a turn count of 2 for quickness or as leave to act for slowness. A table of patterns
// pins the alternation turn by turn, and the fixture tests cover lengths, exclusion, a boss's
// draw, the walk's speed and saving. Adding with 0 turns asks for the owner's default length,
// which for some owners is no limit.
constexpr int32_t kQuick = CQuickCondition::kType;
constexpr int32_t kSlow = CSlowCondition::kType;

struct PatternCase {
    const char* name;
    int32_t type;
    int32_t actorType;
    int32_t turns;
    // Per start of turn: quick '2' when the owner acts twice, '1' once; slow '+' when it may act,
    // '-' when not.
    std::string acts;
    // Per start of turn: '1' while the condition is still active afterwards.
    std::string active;
};

class SpeedConditionPatterns : public ConditionFixture, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(SpeedConditionPatterns, TheOwnerActsInTheAlternationOfItsCondition) {
    const PatternCase& c = GetParam();
    const auto owner = actorAt({1, 1}, c.actorType);
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(c.type, c.turns));
    std::string acts;
    std::string active;
    // The length of acts sets how many starts of turn are run, so a row's active string needs the
    // same length or the comparison at the end fails.
    for (size_t turn = 0; turn < c.acts.size(); ++turn) {
        // The count is reset by hand before the start of turn; a 2 left from a doubled turn would
        // otherwise be read as doubling at the single one after it.
        owner->setTurnCount(1);
        conditions.onEnterTurn();
        if (c.type == kQuick) {
            acts += owner->getTurnCount() == 2 ? '2' : '1';
        } else {
            acts += conditions.getAllEnableAction() ? '+' : '-';
        }
        active += conditions.isCondition(c.type) ? '1' : '0';
    }
    EXPECT_EQ(acts, c.acts);
    EXPECT_EQ(active, c.active);
}

// A limit of n covers n starts of turn and the next one ends the condition. Quickness for 3 goes
// 2, 1, 2 while active, and the fourth start ends it as a single turn. Slowness for 2 gives - and
// +, then ends at the third start, which by the alternation would have been a - but already lets
// the owner act.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedConditionPatterns,
    ::testing::Values(PatternCase{"QuickForThree", kQuick, CActor::ActorType_Player, 3, "21211", "11100"},
                      // The start of turn that ends it still doubles when it is an odd one.
                      PatternCase{"QuickForTwo", kQuick, CActor::ActorType_Player, 2, "2121", "1100"},
                      PatternCase{"QuickWithoutLimit", kQuick, CActor::ActorType_Enemy, 0, "212121",
                                  "111111"},
                      PatternCase{"SlowForTwo", kSlow, CActor::ActorType_Player, 2, "-+++", "1100"},
                      PatternCase{"SlowWithoutLimit", kSlow, CActor::ActorType_Enemy, 0, "-+-+-+", "111111"},
                      PatternCase{"SlowOnANonPlayer", kSlow, CActor::ActorType_NonPlayer, 0, "-+-+", "1111"}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

class SpeedConditions : public ConditionFixture {
protected:
    int32_t turnsOf(CActor& actor, int32_t type) {
        return savedTurns(*actor.getConditionController().getCondition(type));
    }
};

TEST_F(SpeedConditions, DefaultsAndTheHalvedQuickeningOfFloorTypeOne) {
    const auto player = kit.makeActor(CActor::ActorType_Player);
    const auto enemy = kit.makeActor(CActor::ActorType_Enemy);
    const auto boss = kit.makeActor(CActor::ActorType_Enemy);
    const auto bossNonPlayer = kit.makeActor(CActor::ActorType_NonPlayer);
    makeBoss(*boss);
    makeBoss(*bossNonPlayer);
    // The owner is held by reference, so rows share actors and a condition added for one row is
    // still there when a later row uses the same actor.
    struct Case {
        const char* name;
        CActor& owner;
        int32_t type;
        int32_t floorType;
        int32_t turns;
        int32_t expected;
    };
    // The halving drops the fraction: 20 becomes 10 and 5 becomes 2. Slowness on the same floor
    // keeps its 20, and an enemy's quickness without limit stays without limit. A boss has
    // slowness limited to 20 when it is an enemy, but not when it is a non-player.
    const Case cases[] = {
        {"quick, player", *player, kQuick, 0, 0, 20},
        {"quick, player, floor 1", *player, kQuick, 1, 0, 10},
        {"quick 5, player, floor 1", *player, kQuick, 1, 5, 2},
        {"quick, enemy, floor 1", *enemy, kQuick, 1, 0, CConditionBase::kNoLimit},
        {"quick 5, floor 2", *enemy, kQuick, 2, 5, 5},
        {"slow, player, floor 1", *player, kSlow, 1, 0, 20},
        {"slow, boss enemy", *boss, kSlow, 0, 0, 20},
        {"slow, enemy", *enemy, kSlow, 0, 0, CConditionBase::kNoLimit},
        {"slow, boss non-player", *bossNonPlayer, kSlow, 0, 0, CConditionBase::kNoLimit},
    };
    for (const Case& c : cases) {
        // The floor type has to be in place before addCondition, because the length is read
        // straight after it.
        kit.dungeon().getFloorData().floorType = c.floorType;
        CConditionController& conditions = c.owner.getConditionController();
        // Clears what an earlier row left on a shared actor, so the length comes from this row's
        // turns and floor alone.
        conditions.removeCondition(c.type);
        ASSERT_TRUE(conditions.addCondition(c.type, c.turns)) << c.name;
        EXPECT_EQ(turnsOf(c.owner, c.type), c.expected) << c.name;
    }
}

TEST_F(SpeedConditions, EachEndsTheOtherExceptAnImmuneOwnersQuickness) {
    const auto owner = actorAt({1, 1});
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kSlow, 0));
    ASSERT_TRUE(conditions.addCondition(kQuick, 0));
    EXPECT_FALSE(conditions.isCondition(kSlow));
    EXPECT_TRUE(conditions.isEnableAction()) << "slowness gave acting back";
    ASSERT_TRUE(conditions.addCondition(kSlow, 0));
    EXPECT_FALSE(conditions.isCondition(kQuick));

    // Starts the immune case with quickness alone. The refused slowness must leave quickness
    // untouched, so the immunity has to be decided before the other condition is ended.
    conditions.removeCondition(kSlow);
    ASSERT_TRUE(conditions.addCondition(kQuick, 0));
    owner->getActorStatus().setStabilityState(kImmuneBit);
    EXPECT_FALSE(conditions.addCondition(kSlow, 0));
    EXPECT_TRUE(conditions.isCondition(kQuick));
}

TEST_F(SpeedConditions, ASlowedBossStaysSlowedOnADrawOfExactlyEighty) {
    // The raw draw that comes out as 80.0 on the range from 1 to 100. The next raw value lands
    // just above it, so the two probe both sides of the limit.
    const uint32_t eighty = rawAtMost(1.0f, 100.0f, 80.0f);
    const auto boss = actorAt({1, 1});
    makeBoss(*boss);
    CConditionController& conditions = boss->getConditionController();
    // A single turn reaches the draw quickly: the first start of turn uses it up without a draw,
    // and the second finds none left and rolls. A draw of 80.0 gives one turn back, and a higher
    // one ends the slowness.
    ASSERT_TRUE(conditions.addCondition(kSlow, 1));
    script({eighty, eighty + 1});
    conditions.onEnterTurn(); // 1 -> 0: may not act
    EXPECT_FALSE(conditions.getAllEnableAction());
    EXPECT_EQ(draws(), 0u);
    conditions.onEnterTurn(); // 80.0: one more turn, the alternation stands still
    EXPECT_EQ(draws(), 1u);
    EXPECT_TRUE(conditions.isCondition(kSlow));
    EXPECT_EQ(turnsOf(*boss, kSlow), 1);
    EXPECT_FALSE(conditions.getAllEnableAction());
    conditions.onEnterTurn(); // 1 -> 0: may act
    EXPECT_TRUE(conditions.getAllEnableAction());
    conditions.onEnterTurn(); // just above 80.0: ends
    EXPECT_EQ(draws(), 2u);
    EXPECT_FALSE(conditions.isCondition(kSlow));
    EXPECT_TRUE(conditions.getAllEnableAction());

    // Both scripted draws are used up by now. An enemy that is no boss loses the same single turn
    // of slowness at its second start of turn.
    const auto enemy = actorAt({2, 1});
    ASSERT_TRUE(enemy->getConditionController().addCondition(kSlow, 1));
    enemy->getConditionController().onEnterTurn();
    enemy->getConditionController().onEnterTurn();
    EXPECT_FALSE(enemy->getConditionController().isCondition(kSlow));
    EXPECT_EQ(draws(), 2u) << "an ordinary enemy is not rolled for";
}

TEST_F(SpeedConditions, TheWalkPlaysAtTwiceOrHalfTheSpeedAndEveryOtherMotionAtOne) {
    const std::pair<int32_t, float> cases[] = {{kQuick, 2.0f}, {kSlow, 0.5f}};
    for (const auto& [type, speed] : cases) {
        // The type doubles as the x coordinate, which puts the two owners on different cells.
        const auto owner = actorAt({type, 1});
        // The ranges below carry the suffix _3, so the direction is set to 3 in the status and on
        // the actor before Walk and Attack are asked for.
        owner->getActorStatus().setDirection(3);
        owner->direction = 3;
        giveRanges(*owner->getAnimation(), {u"Walk_3", u"Attack_3"});
        CConditionController& conditions = owner->getConditionController();
        ASSERT_TRUE(conditions.addCondition(type, 5));
        owner->playMotion(u"Walk", false, true, true);
        conditions.update(0.1f);
        EXPECT_EQ(owner->getAnimationSpeed(), speed) << type;
        owner->playMotion(u"Attack", false, true, false);
        conditions.update(0.1f);
        EXPECT_EQ(owner->getAnimationSpeed(), 1.0f) << type;
        // The owner must walk again before the stairs: after the attack the speed is already 1,
        // and a reset by onChangeFloor could not be seen.
        owner->playMotion(u"Walk", false, true, true);
        conditions.update(0.1f);
        conditions.onChangeFloor();
        EXPECT_EQ(owner->getAnimationSpeed(), 1.0f) << "ended on the stairs: " << type;
        conditions.update(0.1f);
        EXPECT_EQ(owner->getAnimationSpeed(), 1.0f) << type;
    }
}

TEST_F(SpeedConditions, ALoadedGameResumesTheAlternationWhereItStood) {
    const auto slowed = actorAt({1, 1});
    ASSERT_TRUE(slowed->getConditionController().addCondition(kSlow, 0));
    slowed->getConditionController().onEnterTurn(); // may not act; may at the next
    const auto quick = actorAt({2, 1});
    ASSERT_TRUE(quick->getConditionController().addCondition(kQuick, 0));
    quick->getConditionController().onEnterTurn(); // doubled; the next is single

    // An alternation that restarted on loading would show here: slowness would begin with a turn
    // without acting and quickness with a doubled one.
    const auto loadedSlow = kit.makeActor();
    const auto loadedQuick = kit.makeActor();
    ASSERT_TRUE(loadBlock(loadedSlow->getConditionController(), saveBlock(slowed->getConditionController())));
    ASSERT_TRUE(loadBlock(loadedQuick->getConditionController(), saveBlock(quick->getConditionController())));
    loadedSlow->getConditionController().onEnterTurn();
    EXPECT_TRUE(loadedSlow->getConditionController().getAllEnableAction());
    loadedQuick->setTurnCount(1);
    loadedQuick->getConditionController().onEnterTurn();
    EXPECT_EQ(loadedQuick->getTurnCount(), 1);
    // The count is still 1 after the single turn, so it needs no reset before the doubling.
    loadedQuick->getConditionController().onEnterTurn();
    EXPECT_EQ(loadedQuick->getTurnCount(), 2);
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
