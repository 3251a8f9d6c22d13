// The armour: its durability by owner, the wear by blows, the companion it calls and its
// picture.
#include "game/actor/condition/ArmorCondition.h"
#include "game/actor/Enemy.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/actor/ConditionPictures.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Dungeon::CPoint;

constexpr int32_t kArmor = CArmorCondition::kType;

class Armor : public PictureConditions {
protected:
    // The companion's scripts, served as the archives would.
    void provideCompanion() {
        // Scripts that do nothing are enough for the companion's set-up to succeed. Without them
        // it fails and the companion is discarded, so a test that expects one must call this
        // before the blow.
        kit.scripts().add(u"Actor/Enemy/GLRM/GLRM01/setup.lua", "\n");
        kit.scripts().add(u"Actor/Enemy/GLRM/GLRM01/actor.lua", "\n");
    }

    // The condition object is there even when the armour was never added or is already broken, so
    // tests may read its durability, animation and active state at those times too.
    CArmorCondition& armorOf(CActor& actor) {
        return *actor.getConditionController().getCondition<CArmorCondition>();
    }
    // A blow of that amount as the owner's last damage result, then its damage event.
    void hit(CActor& owner, float amount) {
        // The amount has to be stored before the event, because the event carries none and the
        // armour reads the owner's last result.
        owner.getDamageCalculate().getDamageResult().amount = amount;
        owner.getConditionController().onDamage();
    }
    // The owner placed by a test counts as well, so 1 means that no companion has come.
    int32_t actorCount() { return kit.dungeon().getTurnController()->getActorCount(); }
    // The actor of the turn order standing on the point, or null.
    CActor* actorOn(CPoint point) {
        // Entries of the turn order are checked for null, and cells are compared with the map's
        // own cell for the point.
        for (int32_t i = 0; i < actorCount(); ++i) {
            const auto actor = kit.dungeon().getTurnController()->getActor(i);
            if (actor && actor->getCell() == kit.map().getCell(point)) {
                return actor.get();
            }
        }
        return nullptr;
    }

    // The raw draws that make getRangeReal(0, 100) give exactly 20.0 and the next value above.
    const uint32_t atChance = rawAtMost(0.0f, 100.0f, CArmorCondition::kSummonChance);
    // Members are initialised in the order they are declared, so this one must stay below the
    // value it is computed from.
    const uint32_t aboveChance = atChance + 1;
};

// One owner and the durability its new armour must have. The name serves only to label the test
// case.
struct DurabilityCase {
    const char* name;
    int32_t actorType;
    int32_t level;
    int32_t grade;
    int32_t durability;
};

class ArmorDurability : public Armor, public ::testing::WithParamInterface<DurabilityCase> {};

// The index is grade + level - 1. Level 1 with grade 2 gives 2 and so 30, level 2 with grade 0
// gives 1 and so 10, and level 4 gives 3, the full 50. The player and the non-player get 50
// without regard to it.
TEST_P(ArmorDurability, GrowsWithAnEnemysGradeAndLevelUpToThePlayersArmour) {
    const DurabilityCase& c = GetParam();
    mountPictures({}, Picture::Missing);
    const auto owner = kit.makeActor(c.actorType);
    owner->getActorStatus().setLevel(c.level);
    owner->getActorStatus().setGrade(c.grade);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    EXPECT_EQ(armorOf(*owner).getDurability(), c.durability);
    // Adding the armour with 0 turns leaves it without a limit, whereas a count other than zero is
    // kept as given.
    EXPECT_EQ(armorOf(*owner).getRemainingTurns(), CConditionBase::kNoLimit);
}

