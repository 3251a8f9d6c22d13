/*
 * Runs enemies, non-players and players on a small floor and checks what they do to their status,
 * scripts, animations and surroundings. The fixture replaces the script tables with probes that
 * append to one shared list, so the order of table additions and Lua calls can be compared as
 * text. Fake game data supplies the player through whose eyes names are shown. Managers are shared
 * between tests, so TearDown takes out what SetUp put in, and actors are removed from their cell
 * before they are destroyed.
 */
#include "engine/graphics/RenderQueue.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Enemy.h"
#include "game/actor/NonPlayer.h"
#include "game/actor/Player.h"
#include "game/actor/condition/ConditionController.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/MapCell.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/sprite/FakeGraphics.h"
#include "tests/support/CaseName.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Actor {
namespace {

using Dungeon::CPoint;
using Tavrin::PellowLib::TvAnimationData;
using Tavrin::PellowLib::TvChipData;
using Tavrin::PellowLib::TvZimObject;

// What the actor's scripts did, one line per note(...) call or table addition ("+Name").
std::vector<std::string>* g_notes = nullptr;

// Joins the arguments with commas: note('setActor', a) becomes "setActor,@". Light userdata is
// written as "@" because an address differs from run to run, and types without a text form appear
// by type name, such as "nil".
int probeNote(lua_State* L) {
    std::string line;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        line += i > 1 ? "," : "";
        switch (lua_type(L, i)) {
        case LUA_TLIGHTUSERDATA:
            line += "@";
            break;
        case LUA_TSTRING:
        case LUA_TNUMBER:
            line += lua_tostring(L, i);
            break;
        default:
            line += lua_typename(L, lua_type(L, i));
        }
    }
    // Needs g_notes to point at a live list, which holds between the fixture's SetUp and TearDown.
    g_notes->push_back(line);
    return 0;
}

// A table that notes its addition and offers note(...); a refusing one fails to register.
class ProbeCommand final : public IScriptCommand {
public:
    ProbeCommand(std::string name, bool refuse) : m_name(std::move(name)), m_refuse(refuse) {}
    // Must run before registerTable, which gets no Lua state of its own and uses the one kept
    // here.
    bool bindState(lua_State* L) override {
        m_state = L;
        return true;
    }
    bool registerTable(CScriptController*) override {
        // Returns before the addition is noted, so a refused table leaves no "+Name" line.
        if (m_refuse) {
            return false;
        }
        static const ScriptFunctionEntry kFunctions[] = {{"note", probeNote}, {nullptr, nullptr}};
        g_notes->push_back("+" + m_name);
        registerGlobalTable(m_state, m_name.c_str(), kFunctions);
        return true;
    }

private:
    std::string m_name;
    bool m_refuse;
    lua_State* m_state = nullptr;
};

// The names a factory is registered for. Their order here does not set the order of addition: the
// set-up test expects DamageCalculate before Landform.
constexpr const char* kTableNames[] = {"Graphics", "PellowLib", "Actor", "Map",      "Dungeon",        "Game",
                                       "Item",     "Sign",      "Audio", "Landform", "DamageCalculate"};

// The game data a test controls: the player and the imitator name.
class FakeGameData final : public IGameData {
public:
    // Hands out 100, 101 and so on, so actors made in one test get different IDs.
    uint32_t createUniqueID() override { return next++; }
    std::shared_ptr<CActor> getPlayer() const override { return player; }
    const std::u16string& getImitatorName() const override { return imitator; }

    uint32_t next = 100;
    std::shared_ptr<CActor> player;
    std::u16string imitator = u"シオンもどき";
};

class ActorTest : public ::testing::Test {
protected:
    // The factories read the refused name when they make a command, not when they are registered,
    // so a test can change it between two set-ups. They capture the fixture, which is why TearDown
    // has to clear them.
    void SetUp() override {
        g_notes = &notes;
        for (const char* name : kTableNames) {
            registerScriptCommandFactory(
                name, [name, this] { return std::make_shared<ProbeCommand>(name, refused == name); });
        }
        auto data = std::make_unique<FakeGameData>();
        // Taken before the move, since the unique_ptr is empty afterwards. The pointer is good
        // until TearDown resets the game data.
        gameData = data.get();
        CGameManager::getInstance()->setGameData(std::move(data));
    }
    void TearDown() override {
        CGameManager::getInstance()->setGameData(nullptr);
        clearScriptCommandFactories();
        g_notes = nullptr;
    }
    // Script lines only (table additions dropped).
    std::vector<std::string> calls() const {
        std::vector<std::string> found;
        for (const auto& note : notes) {
            // An empty note is kept as well: index 0 of an empty string reads its terminator,
            // which is not '+'.
            if (note[0] != '+') {
                found.push_back(note);
            }
        }
        return found;
    }
    // Puts both scripts an actor needs under the directory, whose name must end in a slash because
    // the file names are simply appended. The set-up script notes its own calls, so tests
    // interested in later calls clear the notes after setup().
    void addScripts(const std::u16string& directory, const std::string& actorScript) {
        kit.scripts().add(directory + u"setup.lua", "function setActor(a) Game.note('setActor', a) end\n"
                                                    "function setup() Game.note('setup') end\n");
        kit.scripts().add(directory + u"actor.lua", actorScript);
    }

