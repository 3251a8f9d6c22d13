// The thirteen timed conditions: their lengths, immunities, overlays and the effect each adds.
#include "game/actor/condition/BerserkCondition.h"
#include "game/actor/condition/ConfusionCondition.h"
#include "game/actor/condition/DozingCondition.h"
#include "game/actor/condition/DreadNaughtCondition.h"
#include "game/actor/condition/FlaccidCondition.h"
#include "game/actor/condition/FreezeCondition.h"
#include "game/actor/condition/HibernationCondition.h"
#include "game/core/script/ScriptController.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Item::CItem;

// Adds nothing to ConditionFixture; it only gives the plain cases a suite name of their own, apart
// from the table of lengths below.
class TimedConditions : public ConditionFixture {};

// --- lengths ---

struct LengthCase {
    // Becomes the readable suffix of the test's name through caseName in the instantiation below.
    const char* name;
    int32_t type;
    // The three expected counts, one for each kind of owner. kNoLimit stands where the table
    // expects no finite length, as for a drunken enemy.
    int32_t player;
    int32_t nonPlayer;
    int32_t enemy;
};

// WithParamInterface is mixed in instead of deriving from TestWithParam, because ConditionFixture
// already brings the gtest base class and a second copy of it would be ambiguous.
class TimedConditionLengths : public ConditionFixture, public ::testing::WithParamInterface<LengthCase> {};

// The floor type changes none of these lengths.
TEST_P(TimedConditionLengths, BeginWithZeroGivesTheDefaultOfTheOwnersKind) {
    const LengthCase& c = GetParam();
    // The floor type is set before any condition is added, so a length that depended on it would
    // differ between the passes. Each of the nine combinations also gets a new owner, which keeps
    // an already active condition from affecting the result.
    for (const int32_t floorType : {0, 1, 2}) {
        kit.dungeon().getFloorData().floorType = floorType;
        for (const auto& [actorType, expected] : {std::pair{CActor::ActorType_Player, c.player},
                                                  std::pair{CActor::ActorType_NonPlayer, c.nonPlayer},
                                                  std::pair{CActor::ActorType_Enemy, c.enemy}}) {
            const auto owner = kit.makeActor(actorType);
            CConditionController& conditions = owner->getConditionController();
            // A count of 0 asks for the default length. The assertion has to stop the test on a
            // refusal, since the next line dereferences the condition.
            ASSERT_TRUE(conditions.addCondition(c.type, 0)) << actorType;
            EXPECT_EQ(savedTurns(*conditions.getCondition(c.type)), expected)
                << "actor type " << actorType << ", floor type " << floorType;
        }
    }
    // A count given is taken as it is.
    const auto owner = kit.makeActor();
    // 7 is not one of the finite lengths in the table, so a default used in place of the given
    // count would show.
    ASSERT_TRUE(owner->getConditionController().addCondition(c.type, 7));
    EXPECT_EQ(savedTurns(*owner->getConditionController().getCondition(c.type)), 7);
}

