/*
 * Follows damage from the parameter to the battle log: what the records keep when cleared, how a
 * shield's guard rate scales a hit, and what each stage changes. calculate turns the target's
 * parameter into a stored result without touching life. showResult takes the life, raises the
 * popup and writes the lines; applyResult does this for the result it is given and can also queue
 * the damage action; execute runs calculation and application together. The kit records messages,
 * popups and requests, and the tests read them back.
 */
#include "game/item/DamageCalculate.h"

#include "game/actor/Enemy.h"
#include "game/item/DamageTexts.h"
#include "tests/game/damage/DamageFixture.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

using Item::CItem;

// The log wraps names in colour tags, 1 for the player and 3 for the enemy, so expected lines must
// carry them.
constexpr const char16_t* kPlayerName = u"<1:COLOR>霊夢</COLOR>";
constexpr const char16_t* kEnemyName = u"<3:COLOR>毛玉</COLOR>";

TEST(DamageRecords, ClearKeepsTheFourRatesAndResetsEverythingElse) {
    CDamageParam param;
    EXPECT_EQ(param.damageRate, 1.0f);
    EXPECT_EQ(param.penetrationRate, 0.0f);
    EXPECT_EQ(param.criticalRate, 0.0f);
    EXPECT_EQ(param.hitRate, 2147483648.0f);
    EXPECT_EQ(param.danmakuValue2, 1);
    EXPECT_EQ(param.messageMode, DamageMessage_Normal);
    EXPECT_TRUE(param.callEvent);

    param.damageRate = 1.5f;
    param.hitRate = 50.0f;
    param.source.damageType = DamageType_Fixed;
    param.source.name = u"弾幕";
    param.fixedAmount = -3.0f;
    param.messageMode = DamageMessage_Hidden;
    param.callEvent = false;
    param.clear();
    EXPECT_EQ(param.damageRate, 1.5f);
    EXPECT_EQ(param.hitRate, 50.0f);
    EXPECT_EQ(param.source.damageType, DamageType_None);
    EXPECT_TRUE(param.source.name.empty());
    EXPECT_EQ(param.fixedAmount, 0.0f);
    EXPECT_EQ(param.messageMode, DamageMessage_Normal);
    EXPECT_TRUE(param.callEvent);

    CDamageResult result;
    result.hit = true;
    result.amount = 4.0f;
    result.parameter.conditionType = 7;
    result.parameter.damageRate = 2.0f;
    // The embedded parameter's rates outlive the result's other values, so a reused result starts
    // with the old 2.0.
    result.reset();
    EXPECT_FALSE(result.hit);
    EXPECT_EQ(result.amount, 0.0f);
    EXPECT_EQ(result.parameter.conditionType, 0);
    EXPECT_EQ(result.parameter.damageRate, 2.0f) << "the embedded parameter is cleared, not rebuilt";
}

TEST(DamageTexts, CategoryNamesAndConditionTexts) {
    EXPECT_EQ(std::u16string(getActorCategoryName(0)), u"ノーマル");
    EXPECT_EQ(std::u16string(getActorCategoryName(9)), u"ボス");
    EXPECT_EQ(std::u16string(getActorCategoryName(23)), u"天");
    // One past the last named category must give an empty text, not null: building a
    // std::u16string from a null pointer is undefined.
    EXPECT_EQ(std::u16string(getActorCategoryName(24)), u"");
    int texts = 0;
    // The 39 types from -1 to 37 give 33 texts, so six are empty: the four listed below and two
    // more.
    for (int32_t type = -1; type <= 37; ++type) {
        texts += std::u16string(getDamageConditionText(type)).empty() ? 0 : 1;
    }
    EXPECT_EQ(texts, 33);
    for (const int32_t empty : {0, 9, 11, 31}) {
        EXPECT_EQ(std::u16string(getDamageConditionText(empty)), u"") << empty;
    }
    EXPECT_EQ(std::u16string(getDamageConditionText(21)), u"ロロップになってしまった");
    EXPECT_EQ(std::u16string(getDamageConditionText(36)), u"動きを封じられた");
}

