/*
 * Runs scripted blows through the damage calculator and checks hit, critical and amount, then
 * calls the single rate functions directly. A test fills the target's own parameter through
 * blowOn, scripts the random numbers and calls calculate. The draws come in the order hit, spread,
 * penetration, critical, with a heavy drinker's extra roll before the critical one, and a script
 * must list them in that order. With force 8 and attack 40, a blow at spread 1.0 that ignores
 * defense is worth 40 x 0.5 x 8 x 0.125 = 20.
 */
#include "game/item/DamageCalculate.h"

#include "tests/game/damage/DamageFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Fenmoor::Test {
namespace {

using Item::CItem;

class BlowDamage : public DamageFixture {
protected:
    BlowDamage() {
        Actor::CActorStatus& status = player.getActorStatus();
        status.setForce(8);
        status.setAttack(40.0f);
    }

    // The enemy's parameter for a blow of the attacker.
    CDamageParam& blowOn(Actor::CActor& target, Actor::CActor* attacker) {
        CDamageParam& param = target.getDamageCalculate().getDamageParam();
        // clear keeps the four rates, so a rate set for an earlier blow on the same target still
        // applies unless the test resets it.
        param.clear();
        param.source.damageType = DamageType_Blow;
        param.source.sourceType = attacker != nullptr ? DamageSource_Actor : DamageSource_None;
        param.source.originActor = attacker;
        return param;
    }
    // Only computes: the target loses no life and nothing is logged. The result is a reference
    // into the target's calculator, so check it before the next calculation on that target.
    const CDamageResult& calculate(Actor::CActor& target) {
        target.getDamageCalculate().calculate();
        return target.getDamageCalculate().getDamageResult();
    }
};

TEST_F(BlowDamage, AHeavyDrinkersBlowDrawsItsFiveNumbersInOrder) {
    player.conditions.insert(26);
    blowOn(*enemy, &player).penetrationRate = 60.0f;
    // Hit roll 50, spread 117/128, penetration roll 75 (above 60: defense counts), the heavy
    // drinker's roll 40 (critical), the critical roll 90.
    kit.scriptRandom({percent(50), real(106, 150, 117), percent(75), percent(40), percent(90)});
    const CDamageResult& result = calculate(*enemy);
    EXPECT_EQ(kit.randomDrawCount(), 5u);
    EXPECT_TRUE(result.hit);
    EXPECT_TRUE(result.critical);
    // (40 x 0.5) x (8 x 0.125) x 117/128 x 0.96875^1 = 17.7099..., floored and doubled.
    EXPECT_EQ(result.amount, 34.0f);
}

TEST_F(BlowDamage, ThePlayerDealsLessToStrongerEnemiesAndTheRateComesBack) {
    const std::pair<int32_t, float> cases[] = {{1, 20.0f}, {2, 20.0f}, {3, 18.0f}, {4, 16.0f}, {9, 16.0f}};
    for (const auto& [level, amount] : cases) {
        SCOPED_TRACE(level);
        enemy->getActorStatus().setLevel(level);
        CDamageParam& param = blowOn(*enemy, &player);
        // The penetration roll of 50 is under this rate, so defense is left out and only the level
        // scales the 20: x 0.9 = 18 at level 3, x 0.8 = 16 at levels 4 and 9.
        param.penetrationRate = 100.0f;
        kit.scriptRandom({percent(50), spread(1.0), percent(50), percent(99)});
        EXPECT_EQ(calculate(*enemy).amount, amount);
        // The level's factor must not stay in the parameter, since clear would carry it into the
        // next case.
        EXPECT_EQ(param.damageRate, 1.0f);
    }
}

TEST_F(BlowDamage, TheHitChanceFollowsDrinkAimEvasionAndTheHitRate) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        double roll;
        bool hit;
    };
    // Several rolls sit close to the limit: sign 127 at level 2 makes 95 x 0.8 = 76, so 76.5
    // misses, while ability 27 makes 95 x 0.85 = 80.75, so 80.5 hits.
    const Case cases[] = {
        {"default 95", [] {}, 95.0, true},
        {"default 95, roll above", [] {}, 95.5, false},
        {"hit rate 100 hits every roll",
         [&] { enemy->getDamageCalculate().getDamageParam().hitRate = 100.0f; }, 99.99, true},
        {"hit rate 30", [&] { enemy->getDamageCalculate().getDamageParam().hitRate = 30.0f; }, 31.0, false},
        {"drunk: 20", [&] { player.conditions.insert(2); }, 21.0, false},
        {"drunk with aim sign: 75",
         [&] {
             player.conditions.insert(2);
             equip(player, CItem::ItemType_Weapon, {}, {{153, 1}});
         },
         74.0, true},
        {"evasion sign 127 level 2: x 0.8",
         [&] {
             equip(*enemy, CItem::ItemType_Shield, {}, {{127, 2}});
         },
         76.5, false},
        {"evasion ability 27: x 0.85", [&] { equip(*enemy, CItem::ItemType_Shield, {27}); }, 80.5, true},
        {"sure hit ability 33", [&] { equip(player, CItem::ItemType_Weapon, {33}); }, 99.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One player and one enemy serve all cases, so conditions, items and equipped slots are
        // emptied first. resetRates is needed because clear would keep the hit rate of an earlier
        // case, and setUp comes last because some cases write to the freshly filled parameter.
        player.conditions.clear();
        player.getItemList().clear();
        enemy->getItemList().clear();
        player.setEquippedIndices(-1, -1, -1);
        enemy->setEquippedIndices(-1, -1, -1);
        blowOn(*enemy, &player).resetRates();
        c.setUp();
        kit.scriptRandom({percent(c.roll)});
        EXPECT_EQ(calculate(*enemy).hit, c.hit);
    }
}

