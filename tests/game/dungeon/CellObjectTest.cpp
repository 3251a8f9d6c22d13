/*
 * Checks how objects on a dungeon cell animate, queue their drawing and set up their animation
 * from Lua scripts. In the drawing tests an object on a cell plays, onDraw puts an entry in the
 * game manager's render queue, and executing the queue makes calls on a fake sprite that the test
 * inspects. The set-up tests put scripts in a test archive, register probes for some command
 * tables and compare the notes the probes leave in a shared log. The manager, the script provider
 * and the command factories are shared state, so the fixtures undo what they installed.
 */
#include "engine/sprite/ZimObject.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapCell.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/dungeon/CellObjectDoubles.h"
#include "tests/sprite/FakeGraphics.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon::Test {
namespace {

using Tavrin::PellowLib::TvAnimationData;
using Tavrin::PellowLib::TvChipData;
using Tavrin::PellowLib::TvZimObject;

TEST(CellObject, KindsAnswerTheirCellObjectType) {
    StubActor actor;
    StubItem item;
    StubLandform landform;
    EXPECT_EQ(actor.getCellObjectType(), CellObjectType_Actor);
    EXPECT_EQ(item.getCellObjectType(), CellObjectType_Item);
    EXPECT_EQ(landform.getCellObjectType(), CellObjectType_Landform);
}

// Two steps of a second each over one texture, the second with a priority of its own, and two
// play ranges: the whole animation and the second step.
void giveTwoSteps(TvZimObject& animation, Tavrin::Graphics::ITavrinTexture* texture) {
    animation.addTexture(texture, u"chip");
    animation.getChipList().push_back(std::make_shared<TvChipData>(0, 0.0f, 0.0f, 32.0f, 32.0f));
    animation.getAnimationList().push_back(std::make_shared<TvAnimationData>(0, 1.0f));
    auto second = std::make_shared<TvAnimationData>(0, 1.0f);
    second->setPriority(25);
    animation.getAnimationList().push_back(second);
    animation.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>(0, 1));
    animation.getPlayRangeList().push_back(std::make_shared<TvZimObject::TvPlayRangeData>(1, 1));
}

class CellObjectDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        game = CGameManager::getInstance();
        ASSERT_TRUE(game->createRenderQueue());
        game->setRenderer(&renderer);
        ASSERT_TRUE(map.create(48, {4, 4}));
        // The cell's corner on a grid of 48 pixels: 2 * 48 = 96 and 1 * 48 = 48. The two differ,
        // so swapped coordinates would show.
        map.getCell({2, 1})->setDrawPosition(96.0f, 48.0f);
        giveTwoSteps(*item.getAnimation(), &texture);
    }
    void TearDown() override {
        // The renderer is a member of the fixture, so the manager drops its pointer before it is
        // released itself.
        game->setRenderer(nullptr);
        Tavrin::System::singleton<CGameManager>::release();
    }

    CGameManager* game = nullptr;
    Tavrin::Test::FakeRenderer renderer;
    Tavrin::Test::FakeTexture texture;
    CMap map;
    StubItem item;
};

TEST_F(CellObjectDrawing, UpdateAdvancesTheAnimationByTheFrameTimeTimesItsSpeed) {
    game->setFrameStep(1.0f / 60.0f);
    item.setAnimationSpeed(0.5f);
    item.getAnimation()->play();
    item.onUpdate();
    EXPECT_FLOAT_EQ(item.getAnimation()->getCurrentTime(), 1.0f / 120.0f);
}

// The queue is not emptied between the draws: a size of 0 covers both the stopped and the hidden
// attempt, and the single entry at the end comes from the last draw.
TEST_F(CellObjectDrawing, AHiddenOrStoppedObjectQueuesNothing) {
    ASSERT_TRUE(map.getCell({2, 1})->addCellObject(&item));
    item.onDraw(); // stopped
    item.getAnimation()->play();
    item.setVisible(false);
    item.onDraw();
    EXPECT_EQ(game->getRenderQueue()->size(), 0u);
    item.setVisible(true);
    item.onDraw();
    EXPECT_EQ(game->getRenderQueue()->size(), 1u);
}