    // Rows run along y and characters along x: five columns, four rows, and the single wall '#' at
    // (2, 1).
    Fenmoor::Test::CFloorKit kit{{".....", "..#..", ".....", "....."}};
    std::vector<std::string> notes;
    std::string refused;
    FakeGameData* gameData = nullptr;
    Fenmoor::Test::ScriptErrorRecorder errors;
};

// --- construction and set-up ---

TEST_F(ActorTest, ANewActorHasItsOwnIDNoEquipmentAndItsKindsMaxLevel) {
    CEnemy enemy;
    CNonPlayer other;
    CPlayer player;
    EXPECT_NE(enemy.getUniqueID(), other.getUniqueID());
    EXPECT_EQ(enemy.getMaxLevel(), 4);
    EXPECT_EQ(other.getMaxLevel(), 99);
    EXPECT_EQ(player.getMaxLevel(), 99);
    // The casts give the braced list one element type; pointers to three different classes could
    // not be deduced as one.
    for (const CActor* actor :
         {static_cast<CActor*>(&enemy), static_cast<CActor*>(&other), static_cast<CActor*>(&player)}) {
        EXPECT_EQ(actor->getActorID(), -1);
        EXPECT_EQ(actor->getEquippedWeaponIndex(), -1);
        EXPECT_EQ(actor->getEquippedShieldIndex(), -1);
        EXPECT_EQ(actor->getEquippedAmuletIndex(), -1);
        EXPECT_TRUE(actor->isEnteredTurn());
        EXPECT_EQ(actor->getDrawPriorityOffset(), CActor::kActorDrawPriority);
    }
    EXPECT_EQ(enemy.getEventHolder().getListenerCount(), 2u) << "the actor, then its conditions";
}

TEST_F(ActorTest, SetupRunsTheAnimationPassThenTheActorScriptWithTheirTablesInOrder) {
    addScripts(u"Actor/Enemy/MOSS/", "function Actor.initialize(a) Game.note('initialize', a) end\n");
    CEnemy enemy;
    ASSERT_TRUE(enemy.setup(u"Actor/Enemy/MOSS/"));
    // The first four tables belong to the animation pass and the next eleven to the actor pass, so
    // PellowLib, Actor, Dungeon and Game appear twice. setActor comes before setup, so the set-up
    // function can already use the actor, and initialize waits until the last table is in.
    EXPECT_EQ(notes, (std::vector<std::string>{"+PellowLib", "+Actor", "+Dungeon", "+Game", "setActor,@",
                                               "setup", "+Graphics", "+PellowLib", "+Actor", "+Map",
                                               "+Dungeon", "+Game", "+Item", "+Sign", "+Audio",
                                               "+DamageCalculate", "+Landform", "initialize,@"}));
    EXPECT_TRUE(enemy.isSetup());
    EXPECT_EQ(enemy.getDataDirectory(), u"Actor/Enemy/MOSS/");
    // Every callback is optional.
    enemy.setEnableScriptTask(true);
    enemy.onUpdate();
    enemy.onDraw();
    enemy.onTaskDraw();
    enemy.onTurn(kit.actions());
    enemy.callEvent("onDead", nullptr);
    enemy.callCommand(u"serialize", {nullptr});
    // The script defines initialize alone, so a call to an absent handler that was not skipped
    // would show up as a recorded error.
    EXPECT_TRUE(errors.errors().empty());
}

// One enemy goes through all the failures in turn, so a failed attempt must not keep the next one
// from starting afresh.
TEST_F(ActorTest, SetupFailsWithoutEitherScriptWhenATableIsRefusedOrAChunkFailsToRun) {
    kit.scripts().add(u"A/setup.lua", "function setActor() end function setup() end\n");
    kit.scripts().add(u"B/actor.lua", "\n");
    addScripts(u"C/", "\n");
    CEnemy enemy;
    EXPECT_FALSE(enemy.setup(u"A/")) << "no actor.lua";
    EXPECT_FALSE(enemy.setup(u"B/")) << "no setup.lua";
    // Landform is added last, after ten accepted tables, and its refusal must still fail the whole
    // set-up.
    refused = "Landform";
    EXPECT_FALSE(enemy.setup(u"C/")) << "the last table refused";
    // Dungeon belongs to both passes, so the refusal already strikes in the first one.
    refused = "Dungeon";
    EXPECT_FALSE(enemy.setup(u"C/")) << "a table of the animation pass refused";
    refused.clear();
    kit.scripts().add(u"D/setup.lua", "error('broken')\n");
    kit.scripts().add(u"D/actor.lua", "\n");
    EXPECT_FALSE(enemy.setup(u"D/")) << "a set-up chunk that fails to run";
    kit.scripts().add(u"F/setup.lua", "\n");
    kit.scripts().add(u"F/actor.lua", "error('broken')\n");
    EXPECT_FALSE(enemy.setup(u"F/")) << "an actor chunk that fails to run";
    // The two errors are the chunks in D and F. A missing file or a refused table makes setup()
    // return false without a script error.
    EXPECT_EQ(errors.errors().size(), 2u);
    EXPECT_FALSE(enemy.isSetup());
    EXPECT_TRUE(enemy.getDataDirectory().empty());
}

// --- turns ---

