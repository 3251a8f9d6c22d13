// Dozing (the floor's sleepers and the monster house's held enemies) and sleep with its
// immunities and the equipment that turns it into hibernation.
#include "game/actor/condition/DozingCondition.h"
#include "game/actor/condition/SleepCondition.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/Room.h"
#include "tests/game/actor/ConditionFixture.h"

#include <gtest/gtest.h>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Item::CItem;

// The room spans x 1..5, y 1..3; the corridor runs from (6, 2) to (8, 2). A room actor sees the
// room and its border, (6, 2) included; a corridor actor sees one cell around it.
class Dozing : public ConditionFixture {
protected:
    // The type sits on the room that (1, 1) belongs to, so it also holds for an enemy on (2, 1).
    // It has to be set before onArrival runs, since that is where an enemy is put on hold.
    void makeMonsterHouse() { kit.map().getCell({1, 1})->getRoom()->m_type = Dungeon::RoomType_MonsterHouse; }
    // The condition object can still be read after dozing has ended. Several tests rely on this to
    // check the turns left or the entered flag of an actor that has already woken.
    CDozingCondition& dozing(CActor& actor) {
        return *actor.getConditionController().getCondition<CDozingCondition>();
    }
    // A dozing enemy on the cell, shown with the two motions it uses.
    std::shared_ptr<CFakeActor> sleeper(Dungeon::CPoint at, int32_t turns) {
        auto enemy = actorAt(at);
        // The direction is part of the walking motion's name, so facing 0 is what makes a woken
        // enemy play Walk_0.
        enemy->getActorStatus().setDirection(0);
        giveRanges(*enemy->getAnimation(), {u"Sleep", u"Walk_0"});
        // This is EXPECT and not ASSERT because the helper returns a value, and a fatal gtest
        // assertion can only be used in a function returning void.
        EXPECT_TRUE(enemy->getConditionController().addCondition(CDozingCondition::kType, turns));
        return enemy;
    }
};

// Four things must change together when dozing begins: the asleep flag, the ban on acting, the
// motion lock and the pose. The turns passed in are kept as given, here 4.
TEST_F(Dozing, BeginPutsTheActorToSleepUnlessItsCategoryHasBitThirteen) {
    const auto enemy = sleeper({1, 1}, 4);
    EXPECT_TRUE(dozing(*enemy).isAsleep());
    EXPECT_FALSE(dozing(*enemy).isEnableAction());
    EXPECT_TRUE(enemy->isMotionLock());
    EXPECT_TRUE(enemy->getAnimation()->isPlayingFromPlayRangeName(u"Sleep"));
    EXPECT_EQ(dozing(*enemy).getRemainingTurns(), 4);

    const auto sleepless = actorAt({2, 1});
    // 1u << 13 is 8192, the one category bit set here. The refusal has to come before any side
    // effect, so the motion lock must still be open afterwards.
    sleepless->getActorStatus().setCategory(1u << 13);
    EXPECT_FALSE(sleepless->getConditionController().addCondition(CDozingCondition::kType, 0));
    EXPECT_FALSE(sleepless->isMotionLock());
}

// A corridor actor on (8, 2) sees x 7 to 9 only, so the player on (1, 1) is hidden. The five turns
// it was given do not delay the waking, and no random number is spent on it.
TEST_F(Dozing, InACorridorOutOfSightItWakesAtItsNextStartOfTurn) {
    kit.placePlayer({1, 1});
    const auto enemy = sleeper({8, 2}, 5);
    // An empty script supplies no random values. It also starts the draw count afresh, so the zero
    // checked at the end covers this turn alone.
    script({});
    enemy->getConditionController().onEnterTurn();
    EXPECT_FALSE(enemy->getConditionController().isCondition(CDozingCondition::kType));
    EXPECT_TRUE(enemy->getConditionController().getAllEnableAction());
    EXPECT_FALSE(enemy->isMotionLock());
    EXPECT_TRUE(enemy->getAnimation()->isPlayingFromPlayRangeName(u"Walk_0"));
    EXPECT_EQ(draws(), 0u);
}