// Drawn at the cell's position, between what lies one priority above and one below the
// offset plus the current step's priority.
TEST_F(CellObjectDrawing, DrawPriorityIsTheOffsetPlusTheCurrentStepsPriority) {
    ASSERT_TRUE(map.getCell({2, 1})->addCellObject(&item));
    // Range 1 starts on the second step, whose priority is 25, so the item is queued at 8750000 +
    // 25 = 8750025. The queue runs higher numbers first: the callback at 8750026 must see no
    // sprite call yet, the one at 8750024 at least one.
    item.setDrawPriorityOffset(8750000);
    ASSERT_TRUE(item.playAnimation(1, true));
    ASSERT_EQ(item.getAnimation()->getCurrentIndex(), 1u);
    auto& queue = *game->getRenderQueue();
    size_t drawsBelow = 99;
    size_t drawsAbove = 99;
    queue.addRenderQueue(8750026, [&] { drawsBelow = renderer.sprite.calls.size(); });
    queue.addRenderQueue(8750024, [&] { drawsAbove = renderer.sprite.calls.size(); });
    item.onDraw();
    map.getCell({2, 1})->setDrawPosition(0.0f, 0.0f); // the position was taken when queued
    queue.sort();
    queue.execute();
    EXPECT_EQ(drawsBelow, 0u);
    EXPECT_GT(drawsAbove, 0u);
    bool drawn = false;
    for (const auto& call : renderer.sprite.calls) {
        if (call.kind == Tavrin::Test::SpriteCall::Kind::Draw) {
            drawn = true;
            EXPECT_EQ(call.dst.left, 96.0f);
            EXPECT_EQ(call.dst.top, 48.0f);
        }
    }
    EXPECT_TRUE(drawn);
}

// Offsets and step priorities both come from scripts; their sum overflowed a signed integer.
TEST_F(CellObjectDrawing, APriorityOffsetAtTheIntegerLimitQueuesWithoutOverflow) {
    ASSERT_TRUE(map.getCell({2, 1})->addCellObject(&item));
    // The second step would add 25 to 2147483647, more than an int32_t can hold. Only the presence
    // of the entry is checked, not the priority it ends up with.
    item.setDrawPriorityOffset(std::numeric_limits<int32_t>::max());
    ASSERT_TRUE(item.playAnimation(1, true));
    item.onDraw();
    EXPECT_EQ(game->getRenderQueue()->size(), 1u);
}

TEST_F(CellObjectDrawing, PlayingTheSelectedRangeAgainRestartsNothing) {
    // Range 1 is selected without looping and moved to 1.5 s, inside the second step, which lasts
    // from 1 s to 2 s. Asking for the same range again succeeds but leaves the time and the loop
    // flag alone, so the true passed for looping has no effect. Range 7 is not one of the two
    // ranges, and the call fails.
    ASSERT_TRUE(item.playAnimation(1, false));
    item.getAnimation()->setCurrentTime(1.5f);
    EXPECT_TRUE(item.playAnimation(1, true));
    EXPECT_EQ(item.getAnimation()->getCurrentTime(), 1.5f);
    EXPECT_FALSE(item.getAnimation()->isLoopPlay());
    EXPECT_FALSE(item.playAnimation(7, true));
}

// --- setupAnimation ---

// What the set-up scripts did, seen through a probe table.
struct ProbeLog {
    std::vector<std::string> notes;
    std::map<const void*, std::string> handles;
};
// Lua calls the probes as plain functions without a fixture pointer, so they reach the log through
// this global. It is set in SetUp and null again after TearDown, so scripts using the probes may
// run only in between.
ProbeLog* g_probe = nullptr;

// note(...): one line of its arguments; a handle by the name the test gave it.
int probeNote(lua_State* L) {
    // Arguments are joined with commas: Game.note("basic", item, name) gives
    // "basic,@herb,herb.png". A handle the test did not name gives "@?", and values of other types
    // give their type name.
    std::string line;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        line += i > 1 ? "," : "";
        switch (lua_type(L, i)) {
        case LUA_TLIGHTUSERDATA: {
            const auto found = g_probe->handles.find(lua_touserdata(L, i));
            line += "@" + (found != g_probe->handles.end() ? found->second : std::string("?"));
            break;
        }
        case LUA_TSTRING:
        case LUA_TNUMBER:
            line += lua_tostring(L, i);
            break;
        default:
            line += lua_typename(L, lua_type(L, i));
        }
    }
    g_probe->notes.push_back(line);
    return 0;
}

// turn(actor, direction)
int probeTurn(lua_State* L) {
    static_cast<Actor::CActor*>(lua_touserdata(L, 1))->setDirection(static_cast<int32_t>(lua_tonumber(L, 2)));
    return 0;
}