// One row for each of the thirteen types, in the order of the LengthCase fields. The Confusion
// row, for example, expects 10 turns for a player and 20 for any other owner.
INSTANTIATE_TEST_SUITE_P(
    Types, TimedConditionLengths,
    ::testing::Values(LengthCase{"Confusion", 1, 10, 20, 20},
                      LengthCase{"Drunken", 2, 20, kNoLimit, kNoLimit}, LengthCase{"Blind", 5, 15, 15, 15},
                      LengthCase{"Freeze", 10, 30, 30, 30}, LengthCase{"Berserk", 16, 20, kNoLimit, kNoLimit},
                      LengthCase{"Hibernation", 18, 5, 5, 5}, LengthCase{"Debility", 19, 20, 20, 20},
                      LengthCase{"Flaccid", 20, 10, kNoLimit, kNoLimit}, LengthCase{"Good", 23, 30, 30, 30},
                      LengthCase{"Bad", 24, 50, 50, 50}, LengthCase{"HeavyDrinker", 26, 20, 20, 20},
                      LengthCase{"DreadNaught", 29, 20, kNoLimit, kNoLimit},
                      LengthCase{"Bind", 36, 10, 10, 10}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

// --- immunity ---

TEST_F(TimedConditions, StabilityBitFourRefusesExactlyTheClassesWithTheImmuneTest) {
    const auto owner = kit.makeActor();
    // The bit is set before anything is added because the refusal is decided inside addCondition,
    // which reports it by returning false.
    owner->getActorStatus().setStabilityState(kImmuneBit);
    CConditionController& conditions = owner->getConditionController();
    for (const int32_t refused : {1, 2, 5, 10, 16, 19, 20, 36}) {
        EXPECT_FALSE(conditions.addCondition(refused, 0)) << refused;
    }
    // These are taken by the same owner while the bit is still set. Only the return value is
    // checked, not that all five are active together: adding 24 ends 23, as
    // GoodAndBadFormEndEachOther shows.
    for (const int32_t taken : {18, 23, 24, 26, 29}) {
        EXPECT_TRUE(conditions.addCondition(taken, 0)) << taken;
    }
}

TEST_F(TimedConditions, ConfusionIsKeptOffByAbilityThreeAnywhereOrAnUncursedAmuletSign103) {
    // One piece of equipment and whether its wearer can still be confused. In the signs, the third
    // value of the last row is what makes that sign cursed.
    struct Case {
        const char* name;
        int32_t itemType;
        std::vector<uint32_t> abilities;
        std::vector<SignPlan> signs;
        bool confused;
    };
    // The rows come in contrasts: ability 3 protects from the weapon and from the shield alike,
    // while sign 103 protects from the amulet but not from the shield, and no longer protects once
    // it is cursed.
    const Case cases[] = {
        {"ability 3 on the weapon", CItem::ItemType_Weapon, {3}, {}, false},
        {"ability 3 on the shield", CItem::ItemType_Shield, {3}, {}, false},
        {"sign 103 on the amulet", CItem::ItemType_Amulet, {}, {{103}}, false},
        {"sign 103 on the shield", CItem::ItemType_Shield, {}, {{103}}, true},
        {"a cursed sign 103 on the amulet", CItem::ItemType_Amulet, {}, {{103, 1, true}}, true},
    };
    for (const Case& c : cases) {
        // A new actor for each row, so that protection worn in an earlier row cannot carry over to
        // the next.
        const auto owner = kit.makeActor();
        equip(*owner, c.itemType, c.abilities, c.signs);
        // The return value of addCondition is the whole result here: true means that the confusion
        // was taken.
        EXPECT_EQ(owner->getConditionController().addCondition(1, 0), c.confused) << c.name;
    }
}

// --- overlays ---

TEST_F(TimedConditions, ConfusionDrunkennessAndBlindnessShowTheirOverlayUntilTheyEnd) {
    const std::pair<int32_t, const char16_t*> overlays[] = {
        {1, u"Confusion"}, {2, u"Drunken"}, {5, u"Blind"}};
    for (const auto& [type, range] : overlays) {
        const auto owner = kit.makeActor();
        Tavrin::PellowLib::TvZimObject& overlay = *owner->getConditionAnimation();
        // Every overlay gets all three ranges, so a condition that started the wrong one would be
        // caught by the name check instead of merely finding its range absent.
        giveRanges(overlay, {u"Confusion", u"Drunken", u"Blind"});
        ASSERT_TRUE(owner->getConditionController().addCondition(type, 3));
        EXPECT_TRUE(overlay.isPlayingFromPlayRangeName(range)) << type;
        EXPECT_TRUE(overlay.isLoopPlay());
        EXPECT_FALSE(overlay.isStop());
        // No turn is run, so the count of 3 cannot have ended the condition; the overlay has to be
        // stopped by the removal itself.
        owner->getConditionController().removeCondition(type);
        EXPECT_TRUE(overlay.isStop()) << type;
    }
}

// --- confusion ---

TEST_F(TimedConditions, AConfusedEnemyStaysConfusedOnADrawOfEightyOrLess) {
    // The raw generator value that maps to 80.0 in the range 1 to 100. The assertion below proves
    // the mapping is exact, so the raw value one higher can serve as the draw just above the
    // limit.
    const uint32_t eighty = rawAtMost(1.0f, 100.0f, 80.0f);
    ASSERT_EQ(Tavrin::Test::ScriptedRandom({eighty}).getRangeReal(1.0f, 100.0f), 80.0f);
    const auto enemy = actorAt({1, 1});
    CConditionController& conditions = enemy->getConditionController();
    ASSERT_TRUE(conditions.addCondition(1, 1));
    // The draws are used in order: the first keeps the confusion, the second ends it. Their number
    // is checked after the steps, so a draw made too early would show as well.
    script({eighty, eighty + 1});
    conditions.onEnterTurn(); // 1 -> 0, no draw
    EXPECT_EQ(draws(), 0u);
    conditions.onEnterTurn(); // at 0: 80.0 keeps it for one more turn
    EXPECT_EQ(draws(), 1u);
    EXPECT_TRUE(conditions.isCondition(1));
    // The kept condition goes back to a count of 1, not to its default length, so the next draw is
    // two starts of turn away.
    EXPECT_EQ(conditions.getCondition<CConfusionCondition>()->getRemainingTurns(), 1);
    // Uses up the extra turn, 1 -> 0 again without a draw, which leaves the second scripted value
    // for the call after it.
    conditions.onEnterTurn();
    conditions.onEnterTurn(); // just above 80.0 ends it
    EXPECT_EQ(draws(), 2u);
    EXPECT_FALSE(conditions.isCondition(1));

    // The player runs through the same two calls, 1 -> 0 and then the end. The script is not
    // renewed, so the total must stay at the enemy's 2 draws.
    const auto player = actorAt({2, 1}, CActor::ActorType_Player);
    ASSERT_TRUE(player->getConditionController().addCondition(1, 1));
    player->getConditionController().onEnterTurn();
    player->getConditionController().onEnterTurn();
    EXPECT_FALSE(player->getConditionController().isCondition(1)) << "a player recovers at 0";
    EXPECT_EQ(draws(), 2u) << "without a draw";
}

// --- freeze ---

TEST_F(TimedConditions, FreezeEndsDozingHoldsTheActorAndBreaksOnDamageOtherThanAFreezing) {
    const auto enemy = actorAt({1, 1});
    // The direction is fixed because the range expected after the thaw, Walk_0, carries its
    // number.
    enemy->getActorStatus().setDirection(0);
    giveRanges(*enemy->getAnimation(), {u"Walk_0", u"Sleep"});
    // The animation has to be running first; otherwise neither the pause nor the resumption
    // checked below would prove anything.
    enemy->getAnimation()->play();
    CConditionController& conditions = enemy->getConditionController();
    // Dozing is given 5 turns and no turn is run, so only the freezing can have ended it.
    ASSERT_TRUE(conditions.addCondition(11, 5));
    ASSERT_TRUE(conditions.addCondition(10, 0));
    EXPECT_FALSE(conditions.isCondition(11)) << "freezing ends dozing";
    // Freezing holds the actor in three separate ways: its action, its motion and its animation.
    // The checks after the wake-up make sure that each one is undone, since one left behind would
    // keep a thawed actor stuck.
    EXPECT_FALSE(conditions.isEnableAction());
    EXPECT_TRUE(enemy->isMotionLock());
    EXPECT_EQ(enemy->getAnimation()->getPlayState(), Tavrin::PellowLib::TvZimObject::kPaused);

    // A second freezing is damage of condition type 10: it does not wake.
    enemy->getDamageCalculate().getDamageParam().conditionType = 10;
    conditions.onDamage();
    EXPECT_TRUE(conditions.isCondition(10));
    // Any type other than 10 would do for this second hit; 0 stands for damage that does not
    // freeze.
    enemy->getDamageCalculate().getDamageParam().conditionType = 0;
    conditions.onDamage();
    EXPECT_FALSE(conditions.isCondition(10));
    EXPECT_TRUE(conditions.isEnableAction());
    EXPECT_FALSE(enemy->isMotionLock());
    EXPECT_EQ(enemy->getAnimation()->getPlayState(), Tavrin::PellowLib::TvZimObject::kPlaying);
    EXPECT_TRUE(enemy->getAnimation()->isPlayingFromPlayRangeName(u"Walk_0"));
}

TEST_F(TimedConditions, AFrozenActorCannotActForItsCountAndActsAgainAtTheEnd) {
    const auto enemy = actorAt({1, 1});
    CConditionController& conditions = enemy->getConditionController();
    // With a count of 2 the calls go 2 -> 1, 1 -> 0, end. The actor is still held in the turn that
    // brings the count to 0, so a count of n costs it n turns and the start of turn after them
    // frees it.
    ASSERT_TRUE(conditions.addCondition(10, 2));
    for (int turn = 1; turn <= 2; ++turn) {
        conditions.onEnterTurn();
        EXPECT_FALSE(conditions.getAllEnableAction()) << turn;
    }
    conditions.onEnterTurn();
    EXPECT_TRUE(conditions.getAllEnableAction());
    EXPECT_FALSE(conditions.isCondition(10));
}

// --- hibernation ---

TEST_F(TimedConditions, HibernationHealsThirtyATurnThroughTheDamageCalculatorUntilFull) {
    // The hook alone: the player's hunger clock would add its regeneration.
    const auto player = realPlayer({1, 1});
    // Chosen so that the third heal overshoots: 35 -> 65 -> 95 -> 125, which is cut to the maximum
    // of 100.
    player->getActorStatus().setLife(35.0f);
    CConditionController& conditions = player->getConditionController();
    ASSERT_TRUE(conditions.addCondition(18, 0));
    EXPECT_FALSE(conditions.isEnableAction());
    EXPECT_TRUE(player->isMotionLock());
    CHibernationCondition& hibernation = *conditions.getCondition<CHibernationCondition>();
    // A second begin must not restart or lengthen the sleep: the count stays at the default of 5
    // instead of becoming 9.
    hibernation.begin(9);
    EXPECT_EQ(hibernation.getRemainingTurns(), 5) << "begin does nothing while active";

    hibernation.onEnterTurn();
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), 65.0f);
    // How many lines one heal logs is measured instead of assumed, so the later checks count
    // heals: three heals give three times this number.
    const size_t linesPerHeal = lines().size();
    EXPECT_GT(linesPerHeal, 0u) << "the heal is logged";
    hibernation.onEnterTurn();
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), 95.0f);
    hibernation.onEnterTurn();
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), 100.0f) << "capped at the maximum";
    // Three heals have taken the count from 5 to 2. The end that follows can therefore only come
    // from full life, not from the count running out.
    EXPECT_EQ(hibernation.getRemainingTurns(), 2);
    EXPECT_EQ(lines().size(), 3 * linesPerHeal);
    hibernation.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(18)) << "full life ends it without a heal";
    EXPECT_FALSE(player->isMotionLock());
    EXPECT_EQ(lines().size(), 3 * linesPerHeal);
}

