/*
 * Exercises the damage calculation for explosion, danmaku, fixed and condition damage against fake
 * actors. A test fills the parameter held by the target, scripts the random rolls it expects, runs
 * the calculation and then reads the result held by that same target. The parameter outlives a
 * calculation, so later steps often reuse it, and several tests check what the calculation wrote
 * back into it. Scripted rolls are consumed in order, so their number and sequence are part of
 * what is tested.
 */
#include "game/item/DamageCalculate.h"

#include "tests/game/damage/DamageFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Fenmoor::Test {
namespace {

using Item::CItem;

class OtherDamage : public DamageFixture {
protected:
    // Clears what an earlier step left in the target's parameter, then names the source. The
    // reference returned is the stored parameter itself, so fields set through it afterwards are
    // what the next calculation reads. A null attacker gives a source of no kind.
    CDamageParam& damageOn(Actor::CActor& target, int32_t type, Actor::CActor* attacker) {
        CDamageParam& param = target.getDamageCalculate().getDamageParam();
        param.clear();
        param.source.damageType = type;
        param.source.sourceType = attacker != nullptr ? DamageSource_Actor : DamageSource_None;
        param.source.originActor = attacker;
        return param;
    }
    // Stops short of execute(). The returned reference belongs to the target, so a second
    // calculation on that target shows through it as well.
    const CDamageResult& calculate(Actor::CActor& target) {
        target.getDamageCalculate().calculate();
        return target.getDamageCalculate().getDamageResult();
    }
};

TEST_F(OtherDamage, ExplosionsSpareThePlayerAndBosses) {
    struct Case {
        const char* name;
        int32_t actorType;
        float life;
        std::function<void(Actor::CActor&)> setUp;
        float amount;
    };
    // A player at 50 life is expected to lose 49, one less than it has, so life 0.5 gives -0.5.
    // Ability 21 brings 50 down to 15, and adding sign 121 at level 3 makes it 30. An enemy takes
    // its whole 70, while category 9 and condition 15 bring the amount to 0.
    const Case cases[] = {
        {"player without protection", Actor::CActor::ActorType_Player, 50.0f, [](Actor::CActor&) {}, 49.0f},
        {"player with ability 21", Actor::CActor::ActorType_Player, 50.0f,
         [&](Actor::CActor& a) { equip(a, CItem::ItemType_Amulet, {21}); }, 15.0f},
        {"player with sign 121 at level 3", Actor::CActor::ActorType_Player, 50.0f,
         [&](Actor::CActor& a) {
             equip(a, CItem::ItemType_Amulet, {21}, {{121, 3}});
         },
         30.0f},
        {"player with life 0.5", Actor::CActor::ActorType_Player, 0.5f, [](Actor::CActor&) {}, -0.5f},
        {"enemy", Actor::CActor::ActorType_Enemy, 70.0f, [](Actor::CActor&) {}, 70.0f},
        {"boss", Actor::CActor::ActorType_Enemy, 70.0f, [](Actor::CActor& a) { setCategory(a, 9); }, 0.0f},
        {"invincible", Actor::CActor::ActorType_Player, 50.0f,
         [](Actor::CActor& a) { static_cast<CFakeActor&>(a).conditions.insert(15); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = kit.makeActor(c.actorType);
        target->getActorStatus().setLife(c.life);
        c.setUp(*target);
        // The rate of 3 must have no effect: an explosion on 50 life still gives 49, not 147.
        damageOn(*target, DamageType_Explosion, &player).damageRate = 3.0f;
        const CDamageResult& result = calculate(*target);
        // Even the cases with amount 0 count as hits.
        EXPECT_TRUE(result.hit);
        EXPECT_FLOAT_EQ(result.amount, c.amount);
    }
    EXPECT_EQ(kit.randomDrawCount(), 0u);
}

TEST_F(OtherDamage, DanmakuKeepsItsFractionAndHasItsOwnHitChance) {
    enemy->getActorStatus().setBaseAttack(10.0f);
    // Spread 1, penetration roll 50 (defense 1 counts), hit roll 50.
    damageOn(player, DamageType_Danmaku, enemy.get());
    kit.scriptRandom({spread(1.0), percent(50), percent(50)});
    // Attack 10 against defense 1 gives 10 * 31/32 = 9.6875, and the fraction must survive
    // unrounded.
    EXPECT_FLOAT_EQ(calculate(player).amount, 9.6875f);
    // Sign 167 at level 2 leaves 0.8 of the damage: 9.6875 * 0.8 = 7.75. The parameter is still
    // the one filled above, but the rolls were used up and have to be scripted again.
    equip(player, CItem::ItemType_Shield, {}, {{167, 2}});
    kit.scriptRandom({spread(1.0), percent(50), percent(50)});
    EXPECT_FLOAT_EQ(calculate(player).amount, 7.75f);

    // The hit roll stays at 97 so that the rate alone decides. 99.5 hits, while 100 misses on the
    // same roll, and so does 2^31, one more than a signed 32-bit integer can hold.
    const std::pair<float, bool> hitRates[] = {{100.0f, false}, {99.5f, true}, {2147483648.0f, false}};
    for (const auto& [hitRate, hit] : hitRates) {
        damageOn(player, DamageType_Danmaku, enemy.get()).hitRate = hitRate;
        kit.scriptRandom({spread(1.0), percent(50), percent(97)});
        EXPECT_EQ(calculate(player).hit, hit) << hitRate;
    }
}

TEST_F(OtherDamage, DanmakuOnAnImmuneTargetHitsForNothingAndStillSaysSo) {
    setCategory(*enemy, 8);
    damageOn(*enemy, DamageType_Danmaku, &player);
    // All three rolls are scripted although category 8 takes no damage; the attack still counts as
    // a hit and logs a 0.
    kit.scriptRandom({spread(1.0), percent(50), percent(50)});
    enemy->getDamageCalculate().execute();
    EXPECT_TRUE(enemy->getDamageCalculate().getDamageResult().hit);
    EXPECT_EQ(enemy->getDamageCalculate().getDamageResult().amount, 0.0f);
    EXPECT_EQ(lines().back(), u"<1:COLOR>0</COLOR>のダメージを与えた！");
    EXPECT_TRUE(seamCalls().empty());
}

// With no shooter there are no spread and penetration rolls, and the amount is a flat 1.
TEST_F(OtherDamage, DanmakuWithoutAShooterDrawsOnlyItsHitRoll) {
    damageOn(*enemy, DamageType_Danmaku, nullptr);
    kit.scriptRandom({percent(50)});
    EXPECT_EQ(calculate(*enemy).amount, 1.0f);
    EXPECT_EQ(kit.randomDrawCount(), 1u);
}

TEST_F(OtherDamage, FixedAmountsWithRateAndSoftening) {
    equip(player, CItem::ItemType_Shield, {}, {{167, 2}});
    CDamageParam& param = damageOn(player, DamageType_Fixed, enemy.get());
    // The sign of the amount is dropped: -10 * 1.5 is 15 in size, and sign 167 at level 2 takes it
    // to 15 * 0.8 = 12.
    param.fixedAmount = -10.0f;
    param.damageRate = 1.5f;
    EXPECT_FLOAT_EQ(calculate(player).amount, 12.0f);

    // Runs on the same parameter without refilling it, to show that condition 15 zeroes the stored
    // fixed amount as well as the result.
    player.conditions.insert(15);
    param.kill = true;
    EXPECT_EQ(calculate(player).amount, 0.0f);
    EXPECT_FALSE(param.kill) << "an invincible target clears the kill flag for good";
    EXPECT_EQ(param.fixedAmount, 0.0f);
}

TEST_F(OtherDamage, InstantDeathKillsLogsAndTurnsIntoABlowOnBosses) {
    // calculate() alone sets the life to 0 and writes the line; no execute() is needed for an
    // instant death.
    damageOn(*enemy, DamageType_Fixed, &player).kill = true;
    EXPECT_TRUE(calculate(*enemy).hit);
    EXPECT_EQ(enemy->getActorStatus().getLife(), 0.0f);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{u"<3:COLOR>毛玉</COLOR>を死に誘った。"}));

    auto boss = kit.addActor({4, 2});
    setCategory(*boss, 9);
    damageOn(*boss, DamageType_Fixed, &player).kill = true;
    // On category 9 the kill becomes an ordinary blow of amount 1 with a hit roll of its own. The
    // roll of 99 misses, yet the amount stays in the result while life remains 100.
    kit.scriptRandom({percent(99)});
    const CDamageResult& result = calculate(*boss);
    EXPECT_FALSE(result.hit) << "the blow's hit roll missed";
    EXPECT_EQ(result.amount, 1.0f);
    EXPECT_EQ(boss->getActorStatus().getLife(), 100.0f);
}

TEST_F(OtherDamage, ACurseMeantForThePlayerGoesToTheFirstActorThatReturnsCurses) {
    auto other = kit.addActor({4, 2});
    auto carrier = kit.addActor({5, 2});
    // Bit 8 of the stability state marks an actor that returns curses. The actor added before this
    // one lacks the bit and is passed over; the one added later has it but comes second.
    carrier->getActorStatus().setStabilityState(1u << 8);
    auto later = kit.addActor({5, 3});
    later->getActorStatus().setStabilityState(1u << 8);

    damageOn(player, DamageType_Fixed, enemy.get()).kill = true;
    EXPECT_FALSE(calculate(player).hit);
    EXPECT_EQ(player.getActorStatus().getLife(), 100.0f);
    // The carrier's parameter is only prepared here, with the player as its origin; the test runs
    // no calculation on the carrier.
    const CDamageParam& prepared = carrier->getDamageCalculate().getDamageParam();
    EXPECT_TRUE(prepared.kill);
    EXPECT_EQ(prepared.source.damageType, DamageType_Fixed);
    EXPECT_EQ(prepared.source.originActor, &player);
    EXPECT_EQ(prepared.source.name, u"呪詛返し");
    EXPECT_FALSE(later->getDamageCalculate().getDamageParam().kill);

    CDamageParam& param = damageOn(player, DamageType_Condition, enemy.get());
    param.conditionType = 7;
    // The turn count is not handed on: 5 on the player's parameter arrives as 0 on the carrier,
    // while the condition moves over and is cleared here.
    param.turnCount = 5;
    EXPECT_FALSE(calculate(player).hit);
    EXPECT_EQ(carrier->getDamageCalculate().getDamageParam().conditionType, 7);
    EXPECT_EQ(carrier->getDamageCalculate().getDamageParam().turnCount, 0);
    EXPECT_EQ(param.conditionType, 0);
    EXPECT_FALSE(player.getConditionController().isCondition(7));
    // One miss is requested for each of the two redirected attempts.
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"pushDamage A1 miss 0", "pushDamage A1 miss 0"}));
}

