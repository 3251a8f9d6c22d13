// The second family's own conditions: kotatsu, strong, taboo, unhinged, neurotoxin, scarlet,
// invincible, melancholic, the two stealths and the three-count.
#include "game/dungeon/LandformIDs.h"
#include "game/dungeon/MapCell.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace Fenmoor::Actor::Condition::Test {
namespace {

// In a length case: the owner's kind refuses the condition.
constexpr int32_t kRefused = INT_MIN;

// Type numbers as the controller takes them. The controller also saves and counts in this order,
// which the kotatsu offset and the three-count's last turn depend on. Berserk, good and killing
// have no length case here: they are started by taboo, scarlet and the three-count.
constexpr int32_t kKotatsu = 8;
constexpr int32_t kStealth = 12;
constexpr int32_t kStrong = 14;
constexpr int32_t kInvincible = 15;
constexpr int32_t kBerserk = 16;
constexpr int32_t kUnhinged = 22;
constexpr int32_t kGood = 23;
constexpr int32_t kScarlet = 25;
constexpr int32_t kTaboo = 27;
constexpr int32_t kMelancholic = 28;
constexpr int32_t kStealthEx = 31;
constexpr int32_t kNeurotoxin = 32;
constexpr int32_t kThreeCount = 33;
constexpr int32_t kKilling = 34;
// A landform ID, not a condition type. The tag test checks it against the name table before using
// it.
constexpr int32_t kInvincibleTagID = 51;

class SecondFamily : public ConditionFixture {
protected:
    // Reads the remaining turns through the saved form. The type must be one the controller knows,
    // since the result is dereferenced unchecked.
    static int32_t turnsOf(CActor& actor, int32_t type) {
        return savedTurns(*actor.getConditionController().getCondition(type));
    }
};

// --- lengths ---

struct FamilyLengthCase {
    // The three numbers are the turns expected after a begin with 0, one per kind of owner.
    // kRefused means that addCondition must fail, and kNoLimit that the condition doesn't count
    // down.
    const char* name;
    int32_t type;
    int32_t player;
    int32_t nonPlayer;
    int32_t enemy;
};

class SecondFamilyLengths : public ConditionFixture,
                            public ::testing::WithParamInterface<FamilyLengthCase> {};

// Each kind gets a fresh owner, so no condition from the previous round can affect the next.
TEST_P(SecondFamilyLengths, BeginWithZeroGivesTheDefaultOfTheOwnersKindOrIsRefused) {
    const FamilyLengthCase& c = GetParam();
    for (const auto& [actorType, expected] :
         {std::pair{CActor::ActorType_Player, c.player}, std::pair{CActor::ActorType_NonPlayer, c.nonPlayer},
          std::pair{CActor::ActorType_Enemy, c.enemy}}) {
        const auto owner = kit.makeActor(actorType);
        CConditionController& conditions = owner->getConditionController();
        // A refusal has to show twice: in the return value and in the condition staying inactive.
        if (expected == kRefused) {
            EXPECT_FALSE(conditions.addCondition(c.type, 0)) << "actor type " << actorType;
            EXPECT_FALSE(conditions.isCondition(c.type));
            continue;
        }
        ASSERT_TRUE(conditions.addCondition(c.type, 0)) << "actor type " << actorType;
        EXPECT_EQ(savedTurns(*conditions.getCondition(c.type)), expected) << "actor type " << actorType;
        // None of them outlives a change of floor.
        conditions.onChangeFloor();
        // Kotatsu is refused for all three kinds and so doesn't reach this check. It does outlast
        // a floor change, as its own test shows.
        EXPECT_FALSE(conditions.isCondition(c.type)) << "actor type " << actorType;
    }
}

// The invincible lengths hold for a floor type other than 1, which would halve them. StealthEx
// gives 0 to a non-player or an enemy, yet still becomes active and lasts until the next start of
// turn.
INSTANTIATE_TEST_SUITE_P(
    Types, SecondFamilyLengths,
    ::testing::Values(FamilyLengthCase{"Kotatsu", kKotatsu, kRefused, kRefused, kRefused},
                      FamilyLengthCase{"Stealth", kStealth, 20, kNoLimit, kNoLimit},
                      FamilyLengthCase{"Strong", kStrong, 20, kNoLimit, kNoLimit},
                      FamilyLengthCase{"Invincible", kInvincible, 30, 15, 15},
                      FamilyLengthCase{"Unhinged", kUnhinged, kRefused, kRefused, kNoLimit},
                      FamilyLengthCase{"Scarlet", kScarlet, kNoLimit, kRefused, kRefused},
                      FamilyLengthCase{"Taboo", kTaboo, 20, 20, 20},
                      FamilyLengthCase{"Melancholic", kMelancholic, 10, 10, 10},
                      FamilyLengthCase{"StealthEx", kStealthEx, 20, 0, 0},
                      FamilyLengthCase{"Neurotoxin", kNeurotoxin, 30, 30, 30},
                      FamilyLengthCase{"ThreeCount", kThreeCount, 3, 3, 3}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

// --- kotatsu ---

TEST_F(SecondFamily, KotatsuCanNeitherBeStartedNorEndedOnlyLoaded) {
    const auto owner = kit.makeActor();
    CConditionController& conditions = owner->getConditionController();
    EXPECT_FALSE(conditions.addCondition(kKotatsu, 5));
    // Serves twice: as the base for the patched block, and at the end as the load that clears the
    // condition.
    const std::vector<uint8_t> inactive = saveBlock(conditions);

    // A save that says the actor sits in a kotatsu.
    std::vector<uint8_t> active = inactive;
    size_t offset = 1; // allEnableAction
    // The conditions are saved one after another in type order with no table of offsets. Writing
    // types 0 to 7 separately and adding up their sizes gives the place where kotatsu's data
    // starts.
    for (int32_t type = 0; type < kKotatsu; ++type) {
        // A new writer for each type, so the buffer size is that of this one condition and not a
        // running total.
        Tavrin::Serialization::TvSerializer writer;
        writer.setMode(true);
        conditions.getCondition(type)->serialize(writer);
        offset += writer.getBuffer().size();
    }
    // The second byte of kotatsu's data is its active flag. If the saved layout changes, this
    // index has to follow.
    active[offset + 1] = 1;
    ASSERT_TRUE(loadBlock(conditions, active));
    ASSERT_TRUE(conditions.isCondition(kKotatsu));
    EXPECT_EQ(conditions.getName(), std::u16string_view(u"コタツ"));

    // Removal, a floor change and three starts of turn are tried one after another, and the
    // condition must survive them all.
    EXPECT_FALSE(conditions.removeCondition(kKotatsu));
    conditions.onChangeFloor();
    for (int turn = 0; turn < 3; ++turn) {
        conditions.onEnterTurn();
    }
    EXPECT_TRUE(conditions.isCondition(kKotatsu)) << "only a load clears it";
    ASSERT_TRUE(loadBlock(conditions, inactive));
    EXPECT_FALSE(conditions.isCondition(kKotatsu));
}

// --- strong and taboo ---

TEST_F(SecondFamily, StrongAndTabooRaiseTheAttackRateToTheirFloorAndEndAtOne) {
    struct Case {
        const char* name;
        int32_t type;
        float before;
        float raised;
    };
    const Case cases[] = {
        {"strong from 1.0", kStrong, 1.0f, 1.5f},
        {"strong keeps 2.0", kStrong, 2.0f, 2.0f},
        {"taboo from 2.0", kTaboo, 2.0f, 3.0f},
        {"taboo keeps 4.0", kTaboo, 4.0f, 4.0f},
    };
    for (const Case& c : cases) {
        const auto owner = kit.makeActor();
        CActorStatus& status = owner->getActorStatus();
        CConditionController& conditions = owner->getConditionController();
        status.setAttackRate(c.before);
        // Two turns, so the condition is still active after the one start of turn below and can
        // raise the rate again.
        ASSERT_TRUE(conditions.addCondition(c.type, 2)) << c.name;
        EXPECT_EQ(status.getAttackRate(), c.raised) << c.name;
        // Each start of turn sets the rates back first; the condition raises again.
        status.resetRatesAndExtensions();
        conditions.onEnterTurn();
        // The reset wipes out the rate from before the condition, so the cases that began at 2.0
        // and 4.0 now come down to the plain minimum.
        EXPECT_EQ(status.getAttackRate(), c.type == kStrong ? 1.5f : 3.0f) << c.name;
        conditions.removeCondition(c.type);
        // The end sets the rate to 1.0 and doesn't bring back the value from before the begin.
        EXPECT_EQ(status.getAttackRate(), 1.0f) << c.name;
    }
}

TEST_F(SecondFamily, AStrongOwnerIsNotStrengthenedAgainButATabooRestarts) {
    const auto owner = kit.makeActor(CActor::ActorType_Player);
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kStrong, 4));
    // Calling begin directly leaves the decision to the condition itself. Strong ignores it and
    // stays at 4, while taboo takes the new count of 9.
    conditions.getCondition(kStrong)->begin(9);
    EXPECT_EQ(turnsOf(*owner, kStrong), 4);

    ASSERT_TRUE(conditions.addCondition(kTaboo, 4));
    conditions.getCondition(kTaboo)->begin(9);
    EXPECT_EQ(turnsOf(*owner, kTaboo), 9);
}

// Beginning taboo starts berserk as a second, separate condition. Each has its own count, so
// removing one leaves the other running.
TEST_F(SecondFamily, TabooGoesBerserkForItsOwnCountWhichOutlivesIt) {
    const auto owner = kit.makeActor(CActor::ActorType_Player);
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kTaboo, 0));
    ASSERT_TRUE(conditions.isCondition(kBerserk));
    // The same 20 turns that a taboo begun with 0 gets.
    EXPECT_EQ(turnsOf(*owner, kBerserk), 20);
    EXPECT_EQ(conditions.getName(), std::u16string_view(u"狂化")) << "the taboo has no name of its own";
    conditions.removeCondition(kTaboo);
    EXPECT_TRUE(conditions.isCondition(kBerserk));
}