// The limit of 10 is tested from both sides: a raw 9 becomes 1 + 9 = 10 and wakes, a raw 10
// becomes 11 and does not.
TEST_F(Dozing, InSightOfThePlayerItWakesOnADrawOfTenOrLess) {
    struct Case {
        const char* name;
        Dungeon::CPoint sleeperAt;
        Dungeon::CPoint playerAt;
        uint32_t roll; // getRange(1, 100) gives 1 + roll
        bool wakes;
        int32_t turnsAfter;
    };
    // In the room the player stands on the border cell (6, 2), which still counts as seen. The
    // room sleeper that fails its roll keeps all 5 turns, so a turn in sight does not run the
    // countdown.
    const Case cases[] = {
        {"room, roll 10", {1, 1}, {6, 2}, 9, true, 0},
        {"room, roll 11", {1, 1}, {6, 2}, 10, false, 5},
        // A corridor sleeper's count is cleared first, even when it dozes on.
        {"corridor, roll 10", {8, 2}, {7, 2}, 9, true, 0},
        {"corridor, roll 11", {8, 2}, {7, 2}, 10, false, 0},
    };
    for (const Case& c : cases) {
        kit.placePlayer(c.playerAt);
        const auto enemy = sleeper(c.sleeperAt, 5);
        script({c.roll});
        // Each start of turn in sight costs exactly one draw, whether the sleeper then wakes or
        // dozes on.
        enemy->getConditionController().onEnterTurn();
        EXPECT_EQ(draws(), 1u) << c.name;
        EXPECT_EQ(enemy->getConditionController().isCondition(CDozingCondition::kType), !c.wakes) << c.name;
        EXPECT_EQ(enemy->getConditionController().getAllEnableAction(), c.wakes) << c.name;
        EXPECT_EQ(dozing(*enemy).getRemainingTurns(), c.turnsAfter) << c.name;
        // Cases share their cells, (1, 1) for the room and (8, 2) for the corridor, so the sleeper
        // leaves the dungeon before the next one is placed.
        kit.dungeon().removeActor(enemy.get());
    }
}

// With one turn to go, the first start of turn lowers the count to 0 and the enemy still dozes.
// The next one finds 0 and wakes it. A count of n therefore covers n starts of turn, and waking
// comes on the one after.
TEST_F(Dozing, InARoomOutOfSightItCountsDownAndWakesAtZero) {
    kit.placePlayer({8, 2});
    const auto enemy = sleeper({1, 1}, 1);
    script({});
    CConditionController& conditions = enemy->getConditionController();
    conditions.onEnterTurn();
    EXPECT_TRUE(conditions.isCondition(CDozingCondition::kType));
    EXPECT_EQ(dozing(*enemy).getRemainingTurns(), 0);
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(CDozingCondition::kType));
    EXPECT_EQ(draws(), 0u);

    // A negative count is not run down, so -1 lasts through the countdown. The player is still out
    // of sight on (8, 2), which keeps the wake roll out of these five turns.
    const auto forever = sleeper({2, 1}, -1);
    for (int turn = 0; turn < 5; ++turn) {
        forever->getConditionController().onEnterTurn();
    }
    EXPECT_TRUE(forever->getConditionController().isCondition(CDozingCondition::kType));
}