// --- debility ---

TEST_F(TimedConditions, ADebilitatedPlayerWhoDiesIsHandedToTheDeadAction) {
    const auto player = realPlayer({1, 1});
    player->getActorStatus().setMaxHungerPoint(100.0f);
    player->getActorStatus().setHungerPoint(50.0f);
    // Each start of turn drains one point of life and one of hunger. From 2.5 the first leaves 1.5
    // and the player lives; another point off that leaves 0.5, and by then the player must count
    // as dead.
    player->getActorStatus().setLife(2.5f);
    CConditionController& conditions = player->getConditionController();
    ASSERT_TRUE(conditions.addCondition(19, 0));
    conditions.onEnterTurn();
    EXPECT_FLOAT_EQ(player->getActorStatus().getLife(), 1.5f);
    EXPECT_FLOAT_EQ(player->getActorStatus().getHungerPoint(), 49.0f);
    EXPECT_EQ(savedTurns(*conditions.getCondition(19)), 19);
    // The messages may not be empty, so each one is looked at: only a kind other than 0 would mean
    // that the drain had announced itself.
    for (const auto& message : kit.messages().messages) {
        EXPECT_EQ(message.kind, 0u) << "the drain is silent";
    }
    for (const std::string& call : requests.calls) {
        // rfind with position 0 can match only at the very start of the text, so this asks whether
        // the call begins with pushScripting. No script may be pushed while the player is still
        // alive.
        EXPECT_EQ(call.rfind("pushScripting", 0), std::string::npos) << call;
    }
    conditions.onEnterTurn();
    EXPECT_FALSE(player->isAlive());
    // The script path is followed by the letter A and the player's unique id, so the match also
    // proves that the dead action was given the right actor.
    const std::string expected = "pushScripting Script/Lib/Game/Action/Action/DeadAction.lua A" +
                                 std::to_string(player->getUniqueID());
    // Exactly one: a second push would run the death of the same player twice.
    EXPECT_EQ(std::count(requests.calls.begin(), requests.calls.end(), expected), 1);
}