// --- unhinged ---

TEST_F(SecondFamily, OnlyAnOrdinaryEnemyIsUnhingedAndPlaysItsOverlayUntilTheEnd) {
    const auto player = kit.makeActor(CActor::ActorType_Player);
    const auto nonPlayer = kit.makeActor(CActor::ActorType_NonPlayer);
    const auto boss = kit.makeActor();
    makeBoss(*boss);
    const auto immune = kit.makeActor();
    immune->getActorStatus().setStabilityState(kImmuneBit);
    for (CActor* refused : {static_cast<CActor*>(player.get()), static_cast<CActor*>(nonPlayer.get()),
                            static_cast<CActor*>(boss.get()), static_cast<CActor*>(immune.get())}) {
        // The overlay does have the range, so its standing still is due to the refusal and not to
        // a missing animation.
        giveRanges(*refused->getConditionAnimation(), {u"Unhinged"});
        EXPECT_FALSE(refused->getConditionController().addCondition(kUnhinged, 0));
        EXPECT_TRUE(refused->getConditionAnimation()->isStop());
    }

    const auto enemy = kit.makeActor();
    Tavrin::PellowLib::TvZimObject& overlay = *enemy->getConditionAnimation();
    // "Unhinged" is put second, so the check fails if the condition merely plays the first range.
    giveRanges(overlay, {u"Other", u"Unhinged"});
    CConditionController& conditions = enemy->getConditionController();
    // With a count of 1 the first start of turn brings it to 0 and leaves it active. The second
    // finds 0 and ends it, which also stops the overlay.
    ASSERT_TRUE(conditions.addCondition(kUnhinged, 1));
    EXPECT_TRUE(overlay.isPlayingFromPlayRangeName(u"Unhinged"));
    EXPECT_TRUE(overlay.isLoopPlay());
    conditions.onEnterTurn();
    EXPECT_TRUE(conditions.isCondition(kUnhinged));
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(kUnhinged));
    EXPECT_TRUE(overlay.isStop());
}