// grade + level - 1 outside 0..3 counts as 3 (so -1 gives the player's 50).
INSTANTIATE_TEST_SUITE_P(Owners, ArmorDurability,
                         ::testing::Values(DurabilityCase{"Player", CActor::ActorType_Player, 1, 0, 50},
                                           DurabilityCase{"NonPlayer", CActor::ActorType_NonPlayer, 1, 0, 50},
                                           DurabilityCase{"EnemyLevel0", CActor::ActorType_Enemy, 0, 0, 50},
                                           DurabilityCase{"EnemyLevel1", CActor::ActorType_Enemy, 1, 0, 5},
                                           DurabilityCase{"EnemyLevel2", CActor::ActorType_Enemy, 2, 0, 10},
                                           DurabilityCase{"EnemyLevel1Grade2", CActor::ActorType_Enemy, 1, 2,
                                                          30},
                                           DurabilityCase{"EnemyLevel4", CActor::ActorType_Enemy, 4, 0, 50}),
                         [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST_F(Armor, BlowsWearItByTheirWholePointsUntilItBreaksBelowOne) {
    mountPictures({}, Picture::Missing);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    script({aboveChance, aboveChance, aboveChance, aboveChance});

    // The fraction is dropped before the subtraction: 12.7 wears 12, so 50 becomes 38.
    hit(*owner, 12.7f);
    EXPECT_EQ(armorOf(*owner).getDurability(), 38);
    hit(*owner, 0.5f);
    EXPECT_EQ(armorOf(*owner).getDurability(), 38) << "less than a point wears nothing";
    hit(*owner, 0.0f);
    EXPECT_EQ(armorOf(*owner).getDurability(), 38);
    EXPECT_TRUE(armorOf(*owner).isActive());
    EXPECT_EQ(draws(), 3u) << "every blow while the armour holds tries the summoning";

    // 37.9 wears 37 and leaves 1, which still holds. The next blow of 1.0 brings it to 0, and the
    // armour breaks.
    hit(*owner, 37.9f);
    EXPECT_EQ(armorOf(*owner).getDurability(), 1);
    hit(*owner, 1.0f);
    EXPECT_FALSE(armorOf(*owner).isActive());
    EXPECT_EQ(armorOf(*owner).getDurability(), 0);
    EXPECT_EQ(draws(), 5u) << "the breaking blow tries it too";

    hit(*owner, 5.0f);
    EXPECT_EQ(draws(), 5u) << "a broken armour reacts no more";
    EXPECT_EQ(actorCount(), 1) << "no companion came";
}

// A blow too large for a 32-bit whole number (2^31 and more, or infinite) is held to the
// largest one before it is converted, and breaks the armour like any blow above its durability.
TEST_F(Armor, AHugeBlowIsClampedBeforeItIsMadeWhole) {
    mountPictures({}, Picture::Missing);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    // 2147483648 is one more than the largest 32-bit whole number. Converting a float outside the
    // range has no defined result in C++, so the limit has to be applied while the amount is still
    // a float.
    for (const float amount : {2147483648.0f, 3.0e38f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(amount);
        // The last pass broke the armour, so it is added again, and the check below makes sure it
        // starts from the full 50.
        ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
        ASSERT_EQ(armorOf(*owner).getDurability(), 50);
        script({aboveChance});
        hit(*owner, amount);
        EXPECT_FALSE(armorOf(*owner).isActive());
        EXPECT_EQ(armorOf(*owner).getDurability(), 0);
    }
}

TEST_F(Armor, ADrawOfExactlyTwentyCallsTheCompanionOntoTheFirstFreeNeighbour) {
    mountPictures({}, Picture::Missing);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    // The companion tries the neighbours in the order of this list, which is why the test takes
    // its points from here and not from fixed coordinates.
    const std::vector<CPoint> around = kit.map().getAroundCellPoints({2, 2});
    ASSERT_EQ(around.size(), 8u);
    // The first two neighbours taken: the companion goes to the third.
    actorAt(around[0]);
    actorAt(around[1]);
    // Counted after the two neighbours are placed, so the only increase left to see is the
    // companion.
    const int32_t before = actorCount();

    provideCompanion();
    script({atChance});
    // 60 is more than the 50 the armour has, so one blow both breaks it and calls the companion;
    // breaking does not cancel the summoning.
    hit(*owner, 60.0f);
    ASSERT_EQ(actorCount(), before + 1);
    CActor* companion = actorOn(around[2]);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->getActorType(), CActor::ActorType_Enemy);
    EXPECT_EQ(companion->getDataDirectory(), u"Actor/Enemy/GLRM/GLRM01/");
    EXPECT_EQ(companion->getTurnState(), 0);
    EXPECT_FALSE(companion->isSkip()) << "it acts in its first turn";
    EXPECT_FALSE(armorOf(*owner).isActive()) << "the blow that called it also broke the armour";
}

TEST_F(Armor, NoCompanionWithoutItsScriptsAboveTwentyOrWithAllNeighboursBlocked) {
    mountPictures({}, Picture::Missing);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));

    // The draw succeeds here, so only the missing scripts can keep the companion away.
    script({atChance});
    hit(*owner, 1.0f);
    EXPECT_EQ(actorCount(), 1) << "a companion whose set-up fails is discarded";

    // With the scripts now in place, the draw is the only thing left that can refuse.
    provideCompanion();
    script({aboveChance});
    hit(*owner, 1.0f);
    EXPECT_EQ(actorCount(), 1) << "a draw above 20.0";

    // Each neighbour gets an actor, which makes nine with the owner. A companion would be the
    // tenth.
    for (const CPoint point : kit.map().getAroundCellPoints({2, 2})) {
        actorAt(point);
    }
    script({atChance});
    hit(*owner, 1.0f);
    EXPECT_EQ(actorCount(), 9) << "all eight neighbours taken";
    // Each new script starts the count of draws again, so this is the last blow alone. The draw is
    // made even though no neighbour is free.
    EXPECT_EQ(draws(), 1u);
    // None of the failed summonings spares the armour: three blows of 1 take it from 50 to 47.
    EXPECT_EQ(armorOf(*owner).getDurability(), 47);
}