constexpr const char* kTurnScript = R"(
function Actor.onEnterTurn() Game.note('onEnterTurn') end
function Actor.onExitTurn() Game.note('onExitTurn') end
Actor.Methods = {call = function(name) Game.note(name) end}
)";

// Both kinds run the same script, and the expected calls differ in the two lines a player adds.
// Actor.Methods.call notes the name it is given, which makes the calls into that table visible
// next to the turn hooks.
TEST_F(ActorTest, ATurnStartRebuildsRatesRunsTheSignScriptsForThePlayerOnlyAndStoresTheLocation) {
    addScripts(u"P/", kTurnScript);
    for (const bool isPlayer : {true, false}) {
        notes.clear();
        // The two branches need a common type: the first is spelled as a pointer to the base, and
        // the enemy's pointer converts to it.
        std::unique_ptr<CActor> actor =
            isPlayer ? std::unique_ptr<CActor>(new CPlayer) : std::make_unique<CEnemy>();
        ASSERT_TRUE(actor->setup(u"P/"));
        // Drops the notes of setup() so that the comparison starts at the turn.
        notes.clear();
        // The actor needs a cell, since the stored location (3, 2) is read from where it stands.
        // The cell is given a bare pointer, hence the removal before the actor goes out of scope.
        ASSERT_TRUE(kit.map().getCell({3, 2})->addCellObject(actor.get()));
        // Values away from the defaults, so the 1 and 0 expected below show that the turn start
        // really resets them.
        actor->getActorStatus().setAttackRate(2.0f);
        actor->getActorStatus().setLifeExtension(5.0f);
        actor->setTurnState(Dungeon::CTurn::TurnState_Entered);
        actor->onEnterTurn(kit.actions());
        actor->onExitTurn(kit.actions());
        std::vector<std::string> expected = {"callAbilityScriptOnEnterTurn", "onEnterTurn", "onExitTurn"};
        if (isPlayer) {
            // The player's hunger clock asks for ability 52 among the conditions.
            expected.insert(expected.begin() + 1, "checkAbility");
            // Inserted last, it moves the others back by one. The player's order becomes sign
            // script, ability script, checkAbility, onEnterTurn, onExitTurn.
            expected.insert(expected.begin(), "callSignScriptOnEnterTurn");
        }
        EXPECT_EQ(calls(), expected);
        EXPECT_EQ(actor->getActorStatus().getAttackRate(), 1.0f);
        EXPECT_EQ(actor->getActorStatus().getLifeExtension(), 0.0f);
        EXPECT_EQ(actor->getActorStatus().getPrevTurnLocationX(), 3);
        EXPECT_EQ(actor->getActorStatus().getPrevTurnLocationY(), 2);
        kit.map().getCell({3, 2})->removeCellObject(actor.get());
    }
}

TEST_F(ActorTest, AForbiddenTurnPassesWithoutTheScriptHooksButStillRebuildsAndStores) {
    addScripts(u"P/", kTurnScript);
    CEnemy enemy;
    ASSERT_TRUE(enemy.setup(u"P/"));
    notes.clear();
    ASSERT_TRUE(kit.map().getCell({1, 3})->addCellObject(&enemy));
    // The condition is not added to the enemy; clearing its action flag is enough to forbid the
    // turn.
    enemy.getConditionController().getCondition(7)->setEnableAction(false);
    enemy.getActorStatus().setDefenseRate(0.5f);
    enemy.setTurnState(Dungeon::CTurn::TurnState_Entered);
    enemy.onEnterTurn(kit.actions());
    // The state was Entered just before, so the forbidden turn itself moves it on to Waiting and
    // the actor no longer counts as having entered.
    EXPECT_EQ(enemy.getTurnState(), Dungeon::CTurn::TurnState_Waiting);
    EXPECT_FALSE(enemy.isEnteredTurn());
    enemy.onExitTurn(kit.actions());
    // The ability script still runs; the absence of onEnterTurn and onExitTurn shows that both
    // hooks were skipped.
    EXPECT_EQ(calls(), std::vector<std::string>{"callAbilityScriptOnEnterTurn"});
    EXPECT_EQ(enemy.getActorStatus().getDefenseRate(), 1.0f);
    EXPECT_EQ(enemy.getActorStatus().getPrevTurnLocationX(), 1);
    EXPECT_EQ(enemy.getActorStatus().getPrevTurnLocationY(), 3);
    kit.map().getCell({1, 3})->removeCellObject(&enemy);
}

TEST_F(ActorTest, TheTurnCountIsTheStatusBlocks) {
    CEnemy enemy;
    // The maximum is read from the status block, so a change made there shows at once through the
    // actor.
    enemy.getActorStatus().setTurnCount(2);
    EXPECT_EQ(enemy.getMaxTurnCount(), 2);
}

// --- script entry points ---