TEST_F(OtherDamage, ConditionsAreGivenLoggedAndRecorded) {
    CDamageParam& param = damageOn(*enemy, DamageType_Condition, &player);
    param.conditionType = 7;
    param.turnCount = 4;
    const CDamageResult& result = calculate(*enemy);
    EXPECT_TRUE(result.hit);
    EXPECT_TRUE(enemy->getConditionController().isCondition(7));
    EXPECT_EQ(result.parameter.conditionType, 7);
    EXPECT_EQ(result.parameter.turnCount, 4);

    // Marks the condition on the fake actor by hand, so that the next calculation finds it active
    // and refuses without logging.
    enemy->conditions.insert(7);
    EXPECT_FALSE(calculate(*enemy).hit) << "already active";

    // A different condition is still accepted while 7 is active, so two lines are expected from
    // three calculations.
    param.conditionType = 17;
    EXPECT_TRUE(calculate(*enemy).hit);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{
                           u"<3:COLOR>毛玉</COLOR>は寝てしまった！",
                           u"<3:COLOR>毛玉</COLOR>は<1:COLOR>霊夢</COLOR>そっくりな姿になった！"}));
}

TEST_F(OtherDamage, ShieldSign126TurnsAConditionIntoFixedDamage) {
    equip(*enemy, CItem::ItemType_Shield, {}, {{126, 1}});
    enemy->getActorStatus().setLife(40.0f);
    CDamageParam& param = damageOn(*enemy, DamageType_Condition, &player);
    param.conditionType = 7;
    // Uses execute() so that the life loss is covered too: 40 less 20 leaves 20. The condition is
    // removed from the parameter, and the result reports fixed damage instead.
    enemy->getDamageCalculate().execute();
    const CDamageResult& result = enemy->getDamageCalculate().getDamageResult();
    EXPECT_FALSE(enemy->getConditionController().isCondition(7));
    EXPECT_EQ(result.source.damageType, DamageType_Fixed);
    EXPECT_TRUE(result.hit);
    EXPECT_EQ(result.amount, 20.0f);
    EXPECT_EQ(param.conditionType, 0);
    EXPECT_EQ(enemy->getActorStatus().getLife(), 20.0f);
    EXPECT_EQ(lines().back(), u"<1:COLOR>20</COLOR>のダメージを与えた！");
}

} // namespace
} // namespace Fenmoor::Test