// --- neurotoxin ---

TEST_F(SecondFamily, NeurotoxinHalvesTheLifeRateAtItsStartAndEachTurnAndHoldsTheLifeUnder) {
    const auto owner = kit.makeActor();
    CActorStatus& status = owner->getActorStatus();
    status.setMaxLife(100.0f);
    // 80 lies above the first limit of 100 * 0.5 = 50, so the begin alone already has to pull the
    // life down.
    status.setLife(80.0f);
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kNeurotoxin, 1));
    EXPECT_EQ(status.getLifeRate(), 0.5f);
    EXPECT_EQ(status.getLife(), 50.0f);
    conditions.onEnterTurn(); // 1 -> 0, still active
    EXPECT_EQ(status.getLifeRate(), 0.25f);
    EXPECT_EQ(status.getLife(), 25.0f);
    conditions.onEnterTurn(); // ends: no further halving, nothing restored
    EXPECT_FALSE(conditions.isCondition(kNeurotoxin));
    EXPECT_EQ(status.getLifeRate(), 0.25f);
    EXPECT_EQ(status.getLife(), 25.0f);
}

// --- scarlet ---

TEST_F(SecondFamily, ScarletFeelsGoodAndRaisesTheForceExtensionOfThePlayerOnly) {
    const auto enemy = kit.makeActor();
    // The refusal must leave no trace: neither the good condition nor the extension may be touched
    // before the owner's kind is checked.
    EXPECT_FALSE(enemy->getConditionController().addCondition(kScarlet, 0));
    EXPECT_FALSE(enemy->getConditionController().isCondition(kGood));
    EXPECT_EQ(enemy->getActorStatus().getForceExtension(), 0);

    struct Case {
        const char* name;
        int32_t turns;
        int32_t good;
    };
    // A 0 is passed on as 0, so the good condition picks its own default of 30. A 2 gives it 2
    // turns.
    for (const Case& c : {Case{"default", 0, 30}, Case{"two turns", 2, 2}}) {
        const auto player = kit.makeActor(CActor::ActorType_Player);
        CActorStatus& status = player->getActorStatus();
        CConditionController& conditions = player->getConditionController();
        ASSERT_TRUE(conditions.addCondition(kScarlet, c.turns)) << c.name;
        // Read before the start of turn, which would already have counted it down.
        EXPECT_EQ(turnsOf(*player, kGood), c.good) << c.name << ": the good condition gets the same argument";
        EXPECT_EQ(status.getForceExtension(), 3) << c.name;
        conditions.onEnterTurn();
        // Nothing resets the extension between turns in this test, so the second 3 comes on top of
        // the first. In a case where resetRatesAndExtensions runs first, the sum would differ.
        EXPECT_EQ(status.getForceExtension(), 6) << c.name;
        conditions.removeCondition(kScarlet);
        // The end takes nothing back, and the good condition runs on by itself.
        EXPECT_EQ(status.getForceExtension(), 6) << c.name;
        EXPECT_TRUE(conditions.isCondition(kGood)) << c.name;
    }
}