using GuardRate = DamageFixture;

// The step per sign level shrinks as the attacker's level grows, so sign 68 at level 5 takes off
// 0.2, 0.18 and 0.16 at levels 1, 3 and 9. Category 9 or 14 keeps it from counting even though
// category 18 matches.
TEST_F(GuardRate, SignsAgainstTheAttackersCategoriesScaleWithItsLevel) {
    struct Case {
        const char* name;
        int32_t attackerLevel;
        std::vector<uint32_t> categories;
        float expected;
    };
    // The shield carries sign 68 (against category 18) at level 5 and sign 59 (bosses) at 2.
    const Case cases[] = {
        {"level 1, category 18", 1, {18}, 1.0f - 5 * 0.04f},
        {"level 3, category 18", 3, {18}, 1.0f - 5 * 0.036f},
        {"level 9, category 18", 9, {18}, 1.0f - 5 * 0.032f},
        {"boss with category 18: only sign 59", 1, {9, 18}, 1.0f - 2 * 0.04f},
        {"half boss with category 18: no sign 64", 1, {14, 18}, 1.0f},
        {"no matching category", 1, {17}, 1.0f},
    };
    equip(player, CItem::ItemType_Shield, {}, {{68, 5}, {59, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto attacker = kit.makeActor();
        attacker->getActorStatus().setLevel(c.attackerLevel);
        for (const uint32_t category : c.categories) {
            setCategory(*attacker, category);
        }
        EXPECT_FLOAT_EQ(getGuardRate(attacker.get(), &player), c.expected);
    }
    // Without an attacker there is no category to match; the rate stays at 1.0.
    EXPECT_EQ(getGuardRate(nullptr, &player), 1.0f);
    setCategory(*enemy, 18);
    EXPECT_EQ(getGuardRate(&player, enemy.get()), 1.0f) << "no shield";
}

TEST_F(GuardRate, ACursedShieldAsksTheTargetsScriptWithOrWithoutSign174) {
    CItem& shield = equip(player, CItem::ItemType_Shield, {}, {{174, 1}});
    shield.getItemStatus().setCurse(true);
    // Without a script the answer is no: the smaller step.
    EXPECT_FLOAT_EQ(getGuardRate(enemy.get(), &player), 0.85f);
    // The curse stays on the shield, so the return to 1.0 shows that the step of 0.15 came from
    // sign 174.
    shield.clearMainSign();
    EXPECT_EQ(getGuardRate(enemy.get(), &player), 1.0f);
}

TEST_F(GuardRate, CalculateScalesTheDamageRateOnlyWhileItResolves) {
    equip(player, CItem::ItemType_Shield, {}, {{68, 5}});
    setCategory(*enemy, 18);
    CDamageCalculate& calculator = player.getDamageCalculate();
    CDamageParam& param = calculator.getDamageParam();
    param.source.damageType = DamageType_Fixed;
    param.source.originActor = enemy.get();
    // A negative fixedAmount is damage: -10 becomes an amount of 10 before the rates.
    param.fixedAmount = -10.0f;
    // Sign 68 at level 5 guards to 0.8, and 1.25 x 0.8 = 1.0, so the 10 comes through unchanged;
    // without the guard it would be 12.5. The 1.25 must be back afterwards, or a second calculate
    // would apply the guard twice.
    param.damageRate = 1.25f;
    calculator.calculate();
    EXPECT_FLOAT_EQ(calculator.getDamageResult().amount, 10.0f);
    EXPECT_EQ(param.damageRate, 1.25f);
}

using ShowResult = DamageFixture;

TEST_F(ShowResult, LifePopupAndLinesByResult) {
    struct Case {
        const char* name;
        int32_t type;
        bool hit;
        float amount;
        bool armor;
        float life;
        std::vector<std::string> seam;
        size_t lines;
    };
    // Life takes the exact amount, 100 - 7.9 = 92.1, while the popup drops the fraction. A blow of
    // 0 still writes its lines where a fixed hit of 0 is silent, and a miss leaves life alone
    // although its result holds 1.
    const Case cases[] = {
        {"fixed hit", DamageType_Fixed, true, 7.9f, false, 92.1f, {"popup 2 7"}, 2},
        {"fixed hit of 0", DamageType_Fixed, true, 0.0f, false, 100.0f, {}, 0},
        {"blow hit of 0", DamageType_Blow, true, 0.0f, false, 100.0f, {}, 2},
        {"blow miss", DamageType_Blow, false, 1.0f, false, 100.0f, {"popup 2 miss"}, 1},
        {"armor keeps the life", DamageType_Danmaku, true, 5.0f, true, 100.0f, {"popup 2 5"}, 2},
        {"explosion: no line, no popup", DamageType_Explosion, true, 30.0f, false, 70.0f, {}, 0},
        {"status change: nothing here", DamageType_ActorStatus, true, 30.0f, false, 100.0f, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one enemy and the recordings accumulate, so life, conditions and both
        // logs are put back first.
        enemy->getActorStatus().setLife(100.0f);
        enemy->conditions.clear();
        if (c.armor) {
            enemy->conditions.insert(30);
        }
        kit.messages().messages.clear();
        kit.seam().calls.clear();
        CDamageResult result;
        result.source.damageType = c.type;
        result.source.originActor = &player;
        result.hit = c.hit;
        result.amount = c.amount;
        enemy->getDamageCalculate().showResult(result);
        EXPECT_FLOAT_EQ(enemy->getActorStatus().getLife(), c.life);
        EXPECT_EQ(seamCalls(), c.seam);
        EXPECT_EQ(lines().size(), c.lines);
    }
}

TEST_F(ShowResult, AttackLinesNameTheAttackerUnlessAnItemOrLandformDidIt) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    CDamageResult result;
    result.source.damageType = DamageType_Blow;
    result.source.originActor = &player;
    result.hit = true;
    result.amount = 12.5f;
    result.critical = true;
    // A named attack splits the text after the attacker, which gives the target a line of its own,
    // and the critical hit puts one more in front. The 12.5 is shown as 12.
    result.source.name = u"夢想封印";
    calculator.showResult(result);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{
                           u"会心の一撃！",
                           std::u16string(kPlayerName) + u"は夢想封印で",
                           std::u16string(kEnemyName) + u"に",
                           u"<1:COLOR>12</COLOR>のダメージを与えた！",
                       }));

    kit.messages().messages.clear();
    result.critical = false;
    result.source.name.clear();
    auto thrown = kit.makeItem();
    // The origin item alone switches the wording: the player is still the origin actor but is no
    // longer named, and the line tells what the target took.
    result.source.originItem = thrown.get();
    calculator.showResult(result);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{std::u16string(kEnemyName) +
                                                    u"は<6:COLOR>12</COLOR>のダメージを受けた！"}));

    kit.messages().messages.clear();
    result.source.originItem = nullptr;
    result.hit = false;
    calculator.showResult(result);
    EXPECT_EQ(lines(),
              (std::vector<std::u16string>{std::u16string(kPlayerName) + u"の攻撃はあたらなかった。"}));

    kit.messages().messages.clear();
    // Category 10 changes the wording only: the same missed blow is now reported as parried.
    setCategory(*enemy, 10);
    calculator.showResult(result);
    EXPECT_EQ(lines(),
              (std::vector<std::u16string>{std::u16string(kPlayerName) + u"の攻撃は受け流された。"}));
}

