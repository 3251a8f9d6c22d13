// The lollop: the creature's look, the player dressed again at its end, and the level-up action
// the condition drives itself.
#include "game/actor/condition/LollopCondition.h"
#include "engine/sprite/ZimObject.h"
#include "engine/system/Text.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Fenmoor::Test::CRecordingDrivenAction;
using Item::CItem;
using Lines = std::vector<std::string>;

// Start of the entry requests.calls gets when the level-up action is started. The actor's tag
// follows after a space, so the player's full entry ends in " A1".
constexpr const char* kLevelUp = "startDriven Script/Lib/Game/Action/Action/EnemyLevelUPAction.lua";

class LollopCondition : public ConditionFixture {
protected:
    // The player is placed and dressed before each test body, so every case has a placed player
    // whose hallucination can be switched on.
    LollopCondition() {
        // Stands in the creature's own directory, so taking its look notes "lollop" with the
        // actor's name, while an actor's own directory notes "own".
        kit.scripts().add(CLollopCondition::kLollopDirectory + std::u16string(u"setup.lua"),
                          lookScript("lollop"));
        player = &kit.placePlayer({1, 1});
        dress(*player, "P");
    }

    // The actor's own directory holds a set-up script noting "own"; the notes call it `name`.
    void dress(CFakeActor& actor, const std::string& name) {
        // The directory comes from the name, so "P" gives Test/P/ and two actors with different
        // names don't share a set-up script.
        actor.dataDirectory = u"Test/" + Tavrin::Utility::widen(name) + u"/";
        kit.scripts().add(actor.dataDirectory + u"setup.lua", lookScript("own"));
        probes.name(&actor, name);
    }
    std::shared_ptr<CFakeActor> enemy(Dungeon::CPoint at, const std::string& name) {
        auto actor = actorAt(at);
        dress(*actor, name);
        return actor;
    }
    // An equipped item whose attach script notes its name with its two arguments.
    CItem& wear(CActor& actor, int32_t itemType, const std::string& name) {
        // For wear(*player, ..., "sword") the script at Test/Attach/sword.lua notes "attach
        // sword,P,sword": the actor comes first, then the item. Both need a name in the probes for
        // the note to be readable.
        CItem& item = equip(actor, itemType, {});
        const std::u16string script = u"Test/Attach/" + Tavrin::Utility::widen(name) + u".lua";
        kit.scripts().add(script, "function attach(a, i) Game.note('attach " + name + "', a, i) end\n");
        item.setItemAttachScriptFileName(script);
        probes.name(&item, name);
        return item;
    }
    // The controller hands out the condition object whether or not it is active, so the tests can
    // still read its action after the lollop has ended.
    CLollopCondition& lollopOf(CActor& actor) {
        return *actor.getConditionController().getCondition<CLollopCondition>();
    }

    // Collects what the scripts note. notes also holds a "+Table" entry for each table bound,
    // while calls() gives the script calls without them. Tests clear it just before the step they
    // check.
    Fenmoor::Test::ScopedProbeTables probes;
    Fenmoor::Test::ScriptErrorRecorder errors;
    CFakeActor* player = nullptr;
};

// Begins the condition with 0, which asks for the default length: 15 turns for a player, no limit
// for the other kinds. The look and the length are checked apart, since a hallucination suppresses
// the look but not the condition.
TEST_F(LollopCondition, BeginGivesTheCreaturesLookUnlessAHallucinationAlreadyShowsIt) {
    struct Case {
        const char* name;
        int32_t ownerType;
        bool hallucinating;
        int32_t turns;
        bool transformed;
    };
    // In the last row the owner is a second actor of player type. The hallucination on the placed
    // player doesn't hold back its look, as it does for the enemy.
    const Case cases[] = {
        {"player", CActor::ActorType_Player, false, 15, true},
        {"enemy", CActor::ActorType_Enemy, false, CConditionBase::kNoLimit, true},
        {"non-player", CActor::ActorType_NonPlayer, false, CConditionBase::kNoLimit, true},
        {"enemy seen by a hallucinating player", CActor::ActorType_Enemy, true, CConditionBase::kNoLimit,
         false},
        {"player while hallucinating", CActor::ActorType_Player, true, 15, true},
    };
    int32_t x = 1;
    for (const Case& c : cases) {
        probes.notes.clear();
        // Type 6 is the hallucination. It is set on the placed player, not on the owner, and
        // replaced for each case so nothing carries over.
        player->conditions = c.hallucinating ? std::set<int32_t>{6} : std::set<int32_t>{};
        // x moves on with each case, so the owners stand side by side in row 3 and don't share a
        // cell.
        const auto owner = actorAt({x++, 3}, c.ownerType);
        dress(*owner, "O");
        // Both animations start with a play range, so an empty list afterwards shows that the
        // transformation cleared it, and a filled one that it was left alone.
        giveRanges(*owner->getWeaponAnimation(), {u"Wait"});
        giveRanges(*owner->getShieldAnimation(), {u"Wait"});
        // Locked beforehand: taking the look must leave the motion lock as it found it.
        owner->setMotionLock(true);

        ASSERT_TRUE(owner->getConditionController().addCondition(21, 0)) << c.name;
        EXPECT_EQ(probes.calls(), c.transformed ? Lines{"lollop,O"} : Lines{}) << c.name;
        EXPECT_EQ(savedTurns(lollopOf(*owner)), c.turns) << c.name;
        EXPECT_EQ(owner->getWeaponAnimation()->getPlayRangeList().empty(), c.transformed) << c.name;
        EXPECT_EQ(owner->getShieldAnimation()->getPlayRangeList().empty(), c.transformed) << c.name;
        EXPECT_TRUE(owner->isMotionLock()) << c.name;
    }

    // The immune bit refuses the condition as a whole, so no look script runs either.
    const auto immune = actorAt({4, 2});
    immune->getActorStatus().setStabilityState(kImmuneBit);
    probes.notes.clear();
    EXPECT_FALSE(immune->getConditionController().addCondition(21, 0));
    EXPECT_TRUE(probes.calls().empty());
}