// --- invincible ---

TEST_F(SecondFamily, InvincibleLastsByOwnerAndIsHalvedOnFloorTypeOne) {
    struct Case {
        const char* name;
        int32_t actorType;
        int32_t floorType;
        int32_t turns;
        int32_t expected;
    };
    const Case cases[] = {
        {"player", CActor::ActorType_Player, 0, 0, 30},
        {"player, floor 1", CActor::ActorType_Player, 1, 0, 15},
        {"player, floor 2", CActor::ActorType_Player, 2, 0, 30},
        {"enemy, floor 1, truncated", CActor::ActorType_Enemy, 1, 0, 7},
        {"non-player", CActor::ActorType_NonPlayer, 0, 0, 15},
        {"7 on floor 1", CActor::ActorType_Player, 1, 7, 3},
        {"1 on floor 1 runs out at once", CActor::ActorType_Player, 1, 1, 0},
        {"no limit on floor 1", CActor::ActorType_Player, 1, kNoLimit, kNoLimit},
    };
    for (const Case& c : cases) {
        // Set before the condition begins, because the length is fixed at that moment.
        kit.dungeon().getFloorData().floorType = c.floorType;
        const auto owner = kit.makeActor(c.actorType);
        // A count halved to 0 still counts as a successful begin. The condition is active until
        // the next start of turn.
        ASSERT_TRUE(owner->getConditionController().addCondition(kInvincible, c.turns)) << c.name;
        EXPECT_EQ(turnsOf(*owner, kInvincible), c.expected) << c.name;
    }
}