TEST_F(Armor, NoSummoningIsTriedForAnOwnerOfLevelZeroOrWithTwentyActorsInTheTurnOrder) {
    mountPictures({}, Picture::Missing);
    const auto low = actorAt({2, 2}, CActor::ActorType_Player);
    low->getActorStatus().setLevel(0);
    ASSERT_TRUE(low->getConditionController().addCondition(kArmor, 0));
    // A draw that would succeed is waiting, but the level is checked first, so it is not taken.
    // The blow still wears 3 points.
    script({atChance});
    hit(*low, 3.0f);
    EXPECT_EQ(armorOf(*low).getDurability(), 47);
    EXPECT_EQ(draws(), 0u);

    const auto owner = actorAt({4, 2});
    // Level 4 gives this owner the full 50 as well, so a blow of 3 again leaves 47.
    owner->getActorStatus().setLevel(4);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    // The turn order is filled to exactly twenty, the number at which the armour stops trying. No
    // draw is made, so this check too comes before the chance.
    while (actorCount() < 20) {
        kit.dungeon().addTurnActor(kit.makeActor(), false);
    }
    hit(*owner, 3.0f);
    EXPECT_EQ(armorOf(*owner).getDurability(), 47);
    EXPECT_EQ(draws(), 0u);
}

TEST_F(Armor, ThePictureIsCutOnceIntoFiftyTwoLoopingStepsAndDrawnOverTheOwnerAtItsScale) {
    mountPictures({CArmorCondition::kTexturePath}, Picture::Present);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    owner->getActorStatus().setScale(1.5f);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    const auto& animation = *armorOf(*owner).getArmorAnimation();
    ASSERT_EQ(animation.getTextureCount(), 1u);
    ASSERT_EQ(animation.getAnimationList().size(), 64u) << "8 x 8 cells of 128 over 1024";
    for (const auto& step : animation.getAnimationList()) {
        EXPECT_EQ(step->drawOffsetX, 0.0f);
        EXPECT_EQ(step->drawOffsetY, -30.0f);
        EXPECT_FLOAT_EQ(step->timeLength, 0.05f);
    }
    // All 64 cells are cut, but the range ends where step 52 starts, so steps 0 to 51 play. At
    // 0.05 each, one loop lasts 2.6 seconds, and the last 12 cells are not shown.
    EXPECT_FLOAT_EQ(animation.getPlayRangeEnd(), animation.getStepStart(52));
    EXPECT_TRUE(animation.isLoopPlay());
    EXPECT_FALSE(animation.isStop());

    EXPECT_TRUE(drawsOnceAt(8500000, [&] { armorOf(*owner).draw(); }));
    // Read after the drawing, on the step being shown: the owner's scale of 1.5 has reached it.
    EXPECT_EQ(animation.getAnimationList()[animation.getCurrentIndex()]->drawScaleX, 1.5f);
    // The clock runs by the frame time (the step follows at the next update).
    armorOf(*owner).update(0.12f);
    armorOf(*owner).update(0.0f);
    // Step 2 covers the time from 0.10 to 0.15, and 0.12 falls inside it.
    EXPECT_EQ(animation.getCurrentIndex(), 2u);

    // A second armour keeps the one picture.
    owner->getConditionController().removeCondition(kArmor);
    // The reference taken above still holds, because ending the armour stops its animation and
    // does not destroy it. A stopped animation draws nothing.
    EXPECT_TRUE(animation.isStop());
    EXPECT_EQ(drawings([&] { armorOf(*owner).draw(); }), 0u);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    // Loading the picture again would add a second texture, and cutting it again would give 128
    // steps.
    EXPECT_EQ(animation.getTextureCount(), 1u);
    EXPECT_EQ(animation.getAnimationList().size(), 64u);
}