TEST_F(BlowDamage, MissesImmunityAndInvincibility) {
    // A miss deals the minimum, floored.
    blowOn(*enemy, &player);
    kit.scriptRandom({percent(99)});
    const CDamageResult& missed = calculate(*enemy);
    EXPECT_FALSE(missed.hit);
    EXPECT_EQ(missed.amount, 1.0f);

    // An invincible target takes nothing, critical or not.
    enemy->conditions.insert(15);
    blowOn(*enemy, &player).criticalRate = 100.0f;
    kit.scriptRandom({percent(10), spread(1.0), percent(50), percent(10)});
    const CDamageResult& critical = calculate(*enemy);
    EXPECT_TRUE(critical.critical);
    EXPECT_EQ(critical.amount, 0.0f);

    // Blow-immune: no hit and nothing drawn after the attack's own draws.
    setCategory(player, 10);
    blowOn(player, enemy.get()).criticalRate = 100.0f;
    kit.scriptRandom({percent(10), spread(1.0), percent(50), percent(10)});
    const CDamageResult& parried = calculate(player);
    EXPECT_FALSE(parried.hit);
    EXPECT_EQ(parried.amount, 0.0f);
    // The count restarts with each script: hit, spread and penetration are drawn, and the fourth
    // number stays unused although criticalRate is 100.
    EXPECT_EQ(kit.randomDrawCount(), 3u);
}

// With no attacker the spread and penetration draws fall away and a hit deals the minimum of 1.
// execute also applies the result, so the line is in the log at once.
TEST_F(BlowDamage, WithoutAnAttackerOnlyTheHitAndCriticalRollsAreDrawn) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    blowOn(*enemy, nullptr);
    kit.scriptRandom({percent(10), percent(90)});
    calculator.execute();
    EXPECT_EQ(kit.randomDrawCount(), 2u);
    EXPECT_TRUE(calculator.getDamageResult().hit);
    EXPECT_EQ(calculator.getDamageResult().amount, 1.0f);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{
                           u"<3:COLOR>毛玉</COLOR>は<6:COLOR>1</COLOR>のダメージを受けた！"}));
}