// Three things must hold for the tag to be used up: the landform is an invincible tag, it carries
// the owner's ID, and the owner is invincible. Each of the later rows breaks one of them.
TEST_F(SecondFamily, DamageOnTheOwnersOwnInvincibleTagUsesTheTagUp) {
    ASSERT_STREQ(Dungeon::kLandformIDNames[kInvincibleTagID], "InvincibleTag");
    const auto owner = actorAt({2, 2});
    const auto other = actorAt({4, 2});
    struct Case {
        const char* name;
        int32_t landformID;
        int32_t slot;
        bool active;
        bool usedUp;
    };
    const Case cases[] = {
        {"the owner's tag", kInvincibleTagID, static_cast<int32_t>(owner->getUniqueID()), true, true},
        {"another actor's tag", kInvincibleTagID, static_cast<int32_t>(other->getUniqueID()), true, false},
        {"another landform", kInvincibleTagID - 1, static_cast<int32_t>(owner->getUniqueID()), true, false},
        {"not invincible", kInvincibleTagID, static_cast<int32_t>(owner->getUniqueID()), false, false},
    };
    CConditionController& conditions = owner->getConditionController();
    for (const Case& c : cases) {
        // Placed in the owner's own cell, {2, 2}, and created anew for each case, since a used tag
        // is gone from the map.
        const auto tag = kit.addLandform({2, 2}, true, true);
        tag->setLandformID(c.landformID);
        // Integer slot 0 of the tag holds the unique ID of the actor it belongs to.
        tag->getStatus().setIntValueAt(0, c.slot);
        if (c.active) {
            ASSERT_TRUE(conditions.addCondition(kInvincible, 5)) << c.name;
        }
        conditions.onDamage();
        EXPECT_EQ(owner->getCell()->findObject(Dungeon::CellObjectType_Landform) == nullptr, c.usedUp)
            << c.name;
        if (c.active) {
            // Using the tag sets the count to 0 but doesn't end the condition there and then.
            // Otherwise the 5 turns are untouched by the damage.
            EXPECT_EQ(turnsOf(*owner, kInvincible), c.usedUp ? 0 : 5) << c.name;
            // A count of 0 ends here, while 5 goes down to 4 and the owner stays invincible.
            conditions.onEnterTurn();
            EXPECT_EQ(conditions.isCondition(kInvincible), !c.usedUp)
                << c.name << ": ends at the next start of turn";
        }
        // Clears what is left for the next case. Where the condition has already ended, the call
        // changes nothing and its result is ignored.
        conditions.removeCondition(kInvincible);
        // A tag that wasn't used has to go, or the next case would find two landforms in the cell.
        if (!c.usedUp) {
            kit.dungeon().removeLandform(tag.get());
        }
    }
}

// --- melancholic ---

