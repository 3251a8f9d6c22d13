// Hypnosis: the player's random deed on its own items (use, push, throw, equipment) or its
// attack, and the confusion of any other owner.
#include "game/actor/condition/HypnoticCondition.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/actor/condition/ConfusionCondition.h"
#include "game/core/script/ScriptController.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Item::CItem;
using Lines = std::vector<std::string>;

// The player's script notes the methods called on it.
constexpr const char* kPlayerScript =
    "called = {}\n"
    "Actor.Methods = {call = function(name) called[#called + 1] = name end}\n";

// One item of the player's inventory.
struct ItemPlan {
    // The plans are written positionally, so the order of these fields matters: {3, false, false,
    // true} is a holder of type 3, and a weapon followed by three false and one true is cursed.
    // Fields left out stay false.
    int32_t type;
    bool actionScript = false;
    bool pushScript = false;
    bool holder = false;
    bool cursed = false;
    bool frozen = false;
};

// The three hollows differ only in their scripts, and that decides their use: without a script one
// is not usable, with a push script it needs a target other than a hollow, and with an action
// script it works alone.
constexpr ItemPlan kPlainHollow{CItem::ItemType_Hollow};
constexpr ItemPlan kPushHollow{CItem::ItemType_Hollow, false, true};
constexpr ItemPlan kActionHollow{CItem::ItemType_Hollow, true};
constexpr ItemPlan kDrug{CItem::ItemType_Drug};
constexpr ItemPlan kWeapon{CItem::ItemType_Weapon};
constexpr ItemPlan kCursedWeapon{CItem::ItemType_Weapon, false, false, false, true};

// A hypnotised real player with its layer, on a floor whose requests, log and draws are
// recorded. The player is A1, its items are I2, I3, ... in inventory order.
class Hypnosis : public ConditionFixture {
protected:
    void SetUp() override {
        player = realPlayer({2, 2}, kPlayerScript);
        player->setUniqueID(1);
        layer = kit.sceneSide().createPlayerLayer(kit.dungeon(), *player);
        player->setPlayerLayer(layer.get());
        // Clearing comes last, so that calls recorded while the layer was created and attached do
        // not show up among the deeds of the first turn.
        kit.sceneSide().clearCalls();
    }

    // The condition object stays readable after hypnosis has ended, which the tests use to check
    // that it is no longer active.
    CHypnoticCondition& hypnosis(CActor& actor) {
        return *actor.getConditionController().getCondition<CHypnoticCondition>();
    }

    // Only the flags of the plan give the item a script name. The item is returned by reference so
    // that a test can compare its address with what was picked or what the player wears.
    CItem& carry(const ItemPlan& plan) {
        auto item = kit.makeItem(100 + static_cast<uint32_t>(plan.type));
        item->setItemType(plan.type);
        item->setItemActionScriptFileName(plan.actionScript ? u"Item/Use.lua" : u"");
        item->setItemPushScriptFileName(plan.pushScript ? u"Item/Push.lua" : u"");
        item->getItemStatus().setItemHolder(plan.holder);
        item->getItemStatus().setCurse(plan.cursed);
        item->getItemStatus().setFrozen(plan.frozen);
        player->addItem(item);
        return *item;
    }
    void carryAll(const std::vector<ItemPlan>& plans) {
        for (const ItemPlan& plan : plans) {
            carry(plan);
        }
    }

    // One hypnotised turn of the player, begun for one turn.
    void hypnotisedTurn() {
        // A failing ASSERT leaves this helper only, and the calling test goes on to its own
        // checks.
        ASSERT_TRUE(player->getConditionController().addCondition(CHypnoticCondition::kType, 0));
        // The hook is called on the condition itself and not through the controller, so the turn
        // hooks of the player's other conditions do not run and cannot add draws or calls.
        hypnosis(*player).onEnterTurn();
    }