TEST_F(ActorTest, MethodResultsComeFirstFirstWithoutNilsAndValidationReadsTheFirstAsBoolean) {
    addScripts(u"M/", R"(
Actor.Methods = {call = function(name, a, b) if name == 'pair' then return a, nil, b end end}
Actor.Validation = {call = function(name) if name == 'yes' then return true end end}
)");
    CEnemy enemy;
    EXPECT_TRUE(enemy.callMethod(u"pair", {CScriptValue(1), CScriptValue(2)}, 3).empty())
        << "no controller yet";
    ASSERT_TRUE(enemy.setup(u"M/"));
    // Lua returns 1, nil, 2 for the three requested results. The nil is dropped and the rest close
    // up, so a caller cannot tell from the position which result was missing.
    const auto results = enemy.callMethod(u"pair", {CScriptValue(1), CScriptValue(2)}, 3);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].getNumber(), 1.0);
    EXPECT_EQ(results[1].getNumber(), 2.0);
    // The function returns nothing for this name, which reads as an empty list and not as a list
    // holding a nil.
    EXPECT_TRUE(enemy.callMethod(u"none", {}, 1).empty());
    EXPECT_TRUE(enemy.doValidation(u"yes", {}));
    EXPECT_FALSE(enemy.doValidation(u"no", {})) << "nil reads false";
    // Prints the message of each script error, which tells more than a failed count.
    for (const auto& error : errors.errors()) {
        ADD_FAILURE() << error.message;
    }
}

// The listeners hear the event in order (actor, conditions), then the script's handler gets the
// argument; an unknown name reaches the script alone; the actor's removal does not reach its
// conditions.
TEST_F(ActorTest, EventsReachTheListenersThenTheScript) {
    // select('#', ...) counts even nil arguments, so the expected "onChangeFloor,0" means that a
    // null argument is left out of the call altogether.
    addScripts(u"E/", R"(
Actor.Event = {
  onChangeFloor = function(...) Game.note('onChangeFloor', select('#', ...)) end,
  onCustom = function(a) Game.note('onCustom', a) end,
}
)");
    CEnemy enemy;
    ASSERT_TRUE(enemy.setup(u"E/"));
    notes.clear();
    // Sets a stability state and hides the enemy so that the resets done by its own listener on a
    // floor change can be seen.
    enemy.getActorStatus().setStabilityState(0x13);
    enemy.setVisible(false);
    enemy.callEvent("onChangeFloor", nullptr);
    EXPECT_EQ(enemy.getActorStatus().getStabilityState(), 0u);
    EXPECT_TRUE(enemy.isVisible());
    int argument = 0;
    // No listener knows this name, yet the script's handler runs and gets the pointer as light
    // userdata, noted as "@".
    enemy.callEvent("onCustom", &argument);
    EXPECT_EQ(calls(), (std::vector<std::string>{"onChangeFloor,0", "onCustom,@"}));
}

// --- displayed name ---

struct NameCase {
    const char* name;
    int32_t grade;
    // Condition types put on the enemy being named; the next list goes on the player looking at
    // it.
    std::vector<int32_t> ownConditions;
    std::vector<int32_t> playerConditions;
    uint32_t playerStability;
    // Out of a max life of 20. At 10 the player's condition 5 turns the name into ？？？, while at
    // 0.5 the real name shows again.
    float playerLife;
    std::u16string expected;
};

class ActorName : public ActorTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ActorName, IsWhatThePlayerPerceives) {
    const NameCase& c = GetParam();
    auto player = std::make_shared<CPlayer>();
    player->setName(u"シオン");
    player->getActorStatus().setMaxLife(20.0f);
    player->getActorStatus().setLife(c.playerLife);
    player->getActorStatus().setStabilityState(c.playerStability);
    for (const int32_t type : c.playerConditions) {
        ASSERT_TRUE(player->getConditionController().addCondition(type, 0));
    }
    // The enemy finds its observer through the game data, so the player has to be in place before
    // a name is asked for.
    gameData->player = player;
    CEnemy enemy;
    enemy.setName(u"モス");
    enemy.getActorStatus().setGrade(c.grade);
    for (const int32_t type : c.ownConditions) {
        ASSERT_TRUE(enemy.getConditionController().addCondition(type, 0));
    }
    // The second flag adds the colour tags. With the first flag set and the second clear, the
    // enemy's own name comes back in each case, without grade, tags or hiding.
    EXPECT_EQ(enemy.getName(false, true), c.expected);
    EXPECT_EQ(enemy.getName(true, false), u"モス");
    EXPECT_EQ(player->getName(false, false), u"シオン") << "the player never hides from itself";
}