// With no attacker to name, neither miss writes a line, not even the blow against category 10; all
// three results still raise a popup.
TEST_F(ShowResult, WithoutAnAttackerOnlyTheTargetIsNamed) {
    CDamageCalculate& calculator = player.getDamageCalculate();
    CDamageResult result;
    result.source.damageType = DamageType_Danmaku;
    result.hit = true;
    result.amount = 3.0f;
    calculator.showResult(result);
    result.hit = false;
    calculator.showResult(result);
    setCategory(player, 10);
    result.source.damageType = DamageType_Blow;
    calculator.showResult(result);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{std::u16string(kPlayerName) +
                                                    u"は<3:COLOR>3</COLOR>のダメージを受けた！"}));
    EXPECT_EQ(seamCalls(), (std::vector<std::string>{"popup 1 3", "popup 1 miss", "popup 1 miss"}));
}

TEST_F(ShowResult, TheMessageModeIsTheKindOfTheLines) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    for (const int32_t mode : {DamageMessage_Normal, DamageMessage_Background, DamageMessage_Hidden}) {
        // The mode is read from the calculator's own parameter at the moment a message is added.
        calculator.getDamageParam().messageMode = mode;
        calculator.addMessage(u"行");
        EXPECT_EQ(kit.messages().messages.back().kind, static_cast<uint32_t>(mode));
    }
}