// A table of the given name with note and turn; notes "+Name" when it is added.
class ProbeCommand final : public IScriptCommand {
public:
    explicit ProbeCommand(std::string name) : m_name(std::move(name)) {}
    bool bindState(lua_State* L) override {
        // Kept for registerTable, which gets no Lua state of its own; bindState therefore has to
        // run first.
        m_state = L;
        return true;
    }
    bool registerTable(CScriptController*) override {
        static const ScriptFunctionEntry kFunctions[] = {
            {"note", probeNote}, {"turn", probeTurn}, {nullptr, nullptr}};
        g_probe->notes.push_back("+" + m_name);
        registerGlobalTable(m_state, m_name.c_str(), kFunctions);
        return true;
    }

private:
    std::string m_name;
    lua_State* m_state = nullptr;
};

// setActor keeps the handle in a global because setupAnimation takes no argument. Turning the
// actor to 6 lets a test see whether its old direction is put back, and the noted types show which
// tables exist at that moment.
const char* const kActorScript = R"(
function setActor(actor) g_actor = actor; Game.note("setActor", actor) end
function setupAnimation()
    Game.turn(g_actor, 6)
    Game.note("setupAnimation", type(PellowLib), type(Actor), type(Item), type(Sign), type(DamageCalculate), type(Map))
end
)";

// An item script naming its picture; setupBasicAnimation notes what it got.
std::string itemScript(const std::string& assignment) {
    // The assignment runs first. The next statement indexes Item, so that table has to exist
    // before the chunk runs; here it is an empty placeholder.
    return assignment + R"(
Item.Utility = {setupBasicAnimation = function(item, name) Game.note("basic", item, name) end}
)";
}

class CellObjectSetup : public ::testing::Test {
protected:
    void SetUp() override {
        g_probe = &probe;
        // Only some tables are built: the others come as empty placeholders.
        for (const char* name : {"PellowLib", "Game", "Map"}) {
            registerScriptCommandFactory(name, [name] { return std::make_shared<ProbeCommand>(name); });
        }
        previousProvider =
            setScriptReaderProvider(std::make_shared<Fenmoor::Test::TestReaderProvider>(archive));
        actor->directory = u"Actor\\Slime\\";
        actor->direction = 3;
        probe.handles[actor.get()] = "slime";
        herb->setItemDirectory(u"Item\\Herb\\");
        probe.handles[herb.get()] = "herb";
        pot->setItemDirectory(u"Item\\Pot\\");
        probe.handles[pot.get()] = "pot";
        // The actor holds the pot and the pot holds the herb. Each has its own directory and
        // handle name, so a note shows whose script ran.
        pot->pushItemIntoItemList(herb);
        actor->addItem(pot);
    }
    void TearDown() override {
        // The provider and the factories outlive the fixture; left in place, they would give later
        // tests this archive and these probes.
        setScriptReaderProvider(previousProvider);
        clearScriptCommandFactories();
        g_probe = nullptr;
    }
    // Notes from the first handle note on (table additions dropped).
    std::vector<std::string> calls() const {
        std::vector<std::string> found;
        for (const auto& note : probe.notes) {
            if (note[0] != '+') {
                found.push_back(note);
            }
        }
        return found;
    }

    ProbeLog probe;
    std::shared_ptr<Fenmoor::Test::TestArchive> archive = std::make_shared<Fenmoor::Test::TestArchive>();
    std::shared_ptr<IScriptReaderProvider> previousProvider;
    Fenmoor::Test::ScriptErrorRecorder errors;
    std::shared_ptr<StubActor> actor = std::make_shared<StubActor>();
    std::shared_ptr<StubItem> pot = std::make_shared<StubItem>();
    std::shared_ptr<StubItem> herb = std::make_shared<StubItem>();
};

TEST_F(CellObjectSetup, AnActorKeepsItsDirectionAndGetsItsTablesInOrderWithPlaceholdersForUnbuiltOnes) {
    archive->put(u"Other/setup.lua.lcd", kActorScript);
    // Other is not the actor's own directory, so the argument has to win over it. The script turns
    // the actor to 6, yet 3 is expected afterwards. PellowLib and Map come from probes, while
    // Actor, Item, Sign and DamageCalculate have no factory here and still have to be tables.
    EXPECT_TRUE(actor->setupAnimation(u"Other\\"));
    EXPECT_EQ(actor->direction, 3);
    EXPECT_EQ(probe.notes, (std::vector<std::string>{"+PellowLib", "+Game", "+Map", "setActor,@slime",
                                                     "setupAnimation,table,table,table,table,table,table"}));
    EXPECT_TRUE(errors.errors().empty());
}