// The grade is appended from 2 upwards, so grade 3 gives モス3 and grade 1 plain モス. A replaced name
// carries no grade: condition 17 at grade 2 shows the imitator name alone. Stability state 1 on
// the player uncovers an enemy with condition 12 but not one with 31.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActorName,
    ::testing::Values(NameCase{"Grade3", 3, {}, {}, 0, 10.0f, u"<3:COLOR>モス3</COLOR>"},
                      NameCase{"Grade1", 1, {}, {}, 0, 10.0f, u"<3:COLOR>モス</COLOR>"},
                      NameCase{"BlindPlayer", 3, {}, {5}, 0, 10.0f, u"<3:COLOR>？？？</COLOR>"},
                      NameCase{"BlindPlayerNearlyDead", 3, {}, {5}, 0, 0.5f, u"<3:COLOR>モス3</COLOR>"},
                      NameCase{"TrippedPlayer", 3, {}, {6}, 0, 10.0f, u"<3:COLOR>ロロップ</COLOR>"},
                      NameCase{"Stealth", 1, {12}, {}, 0, 10.0f, u"<3:COLOR>？？？</COLOR>"},
                      NameCase{"StealthSeen", 1, {12}, {}, 1, 10.0f, u"<3:COLOR>モス</COLOR>"},
                      NameCase{"StealthExSeenAnyway", 1, {31}, {}, 1, 10.0f, u"<3:COLOR>？？？</COLOR>"},
                      NameCase{"Scapegoat", 2, {17}, {}, 0, 10.0f, u"<3:COLOR>シオンもどき</COLOR>"}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

// The game data returns no player here, so the rules about perception have nobody to apply to. The
// number in the tag follows the kind of actor: 3 for an enemy, 2 for a non-player, 1 for the
// player.
TEST_F(ActorTest, WithoutAPlayerOnlyTheGradeRuleApplies) {
    CNonPlayer other;
    other.setName(u"旅人");
    other.getActorStatus().setGrade(2);
    EXPECT_EQ(other.getName(false, true), u"<2:COLOR>旅人2</COLOR>");
    CPlayer player;
    player.setName(u"シオン");
    EXPECT_EQ(player.getName(false, true), u"<1:COLOR>シオン</COLOR>");
}

// --- motions ---

// An animation with one step per named range.
void giveRanges(TvZimObject& animation, const std::vector<std::u16string>& names) {
    // A single 32 by 32 chip serves all the steps; the tests care about which range plays, not
    // about the picture.
    animation.getChipList().push_back(std::make_shared<TvChipData>(0, 0.0f, 0.0f, 32.0f, 32.0f));
    for (uint32_t i = 0; i < names.size(); ++i) {
        animation.getAnimationList().push_back(std::make_shared<TvAnimationData>(0, 1.0f));
        // Range i begins and ends at step i, so each name covers exactly one step.
        animation.getPlayRangeList().push_back(
            std::make_shared<TvZimObject::TvPlayRangeData>(i, i, names[i]));
    }
}

TEST_F(ActorTest, PlayMotionPlaysTheDirectedRangeWhereItExistsAndStopsTheOthers) {
    CEnemy enemy;
    // With the direction asked for, "Walk" is looked up as "Walk_6", the one walking range the
    // body has.
    enemy.setDirection(6);
    giveRanges(*enemy.getAnimation(), {u"Sleep", u"Walk_6"});
    giveRanges(*enemy.getWeaponAnimation(), {u"Sleep"});
    // Started beforehand so that isStop() below shows playMotion stopping it: the weapon has
    // neither Walk nor Walk_6.
    enemy.getWeaponAnimation()->play();
    // The shield has no steps: left alone.
    enemy.playMotion(u"Walk", false, true, true);
    EXPECT_TRUE(enemy.getAnimation()->isPlayingFromPlayRangeName(u"Walk_6"));
    EXPECT_TRUE(enemy.getAnimation()->isLoopPlay());
    EXPECT_TRUE(enemy.getWeaponAnimation()->isStop());
    EXPECT_TRUE(enemy.getShieldAnimation()->isStop());
    // The block keeps the name as it was asked for, without "_6"; the direction is recorded as a
    // flag of its own.
    EXPECT_EQ(enemy.getMotionBlock().name.view(), u"Walk");
    EXPECT_EQ(enemy.getMotionBlock().withDirection, 1);
    EXPECT_EQ(enemy.getMotionBlock().loop, 1);
    EXPECT_EQ(enemy.getMotionBlock().skipIfPlaying, 0);

    // First the lock alone, then immovability alone: either must block the new motion. The body
    // does have a Sleep range, so a missing name cannot be the reason it keeps walking.
    for (const bool lock : {true, false}) {
        enemy.setMotionLock(lock);
        enemy.setImmovable(!lock);
        enemy.playMotion(u"Sleep", false, false, false);
        EXPECT_TRUE(enemy.getAnimation()->isPlayingFromPlayRangeName(u"Walk_6")) << "lock " << lock;
        EXPECT_EQ(enemy.getMotionBlock().name.view(), u"Walk");
    }
}

TEST_F(ActorTest, ALongMotionNamePlaysWholeAndIsStoredCutWithoutSplittingASurrogatePair) {
    // 62 units, then a pair that would straddle the 63-unit limit.
    const std::u16string name = std::u16string(62, u'a') + u"\U0001F40D" + u"b";
    CEnemy enemy;
    giveRanges(*enemy.getAnimation(), {name});
    enemy.playMotion(name, false, false, false);
    EXPECT_TRUE(enemy.getAnimation()->isPlayingFromPlayRangeName(name));
    // The full name has 65 units. Cutting at 63 would leave the first half of the pair, which is
    // not valid UTF-16, so the stored name ends at 62.
    EXPECT_EQ(enemy.getMotionBlock().name.view(), std::u16string(62, u'a'));
}

// --- pass checks ---

struct ThroughCase {
    const char* name;
    CPoint from;
    CPoint to;
    bool expected;
};

class ActorThrough : public ActorTest, public ::testing::WithParamInterface<ThroughCase> {};

// Plan: the wall at (2, 1).
TEST_P(ActorThrough, NeedsTheTargetAndOnADiagonalBothSideCells) {
    const ThroughCase& c = GetParam();
    CEnemy enemy;
    enemy.getActorStatus().setMovableCellType(1, 0x81); // Floor: walk and pass
    // The target comes first and the origin second, the reverse of the order in the case table.
    EXPECT_EQ(enemy.isThrough(c.to, c.from), c.expected);
}

// On a diagonal the two cells sharing an edge with both ends count as well. From (2, 0) to (3, 1)
// these are (3, 0) and the wall (2, 1), so the step fails although its target is open. From (0, 2)
// to (1, 3) they are (1, 2) and (0, 3), both floor. A cell off the map blocks like a wall.
INSTANTIATE_TEST_SUITE_P(Cases, ActorThrough,
                         ::testing::Values(ThroughCase{"Straight", {0, 0}, {1, 0}, true},
                                           ThroughCase{"IntoTheWall", {1, 1}, {2, 1}, false},
                                           ThroughCase{"DiagonalPastTheCorner", {1, 2}, {2, 1}, false},
                                           ThroughCase{"DiagonalBesideTheCorner", {2, 0}, {3, 1}, false},
                                           ThroughCase{"DiagonalOpen", {0, 2}, {1, 3}, true},
                                           ThroughCase{"OffTheMap", {4, 3}, {5, 3}, false},
                                           ThroughCase{"DiagonalOffTheMapSide", {0, 0}, {-1, 1}, false}),
                         [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST_F(ActorTest, WithoutTheThroughBitOrWithoutADungeonNothingPasses) {
    CEnemy enemy;
    // Without 0x80 the cell cannot be passed, even though the walking bit 0x01 is set.
    enemy.getActorStatus().setMovableCellType(1, 0x01); // walk only
    EXPECT_FALSE(enemy.isThrough({1, 0}, {0, 0}));
    // The form with a single argument starts from the cell the actor stands on, so the enemy has
    // to be placed first.
    ASSERT_TRUE(kit.map().getCell({0, 0})->addCellObject(&enemy));
    enemy.getActorStatus().setMovableCellType(1, 0x81);
    EXPECT_TRUE(enemy.isThrough({1, 0})) << "from its own cell";
    kit.map().getCell({0, 0})->removeCellObject(&enemy);
}

// --- growth ---

struct GradeCase {
    const char* name;
    int32_t grade;
    int32_t newGrade;
    // Amount added for each grade step, and subtracted for each step down.
    float attackOffset;
    // Upper bound for the resulting values; 0 means there is none.
    float attackLimit;
    float expectedBaseAttack;
    float expectedAttack;
    int32_t expectedGrade;
};

class ActorGradeUp : public ActorTest, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(ActorGradeUp, MovesTheValuesByTheOffsetsWithinTheLimits) {
    const GradeCase& c = GetParam();
    CEnemy enemy;
    CActorStatus& status = enemy.getActorStatus();
    status.setBaseAttack(2.0f);
    status.setAttack(3.0f);
    status.setGrade(c.grade);
    // The limit also caps the offset when that is set, but the 3 used here is below the 8.5 of the
    // limited case and stays whole.
    enemy.setAttackLimit(c.attackLimit);
    enemy.setAttackOffset(c.attackOffset);
    enemy.gradeUp(c.newGrade);
    EXPECT_EQ(status.getBaseAttack(), c.expectedBaseAttack);
    EXPECT_EQ(status.getAttack(), c.expectedAttack);
    EXPECT_EQ(status.getGrade(), c.expectedGrade);
}

// Two steps up add 2 * 3 = 6, so base 2 and attack 3 become 8 and 9; a limit of 8.5 then cuts the
// attack alone. Two steps down would give -4 and -3, and both stop at 0. Starting from grade 0
// changes the grade but not the values, and grade 150 is held at 99.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActorGradeUp,
    ::testing::Values(GradeCase{"FromGradeZeroOnlyTheGrade", 0, 5, 3.0f, 0.0f, 2.0f, 3.0f, 5},
                      GradeCase{"TwoStepsUp", 2, 4, 3.0f, 0.0f, 8.0f, 9.0f, 4},
                      GradeCase{"CappedByTheLimit", 2, 4, 3.0f, 8.5f, 8.0f, 8.5f, 4},
                      GradeCase{"DownClampedAtTheMinimum", 3, 1, 3.0f, 0.0f, 0.0f, 0.0f, 1},
                      GradeCase{"GradeClamped", 1, 150, 0.0f, 0.0f, 2.0f, 3.0f, 99}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST_F(ActorTest, OffsetsAreCappedByTheirLimitsWhenSet) {
    CEnemy enemy;
    // The limit is in place before the offset arrives, so 7 is stored as 5.
    enemy.setLifeLimit(5.0f);
    enemy.setLifeOffset(7.0f);
    EXPECT_EQ(enemy.getLifeOffset(), 5.0f);
    enemy.setExpLimit(0);
    enemy.setExpOffset(70);
    EXPECT_EQ(enemy.getExpOffset(), 70) << "a limit of 0 caps nothing";
}

// --- drawing ---

class ActorDrawing : public ActorTest {
protected:
    // Gives body, weapon and shield a texture and a running animation, since a stopped one draws
    // nothing, and puts the enemy on a cell so that it has a place to be drawn.
    void SetUp() override {
        ActorTest::SetUp();
        game = CGameManager::getInstance();
        ASSERT_TRUE(game->createRenderQueue());
        game->setRenderer(&renderer);
        for (const auto& animation :
             {enemy.getAnimation(), enemy.getWeaponAnimation(), enemy.getShieldAnimation()}) {
            animation->addTexture(&texture, u"chip");
            giveRanges(*animation, {u"Walk"});
            animation->play();
        }
        ASSERT_TRUE(kit.map().getCell({1, 2})->addCellObject(&enemy));
    }
    void TearDown() override {
        game->getRenderQueue()->clear(); // its entries hold the animations, which use the texture
        kit.map().getCell({1, 2})->removeCellObject(&enemy);
        // The renderer is a member of the fixture and the manager outlives it, so the pointer has
        // to be withdrawn here.
        game->setRenderer(nullptr);
        ActorTest::TearDown();
    }
    // The vertical centres of the sprites drawn by one draw pass.
    std::vector<float> drawCentres() {
        renderer.sprite.calls.clear();
        // Entries left from an earlier pass would be drawn again and inflate the count. onDraw()
        // fills the queue, and sprites are drawn when it is executed after sorting.
        game->getRenderQueue()->clear();
        enemy.onUpdate();
        enemy.onDraw();
        game->getRenderQueue()->sort();
        game->getRenderQueue()->execute();
        std::vector<float> centres;
        for (const auto& call : renderer.sprite.calls) {
            // The fake sprite records other kinds of call too; the draws alone carry a rectangle
            // of interest here.
            if (call.kind == Tavrin::Test::SpriteCall::Kind::Draw) {
                centres.push_back((call.dst.top + call.dst.bottom) / 2.0f);
            }
        }
        return centres;
    }

    CGameManager* game = nullptr;
    Tavrin::Test::FakeRenderer renderer;
    Tavrin::Test::FakeTexture texture;
    // Declared after the renderer and texture, so it is destroyed before them while its animations
    // may still refer to the texture.
    CEnemy enemy;
};

TEST_F(ActorDrawing, ASmallerScaleKeepsTheFeetOnTheCellAndDropsWeaponAndShield) {
    enemy.getActorStatus().setScale(1.2f);
    const std::vector<float> full = drawCentres();
    ASSERT_EQ(full.size(), 3u) << "body, weapon, shield";
    enemy.getActorStatus().setScale(0.8f);
    const std::vector<float> small = drawCentres();
    ASSERT_EQ(small.size(), 1u) << "the body alone";
    // Screen y grows downwards, so a positive difference means the smaller body sits lower. A
    // sprite shrunk around its old centre would lift its feet off the cell; here 0.4 less scale
    // lowers the centre by 25.6.
    EXPECT_NEAR(small[0] - full[0], 25.6f, 1e-3f);
}

TEST_F(ActorDrawing, AnInvisibleActorOrAStoppedAnimationDrawsNothing) {
    // At this scale all three parts would be drawn, so a count of 2 comes from the stopped weapon
    // and not from the rule for small scales.
    enemy.getActorStatus().setScale(1.2f);
    enemy.getWeaponAnimation()->stop();
    EXPECT_EQ(drawCentres().size(), 2u);
    enemy.getActorStatus().setVisible(false);
    EXPECT_TRUE(drawCentres().empty());
}

// --- kinds ---

// A player layer that notes what the player asked of it.
class FakePlayerLayer final : public IPlayerLayerLink {
public:
    // Notes the call by name and leaves the action manager alone, so the order of calls can be
    // compared as a list.
    void onPlayerTurn(Action::CActionManager&) override { calls.push_back("onPlayerTurn"); }
    void requestEndTurn() override { calls.push_back("requestEndTurn"); }
    void clearEndTurnRequest() override { calls.push_back("clearEndTurnRequest"); }
    void clearMoveState() override { calls.push_back("clearMoveState"); }
    void resetMoveState() override { calls.push_back("resetMoveState"); }
    void cancelMove() override { calls.push_back("cancelMove"); }

    std::vector<std::string> calls;
};

TEST_F(ActorTest, DamageLeavingBelowOneLifeKillsThePlayerOutrightOnly) {
    CPlayer player;
    CEnemy enemy;
    for (CActor* actor : {static_cast<CActor*>(&player), static_cast<CActor*>(&enemy)}) {
        actor->getActorStatus().setMaxLife(10.0f);
        actor->getActorStatus().setLife(0.6f);
        // setup() has not run, so the event is handled by the listeners without any script. They
        // finish off a player left with 0.6 life, while the enemy keeps its fraction.
        actor->callEvent("onDamage", nullptr);
    }
    EXPECT_EQ(player.getActorStatus().getLife(), 0.0f);
    EXPECT_EQ(enemy.getActorStatus().getLife(), 0.6f);
}

TEST_F(ActorTest, ThePlayerReachesItsLayerOnTurnsAndFloorChanges) {
    addScripts(u"P/", "function Actor.onTurn() Game.note('onTurn') end\n");
    CPlayer player;
    ASSERT_TRUE(player.setup(u"P/"));
    notes.clear();
    // Without a layer the script alone runs.
    player.onTurn(kit.actions());
    player.onChangeFloor();

    FakePlayerLayer layer;
    player.setPlayerLayer(&layer);
    player.setTurnState(Dungeon::CTurn::TurnState_Entered);
    player.onEnterTurn(kit.actions());
    player.onTurn(kit.actions());
    player.getActorStatus().setStabilityState(1);
    player.callEvent("onChangeFloor", nullptr);
    EXPECT_EQ(player.getActorStatus().getStabilityState(), 0u);
    // The list follows the calls above: turn start, the turn itself, then the floor change, which
    // clears both the move state and any request to end the turn.
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"clearEndTurnRequest", "onPlayerTurn", "clearMoveState",
                                                     "clearEndTurnRequest"}));
    // One onTurn comes from the call without a layer and one from the call with it, so the layer
    // does not replace the script. The turn start leaves no note because this script defines
    // neither onEnterTurn nor Actor.Methods.
    EXPECT_EQ(calls(), (std::vector<std::string>{"onTurn", "onTurn"}));
}

// --- talk and inventory ---

class RecordingActionRequests final : public IActionRequests {
public:
    // Stores the request instead of running the script. The pointers are kept for identity checks
    // and own nothing.
    void pushScripting(const std::u16string& script, CActor* owner, Dungeon::CCellObject* target) override {
        pushed.push_back({script, owner, target});
    }
    struct Request {
        std::u16string script;
        CActor* owner;
        Dungeon::CCellObject* target;
    };
    std::vector<Request> pushed;
};

TEST_F(ActorTest, TalkAsksForTheTargetsActionEventScript) {
    auto requests = std::make_unique<RecordingActionRequests>();
    // Kept because the unique_ptr is given away on the next line; it may be used until the
    // requests are reset.
    RecordingActionRequests* recorded = requests.get();
    CGameManager::getInstance()->setActionRequests(std::move(requests));
    CNonPlayer other;
    other.setActionEventScriptFileName(u"Script/Talk/Traveller.lua");
    const auto landform = kit.makeLandform();
    landform->setActionEventScriptFileName(u"Script/Talk/Board.lua");
    const auto item = kit.makeItem();
    CActor::talk(&other);
    CActor::talk(landform.get());
    // An item has no script to ask for and a null target is ignored, so of the four calls two
    // requests remain.
    CActor::talk(item.get());
    CActor::talk(nullptr);
    // Copied out because resetting the requests ends the recorder's life. The reset also comes
    // before the first assertion, so a failure there cannot leave the recorder behind for later
    // tests.
    const std::vector<RecordingActionRequests::Request> pushed = recorded->pushed;
    CGameManager::getInstance()->setActionRequests(nullptr);
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0].script, u"Script/Talk/Traveller.lua");
    EXPECT_EQ(pushed[0].owner, &other);
    EXPECT_EQ(pushed[1].script, u"Script/Talk/Board.lua");
    EXPECT_EQ(pushed[1].target, landform.get());
}