TEST_F(LollopCondition, EndGivesTheOwnLookBackDressesThePlayerInOrderAndStartsTheLevelUpAction) {
    // The amulet is put on before the sword, yet the sword's script is expected first. The order
    // comes from the slots, not from the order of wearing.
    wear(*player, CItem::ItemType_Amulet, "amulet");
    wear(*player, CItem::ItemType_Weapon, "sword");
    ASSERT_TRUE(player->getConditionController().addCondition(21, 3));
    // Given after the begin, which empties the list itself. Set earlier, it would prove nothing
    // about the end.
    giveRanges(*player->getWeaponAnimation(), {u"Wait"});
    probes.notes.clear();
    player->setMotionLock(true);

    ASSERT_TRUE(player->getConditionController().removeCondition(21));
    // No shield worn: its slot is skipped. Each attach script gets its own state with four tables.
    EXPECT_EQ(probes.notes,
              (Lines{"+PellowLib", "+Actor", "+Item", "+Sign", "+Game", "+DamageCalculate", "+Map", "own,P",
                     "+Actor", "+Game", "+Item", "+PellowLib", "attach sword,P,sword", "+Actor", "+Game",
                     "+Item", "+PellowLib", "attach amulet,P,amulet"}));
    // The lock was set after the begin, so this shows that the end of a living owner's lollop
    // leaves it locked.
    EXPECT_TRUE(player->isMotionLock());
    EXPECT_TRUE(player->getWeaponAnimation()->getPlayRangeList().empty()) << "the sword dresses from nothing";
    EXPECT_EQ(requests.calls, (Lines{std::string(kLevelUp) + " A1"}));
    ASSERT_EQ(requests.driven.size(), 1u);
    // The condition holds the very action that was requested, already loaded and started once
    // within removeCondition.
    EXPECT_EQ(lollopOf(*player).getLevelUpAction(), requests.driven[0]);
    EXPECT_EQ(requests.driven[0]->loads, 1);
    EXPECT_EQ(requests.driven[0]->starts, 1);
    EXPECT_TRUE(errors.errors().empty());

    // An enemy gets its look and the action, nothing is attached.
    const auto lollop = enemy({3, 2}, "E");
    // The club has an attach script too, so its missing note comes from the owner being an enemy
    // and not from an empty slot.
    wear(*lollop, CItem::ItemType_Weapon, "club");
    ASSERT_TRUE(lollop->getConditionController().addCondition(21, 0));
    probes.notes.clear();
    ASSERT_TRUE(lollop->getConditionController().removeCondition(21));
    EXPECT_EQ(probes.calls(), (Lines{"own,E"}));
    EXPECT_EQ(requests.calls.size(), 2u);
}

// A failed binding table used to leave the action held but never loaded or started, and the
// condition drove it every frame; an unreadable attach script skips its item only.
TEST_F(LollopCondition, AFailedAttachTableStillStartsTheLevelUpAction) {
    wear(*player, CItem::ItemType_Weapon, "sword");
    wear(*player, CItem::ItemType_Shield, "buckler");
    wear(*player, CItem::ItemType_Amulet, "amulet");
    // No script is registered under this path. The sword alone is passed over, and the buckler and
    // the amulet still attach in slot order.
    player->getEquippedWeaponItem()->setItemAttachScriptFileName(u"Test/Attach/missing.lua");
    ASSERT_TRUE(player->getConditionController().addCondition(21, 0));

    probes.notes.clear();
    ASSERT_TRUE(player->getConditionController().removeCondition(21));
    EXPECT_EQ(probes.calls(), (Lines{"own,P", "attach buckler,P,buckler", "attach amulet,P,amulet"}));
    EXPECT_EQ(requests.driven.size(), 1u);

    ASSERT_TRUE(player->getConditionController().addCondition(21, 0));
    probes.notes.clear();
    // Refused after the begin, so only the end meets it. The look script binds an Item table as
    // well, which is why "own,P" is missing from the calls along with the attach notes.
    probes.refused = "Item";
    ASSERT_TRUE(player->getConditionController().removeCondition(21));
    EXPECT_TRUE(probes.calls().empty()) << "the dressing stops at the buckler";
    ASSERT_EQ(requests.driven.size(), 2u);
    EXPECT_EQ(requests.driven[1]->loads, 1);
    EXPECT_EQ(requests.driven[1]->starts, 1);
    // The second end replaces the action held since the first one, even though the dressing was
    // cut short.
    EXPECT_EQ(lollopOf(*player).getLevelUpAction(), requests.driven[1]);
}