TEST_F(SecondFamily, AGloomyPlayerLosesTheTurnOnExactlyTwentyFiveAndSpreadsToTheEightAround) {
    // The highest raw random value that still maps to 25.0 or less, so gloom + 1 lands just above.
    // The pair tests both sides of the limit, and 25.0 itself still loses the turn.
    const uint32_t gloom = rawAtMost(0.0f, 100.0f, 25.0f);
    ASSERT_EQ(Tavrin::Test::ScriptedRandom({gloom}).getRangeReal(0.0f, 100.0f), 25.0f);
    const auto player = actorAt({2, 2}, CActor::ActorType_Player);
    // North and southEast touch the player's cell, one straight and one diagonally. The third, at
    // {4, 2}, is two cells away and must stay unaffected.
    const auto north = actorAt({2, 1});
    const auto southEast = actorAt({3, 3});
    const auto beyond = actorAt({4, 2});
    CConditionController& conditions = player->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kMelancholic, 5));
    // One raw value for each of the 5 counted turns. The second is at the limit, so the player is
    // idle on turn 2 alone.
    script({gloom + 1, gloom, gloom + 1, gloom + 1, gloom + 1});

    std::string acts;
    // One turn more than the count: five bring it from 5 to 0, and the sixth ends it without a
    // roll.
    for (int turn = 1; turn <= 6; ++turn) {
        conditions.onEnterTurn();
        acts += conditions.getAllEnableAction() ? '+' : '-';
    }
    EXPECT_EQ(acts, "+-++++");
    EXPECT_EQ(draws(), 5u) << "one roll per counted turn, none at the end";
    EXPECT_FALSE(conditions.isCondition(kMelancholic));
    const std::vector<std::u16string> log = lines();
    EXPECT_EQ(std::count(log.begin(), log.end(), u"やる気が起きない。"), 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), u"やる気が起きない。") << "the line comes before the spread's own lines";

    // The spread went through each neighbour's own calculator, as condition damage by the player.
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"pushDamage A3 hit 0", "pushDamage A4 hit 0"}));
    for (CActor* neighbour : {static_cast<CActor*>(north.get()), static_cast<CActor*>(southEast.get())}) {
        EXPECT_TRUE(neighbour->getConditionController().isCondition(kMelancholic));
        // The spread begins the condition with its default of 10, not with what the player has
        // left. The neighbours' own turns aren't run here, so nothing has been counted off.
        EXPECT_EQ(turnsOf(*neighbour, kMelancholic), 10);
        const CDamageParam& param = neighbour->getDamageCalculate().getDamageParam();
        EXPECT_EQ(param.source.damageType, DamageType_Condition);
        EXPECT_EQ(param.source.sourceType, DamageSource_Actor);
        EXPECT_EQ(param.source.originActor, player.get());
        EXPECT_EQ(param.source.name, u"憂鬱");
        EXPECT_EQ(param.source.uniqueID, 0u);
    }
    EXPECT_FALSE(beyond->getConditionController().isCondition(kMelancholic));
}

// The first part ends the condition while the owner is locked, the second runs it without a limit.
// The single scripted value covers both, as the second part draws nothing.
TEST_F(SecondFamily, AGloomyEnemyHeldFastStaysUnableToActAndWithoutALimitNeverRolls) {
    const uint32_t gloom = rawAtMost(0.0f, 100.0f, 25.0f);
    const auto enemy = actorAt({2, 2});
    CConditionController& conditions = enemy->getConditionController();
    // A count of 1 allows exactly one roll. It comes out at the limit, so the enemy can't act when
    // the ending start of turn arrives.
    ASSERT_TRUE(conditions.addCondition(kMelancholic, 1));
    script({gloom});
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.getAllEnableAction());
    EXPECT_TRUE(lines().empty()) << "only the player's gloom is logged";
    // Held fast (frozen, say), its end does not let it act.
    enemy->setMotionLock(true);
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(kMelancholic));
    // The end gives back the ability to act only to an owner that isn't locked, so the value from
    // the idle turn remains.
    EXPECT_FALSE(conditions.getCondition(kMelancholic)->isEnableAction());
    enemy->setMotionLock(false);

    ASSERT_TRUE(conditions.addCondition(kMelancholic, kNoLimit));
    for (int turn = 0; turn < 3; ++turn) {
        conditions.onEnterTurn();
    }
    // The one draw is from the first part: three turns without a limit added none.
    EXPECT_EQ(draws(), 1u);
    EXPECT_TRUE(conditions.isCondition(kMelancholic));
}

// --- stealth ---

TEST_F(SecondFamily, BothStealthsHideTheOwnerUntilTheCountRunsOut) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t actorType;
        int32_t turns;
        // Per start of turn: '1' while the owner is still hidden afterwards.
        std::string hidden;
    };
    const Case cases[] = {
        {"stealth for 2", kStealth, CActor::ActorType_Enemy, 2, "110"},
        {"stealth without limit", kStealth, CActor::ActorType_Enemy, 0, "1111"},
        {"unconscious for 1", kStealthEx, CActor::ActorType_Player, 1, "10"},
        {"unconscious of a non-player begun with 0", kStealthEx, CActor::ActorType_NonPlayer, 0, "0"},
    };
    for (const Case& c : cases) {
        const auto owner = kit.makeActor(c.actorType);
        CConditionController& conditions = owner->getConditionController();
        ASSERT_TRUE(conditions.addCondition(c.type, c.turns)) << c.name;
        EXPECT_FALSE(owner->getActorStatus().isVisible()) << c.name;
        std::string hidden;
        for (size_t turn = 0; turn < c.hidden.size(); ++turn) {
            conditions.onEnterTurn();
            hidden += owner->getActorStatus().isVisible() ? '0' : '1';
            EXPECT_EQ(conditions.isCondition(c.type), !owner->getActorStatus().isVisible()) << c.name;
        }
        EXPECT_EQ(hidden, c.hidden) << c.name;
    }
}

