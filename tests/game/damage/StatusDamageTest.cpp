/*
 * Exercises damage that changes values rather than dealing a blow: an actor's status, an item's
 * status and the curse on a sign. Tests fill the target's parameter, calculate, and compare the
 * changed value, the hit flag and the logged lines. A refused change shows as no hit and no line.
 * Ability 36 adds a side effect to a refusal, since the protecting amulet may break on a random
 * draw. The fixture installs a global item factory that supplies the broken amulet.
 */
#include "game/item/DamageCalculate.h"

#include "game/item/ItemFactory.h"
#include "tests/game/damage/DamageFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Fenmoor::Test {
namespace {

using Item::CItem;

// A status change logs this line first and the change itself on a second line.
constexpr const char16_t* kEnemyIs = u"<3:COLOR>毛玉</COLOR>は";

class StatusDamage : public DamageFixture {
protected:
    // The factory must know item 100211 before an amulet breaks, because the replacement is made
    // under that ID. It is installed in the global game manager, which the destructor has to undo.
    StatusDamage() {
        auto factory = std::make_shared<Item::CItemFactory>();
        factory->addItemInfo({100211, u"Item/Broken/", CItem::ItemType_Amulet, 0});
        CGameManager::getInstance()->setItemFactory(factory);
    }
    // Takes the factory out of the global manager so that it does not carry over into the next
    // test. This body runs before the base fixture is torn down.
    ~StatusDamage() override { CGameManager::getInstance()->setItemFactory(nullptr); }