TEST_F(TimedConditions, ADebilitatedNonPlayerDrainsUntilItsLifeFallsBelowTwo) {
    const auto enemy = actorAt({1, 1});
    enemy->getActorStatus().setMaxLife(10.0f);
    // Life goes 4 -> 3 -> 2 -> 1 over three starts of turn. At 2 it is not yet below the limit, so
    // it is drained once more; the fourth call finds 1, ends the condition and takes nothing. The
    // drain alone thus never kills this enemy.
    enemy->getActorStatus().setLife(4.0f);
    CConditionController& conditions = enemy->getConditionController();
    ASSERT_TRUE(conditions.addCondition(19, 1)); // the count does not run for it
    conditions.onEnterTurn();
    conditions.onEnterTurn();
    EXPECT_FLOAT_EQ(enemy->getActorStatus().getLife(), 2.0f);
    EXPECT_TRUE(conditions.isCondition(19));
    conditions.onEnterTurn();
    EXPECT_FLOAT_EQ(enemy->getActorStatus().getLife(), 1.0f);
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(19));
    EXPECT_FLOAT_EQ(enemy->getActorStatus().getLife(), 1.0f);
}

// --- berserk ---

TEST_F(TimedConditions, ABerserkPlayersStartOfTurnScriptRunsOnceMoreUnlessHeldOrAsleep) {
    // The script counts its own start-of-turn calls, and a getter hands the number back to the
    // test.
    const auto player = realPlayer({1, 1}, "entered = 0\n"
                                           "function Actor.onEnterTurn() entered = entered + 1 end\n"
                                           "function enteredCount() return entered end\n");
    auto entered = [&] { return player->getScriptController()->callGetter("enteredCount").getNumber(); };
    CConditionController& conditions = player->getConditionController();
    // The count of 3 is spent over four calls: 3 -> 2 with a script call, 2 -> 1 asleep without
    // one, 1 -> 0 with a second call, then the end without one. The count goes on running while
    // the player sleeps.
    ASSERT_TRUE(conditions.addCondition(16, 3));
    EXPECT_FALSE(conditions.isEnableAction());
    conditions.onEnterTurn();
    EXPECT_EQ(entered(), 1.0);
    EXPECT_FALSE(conditions.getAllEnableAction());
    ASSERT_TRUE(conditions.addCondition(7, 5));
    conditions.onEnterTurn();
    EXPECT_EQ(entered(), 1.0) << "asleep: no extra call";
    // The sleep is taken off by hand, long before its 5 turns are over, so that the next call
    // shows the script coming back.
    conditions.removeCondition(7);
    conditions.onEnterTurn();
    EXPECT_EQ(entered(), 2.0);
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(16));
    EXPECT_EQ(entered(), 2.0) << "the turn it ends";

    // An enemy's berserk neither blocks it nor calls its script.
    const auto enemy = actorAt({2, 1});
    ASSERT_TRUE(enemy->getConditionController().addCondition(16, 0));
    enemy->getConditionController().onEnterTurn();
    EXPECT_TRUE(enemy->getConditionController().getAllEnableAction());
}