TEST_F(Armor, AReloadedArmourWithDurabilityLeftIsShownAgain) {
    mountPictures({CArmorCondition::kTexturePath}, Picture::Present);
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    const std::vector<uint8_t> bytes = saveBlock(owner->getConditionController());

    // This owner never had the armour added, so its picture has to be set up by the loading
    // itself.
    const auto loaded = kit.makeActor(CActor::ActorType_Player);
    ASSERT_TRUE(loadBlock(loaded->getConditionController(), bytes));
    EXPECT_EQ(armorOf(*loaded).getDurability(), 50);
    EXPECT_FALSE(armorOf(*loaded).getArmorAnimation()->isStop());
    EXPECT_EQ(drawings([&] { armorOf(*loaded).draw(); }), 1u);

    // A spent armour stays hidden.
    const auto fresh = kit.makeActor(CActor::ActorType_Player);
    // The block comes from an owner without armour. Loading it does not even fetch the picture, so
    // the texture count stays 0.
    ASSERT_TRUE(loadBlock(fresh->getConditionController(), saveBlock(fresh->getConditionController())));
    EXPECT_EQ(armorOf(*fresh).getArmorAnimation()->getTextureCount(), 0u);
    EXPECT_EQ(drawings([&] { armorOf(*fresh).draw(); }), 0u);
}

// Runs the same test for each way in which the picture can fail to load.
class ArmorWithoutPicture : public Armor, public ::testing::WithParamInterface<Picture> {};

TEST_P(ArmorWithoutPicture, WorksWithoutAPicture) {
    mountPictures({CArmorCondition::kTexturePath}, GetParam());
    const auto owner = actorAt({2, 2}, CActor::ActorType_Player);
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 0));
    EXPECT_EQ(armorOf(*owner).getArmorAnimation()->getTextureCount(), 0u);
    EXPECT_EQ(drawings([&] { armorOf(*owner).draw(); }), 0u);
    // The armour must wear as usual without a picture: 50 less 10 leaves 40.
    script({aboveChance});
    hit(*owner, 10.0f);
    EXPECT_EQ(armorOf(*owner).getDurability(), 40);
    // A failed load must still return its reader. One left on lease could not be used again, and
    // the pool would have to grow.
    EXPECT_EQ(CGameManager::getInstance()->getReaderPool().size(), 1u) << "one reader, handed back";
    EXPECT_FALSE(CGameManager::getInstance()->getReaderPool().front()->isLeased());
}

INSTANTIATE_TEST_SUITE_P(Pictures, ArmorWithoutPicture,
                         ::testing::Values(Picture::Missing, Picture::Undecodable),
                         [](const auto& info) { return std::string(pictureName(info.param)); });

TEST_F(Armor, AFloorChangeEndsAnArmourWithDurabilityLeft) {
    mountPictures({}, Picture::Missing);
    const auto owner = kit.makeActor(CActor::ActorType_Player);
    // Seven turns are given so that a countdown would show, as the default has no limit to count
    // from.
    ASSERT_TRUE(owner->getConditionController().addCondition(kArmor, 7));
    EXPECT_EQ(armorOf(*owner).getRemainingTurns(), 7);
    owner->getConditionController().onEnterTurn();
    EXPECT_EQ(armorOf(*owner).getRemainingTurns(), 7) << "the count is never counted down";
    // The armour still has its full durability here, so the floor change alone ends it, and the
    // count goes from 7 to 0 with it.
    owner->getConditionController().onChangeFloor();
    EXPECT_FALSE(armorOf(*owner).isActive());
    EXPECT_EQ(armorOf(*owner).getRemainingTurns(), 0);
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