    // The player is the origin of each change unless a test replaces it afterwards. Call this
    // before setting fields, since it clears the whole parameter.
    CDamageParam& changeOf(Actor::CActor& target, int32_t type) {
        CDamageParam& param = target.getDamageCalculate().getDamageParam();
        param.clear();
        param.source.damageType = type;
        param.source.originActor = &player;
        return param;
    }
    // Returns the result stored in the target, so a test that compares two calculations has to
    // check the first before running the second.
    const CDamageResult& calculate(Actor::CActor& target) {
        target.getDamageCalculate().calculate();
        return target.getDamageCalculate().getDamageResult();
    }
};

TEST_F(StatusDamage, OnlyTheFirstChangedValueCountsAndIsLoggedInTwoLines) {
    CDamageParam& param = changeOf(*enemy, DamageType_ActorStatus);
    // Both fields are set, but level comes first: it goes from 1 to 3 and life stays at 100.
    param.level = 2;
    param.life = -10.0f;
    const CDamageResult& result = calculate(*enemy);
    EXPECT_TRUE(result.hit);
    EXPECT_EQ(result.amount, 2.0f);
    EXPECT_EQ(enemy->getActorStatus().getLevel(), 3);
    EXPECT_EQ(enemy->getActorStatus().getLife(), 100.0f);
    EXPECT_EQ(lines(), (std::vector<std::u16string>{kEnemyIs, u"レベルが<1:COLOR>2</COLOR>上がった！"}));
}

TEST_F(StatusDamage, StatusChangesAndTheirRefusals) {
    // setUp takes the concrete fake actor because some cases change its type or its conditions. An
    // empty line means that the change is refused, so no hit is expected either.
    struct Case {
        const char* name;
        std::function<void(CFakeActor&, CDamageParam&)> setUp;
        std::function<float(const Actor::CActorStatus&)> value;
        float expected;
        std::u16string line;
    };
    using S = Actor::CActorStatus;
    // Each case starts from a new actor with life 100, hunger 100 and level, force and defense 1.
    // The first one shows that the log drops the fraction: a loss of 10.5 leaves 89.5 life but is
    // reported as 10.
    const Case cases[] = {
        {"life down", [](CFakeActor&, CDamageParam& p) { p.life = -10.5f; },
         [](const S& s) { return s.getLife(); }, 89.5f, u"HPが<1:COLOR>10</COLOR>下がった！"},
        {"life up",
         [](CFakeActor& a, CDamageParam& p) {
             // Lowers life first to leave room for the recovery: 50 + 5 = 55.
             a.getActorStatus().setLife(50.0f);
             p.life = 5.0f;
         },
         [](const S& s) { return s.getLife(); }, 55.0f, u"HPが<1:COLOR>5</COLOR>回復した！"},
        {"level 99 raised: clamped, silent",
         [](CFakeActor& a, CDamageParam& p) {
             // Level 99 is the ceiling, and a rise that changes nothing counts as no hit.
             a.getActorStatus().setLevel(99);
             p.level = 1;
         },
         [](const S& s) { return static_cast<float>(s.getLevel()); }, 99.0f, u""},
        {"player at level 0 gains none",
         [](CFakeActor& a, CDamageParam& p) {
             // The refusal at level 0 is tested on a player, so the type of the ready-made actor
             // is switched here.
             a.actorType = Actor::CActor::ActorType_Player;
             a.getActorStatus().setLevel(0);
             p.level = 1;
         },
         [](const S& s) { return static_cast<float>(s.getLevel()); }, 0.0f, u""},
        {"hunger with ability 17: +10",
         [&](CFakeActor& a, CDamageParam& p) {
             // Ability 17 adds 10 to a rise: 50 + 20 + 10 = 80, and the log reports the full 30.
             equip(a, CItem::ItemType_Amulet, {17});
             a.getActorStatus().setHungerPoint(50.0f);
             p.hungerPoint = 20.0f;
         },
         [](const S& s) { return s.getHungerPoint(); }, 80.0f, u"満腹度が<1:COLOR>30</COLOR>上がった！"},
        {"hunger down with stability bit 2",
         [](CFakeActor& a, CDamageParam& p) {
             // Bit 2 of the stability state blocks the loss of hunger points.
             a.getActorStatus().setStabilityState(1u << 2);
             p.hungerPoint = -5.0f;
         },
         [](const S& s) { return s.getHungerPoint(); }, 100.0f, u""},
        {"hunger down, invincible, by itself",
         [](CFakeActor& a, CDamageParam& p) {
             a.getActorStatus().setStabilityState(1u << 2);
             a.conditions.insert(15);
             // When the actor is its own origin, neither bit 2 nor condition 15 stops the loss, so
             // 100 falls to 95. The next case keeps condition 15 but leaves the player as origin,
             // and nothing is lost.
             p.source.originActor = &a;
             p.hungerPoint = -5.0f;
         },
         [](const S& s) { return s.getHungerPoint(); }, 95.0f, u"満腹度が<1:COLOR>5</COLOR>下がった！"},
        {"hunger down, invincible, by another",
         [](CFakeActor& a, CDamageParam& p) {
             a.conditions.insert(15);
             p.hungerPoint = -5.0f;
         },
         [](const S& s) { return s.getHungerPoint(); }, 100.0f, u""},
        {"power down, invincible",
         [](CFakeActor& a, CDamageParam& p) {
             a.getActorStatus().setPower(10.0f);
             // Condition 15 blocks a loss of power but not a gain, as the next case shows with 10
             // + 3 = 13.
             a.conditions.insert(15);
             p.power = -3;
         },
         [](const S& s) { return s.getPower(); }, 10.0f, u""},
        {"power up, invincible",
         [](CFakeActor& a, CDamageParam& p) {
             a.getActorStatus().setPower(10.0f);
             a.conditions.insert(15);
             p.power = 3;
         },
         [](const S& s) { return s.getPower(); }, 13.0f, u"弾幕パワーが<1:COLOR>3</COLOR>上がった！"},
        {"force down with ability 2",
         [&](CFakeActor& a, CDamageParam& p) {
             // Ability 2 guards force against lowering, here while carried on a shield.
             equip(a, CItem::ItemType_Shield, {2});
             p.force = -1;
         },
         [](const S& s) { return static_cast<float>(s.getForce()); }, 1.0f, u""},
        {"defense up", [](CFakeActor&, CDamageParam& p) { p.defense = 2; },
         [](const S& s) { return s.getDefense(); }, 3.0f, u"防御力が<1:COLOR>2</COLOR>上がった！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message log is shared by all passes, so lines from the previous case would otherwise
        // be counted in this one.
        kit.messages().messages.clear();
        auto target = kit.makeActor();
        target->setName(u"毛玉");
        // Has to come before setUp, which fills in the parameter and in one case replaces the
        // origin; clearing it later would lose both.
        CDamageParam& param = changeOf(*target, DamageType_ActorStatus);
        c.setUp(*target, param);
        const CDamageResult& result = calculate(*target);
        EXPECT_FLOAT_EQ(c.value(target->getActorStatus()), c.expected);
        EXPECT_EQ(result.hit, !c.line.empty());
        if (c.line.empty()) {
            EXPECT_TRUE(lines().empty());
        } else {
            // Stops the test here if the second line is absent, since the next check indexes it.
            ASSERT_EQ(lines().size(), 2u);
            EXPECT_EQ(lines()[1], c.line);
        }
    }
    // None of these refusals is a matter of chance.
    EXPECT_EQ(kit.randomDrawCount(), 0u);
}

TEST_F(StatusDamage, TheFeedingBonusStaysInTheParameter) {
    equip(*enemy, CItem::ItemType_Amulet, {17});
    enemy->getActorStatus().setHungerPoint(50.0f);
    CDamageParam& param = changeOf(*enemy, DamageType_ActorStatus);
    param.hungerPoint = 20.0f;
    EXPECT_EQ(calculate(*enemy).amount, 30.0f);
    // The bonus of 10 is written back, so a caller that reuses the parameter starts from 30 and
    // not from 20.
    EXPECT_EQ(param.hungerPoint, 30.0f);
}

TEST_F(StatusDamage, AGradeChangeAsksForTheLevelChangeAction) {
    // 98 + 2 would be 100, but the request asks for 99, the highest grade it may reach. The grade
    // itself is left for the requested action to change.
    enemy->getActorStatus().setGrade(98);
    changeOf(*enemy, DamageType_ActorStatus).grade = 2;
    EXPECT_TRUE(calculate(*enemy).hit);
    EXPECT_EQ(requests.calls, (std::vector<std::string>{"pushEnemyLevelUp A2 99 0"}));
    EXPECT_EQ(enemy->getActorStatus().getGrade(), 98) << "the action changes it";
    EXPECT_TRUE(lines().empty());
}

TEST_F(StatusDamage, AProtectedTargetKeepsItsLevelAndMayLoseItsAmulet) {
    // Probes both sides of the breaking limit. The script takes the draw less one, so a raw 19
    // breaks the amulet and a raw 20 spares it.
    for (const auto& [draw, breaks] : {std::pair{20, true}, std::pair{21, false}}) {
        SCOPED_TRACE(draw);
        auto target = kit.makeActor();
        // The amulet is placed between two other items, at index 1, so that a replacement put in
        // the wrong slot or a shifted neighbour would show.
        CItem& weapon = equip(*target, CItem::ItemType_Weapon);
        CItem& amulet = equip(*target, CItem::ItemType_Amulet, {36});
        CItem& other = equip(*target, CItem::ItemType_Tag);
        changeOf(*target, DamageType_ActorStatus).level = -1;
        kit.scriptRandom({static_cast<uint32_t>(draw - 1)});
        EXPECT_FALSE(calculate(*target).hit);
        EXPECT_EQ(kit.randomDrawCount(), 1u);
        EXPECT_EQ(target->getActorStatus().getLevel(), 1);
        ASSERT_EQ(target->getItemList().size(), 3u);
        EXPECT_EQ(target->getEquippedWeaponItem(), &weapon);
        EXPECT_EQ(target->getItemList()[2].get(), &other);
        EXPECT_EQ(target->getEquippedAmuletIndex(), 1);
        // The old amulet's address is compared only in the branch where it survived; after a break
        // a new item sits at the same index and is still equipped.
        if (breaks) {
            EXPECT_EQ(target->getEquippedAmuletItem()->getItemID(), 100211u);
        } else {
            EXPECT_EQ(target->getEquippedAmuletItem(), &amulet);
        }
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(StatusDamage, AProtectionWithoutAnAmuletCostsNothing) {
    // The ability works from a weapon too, but there is no amulet to break, so the scripted 0 is
    // left undrawn.
    equip(*enemy, CItem::ItemType_Weapon, {36});
    changeOf(*enemy, DamageType_ActorStatus).level = -1;
    kit.scriptRandom({0});
    calculate(*enemy);
    EXPECT_EQ(kit.randomDrawCount(), 0u);
    EXPECT_EQ(enemy->getActorStatus().getLevel(), 1);
    EXPECT_EQ(enemy->getItemList().size(), 1u);
}

TEST_F(StatusDamage, ItemChangesAndTheirRefusals) {
    // The line holds just the text after the item's name, and null means that nothing is logged.
    struct Case {
        const char* name;
        std::function<void(CItem&, CDamageParam&)> setUp;
        bool hit;
        std::function<bool(const CItem&)> check;
        const char16_t* line;
    };
    // Item changes fall back to the equipped weapon when no item is named, as the attack case
    // shows. The slot count has no such fallback and stays at 8.
    const Case cases[] = {
        {"attack down on a blessed weapon",
         [](CItem& i, CDamageParam& p) {
             // A blessing blocks a lowered attack but lets a raised one through, which the next
             // case checks.
             i.getItemStatus().setBlessed(true);
             p.item = &i;
             p.itemAttack = -1;
         },
         false, [](const CItem& i) { return i.getItemStatus().getAttack() == 0; }, nullptr},
        {"attack up on a blessed weapon",
         [](CItem& i, CDamageParam& p) {
             i.getItemStatus().setBlessed(true);
             p.item = &i;
             p.itemAttack = 1;
         },
         true, [](const CItem& i) { return i.getItemStatus().getAttack() == 1; },
         u"は攻撃力が<1:COLOR>1</COLOR>上がった！"},
        {"attack of the equipped weapon when none is named",
         [](CItem&, CDamageParam& p) { p.itemAttack = 2; }, true,
         [](const CItem& i) { return i.getItemStatus().getAttack() == 2; },
         u"は攻撃力が<1:COLOR>2</COLOR>上がった！"},
        {"defense of a weapon is skipped for the next field",
         [](CItem& i, CDamageParam& p) {
             p.item = &i;
             // A weapon takes no defense, so that field is passed over and the frozen flag after
             // it is applied. A field that does not fit the item therefore does not use up the
             // change.
             p.itemDefense = 3;
             p.frozen = 1;
         },
         true,
         [](const CItem& i) { return i.getItemStatus().getDefense() == 0 && i.getItemStatus().getFrozen(); },
         u"は氷漬けにされた！"},
        {"blessing a cursed item",
         [](CItem& i, CDamageParam& p) {
             // A blessing also removes the curse; the two flags must not stay set together.
             i.getItemStatus().setCurse(true);
             p.item = &i;
             p.blessed = 1;
         },
         true, [](const CItem& i) { return i.getItemStatus().getBlessed() && !i.getItemStatus().getCurse(); },
         u"は加護を与えられた！"},
        {"slot count without an item", [](CItem&, CDamageParam& p) { p.slotCount = 1; }, false,
         [](const CItem& i) { return i.getItemStatus().getSlotCount() == 8; }, nullptr},
        {"slot count down",
         [](CItem& i, CDamageParam& p) {
             p.item = &i;
             // The fresh weapon has 8 slots, so 6 are left.
             p.slotCount = -2;
         },
         true, [](const CItem& i) { return i.getItemStatus().getSlotCount() == 6; },
         u"はスロット数が<1:COLOR>2</COLOR>下がった！"},
        // Lowered past 0 the count stays 0; taken as an unsigned number it would become 64.
        {"slot count down below 0",
         [](CItem& i, CDamageParam& p) {
             p.item = &i;
             // 8 - 9 is held at 0, yet the line reports the requested 9 and not the 8 slots really
             // lost.
             p.slotCount = -9;
         },
         true, [](const CItem& i) { return i.getItemStatus().getSlotCount() == 0; },
         u"はスロット数が<1:COLOR>9</COLOR>下がった！"},
        {"curse lifted",
         [](CItem& i, CDamageParam& p) {
             i.getItemStatus().setCurse(true);
             p.item = &i;
             // The sign of the value picks the direction: -1 lifts a curse, 1 sets one.
             p.curse = -1;
         },
         true, [](const CItem& i) { return !i.getItemStatus().getCurse(); }, u"の呪いが解かれた！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.messages().messages.clear();
        auto target = kit.makeActor();
        CItem& weapon = equip(*target, CItem::ItemType_Weapon);
        CDamageParam& param = changeOf(*target, DamageType_ItemStatus);
        c.setUp(weapon, param);
        // Read before the calculation, so the expected line carries the name the item had before
        // its change.
        const std::u16string name = weapon.getDisplayName(true);
        EXPECT_EQ(calculate(*target).hit, c.hit);
        EXPECT_TRUE(c.check(weapon));
        if (c.line != nullptr) {
            EXPECT_EQ(lines(), (std::vector<std::u16string>{u"<0:COLOR>" + name + u"</COLOR>" + c.line}));
        } else {
            EXPECT_TRUE(lines().empty());
        }
    }
}

TEST_F(StatusDamage, AProtectedTargetsItemIsNotCursed) {
    CItem& amulet = equip(*enemy, CItem::ItemType_Amulet, {36});
    CDamageParam& param = changeOf(*enemy, DamageType_ItemStatus);
    param.item = &amulet;
    param.curse = 1;
    // A raw 50 lies above the breaking limit, so the amulet survives and can still be read below.
    // The draw is made even though the threatened item is the amulet itself.
    kit.scriptRandom({50});
    EXPECT_FALSE(calculate(*enemy).hit);
    EXPECT_FALSE(amulet.getItemStatus().getCurse());
    EXPECT_EQ(kit.randomDrawCount(), 1u) << "the amulet's chance to break";
}

TEST_F(StatusDamage, MakingAnItemUnknownSaysSoWithoutItsName) {
    CItem& weapon = equip(*enemy, CItem::ItemType_Weapon);
    CDamageParam& param = changeOf(*enemy, DamageType_ItemStatus);
    param.item = &weapon;
    param.unidentified = 1;
    EXPECT_TRUE(calculate(*enemy).hit);
    // One general line replaces the usual one built around the item's name.
    EXPECT_EQ(lines(), (std::vector<std::u16string>{u"一部のアイテムがなんだかわからなくなってしまった。"}));
}

TEST_F(StatusDamage, SignCurses) {
    CItem& shield = equip(*enemy, CItem::ItemType_Shield, {}, {{68, 1}});
    // The parameter wants the sign object itself; without it the first calculation changes
    // nothing, even with a curse requested.
    Item::Sign::CSign* sign = shield.getSignBySignID(68, true);
    CDamageParam& param = changeOf(*enemy, DamageType_SignStatus);
    param.signCurse = 1;
    EXPECT_FALSE(calculate(*enemy).hit) << "no sign named";
    param.sign = sign;
    EXPECT_TRUE(calculate(*enemy).hit);
    EXPECT_TRUE(sign->getStatus().isCursed());
    // Reuses the parameter with the sign still named, so changing the direction is enough.
    param.signCurse = -1;
    EXPECT_TRUE(calculate(*enemy).hit);
    EXPECT_FALSE(sign->getStatus().isCursed());
    EXPECT_EQ(lines(), (std::vector<std::u16string>{u"<#Sign:ICON><0:COLOR>印8</COLOR>は呪われた！",
                                                    u"<#Sign:ICON><0:COLOR>印8</COLOR>の呪いが解かれた！"}));

    // The amulet's ability covers signs on other equipment, here the shield. The single draw
    // counted below also shows that the earlier sign changes drew nothing.
    equip(*enemy, CItem::ItemType_Amulet, {36});
    param.signCurse = 1;
    kit.scriptRandom({50});
    EXPECT_FALSE(calculate(*enemy).hit);
    EXPECT_FALSE(sign->getStatus().isCursed());
    EXPECT_EQ(kit.randomDrawCount(), 1u);
}

} // namespace
} // namespace Fenmoor::Test