// --- good and bad, dread-naught, flaccid, bind ---

TEST_F(TimedConditions, GoodAndBadFormEndEachOther) {
    const auto owner = kit.makeActor();
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(23, 0));
    // Both directions are tried on one owner, 23 -> 24 -> 23, since a rule written into only one
    // of the two classes would pass half of this test.
    ASSERT_TRUE(conditions.addCondition(24, 0));
    EXPECT_FALSE(conditions.isCondition(23));
    ASSERT_TRUE(conditions.addCondition(23, 0));
    EXPECT_FALSE(conditions.isCondition(24));
    EXPECT_TRUE(conditions.isCondition(23));
}

TEST_F(TimedConditions, ADreadNaughtGrowsDoublesThePlayersLifeRateAndEndsOnlyByAFiniteCount) {
    const auto player = actorAt({1, 1}, CActor::ActorType_Player);
    CActorStatus& status = player->getActorStatus();
    status.setLifeRate(1.0f);
    CConditionController& conditions = player->getConditionController();
    ASSERT_TRUE(conditions.addCondition(29, -1));
    // The growth and the first doubling come with the adding itself, before any turn has started.
    EXPECT_FLOAT_EQ(status.getScale(), 1.8f);
    EXPECT_FLOAT_EQ(status.getLifeRate(), 2.0f);
    // Only the condition controller is called here, so nothing rebuilds the rate between the turns
    // and the doublings pile up: 1 becomes 2 to the power of 5, which is the 32 expected below.
    status.setLifeRate(1.0f); // the start of turn rebuilds the rates first
    for (int turn = 0; turn < 5; ++turn) {
        conditions.onEnterTurn();
    }
    EXPECT_TRUE(conditions.isCondition(29)) << "-1 never ends by count";
    EXPECT_FLOAT_EQ(status.getLifeRate(), 32.0f);
    conditions.removeCondition(29);
    // The end sets the scale to 1.2 instead of leaving the grown 1.8 in place.
    EXPECT_FLOAT_EQ(status.getScale(), 1.2f);

    const auto enemy = actorAt({2, 1});
    ASSERT_TRUE(enemy->getConditionController().addCondition(29, -2));
    // Set back after the adding, so that the check at the end speaks only for the start of turn.
    enemy->getActorStatus().setLifeRate(1.0f);
    enemy->getConditionController().onEnterTurn();
    EXPECT_FALSE(enemy->getConditionController().isCondition(29)) << "-2 ends at the next start of turn";
    EXPECT_FLOAT_EQ(enemy->getActorStatus().getLifeRate(), 1.0f) << "only a player's rate doubles";
}