TEST_F(LollopCondition, TheLevelUpActionIsDrivenEveryFrameUntilAFloorChangeEmptiesIt) {
    CConditionController& conditions = player->getConditionController();
    ASSERT_TRUE(conditions.addCondition(21, 0));
    ASSERT_TRUE(conditions.removeCondition(21));
    // This extra reference keeps the first action alive, so its counters can still be read once
    // the condition has let it go.
    const std::shared_ptr<CRecordingDrivenAction> first = requests.driven.at(0);
    for (int frame = 0; frame < 3; ++frame) {
        conditions.update(0.25f);
        conditions.draw();
    }
    EXPECT_EQ(first->updates, 3) << "driven while the condition is inactive";
    EXPECT_EQ(first->draws, 3);

    // A new lollop keeps the old action going until its own end replaces it.
    ASSERT_TRUE(conditions.addCondition(21, 0));
    conditions.update(0.25f);
    EXPECT_EQ(first->updates, 4);

    // The floor change ends it: the new action is started and let go at once.
    conditions.onChangeFloor();
    EXPECT_FALSE(conditions.isCondition(21));
    ASSERT_EQ(requests.driven.size(), 2u);
    EXPECT_EQ(requests.driven[1]->starts, 1);
    EXPECT_EQ(lollopOf(*player).getLevelUpAction(), nullptr);
    EXPECT_EQ(requests.driven[1].use_count(), 1) << "only the recording holds it";
    conditions.update(0.25f);
    // Still 4: the replaced action gets no further updates, and the new one was released before a
    // frame could drive it.
    EXPECT_EQ(first->updates, 4);
    EXPECT_EQ(requests.driven[1]->updates, 0);

    // An inactive lollop lets its action go too.
    ASSERT_TRUE(conditions.addCondition(21, 0));
    ASSERT_TRUE(conditions.removeCondition(21));
    ASSERT_NE(lollopOf(*player).getLevelUpAction(), nullptr);
    conditions.onChangeFloor();
    EXPECT_EQ(lollopOf(*player).getLevelUpAction(), nullptr);
}

// With the owner dead the end skips the look, the attach scripts and the action.
TEST_F(LollopCondition, ALollopThatDiedKeepsItsLookAndGetsNoAction) {
    ASSERT_TRUE(player->getConditionController().addCondition(21, 0));
    player->alive = false;
    player->setMotionLock(true);
    probes.notes.clear();
    ASSERT_TRUE(player->getConditionController().removeCondition(21));
    EXPECT_TRUE(probes.calls().empty());
    EXPECT_TRUE(requests.calls.empty());
    // The end clears the lock along the way. For a living owner it is set again, but here that
    // part isn't reached.
    EXPECT_FALSE(player->isMotionLock()) << "the lock stays cleared";
}

TEST_F(LollopCondition, ALoadedActiveLollopShowsTheCreatureAgain) {
    const auto saved = enemy({3, 2}, "E");
    ASSERT_TRUE(saved->getConditionController().addCondition(21, 5));
    const std::vector<uint8_t> block = saveBlock(saved->getConditionController());

    const auto loaded = enemy({4, 2}, "L");
    // Cleared after the dressing, so the one note expected below comes from the load alone.
    probes.notes.clear();
    // The block was saved by another actor, but the look goes to the one that loads it: the note
    // names L, and the 5 saved turns carry over.
    ASSERT_TRUE(loadBlock(loaded->getConditionController(), block));
    EXPECT_EQ(probes.calls(), (Lines{"lollop,L"}));
    EXPECT_EQ(savedTurns(lollopOf(*loaded)), 5);

    // While the player hallucinates, a loaded non-player is left to the hallucination, which
    // shows it as the creature once.
    player->conditions.insert(6);
    const auto other = enemy({5, 2}, "M");
    probes.notes.clear();
    ASSERT_TRUE(loadBlock(other->getConditionController(), block));
    // One note, not two: the load and the hallucination don't both run the look script.
    EXPECT_EQ(probes.calls(), (Lines{"lollop,M"}));
    EXPECT_TRUE(other->getConditionController().isCondition(21));
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