using ApplyResult = DamageFixture;

// callEvent switches off the queued action for one run: the second execute pushes nothing and sets
// the flag again. The third turns fixedAmount 4 into an amount of -4; its action is queued, yet
// life ends at 92, so it gives nothing back.
TEST_F(ApplyResult, QueuesTheDamageActionForAHitAndReenablesTheEvent) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    CDamageParam& param = calculator.getDamageParam();
    param.source.damageType = DamageType_Fixed;
    param.fixedAmount = -4.0f;
    param.level = 3;
    calculator.execute();
    param.callEvent = false;
    calculator.execute();
    EXPECT_TRUE(param.callEvent);
    EXPECT_EQ(param.level, 3) << "applying clears nothing of the parameter";
    param.fixedAmount = 4.0f;
    calculator.execute();
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"pushDamage A2 hit 4", "pushDamage A2 hit -4"}));
    EXPECT_FLOAT_EQ(enemy->getActorStatus().getLife(), 92.0f);
}

TEST_F(ApplyResult, AScriptBuiltResultIsLoggedWithItsOwnAttackerAndAmount) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    // The calculator's own parameter and result name nobody and hold another amount.
    calculator.getDamageParam().source.damageType = DamageType_Fixed;
    // This leaves a stored result of 99; if applyResult used it instead of its argument, the line
    // would say 99 and the life would drop to 1.
    calculator.getDamageParam().fixedAmount = -99.0f;
    calculator.calculate();
    CDamageResult built;
    built.hit = true;
    built.amount = 6.0f;
    built.source.damageType = DamageType_Fixed;
    built.source.originActor = &player;
    calculator.applyResult(built);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{std::u16string(kPlayerName) + u"は" + kEnemyName + u"に",
                                                    u"<1:COLOR>6</COLOR>のダメージを与えた！"}));
    EXPECT_FLOAT_EQ(enemy->getActorStatus().getLife(), 94.0f);
}

// A parameter or a result may be kept past its attacker: once that actor is freed it counts
// as nobody, in the calculation and in the lines.
TEST_F(ApplyResult, AnAttackerFreedSinceCountsAsNobody) {
    CDamageCalculate& calculator = enemy->getDamageCalculate();
    auto gone = std::make_unique<Actor::CEnemy>();
    // The name would turn up in the lines if either path below still reached the freed actor.
    gone->setName(u"去った者");
    CDamageParam& param = calculator.getDamageParam();
    param.source.damageType = DamageType_Fixed;
    param.source.originActor = gone.get();
    param.fixedAmount = -5.0f;
    CDamageResult kept;
    kept.hit = true;
    kept.amount = 6.0f;
    kept.source.damageType = DamageType_Fixed;
    kept.source.originActor = gone.get();
    // The test is the sole owner, so the actor dies here, after both records were filled and
    // before either is used.
    gone.reset();

    calculator.execute();
    EXPECT_EQ(calculator.getDamageResult().source.originActor, nullptr);
    // kept never went through calculate, so applyResult has to treat the freed attacker as nobody
    // by itself.
    calculator.applyResult(kept);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{
                           std::u16string(kEnemyName) + u"は<6:COLOR>5</COLOR>のダメージを受けた！",
                           std::u16string(kEnemyName) + u"は<6:COLOR>6</COLOR>のダメージを受けた！"}));
}

} // namespace
} // namespace Fenmoor::Test