TEST_F(Dozing, AMonsterHouseHoldsAnArrivingEnemyAwakeUntilThePlayerStepsIn) {
    makeMonsterHouse();
    kit.placePlayer({8, 2});
    const auto enemy = actorAt({1, 1});
    // The lock is set by hand so that its absence after onArrival shows that arrival released it.
    // A held enemy is awake and free to move its body, but is forbidden to act.
    enemy->setMotionLock(true);
    CConditionController& conditions = enemy->getConditionController();
    enemy->getConditionController().onArrival();
    EXPECT_FALSE(enemy->isMotionLock());
    EXPECT_TRUE(conditions.isCondition(CDozingCondition::kType));
    EXPECT_FALSE(dozing(*enemy).isAsleep());
    EXPECT_FALSE(dozing(*enemy).isRoomEntered());

    // A raw 50 gives 51, well above 10, so the wake roll fails. The release further down can then
    // only come from the player entering the room.
    script({50});
    for (int turn = 0; turn < 3; ++turn) {
        conditions.onEnterTurn();
        EXPECT_FALSE(conditions.getAllEnableAction()) << "held, turn " << turn;
    }
    // (3, 2) lies inside the room, while (8, 2) was out of its sight. The three held turns before
    // this drew nothing, which is why one scripted value is enough for the whole sequence.
    kit.placePlayer({3, 2});
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.isCondition(CDozingCondition::kType));
    EXPECT_TRUE(conditions.getAllEnableAction()) << "the player stepped in";
    EXPECT_EQ(draws(), 1u) << "the player in sight is rolled for all the same";

    // The next house enemy is held, then hurt: that ends the hold too.
    kit.placePlayer({8, 2});
    // The player has to be back out of sight before this enemy arrives, because an arrival in view
    // of the player leaves the enemy awake and not held.
    const auto second = actorAt({2, 1});
    second->getConditionController().onArrival();
    second->getConditionController().onEnterTurn();
    // The hold is confirmed first, otherwise the check after onDamage would also pass for an enemy
    // that had not been held at all.
    ASSERT_FALSE(second->getConditionController().getAllEnableAction());
    second->getConditionController().onDamage();
    EXPECT_FALSE(second->getConditionController().isCondition(CDozingCondition::kType));
}

// The enemy already dozes with 5 turns left when it arrives, so arrival has to end that dozing,
// release the lock and mark the room as entered in one go.
TEST_F(Dozing, AnEnemyArrivingInSightOfThePlayerIsAwakeAndCountsTheRoomAsEntered) {
    kit.placePlayer({3, 3});
    const auto enemy = sleeper({1, 1}, 5);
    enemy->getConditionController().onArrival();
    EXPECT_FALSE(enemy->getConditionController().isCondition(CDozingCondition::kType));
    EXPECT_TRUE(dozing(*enemy).isRoomEntered());
    EXPECT_FALSE(enemy->isMotionLock());

    // Other actors are left alone.
    const auto other = actorAt({2, 1}, CActor::ActorType_NonPlayer);
    // Arrival treats enemies only. The lock set here must survive onArrival on a non-player actor,
    // where an enemy would have lost it.
    other->setMotionLock(true);
    other->getConditionController().onArrival();
    EXPECT_TRUE(other->isMotionLock());
}

// No turn is begun in this test and each sleeper has 5 turns left, so the countdown and the wake
// roll cannot be what ends the dozing. Each event does it alone.
TEST_F(Dozing, DamageWhileAsleepDeathAndTheStairsWakeIt) {
    kit.placePlayer({8, 2});
    const auto hurt = sleeper({1, 1}, 5);
    hurt->getConditionController().onDamage();
    EXPECT_FALSE(hurt->getConditionController().isCondition(CDozingCondition::kType));

    const auto dying = sleeper({2, 1}, 5);
    // The actor is marked dead before the hook runs, so this shows that dozing releases the motion
    // lock even for a dead owner. Sleep differs here and leaves the lock on.
    dying->alive = false;
    dying->getConditionController().onDead();
    EXPECT_FALSE(dying->getConditionController().isCondition(CDozingCondition::kType));
    EXPECT_FALSE(dying->isMotionLock());

    const auto leaving = sleeper({3, 1}, 5);
    leaving->getConditionController().onChangeFloor();
    EXPECT_FALSE(leaving->getConditionController().isCondition(CDozingCondition::kType));
}

// --- sleep ---

class Sleep : public ConditionFixture {};