TEST_F(TimedConditions, FlaccidTakesThePlayersForceRateOrAnotherOwnersAttackRateEveryTurn) {
    const auto player = actorAt({1, 1}, CActor::ActorType_Player);
    const auto enemy = actorAt({2, 1});
    for (const auto& owner : {player, enemy}) {
        CActorStatus& status = owner->getActorStatus();
        status.setForceRate(1.0f);
        status.setAttackRate(1.0f);
        // A count of 2 keeps the condition active through the one start of turn that follows, 2 ->
        // 1.
        ASSERT_TRUE(owner->getConditionController().addCondition(20, 2));
        // Both rates are set back to 1 after the adding. Whatever is 0 at the end was taken by the
        // start of turn, not left over from the beginning of the condition.
        status.setForceRate(1.0f);
        status.setAttackRate(1.0f);
        owner->getConditionController().onEnterTurn();
    }
    // Each owner loses exactly one rate and keeps the other at 1: force for the player, attack for
    // the enemy.
    EXPECT_EQ(player->getActorStatus().getForceRate(), 0.0f);
    EXPECT_EQ(player->getActorStatus().getAttackRate(), 1.0f);
    EXPECT_EQ(enemy->getActorStatus().getForceRate(), 1.0f);
    EXPECT_EQ(enemy->getActorStatus().getAttackRate(), 0.0f);
}

TEST_F(TimedConditions, BindAndHibernationEndDozing) {
    for (const int32_t type : {36, 18}) {
        // Gives each pass its own tile: 36 % 5 + 1 = 2 and 18 % 5 + 1 = 4.
        const auto owner = actorAt({static_cast<int32_t>(type % 5) + 1, 1});
        CConditionController& conditions = owner->getConditionController();
        ASSERT_TRUE(conditions.addCondition(11, 5));
        ASSERT_TRUE(conditions.addCondition(type, 0));
        EXPECT_FALSE(conditions.isCondition(11)) << type;
    }
}

// --- saving ---

TEST_F(TimedConditions, EveryClassComesBackFromTheSavedBlockWithItsCountAndFlags) {
    const auto owner = actorAt({1, 1}, CActor::ActorType_Player);
    owner->getActorStatus().setMaxLife(100.0f);
    owner->getActorStatus().setLife(50.0f);
    CConditionController& saved = owner->getConditionController();
    // All of these have to be active at the same time, so types that end one another are kept
    // apart: 11 is left out because freezing, hibernation and bind end it, and 23 because 24 does.
    const int32_t types[] = {1, 2, 5, 10, 16, 18, 19, 20, 26, 29, 36, 24};
    int32_t turns = 3;
    for (const int32_t type : types) {
        // The counts run from 3 for type 1 up to 14 for type 24, all different, so two conditions
        // that swapped their blocks would be noticed.
        ASSERT_TRUE(saved.addCondition(type, turns++)) << type;
    }
    const std::vector<uint8_t> bytes = saveBlock(saved);

    const auto other = kit.makeActor();
    CConditionController& loaded = other->getConditionController();
    ASSERT_TRUE(loadBlock(loaded, bytes));
    // Saving the loaded controller again must give the same bytes, which also covers saved fields
    // that have no check of their own below.
    EXPECT_EQ(saveBlock(loaded), bytes);
    // Starts the numbering again, so the loop expects the counts in the order in which they were
    // given.
    turns = 3;
    for (const int32_t type : types) {
        EXPECT_TRUE(loaded.isCondition(type)) << type;
        EXPECT_EQ(savedTurns(*loaded.getCondition(type)), turns++) << type;
        EXPECT_EQ(loaded.getCondition(type)->isEnableAction(), saved.getCondition(type)->isEnableAction())
            << type;
    }
    // Stated outright, because the comparison above would also hold if both sides had wrongly left
    // the actor free to act.
    EXPECT_FALSE(loaded.getCondition<CFreezeCondition>()->isEnableAction());
    EXPECT_FALSE(loaded.getCondition<CBerserkCondition>()->isEnableAction());
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