TEST_F(ActorTest, RemovingAnItemKeepsTheEquipmentOnTheSameItems) {
    CPlayer player;
    const auto sword = kit.makeItem(1);
    const auto herb = kit.makeItem(2);
    const auto shield = kit.makeItem(3);
    sword->setItemType(2);
    shield->setItemType(1);
    player.addItem(sword);
    player.addItem(herb);
    player.addItem(shield);
    // A null item is not added, which the size of 3 confirms.
    player.addItem(nullptr);
    ASSERT_EQ(player.getItemList().size(), 3u);
    // Weapon at index 0, shield at index 2, and -1 for no amulet.
    player.setEquippedIndices(0, 2, -1);
    // The herb sits between them at index 1. Taking it out moves the shield from 2 to 1, and its
    // equipped index has to follow; the sword at 0 is unaffected.
    EXPECT_EQ(player.removeItem(herb.get()), herb);
    EXPECT_EQ(player.getEquippedWeaponItem(), sword.get());
    EXPECT_EQ(player.getEquippedShieldItem(), shield.get());
    EXPECT_EQ(player.getEquippedShieldIndex(), 1);
    // The shield now slides into index 0. Unless the weapon index is reset to -1, the shield would
    // pass for the weapon.
    EXPECT_EQ(player.removeItem(sword.get()), sword);
    EXPECT_EQ(player.getEquippedWeaponIndex(), -1);
    EXPECT_EQ(player.removeItem(herb.get()), nullptr) << "no longer carried";
    // One item is left, so index 5 points past the end and must read as no weapon.
    player.setEquippedIndices(5, -1, -1);
    EXPECT_EQ(player.getEquippedWeaponItem(), nullptr) << "an index past the inventory";
}

// --- without a current dungeon ---

TEST(ActorWithoutDungeon, MoveAndPassChecksAnswerFalse) {
    // Uses no fixture, so no floor is built; this makes sure that no earlier test has left a
    // dungeon current.
    ASSERT_EQ(CGameManager::getInstance()->getDungeon(), nullptr);
    CEnemy enemy;
    // Floor is made passable so that the refusals below come from the missing dungeon and not from
    // the cell type.
    enemy.getActorStatus().setMovableCellType(1, 0x81);
    EXPECT_FALSE(enemy.isThrough({1, 0}, {0, 0}));
    EXPECT_FALSE(enemy.isMovable({1, 0}));
}

} // namespace
} // namespace Fenmoor::Actor
