// The second family's own conditions: kotatsu, strong, taboo, unhinged, neurotoxin, scarlet,
// invincible, melancholic, the two stealths and the three-count.
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

namespace Fenmoor::Actor::Condition::Test {
namespace {

constexpr int32_t kNoLimit = CConditionBase::kNoLimit;
// In a length case: the owner's kind refuses the condition.
constexpr int32_t kRefused = INT_MIN;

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

void makeBoss(CActor& actor) {
    actor.getOriginParam().setWeight(9, 1.0f);
}

class SecondFamily : public ConditionFixture {
protected:
    static int32_t turnsOf(CActor& actor, int32_t type) {
        return savedTurns(*actor.getConditionController().getCondition(type));
    }
};

// --- lengths ---

struct LengthCase {
    const char* name;
    int32_t type;
    int32_t player;
    int32_t nonPlayer;
    int32_t enemy;
};

class SecondFamilyLengths : public ConditionFixture, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SecondFamilyLengths, BeginWithZeroGivesTheDefaultOfTheOwnersKindOrIsRefused) {
    const LengthCase& c = GetParam();
    for (const auto& [actorType, expected] :
         {std::pair{CActor::ActorType_Player, c.player}, std::pair{CActor::ActorType_NonPlayer, c.nonPlayer},
          std::pair{CActor::ActorType_Enemy, c.enemy}}) {
        const auto owner = kit.makeActor(actorType);
        CConditionController& conditions = owner->getConditionController();
        if (expected == kRefused) {
            EXPECT_FALSE(conditions.addCondition(c.type, 0)) << "actor type " << actorType;
            EXPECT_FALSE(conditions.isCondition(c.type));
            continue;
        }
        ASSERT_TRUE(conditions.addCondition(c.type, 0)) << "actor type " << actorType;
        EXPECT_EQ(savedTurns(*conditions.getCondition(c.type)), expected) << "actor type " << actorType;
        // None of them outlives a change of floor.
        conditions.onChangeFloor();
        EXPECT_FALSE(conditions.isCondition(c.type)) << "actor type " << actorType;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, SecondFamilyLengths,
                         ::testing::Values(LengthCase{"Kotatsu", kKotatsu, kRefused, kRefused, kRefused},
                                           LengthCase{"Stealth", kStealth, 20, kNoLimit, kNoLimit},
                                           LengthCase{"Strong", kStrong, 20, kNoLimit, kNoLimit},
                                           LengthCase{"Invincible", kInvincible, 30, 15, 15},
                                           LengthCase{"Unhinged", kUnhinged, kRefused, kRefused, kNoLimit},
                                           LengthCase{"Scarlet", kScarlet, kNoLimit, kRefused, kRefused},
                                           LengthCase{"Taboo", kTaboo, 20, 20, 20},
                                           LengthCase{"Melancholic", kMelancholic, 10, 10, 10},
                                           LengthCase{"StealthEx", kStealthEx, 20, 0, 0},
                                           LengthCase{"Neurotoxin", kNeurotoxin, 30, 30, 30},
                                           LengthCase{"ThreeCount", kThreeCount, 3, 3, 3}),
                         [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

// --- kotatsu ---

TEST_F(SecondFamily, KotatsuCanNeitherBeStartedNorEndedOnlyLoaded) {
    const auto owner = kit.makeActor();
    CConditionController& conditions = owner->getConditionController();
    EXPECT_FALSE(conditions.addCondition(kKotatsu, 5));
    const std::vector<uint8_t> inactive = saveBlock(conditions);

    // A save that says the actor sits in a kotatsu.
    std::vector<uint8_t> active = inactive;
    size_t offset = 1; // allEnableAction
    for (int32_t type = 0; type < kKotatsu; ++type) {
        Tavrin::Serialization::TvSerializer writer;
        writer.setMode(true);
        conditions.getCondition(type)->serialize(writer);
        offset += writer.getBuffer().size();
    }
    active[offset + 1] = 1;
    ASSERT_TRUE(loadBlock(conditions, active));
    ASSERT_TRUE(conditions.isCondition(kKotatsu));
    EXPECT_EQ(conditions.getName(), std::u16string_view(u"コタツ"));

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
        ASSERT_TRUE(conditions.addCondition(c.type, 2)) << c.name;
        EXPECT_EQ(status.getAttackRate(), c.raised) << c.name;
        // Each start of turn sets the rates back first; the condition raises again.
        status.resetRatesAndExtensions();
        conditions.onEnterTurn();
        EXPECT_EQ(status.getAttackRate(), c.type == kStrong ? 1.5f : 3.0f) << c.name;
        conditions.removeCondition(c.type);
        EXPECT_EQ(status.getAttackRate(), 1.0f) << c.name;
    }
}

TEST_F(SecondFamily, AStrongOwnerIsNotStrengthenedAgainButATabooRestarts) {
    const auto owner = kit.makeActor(CActor::ActorType_Player);
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kStrong, 4));
    conditions.getCondition(kStrong)->begin(9);
    EXPECT_EQ(turnsOf(*owner, kStrong), 4);

    ASSERT_TRUE(conditions.addCondition(kTaboo, 4));
    conditions.getCondition(kTaboo)->begin(9);
    EXPECT_EQ(turnsOf(*owner, kTaboo), 9);
}

TEST_F(SecondFamily, TabooGoesBerserkForItsOwnCountWhichOutlivesIt) {
    const auto owner = kit.makeActor(CActor::ActorType_Player);
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(kTaboo, 0));
    ASSERT_TRUE(conditions.isCondition(kBerserk));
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
        giveRanges(*refused->getConditionAnimation(), {u"Unhinged"});
        EXPECT_FALSE(refused->getConditionController().addCondition(kUnhinged, 0));
        EXPECT_TRUE(refused->getConditionAnimation()->isStop());
    }

    const auto enemy = kit.makeActor();
    Tavrin::PellowLib::TvZimObject& overlay = *enemy->getConditionAnimation();
    giveRanges(overlay, {u"Other", u"Unhinged"});
    CConditionController& conditions = enemy->getConditionController();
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
    EXPECT_FALSE(enemy->getConditionController().addCondition(kScarlet, 0));
    EXPECT_FALSE(enemy->getConditionController().isCondition(kGood));
    EXPECT_EQ(enemy->getActorStatus().getForceExtension(), 0);

    struct Case {
        const char* name;
        int32_t turns;
        int32_t good;
    };
    for (const Case& c : {Case{"default", 0, 30}, Case{"two turns", 2, 2}}) {
        const auto player = kit.makeActor(CActor::ActorType_Player);
        CActorStatus& status = player->getActorStatus();
        CConditionController& conditions = player->getConditionController();
        ASSERT_TRUE(conditions.addCondition(kScarlet, c.turns)) << c.name;
        EXPECT_EQ(turnsOf(*player, kGood), c.good) << c.name << ": the good condition gets the same argument";
        EXPECT_EQ(status.getForceExtension(), 3) << c.name;
        conditions.onEnterTurn();
        EXPECT_EQ(status.getForceExtension(), 6) << c.name;
        conditions.removeCondition(kScarlet);
        EXPECT_EQ(status.getForceExtension(), 6) << c.name;
        EXPECT_TRUE(conditions.isCondition(kGood)) << c.name;
    }
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