// Here update, not the start of turn, ends the stealth: one frame after the player gains the bit
// is enough. The first pass without the bit is the control.
TEST_F(SecondFamily, APlayerWithStabilityBitZeroSeesThroughStealthAtOnceButNotThroughUnconsciousness) {
    CFakeActor& player = kit.placePlayer({1, 1});
    const auto stealthy = actorAt({3, 1});
    const auto unconscious = actorAt({4, 1});
    // The player is given the same stealth as the enemy, so the check must tell the player from
    // the others by more than the condition type.
    ASSERT_TRUE(player.getConditionController().addCondition(kStealth, 0));
    ASSERT_TRUE(stealthy->getConditionController().addCondition(kStealth, 0));
    // A limited count is harmless here, because no start of turn is run and update doesn't count
    // it down.
    ASSERT_TRUE(unconscious->getConditionController().addCondition(kStealthEx, 5));
    for (CActor* actor : {static_cast<CActor*>(&player), static_cast<CActor*>(stealthy.get()),
                          static_cast<CActor*>(unconscious.get())}) {
        actor->getConditionController().update(0.016f);
    }
    EXPECT_TRUE(stealthy->getConditionController().isCondition(kStealth)) << "the player has no bit 0 yet";

    // The value 1 has just bit 0 set.
    player.getActorStatus().setStabilityState(1);
    for (CActor* actor : {static_cast<CActor*>(&player), static_cast<CActor*>(stealthy.get()),
                          static_cast<CActor*>(unconscious.get())}) {
        actor->getConditionController().update(0.016f);
    }
    EXPECT_FALSE(stealthy->getConditionController().isCondition(kStealth));
    EXPECT_TRUE(stealthy->getActorStatus().isVisible());
    EXPECT_TRUE(player.getConditionController().isCondition(kStealth))
        << "the player does not see through his own";
    EXPECT_TRUE(unconscious->getConditionController().isCondition(kStealthEx));
    EXPECT_FALSE(unconscious->getActorStatus().isVisible());
}

// --- three-count ---

TEST_F(SecondFamily, ThreeCountFloatsThreeTwoOneAndThenTurnsKilling) {
    const auto owner = actorAt({2, 2});
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kThreeCount, 0));
    for (int turn = 1; turn <= 3; ++turn) {
        conditions.onEnterTurn();
        EXPECT_TRUE(conditions.isCondition(kThreeCount)) << turn;
        EXPECT_FALSE(conditions.isCondition(kKilling)) << turn;
    }
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(kThreeCount));
    EXPECT_TRUE(conditions.isCondition(kKilling));
    // Begun with its default of 1, and counted once already: type 34 follows type 33 in the
    // same start of turn.
    EXPECT_EQ(turnsOf(*owner, kKilling), 0);
    // The last number of each entry is the count shown. The ending turn adds no entry of its own.
    EXPECT_EQ(kit.seam().calls, (std::vector<std::string>{"popup 2 3", "popup 2 2", "popup 2 1"}));

    // Without a limit it never counts.
    const auto endless = actorAt({4, 2});
    // The same owner kind and the same call, but with no limit: the three entries from above stay
    // the only ones, and the condition stays active.
    ASSERT_TRUE(endless->getConditionController().addCondition(kThreeCount, kNoLimit));
    endless->getConditionController().onEnterTurn();
    EXPECT_EQ(kit.seam().calls.size(), 3u);
    EXPECT_TRUE(endless->getConditionController().isCondition(kThreeCount));
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