// A given directory sets up the object alone; an empty one also every held item, each from
// its own directory, holders inside holders in turn.
TEST_F(CellObjectSetup, OnlyAnEmptyDirectorySetsUpTheHeldItemsEachFromItsOwnDirectory) {
    archive->put(u"Actor/Slime/setup.lua.lcd", kActorScript);
    archive->put(u"Item/Pot/setup.lua.lcd", itemScript("g_animationFileName = 'pot.png'"));
    archive->put(u"Item/Herb/setup.lua.lcd", itemScript("g_animationFileName = 'herb.png'"));
    EXPECT_TRUE(actor->setupAnimation(u"Actor\\Slime\\"));
    EXPECT_EQ(calls().size(), 2u);

    probe.notes.clear();
    // The order is holder before contents: the actor, then its pot, then the herb inside the pot.
    EXPECT_TRUE(actor->setupAnimation(u""));
    EXPECT_EQ(calls(), (std::vector<std::string>{"setActor,@slime",
                                                 "setupAnimation,table,table,table,table,table,table",
                                                 "basic,@pot,pot.png", "basic,@herb,herb.png"}));
}

// Lua readily converts the number 12 to a string, so that case checks that the name must be real
// text. Without a usable name the set-up still returns true, since the chunk itself ran;
// setupBasicAnimation is just not called.
TEST_F(CellObjectSetup, AnItemWithoutATextPictureNameBuildsNothing) {
    struct Case {
        const char* assignment;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"g_animationFileName = 'Item/Herb/herb.png'", {"basic,@herb,Item/Herb/herb.png"}},
        {"", {}},
        {"g_animationFileName = 12", {}},
        {"g_animationFileName = {}", {}},
    };
    for (const Case& c : cases) {
        probe.notes.clear();
        archive->put(u"Item/Herb/setup.lua.lcd", itemScript(c.assignment));
        EXPECT_TRUE(herb->setupAnimation(u"")) << c.assignment;
        EXPECT_EQ(calls(), c.calls) << c.assignment;
    }
    EXPECT_TRUE(errors.errors().empty());
}

// The animation is cleared first and stays empty when the script is missing.
TEST_F(CellObjectSetup, AMissingScriptFailsWithTheAnimationCleared) {
    Tavrin::Test::FakeTexture texture;
    giveTwoSteps(*herb->getAnimation(), &texture);
    // Held to compare afterwards: the same object has to remain with its lists emptied in place,
    // so whoever shares the animation sees it cleared too.
    const std::shared_ptr<TvZimObject> animation = herb->getAnimation();
    EXPECT_FALSE(herb->setupAnimation(u""));
    EXPECT_EQ(herb->getAnimation(), animation);
    EXPECT_TRUE(animation->getAnimationList().empty());
    EXPECT_EQ(animation->getTextureCount(), 0u);
}

// The chunk runs, so the result is true, and each absent function is an error of its own, setActor
// first. The empty directory also takes in the pot and the herb, whose scripts are not in the
// archive; that changes neither the result nor the count of two.
TEST_F(CellObjectSetup, AnActorScriptWithoutItsTwoFunctionsIsAScriptErrorNamingThem) {
    archive->put(u"Actor/Slime/setup.lua.lcd", "x = 1");
    EXPECT_TRUE(actor->setupAnimation(u""));
    ASSERT_EQ(errors.errors().size(), 2u);
    EXPECT_NE(errors.errors()[0].message.find("setActor"), std::string::npos);
    EXPECT_NE(errors.errors()[0].message.find("Actor\\Slime\\setup.lua"), std::string::npos);
    EXPECT_NE(errors.errors()[1].message.find("setupAnimation"), std::string::npos);
}

// The state is closed once its chunk fails: the set-up must stop there instead of reading
// functions from a state that is gone.
TEST_F(CellObjectSetup, ASetupChunkThatFailsToRunStopsTheSetupWithoutTouchingTheClosedState) {
    archive->put(u"Actor/Slime/setup.lua.lcd", "error('broken')");
    archive->put(u"Item/Herb/setup.lua.lcd", "error('broken')");
    // An error while the chunk runs gives false, unlike absent functions. Naming a directory
    // leaves the held items out, so the two errors are one from the actor and one from the herb's
    // own call.
    EXPECT_FALSE(actor->setupAnimation(u"Actor\\Slime\\"));
    EXPECT_FALSE(herb->setupAnimation(u""));
    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(errors.errors().size(), 2u);
    EXPECT_NE(errors.errors()[0].message.find("broken"), std::string::npos);
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