// Where an effect sits matters. Ability 4 protects from the weapon and the amulet, sign 104 from
// the amulet but not the shield, and sign 157 brings hibernation from the shield but not the
// amulet. A curse on the sign cancels either one.
TEST_F(Sleep, ImmunitiesRefuseItAndHibernationGearTurnsItIntoHibernation) {
    struct Case {
        const char* name;
        bool immune;
        int32_t itemType;
        std::vector<uint32_t> abilities;
        std::vector<SignPlan> signs;
        bool sleeps;
        bool hibernates;
    };
    const Case cases[] = {
        {"nothing worn", false, 0, {}, {}, true, false},
        {"stability bit 4", true, 0, {}, {}, false, false},
        {"ability 4 on the weapon", false, CItem::ItemType_Weapon, {4}, {}, false, false},
        {"ability 4 on the amulet", false, CItem::ItemType_Amulet, {4}, {}, false, false},
        {"sign 104 on the amulet", false, CItem::ItemType_Amulet, {}, {{104}}, false, false},
        {"sign 104 on the shield", false, CItem::ItemType_Shield, {}, {{104}}, true, false},
        {"a cursed sign 104 on the amulet", false, CItem::ItemType_Amulet, {}, {{104, 1, true}}, true, false},
        {"ability 57 on the weapon", false, CItem::ItemType_Weapon, {57}, {}, false, true},
        {"sign 157 on the shield", false, CItem::ItemType_Shield, {}, {{157}}, false, true},
        {"sign 157 on the amulet", false, CItem::ItemType_Amulet, {}, {{157}}, true, false},
        {"a cursed sign 157 on the shield", false, CItem::ItemType_Shield, {}, {{157, 1, true}}, true, false},
    };
    for (const Case& c : cases) {
        const auto owner = kit.makeActor();
        if (c.immune) {
            owner->getActorStatus().setStabilityState(kImmuneBit);
        }
        // Type 0 stands for wearing nothing, so those rows reach addCondition without any
        // equipment.
        if (c.itemType != 0) {
            equip(*owner, c.itemType, c.abilities, c.signs);
        }
        CConditionController& conditions = owner->getConditionController();
        // Dozing is started first so that the last check can tell a refusal, which leaves it
        // running, from a sleep or a hibernation, which replace it.
        ASSERT_TRUE(conditions.addCondition(CDozingCondition::kType, 5));
        // When the gear turns sleep into hibernation this call still returns false, so a false
        // result does not mean that nothing happened to the owner. Condition 18 has to be asked
        // for separately.
        EXPECT_EQ(conditions.addCondition(CSleepCondition::kType, 0), c.sleeps) << c.name;
        EXPECT_EQ(conditions.isCondition(18), c.hibernates) << c.name;
        // Sleep and hibernation both end dozing; a refusal leaves it.
        EXPECT_EQ(conditions.isCondition(CDozingCondition::kType), !c.sleeps && !c.hibernates) << c.name;
    }
}

TEST_F(Sleep, LengthsAndTheTurnsItForbidsActing) {
    const auto owner = kit.makeActor();
    CConditionController& conditions = owner->getConditionController();
    // Zero means the default of 5 turns, a positive count is taken as it is, and -1 is stored
    // unchanged.
    for (const auto& [turns, expected] : {std::pair{0, 5}, std::pair{3, 3}, std::pair{-1, -1}}) {
        // Any sleep from the previous pass is removed so that each length is set by a fresh
        // beginning.
        conditions.removeCondition(CSleepCondition::kType);
        ASSERT_TRUE(conditions.addCondition(CSleepCondition::kType, turns));
        EXPECT_EQ(conditions.getCondition<CSleepCondition>()->getRemainingTurns(), expected) << turns;
    }
    // Ten turns is twice the default of 5, so a -1 that was treated as the default would have run
    // out by now.
    for (int turn = 0; turn < 10; ++turn) {
        conditions.onEnterTurn();
    }
    EXPECT_TRUE(conditions.isCondition(CSleepCondition::kType)) << "-1 ends only from outside";

    conditions.removeCondition(CSleepCondition::kType);
    // A sleep of 2 costs two starts of turn, and the third one ends it and lets the owner act in
    // that same turn.
    ASSERT_TRUE(conditions.addCondition(CSleepCondition::kType, 2));
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.getAllEnableAction());
    conditions.onEnterTurn();
    EXPECT_FALSE(conditions.getAllEnableAction());
    conditions.onEnterTurn();
    EXPECT_TRUE(conditions.getAllEnableAction()) << "acts again at the third start of turn";
    EXPECT_FALSE(conditions.isCondition(CSleepCondition::kType));
}