    // What the turn did: the requests, then the player's methods, then its layer's calls.
    Lines deeds() {
        // The lines are grouped by source and not sorted by time, so the result does not show
        // whether a request was made before or after a script method.
        Lines lines = requests.calls;
        lua_State* L = player->getScriptController()->getLuaState();
        lua_getglobal(L, "called");
        // Index -1 must be the table each time the length is read, so every pass has to pop the
        // name it pushed. The string is copied before that pop, because Lua guarantees the pointer
        // only while the value is on the stack.
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            lines.push_back(std::string("method ") + lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        for (const std::string& call : kit.sceneSide().calls()) {
            lines.push_back(call);
        }
        return lines;
    }

    std::shared_ptr<CPlayer> player;
    std::shared_ptr<IPlayerLayerLink> layer;
};

// --- the deed by the inventory ---

struct DeedCase {
    const char* name;
    std::vector<ItemPlan> inventory;
    // Raw draws: a small value picks that offset.
    std::vector<uint32_t> raws;
    Lines deeds;
    // Counting the draws separates a random pick from a forced one, since a pick with a single
    // candidate consumes no value.
    size_t draws;
};

class HypnoticDeeds : public Hypnosis, public ::testing::WithParamInterface<DeedCase> {};

// The inventory and the random values have to be in place before the turn begins, because the
// whole deed is chosen and carried out inside onEnterTurn.
TEST_P(HypnoticDeeds, TheTurnActsOnARandomUsableItemOrAttacks) {
    const DeedCase& c = GetParam();
    carryAll(c.inventory);
    script(c.raws);
    hypnotisedTurn();
    EXPECT_EQ(deeds(), c.deeds);
    EXPECT_EQ(draws(), c.draws);
}

// An attack goes through a method of the player's script and issues no request, while using an
// item issues one request and calls no method. In both cases the layer is then asked to end the
// turn.
const Lines kAttack{"method command_doActorAttack", "PlayerLayer requestEndTurn"};
Lines used(std::string request) {
    return {std::move(request), "PlayerLayer requestEndTurn"};
}

// A1 is the player and the first item is I2. In the last case the raws 1 and 0 meet two usable
// items: offset 1 picks the drug I3, the second pick spends the 0, and the count is 2. Type 7 is
// picked as usable but has no deed, so the turn ends without falling back to an attack and its
// direction draw.
INSTANTIATE_TEST_SUITE_P(
    Inventories, HypnoticDeeds,
    ::testing::Values(
        // Without a usable item only the direction is drawn.
        DeedCase{"nothing carried", {}, {5}, kAttack, 1},
        DeedCase{"only unscripted hollows", {kPlainHollow, kPlainHollow}, {5}, kAttack, 1},
        DeedCase{"a push hollow with nothing but hollows", {kPushHollow, kPlainHollow}, {5}, kAttack, 1},
        DeedCase{"a holder alone", {{3, false, false, true}}, {5}, kAttack, 1},
        // One candidate in each pick draws nothing.
        DeedCase{"a hollow with its own action", {kActionHollow}, {}, used("pushItem A1 I2"), 0},
        DeedCase{"a tag", {{3}}, {}, used("pushItem A1 I2"), 0},
        DeedCase{"a card", {{4}}, {}, used("pushItem A1 I2"), 0},
        DeedCase{"type 8", {{8}}, {}, used("pushItem A1 I2"), 0},
        DeedCase{"a drug", {kDrug}, {}, used("pushItem A1 I2"), 0},
        DeedCase{"type 12", {{12}}, {}, used("pushItem A1 I2"), 0},
        DeedCase{"type 11", {{11}}, {}, used("pushThrowItem A1 I2 1 -1"), 0},
        DeedCase{"type 13", {{13}}, {}, used("pushThrowItem A1 I2 1 -1"), 0},
        DeedCase{"type 14", {{14}}, {}, used("pushThrowItem A1 I2 1 -1"), 0},
        DeedCase{"type 7 does nothing", {{7}}, {}, Lines{"PlayerLayer requestEndTurn"}, 0},
        // The holder is first (offset 0 of two); the other-item pick has one candidate.
        DeedCase{"a holder with a drug",
                 {{3, false, false, true}, kDrug},
                 {0},
                 used("pushUseItem A1 holder I2 item I3"),
                 1},
        // The push hollow and the drug are usable; the push target is the drug alone.
        DeedCase{"a push hollow with a drug",
                 {kPushHollow, kPlainHollow, kDrug},
                 {0},
                 used("pushPushItem A1 holder I2 item I4 0 1"),
                 1},
        // A drug first (offset 1 of two); the second pick (unused) still draws.
        DeedCase{"a drug among two", {kActionHollow, kDrug}, {1, 0}, used("pushItem A1 I3"), 2}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST_F(Hypnosis, TheAttackFacesTheDrawnDirectionAndTheTurnIsTheLayers) {
    // The state is set by hand so that the check below can show that an attack leaves it alone.
    player->setTurnState(Dungeon::CTurn::TurnState_Entered);
    script({6});
    hypnotisedTurn();
    EXPECT_EQ(player->getDirection(), 6);
    EXPECT_EQ(player->getTurnState(), Dungeon::CTurn::TurnState_Entered) << "the layer ends it";

    carry(kDrug);
    ASSERT_TRUE(player->getConditionController().addCondition(CHypnoticCondition::kType, 2));
    // The script's only value was spent on the direction, but the drug is the sole candidate and
    // needs none. Of the 2 turns, this one leaves 1 and action stays forbidden. The next brings
    // the count to 0 and ends the hypnosis at once.
    hypnosis(*player).onEnterTurn();
    EXPECT_EQ(player->getTurnState(), Dungeon::CTurn::TurnState_Waiting) << "an item deed ends it at once";
    EXPECT_FALSE(hypnosis(*player).isEnableAction()) << "one turn left";
    hypnosis(*player).onEnterTurn();
    EXPECT_FALSE(hypnosis(*player).isActive());
    EXPECT_TRUE(hypnosis(*player).isEnableAction());
}

// The last argument is the item already chosen, and the test decides what may be pushed into it.
// For the push hollow only the drug passes, so it is found without a draw.
TEST_F(Hypnosis, APickTakesOnlyItemsPassingItsTest) {
    CItem& pushHollow = carry(kPushHollow);
    CItem& plain = carry(kPlainHollow);
    CItem& drug = carry(kDrug);
    script({});
    EXPECT_EQ(CHypnoticCondition::pickItem(*player, &CHypnoticCondition::isPushTarget, &pushHollow), &drug);
    EXPECT_EQ(CHypnoticCondition::pickItem(*player, &CHypnoticCondition::isPushTarget, &plain), nullptr)
        << "a hollow without scripts takes nothing";
    CItem& actionHollow = carry(kActionHollow);
    // Each of the three calls picks among three candidates and spends one value, so the offsets 0,
    // 1 and 2 return the items in inventory order.
    script({0, 1, 2});
    // With an action script anything else is a target: the three others, in order.
    EXPECT_EQ(CHypnoticCondition::pickItem(*player, &CHypnoticCondition::isPushTarget, &actionHollow),
              &pushHollow);
    EXPECT_EQ(CHypnoticCondition::pickItem(*player, &CHypnoticCondition::isPushTarget, &actionHollow),
              &plain);
    EXPECT_EQ(CHypnoticCondition::pickItem(*player, &CHypnoticCondition::isPushTarget, &actionHollow), &drug);
    EXPECT_EQ(draws(), 3u);
}

// --- equipment ---

struct EquipCase {
    const char* name;
    // What the player wears in the weapon slot (I2), if anything; the picked weapon is the last.
    bool worn;
    // This plan is read only when something is worn, and otherPlan only when the worn weapon is
    // not the pick. The rows leave the unused one as {}.
    ItemPlan wornPlan;
    // Whether the worn weapon itself is picked, else another weapon (I3) is.
    bool pickWorn;
    ItemPlan otherPlan;
    Lines deeds;
    // The unique id of the weapon worn afterwards, 0 for none.
    uint32_t wornAfter;
};

class HypnoticEquipment : public Hypnosis, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(HypnoticEquipment, AWeaponIsTakenOffPutOnOrThrown) {
    const EquipCase& c = GetParam();
    if (c.worn) {
        // The worn weapon is carried as well, so it is part of the item list and can be picked
        // like the others.
        player->setEquippedWeaponItem(&carry(c.wornPlan));
    }
    if (!c.pickWorn) {
        carry(c.otherPlan);
    }
    // With a worn and another weapon the count is 2 and the offset for the other one is 1. With a
    // single weapon the offset is 0 and no value is drawn.
    const size_t count = player->getItemList().size();
    // The pick is the first item or the last; the second pick takes the same.
    const uint32_t offset = c.pickWorn ? 0u : static_cast<uint32_t>(count - 1);
    script({offset, offset});
    hypnotisedTurn();
    EXPECT_EQ(deeds(), c.deeds);
    CItem* worn = player->getEquippedWeaponItem();
    EXPECT_EQ(worn != nullptr ? worn->getUniqueID() : 0u, c.wornAfter);
    // Taking off, swapping and throwing are silent. A log line belongs to the case where the
    // picked weapon is itself worn and cursed.
    EXPECT_TRUE(kit.messages().messages.empty());
}

// Changing equipment issues no request. The slot is changed directly, and the script is then told
// to reload signs and abilities.
const Lines kReload{"method reloadSignsAndAbilities", "PlayerLayer requestEndTurn"};

// In the swap the ids show the result: I2 is worn, I3 is picked, and 3 is worn afterwards. When I2
// is cursed or I3 is frozen the swap is not possible, so I3 is thrown and I2 stays on.
INSTANTIATE_TEST_SUITE_P(
    Weapons, HypnoticEquipment,
    ::testing::Values(EquipCase{"the worn weapon comes off", true, kWeapon, true, {}, kReload, 0},
                      EquipCase{"another weapon is swapped in", true, kWeapon, false, kWeapon, kReload, 3},
                      EquipCase{"a weapon is put on", false, {}, false, kWeapon, kReload, 2},
                      EquipCase{"a cursed weapon worn makes another one a throw", true, kCursedWeapon, false,
                                kWeapon, used("pushThrowItem A1 I3 1 -1"), 2},
                      EquipCase{"a frozen weapon is thrown",
                                true,
                                kWeapon,
                                false,
                                {CItem::ItemType_Weapon, false, false, false, false, true},
                                used("pushThrowItem A1 I3 1 -1"),
                                2}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST_F(Hypnosis, AShieldAndAnAmuletGoToTheirOwnSlots) {
    CItem& shield = carry({CItem::ItemType_Shield});
    script({});
    hypnotisedTurn();
    EXPECT_EQ(player->getEquippedShieldItem(), &shield);
    // Removing the shield leaves the amulet as the only candidate, so the second turn again needs
    // no random value.
    player->removeItem(&shield);
    CItem& amulet = carry({CItem::ItemType_Amulet});
    hypnotisedTurn();
    EXPECT_EQ(player->getEquippedAmuletItem(), &amulet);
    EXPECT_EQ(player->getEquippedWeaponItem(), nullptr);
}

TEST_F(Hypnosis, ACursedWornItemOnlyLogsItsLongDecoratedName) {
    // The cursed weapon is both worn and the only item, so the pick must fall on it. Since it
    // cannot come off, the turn goes to a message.
    CItem& weapon = carry(kCursedWeapon);
    // Longer than any fixed line buffer would take.
    weapon.setName(std::u16string(200, u'剣'));
    player->setEquippedWeaponItem(&weapon);
    script({});
    hypnotisedTurn();
    EXPECT_EQ(lines(), std::vector<std::u16string>{u"<1:COLOR>" + weapon.getDisplayName(true) +
                                                   u"</COLOR>を外すことは出来ない！！"});
    EXPECT_GT(lines()[0].size(), 200u);
    EXPECT_EQ(kit.messages().messages[0].kind, 1u);
    EXPECT_EQ(player->getEquippedWeaponItem(), &weapon);
    // No reload and no attack follow the failed removal, but the turn is used up all the same.
    EXPECT_EQ(deeds(), Lines{"PlayerLayer requestEndTurn"});
}

// --- the turn's frame ---

TEST_F(Hypnosis, AnyOtherOwnerIsConfusedForItsDefaultAndNotRenewed) {
    // For an owner that is not the player the turn starts a confusion with its own default of 20,
    // whatever count the hypnosis has, here 3.
    const auto enemy = actorAt({4, 2});
    CConditionController& conditions = enemy->getConditionController();
    ASSERT_TRUE(conditions.addCondition(CHypnoticCondition::kType, 3));
    script({});
    conditions.onEnterTurn();
    ASSERT_TRUE(conditions.isCondition(CConfusionCondition::kType));
    EXPECT_EQ(conditions.getCondition<CConfusionCondition>()->getRemainingTurns(), 20);
    // Hypnosis is still in force on this turn. Had it begun the confusion again, the count would
    // read 20 and not 19.
    conditions.onEnterTurn();
    EXPECT_EQ(conditions.getCondition<CConfusionCondition>()->getRemainingTurns(), 19)
        << "a confusion in force is not begun again";
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_EQ(draws(), 0u);
}

TEST_F(Hypnosis, ALowerConditionForbiddingActionStillRunsTheCountDown) {
    // The drug gives the player something to use, so the empty request list shows that the deed
    // was held back and not that there was nothing to do.
    carry(kDrug);
    player->getActorStatus().setMaxHungerPoint(100.0f);
    player->getActorStatus().setHungerPoint(100.0f);
    CConditionController& conditions = player->getConditionController();
    ASSERT_TRUE(conditions.addCondition(CHypnoticCondition::kType, 2));
    ASSERT_TRUE(conditions.addCondition(Effects::kSleep, 5));
    // This goes through the controller so that the sleep is consulted too. Hypnosis drops from 2
    // to 1 but does not act, and so it does not forbid action itself, unlike after a turn in which
    // it did.
    conditions.onEnterTurn();
    EXPECT_EQ(hypnosis(*player).getRemainingTurns(), 1);
    EXPECT_TRUE(requests.calls.empty());
    EXPECT_TRUE(hypnosis(*player).isEnableAction());
    EXPECT_TRUE(kit.sceneSide().calls().empty());
}

TEST_F(Hypnosis, ItShowsTheTripOverlayAndEndsOnAFloorChangeOrANegativeCountNever) {
    Tavrin::PellowLib::TvZimObject& overlay = *player->getConditionAnimation();
    // Both ranges are offered, so the check for Trip shows which of the two hypnosis chooses.
    giveRanges(overlay, {u"Confusion", u"Trip"});
    // The same bit makes an owner refuse sleep, but hypnosis begins in spite of it.
    player->getActorStatus().setStabilityState(kImmuneBit);
    ASSERT_TRUE(player->getConditionController().addCondition(CHypnoticCondition::kType, 0)) << "no immunity";
    EXPECT_TRUE(overlay.isPlayingFromPlayRangeName(u"Trip"));
    EXPECT_TRUE(overlay.isLoopPlay());
    EXPECT_EQ(hypnosis(*player).getRemainingTurns(), 1);
    // A floor change ends the hypnosis with its one turn still left, and the looping overlay has
    // to stop with it.
    hypnosis(*player).onChangeFloor();
    EXPECT_FALSE(hypnosis(*player).isActive());
    EXPECT_TRUE(overlay.isStop());

    ASSERT_TRUE(player->getConditionController().addCondition(CHypnoticCondition::kType, -1));
    script({});
    // With -1 nothing is counted down, so the condition is still active after three turns and has
    // to be ended from outside.
    for (int turn = 0; turn < 3; ++turn) {
        hypnosis(*player).onEnterTurn();
    }
    EXPECT_TRUE(hypnosis(*player).isActive());
    EXPECT_TRUE(requests.calls.empty()) << "a negative count never acts";
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