TEST_F(BlowDamage, ApplyingAKeptResultDrawsNothingNew) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    blowOn(*enemy, &player).penetrationRate = 100.0f;
    kit.scriptRandom({percent(10), spread(1.0), percent(50), percent(99)});
    calculator.calculate();
    EXPECT_EQ(enemy->getActorStatus().getLife(), 100.0f);
    // calculate left the life at 100; applying the stored result takes the 20 off and queues the
    // damage action.
    calculator.applyResult(calculator.getDamageResult());
    EXPECT_EQ(kit.randomDrawCount(), 4u);
    EXPECT_EQ(enemy->getActorStatus().getLife(), 80.0f);
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"pushDamage A2 hit 20"}));
}

// For a thrown item the critical rate of 100 is not even rolled, as the count of 3 shows. With
// condition 2 on the thrower the blow is critical from the same three numbers; the parameter is
// reused, so item and rate are still set.
TEST_F(BlowDamage, AThrownItemIsCriticalOnlyThroughTheThrowersDrink) {
    auto thrown = kit.makeItem();
    CDamageParam& param = blowOn(*enemy, &player);
    param.source.originItem = thrown.get();
    param.criticalRate = 100.0f;
    kit.scriptRandom({percent(10), spread(1.0), percent(50)});
    EXPECT_FALSE(calculate(*enemy).critical);
    EXPECT_EQ(kit.randomDrawCount(), 3u);
    player.conditions.insert(2);
    kit.scriptRandom({percent(10), spread(1.0), percent(50)});
    EXPECT_TRUE(calculate(*enemy).critical);
}

// Against category 11 the player's origin rate is 0.0 without a match, as the last test here
// shows, and the minimum of 1 is what remains.
TEST_F(BlowDamage, SuperHardTargetsTakeTheMinimumFromOthersAndWithoutAMatch) {
    setCategory(*enemy, 11);
    blowOn(*enemy, &player);
    kit.scriptRandom({percent(10), spread(1.0), percent(50), percent(99)});
    EXPECT_EQ(calculate(*enemy).amount, 1.0f) << "the player without a matching weapon or sign";
    setCategory(player, 11);
    blowOn(player, enemy.get());
    kit.scriptRandom({percent(10), spread(1.0), percent(50), percent(99)});
    EXPECT_EQ(calculate(player).amount, 1.0f) << "an enemy's blow";
}

using BlowRates = BlowDamage;

// The calculator is the enemy's, but the rates read the attacker named in its parameter, so blowOn
// must come first and the player's values are the ones changed.
TEST_F(BlowRates, HungerMoneyPinchAndSurroundTables) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    blowOn(*enemy, &player);
    Actor::CActorStatus& status = player.getActorStatus();
    status.setMaxHungerPoint(200.0f);
    // Neighbouring pairs bracket the steps, such as 151 against 150.9. The rate does not fall
    // steadily: at 0.5 points it is back up at 1.25 from 0.75.
    const std::pair<float, float> hunger[] = {
        {200.0f, 2.0f}, {199.0f, 1.25f}, {151.0f, 1.25f}, {150.9f, 1.125f}, {101.0f, 1.125f}, {100.0f, 1.0f},
        {51.0f, 1.0f},  {50.0f, 0.9f},   {26.0f, 0.9f},   {25.9f, 0.75f},   {1.0f, 0.75f},    {0.5f, 1.25f}};
    for (const auto& [points, rate] : hunger) {
        status.setHungerPoint(points);
        EXPECT_EQ(calculator.getHungerRate(), rate) << points;
    }
    const std::pair<uint32_t, float> money[] = {
        {9999, 1.0f}, {10000, 1.125f}, {99999, 1.125f}, {100000, 1.25f}};
    for (const auto& [carried, rate] : money) {
        gameData->money = carried;
        EXPECT_EQ(calculator.getMoneyRate(), rate) << carried;
    }
    status.setLife(30.0f);
    EXPECT_EQ(calculator.getPinchRate(), 1.0f);
    status.setLife(29.0f);
    EXPECT_EQ(calculator.getPinchRate(), 1.25f);

    EXPECT_EQ(calculator.getSurroundRate(), 1.0f) << "the enemy alone";
    for (const Dungeon::CPoint at :
         std::vector<Dungeon::CPoint>{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}}) {
        // These seven cells and the enemy at (3, 2) are the eight neighbours of the player at (2,
        // 2).
        kit.addActor(at);
    }
    EXPECT_EQ(calculator.getSurroundRate(), 3.0f);
}