// The order matters because a locked actor does not change its motion: with the lock set first,
// the sleeping pose would not appear.
TEST_F(Sleep, ThePoseIsPlayedBeforeTheLockAndOnlyALivingOwnerWakesFromIt) {
    const auto owner = actorAt({1, 1});
    owner->getActorStatus().setDirection(0);
    giveRanges(*owner->getAnimation(), {u"Sleep", u"Walk_0"});
    CConditionController& conditions = owner->getConditionController();
    ASSERT_TRUE(conditions.addCondition(CSleepCondition::kType, 3));
    EXPECT_TRUE(owner->getAnimation()->isPlayingFromPlayRangeName(u"Sleep"));
    EXPECT_TRUE(owner->isMotionLock());
    conditions.onChangeFloor();
    EXPECT_FALSE(owner->isMotionLock());
    EXPECT_TRUE(owner->getAnimation()->isPlayingFromPlayRangeName(u"Walk_0"));

    // Locked by something else: no pose, but asleep all the same.
    ASSERT_TRUE(conditions.addCondition(CSleepCondition::kType, 3));
    // Ending the sleep of a living owner brings back Walk_0 and opens the lock. The lock set next
    // is then the only thing that can keep the Sleep pose from being played.
    conditions.removeCondition(CSleepCondition::kType);
    owner->setMotionLock(true);
    ASSERT_TRUE(conditions.addCondition(CSleepCondition::kType, 3));
    EXPECT_TRUE(owner->getAnimation()->isPlayingFromPlayRangeName(u"Walk_0"));

    // The sleep's own hook: dozing's death hook, which the event reaches later, clears the lock
    // whether or not the actor dozed.
    owner->alive = false;
    conditions.getCondition<CSleepCondition>()->onDead();
    EXPECT_FALSE(conditions.isCondition(CSleepCondition::kType));
    // For a dead owner the sleep still ends and stops forbidding action. Only the unlocking and
    // the return to the walking motion are left out.
    EXPECT_TRUE(conditions.isEnableAction());
    EXPECT_TRUE(owner->isMotionLock()) << "the dead keep their last pose";
}

TEST_F(Sleep, SleepAndDozingComeBackFromTheSavedBlock) {
    kit.placePlayer({3, 2});
    const auto enemy = actorAt({1, 1});
    CConditionController& saved = enemy->getConditionController();
    ASSERT_TRUE(saved.addCondition(CDozingCondition::kType, 6));
    // A raw 50 becomes 51, so the enemy dozes on while its entered flag turns true. This gives the
    // save a dozer that is both asleep and marked as entered.
    script({50});
    saved.onEnterTurn(); // the player in the room: entered; stays asleep on a roll above 10
    ASSERT_TRUE(saved.isCondition(CDozingCondition::kType));
    const auto sleeper = actorAt({2, 1});
    ASSERT_TRUE(sleeper->getConditionController().addCondition(CSleepCondition::kType, 4));

    // The block is loaded into a new actor that has had no condition added, so what is read from
    // it below comes from the saved data.
    const auto loadedDozer = kit.makeActor();
    ASSERT_TRUE(loadBlock(loadedDozer->getConditionController(), saveBlock(saved)));
    const CDozingCondition& dozer = *loadedDozer->getConditionController().getCondition<CDozingCondition>();
    EXPECT_TRUE(dozer.isActive());
    EXPECT_TRUE(dozer.isAsleep());
    EXPECT_TRUE(dozer.isRoomEntered());
    EXPECT_FALSE(dozer.isEnableAction());

    const auto loadedSleeper = kit.makeActor();
    ASSERT_TRUE(
        loadBlock(loadedSleeper->getConditionController(), saveBlock(sleeper->getConditionController())));
    const CSleepCondition& sleep = *loadedSleeper->getConditionController().getCondition<CSleepCondition>();
    EXPECT_TRUE(sleep.isActive());
    EXPECT_FALSE(sleep.isEnableAction());
    // No turn was begun for this sleeper before saving, so the count must come back as the 4 it
    // was given.
    EXPECT_EQ(sleep.getRemainingTurns(), 4);
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