TEST_F(BlowRates, ThePositionRateLooksAtTheFirstItemAndTheRoom) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    blowOn(*enemy, &player);
    EXPECT_EQ(calculator.getPositionRate(), 1.0f);
    kit.placePlayer({6, 2});
    EXPECT_FLOAT_EQ(calculator.getPositionRate(), 0.9f) << "a corridor";
    // This cell is inside the room, so the corridor's 0.9 is out and only the item's option acts.
    kit.placePlayer({4, 1});
    auto item = kit.addFloorItem({4, 1});
    item->getItemStatus().setAnotherOption(2);
    EXPECT_EQ(calculator.getPositionRate(), 0.5f);
    item->getItemStatus().setAnotherOption(1);
    EXPECT_EQ(calculator.getPositionRate(), 1.0f);
}

TEST_F(BlowRates, TheOriginRateOfTheWeaponAgainstTheTargetsCategories) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, float>> weapon;
        std::vector<uint32_t> target;
        std::vector<std::pair<uint32_t, int32_t>> signs;
        float rate;
    };
    // The highest match is the highest category number, not the highest weight: 18 with weight 2
    // alone gives 3.0, but once 20 with weight 1 matches as well, the rate is 1.5.
    const Case cases[] = {
        {"one match of weight 2", {{18, 2.0f}}, {18}, {}, 3.0f},
        {"the same against a super-hard target", {{18, 2.0f}}, {18, 11}, {}, 1.0f},
        {"a weight of 0.5 is absent", {{18, 0.5f}}, {18}, {}, 1.0f},
        {"super-hard without a match", {{18, 2.0f}}, {11}, {}, 0.0f},
        {"super-hard with a sign of its category", {}, {11, 20}, {{20, 1}}, 1.0f},
        {"a matching sign adds nothing", {}, {20}, {{20, 1}}, 1.0f},
        {"the highest match decides", {{18, 2.0f}, {20, 1.0f}}, {18, 20}, {}, 1.5f},
        {"a boss takes 1.0", {{18, 2.0f}}, {18, 9}, {}, 1.0f},
        {"a heavy weight 0 counts", {{0, 2.0f}}, {}, {}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Actors are made anew for each case because setCategory only adds category bits.
        auto target = kit.makeActor();
        for (const uint32_t category : c.target) {
            setCategory(*target, category);
        }
        auto attacker = kit.makeActor(Actor::CActor::ActorType_Player);
        CItem& weapon = equip(*attacker, CItem::ItemType_Weapon, {}, c.signs);
        for (const auto& [category, weight] : c.weapon) {
            weapon.getOriginParam().setWeight(category, weight);
        }
        EXPECT_FLOAT_EQ(target->getDamageCalculate().getOriginRate(attacker.get()), c.rate);
    }
    auto superHard = kit.makeActor();
    setCategory(*superHard, 11);
    EXPECT_EQ(superHard->getDamageCalculate().getOriginRate(&player), 0.0f) << "no weapon";
    EXPECT_EQ(enemy->getDamageCalculate().getOriginRate(&player), 1.0f) << "no weapon";
}

} // namespace
} // namespace Fenmoor::Test
