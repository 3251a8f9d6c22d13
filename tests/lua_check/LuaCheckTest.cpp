// lua-check as a content author runs it: a folder standing in for the archives, a script,
// the real tables over the headless back ends, status 0 or 1.

#include "tools/lua-check/LuaCheck.h"
#include "tools/texture-gen/ActorSheets.h"
#include "tools/texture-gen/ItemPictures.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace Fenmoor::Test {
namespace {

// Builds a small content folder for each test and calls the checker inside the test process, with
// its two output streams captured. The derived fixtures add what actors and items need to the same
// folder.
class LuaCheckTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the address of the
        // fixture separates fixtures within one process.
        m_folder =
            std::filesystem::temp_directory_path() / ("tavrin-lua-check-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_folder / "Script" / "Lib");
        // boom fails by indexing nil, but only when it is called; loading the library is harmless.
        write("Script/Lib/Util.lua", "return { boom = function() local t = nil return t.x end }\n");
        write("Script/Good.lua",
              "local util = Lua.require('Script.Lib.Util')\n"
              "function draw() Graphics.addRenderQueueEx('HUD', function() end, nil) end\n");
        // The faulty call sits inside the queued function, so neither loading the script nor the
        // body of draw itself touches it.
        write("Script/Bad.lua", "local util = Lua.require('Script.Lib.Util')\n"
                                "function draw()\n"
                                "  Graphics.addRenderQueueEx('HUD', function() util.boom() end, nil)\n"
                                "end\n");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // run reads it. The stream does not create folders, so the parent must exist already.
    void write(const std::string& name, const std::string& text) { std::ofstream(m_folder / name) << text; }

    int run(std::vector<std::string> arguments) {
        // Emptied first, so that the checks after a run see the output of that run alone.
        m_out.str("");
        m_err.str("");
        return LuaCheck::runLuaCheck(arguments, m_out, m_err);
    }

    std::filesystem::path m_folder;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(LuaCheckTool, ScriptThatRunsCleanlyExitsZero) {
    EXPECT_EQ(run({"--call", "draw", m_folder.string(), "Script/Good.lua"}), 0) << m_err.str();
    EXPECT_NE(m_out.str().find("ran without errors"), std::string::npos);
}

TEST_F(LuaCheckTool, ScriptErrorIsReportedWithItsTracebackAndStatusOne) {
    // The failing code runs only when the queued drawing runs.
    EXPECT_EQ(run({m_folder.string(), "Script/Bad.lua"}), 0) << m_err.str();
    // The same script fails once draw is called, because the checker also carries out the drawing
    // that draw has queued.
    EXPECT_EQ(run({"--call", "draw", m_folder.string(), "Script/Bad.lua"}), 1);
    EXPECT_NE(m_err.str().find("attempt to index local 't'"), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("stack traceback:"), std::string::npos) << m_err.str();
    // The traceback has to reach into the library function, not stop at the queued function that
    // called it.
    EXPECT_NE(m_err.str().find("in function 'boom'"), std::string::npos) << m_err.str();
}

// A chunk that does not compile never runs, so it raises no script error; lua-check reports it
// as its own and says what Lua's status means.
TEST_F(LuaCheckTool, AChunkThatDoesNotCompileIsNamedWithWhatItsStatusMeans) {
    // The text ends inside the parameter list, so Lua cannot compile it.
    write("Script/Unfinished.lua", "function draw(\n");
    EXPECT_EQ(run({m_folder.string(), "Script/Unfinished.lua"}), 1);
    EXPECT_NE(
        m_err.str().find("lua-check: Lua chunk 'Script/Unfinished.lua' did not load (status 3, a syntax "
                         "error: the chunk does not compile)"),
        std::string::npos)
        << m_err.str();
    // A script that never ran must not be reported as one that ran well.
    EXPECT_EQ(m_out.str().find("ran without errors"), std::string::npos);
}

// The game's log shows the same line on stderr; the program prints it once, as its own.
TEST_F(LuaCheckTool, TheProgramPrintsAChunkThatDoesNotCompileOnce) {
    write("Script/Unfinished.lua", "function draw(\n");
    // Starts the built program, since the double line could only show on the error stream of a
    // whole process and not in the captured streams.
    const std::string program = std::string(Tavrin::Test::buildDir()) + "/tools/lua-check/lua-check";
    const std::filesystem::path output = m_folder / "stderr.txt";
    // Only the error stream goes to the file; the lines counted below must come from there.
    const int status = std::system(
        (program + " " + m_folder.string() + " Script/Unfinished.lua 2>" + output.string()).c_str());
    // The exit status has a meaning only when the process ended normally, so that is checked
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(output);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t lines = 0;
    // Counts how often the phrase occurs, moving on by one character after each hit so that the
    // search ends.
    for (size_t at = text.find("did not load"); at != std::string::npos;
         at = text.find("did not load", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << text;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the program's own line and that no log line comes before it.
    EXPECT_EQ(text.rfind("lua-check: Lua chunk 'Script/Unfinished.lua' did not load (status 3", 0), 0u)
        << text;
}

TEST_F(LuaCheckTool, BadArgumentsAndMissingScriptsExitOne) {
    EXPECT_EQ(run({}), 1);
    EXPECT_NE(m_err.str().find("usage: lua-check"), std::string::npos);
    EXPECT_EQ(run({m_folder.string(), "Script/Missing.lua"}), 1);
    EXPECT_NE(m_err.str().find("is not below"), std::string::npos);
    // An unknown table name is an error in itself, even though the script would pass.
    EXPECT_EQ(run({"--tables", "Nope", m_folder.string(), "Script/Good.lua"}), 1);
    // Here the content folder is what is missing; the script exists in the other one.
    EXPECT_EQ(run({(m_folder / "nothing").string(), "Script/Good.lua"}), 1);
    // Without the Graphics table the draw function fails.
    EXPECT_EQ(run({"--tables", "Audio", "--call", "draw", m_folder.string(), "Script/Good.lua"}), 1);
}

// Actors as the game sets them up: the demo content's sprite library (its folder linked in as
// the archive d400) dresses each one from the player's body sheet, and the Lollop from its own.
class LuaCheckActor : public LuaCheckTool {
protected:
    void SetUp() override {
        // Must come first, because it creates the folder that the link and the sheets go into.
        LuaCheckTool::SetUp();
        // Linked and not copied. When the folder is cleared away only the link is removed, not the
        // content it points to.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(Tavrin::Test::sourceDir()) / "content" / "d400", m_folder / "d400");
        Tavrin::Tools::BmfontGen::RgbaImage sheet;
        // The sheet is drawn by the picture generator at run time, so the test needs no picture
        // file of its own.
        ASSERT_TRUE(Tavrin::Tools::TextureGen::makeActorSheet("actor-player", sheet));
        ASSERT_TRUE(Tavrin::Tools::BmfontGen::writePng(m_folder / "Sheet.png", sheet));
        // The Lollop's sheet, for the hallucination's change of look.
        std::filesystem::create_directories(m_folder / "Actor/Enemy/LOLP/LOLP01");
        ASSERT_TRUE(Tavrin::Tools::BmfontGen::writePng(m_folder / "Actor/Enemy/LOLP/LOLP01/Body.png", sheet));
    }

    // The "a" is the local variable in setup.lua that setActor fills, so this text works only
    // inside that script.
    static constexpr const char* kDressed = "Actor.Animation.setup(a, 'Sheet.png')";

    // An actor directory with a set-up whose setupAnimation runs `look`, and the actor script.
    void addActor(const std::string& name, const std::string& actorScript,
                  const std::string& look = kDressed) {
        std::filesystem::create_directories(m_folder / "Actor" / name);
        // setActor keeps the actor for later, and setupAnimation is a function of its own so that
        // the look can be set up again without the rest. The text of `look` becomes its body; an
        // empty one leaves the actor without motions.
        write("Actor/" + name + "/setup.lua", std::string("Lua.require('Script.Lib.Actor.Animation')\n"
                                                          "local a\n"
                                                          "function setActor(x) a = x end\n"
                                                          "function setupAnimation() ") +
                                                  look +
                                                  " end\n"
                                                  "function setup() setupAnimation() end\n");
        write("Actor/" + name + "/actor.lua", actorScript);
    }

    static std::string actorScript(const std::string& onTurn, const std::string& checkAbility,
                                   const std::string& life = "") {
        // The arguments are pasted in as Lua source: onTurn and life as statements, checkAbility
        // as the expression after "return". Passing "nil" therefore yields "return nil end". In
        // `life` the actor is called "a", the parameter of initialize, while onTurn uses "self".
        return "local self\n"
               "function Actor.initialize(a) self = a " +
               life +
               " end\n"
               "function Actor.onTurn() " +
               onTurn +
               " end\n"
               "Actor.Methods = { call = function(name, n)\n"
               "  if name == 'checkAbility' then return " +
               checkAbility +
               " end\n"
               "end }\n";
    }

    int check(const std::string& kind, const std::string& name) {
        // The actor is named by its directory, with the closing slash, and not by one of its
        // scripts.
        return run({"--actor", kind, m_folder.string(), "Actor/" + name + "/"});
    }
};

TEST_F(LuaCheckActor, AnActorThatKeepsWhatTheGameReliesOnPasses) {
    // Ends its turn and answers checkAbility through the engine's own function, which is what the
    // cases of the next test leave out one at a time.
    addActor("Good", actorScript("Actor.endTurn(self)", "Actor.Status.checkAbility(self, n)"));
    EXPECT_EQ(check("enemy", "Good"), 0) << m_err.str();
    EXPECT_EQ(check("player", "Good"), 0) << m_err.str();
}

TEST_F(LuaCheckActor, EachBrokenExpectationIsNamed) {
    struct Case {
        const char* name;
        std::string script;
        std::string look;
        const char* kind;
        const char* finding;
    };
    // Each row breaks one thing. Stuck has an empty turn, Vague answers nil and Wordy a number
    // where a boolean is due, and Bare sets up no look. Lifeless shows that a life of 0.5 counts
    // as none. Doubled adds a play range each time its look is set up, so the motions no longer
    // match after a change of look.
    const Case cases[] = {
        {"Stuck", actorScript("", "false"), kDressed, "enemy",
         "Actor.onTurn left the turn running: it must end the turn with Actor.endTurn"},
        {"Vague", actorScript("Actor.endTurn(self)", "nil"), kDressed, "enemy",
         "the method \"checkAbility\" answers 52 with something other than one boolean"},
        {"Wordy", actorScript("Actor.endTurn(self)", "1"), kDressed, "non-player",
         "the method \"checkAbility\" answers 0 with something other than one boolean"},
        {"Bare", actorScript("Actor.endTurn(self)", "false"), "", "enemy",
         "the body has no motion \"Walk_3\""},
        {"Lifeless", actorScript("Actor.endTurn(self)", "false", "Actor.Status.setLife(a, 0.5)"), kDressed,
         "enemy", "the actor is set up without life"},
        {"Doubled", actorScript("Actor.endTurn(self)", "false"),
         std::string(kDressed) + " PellowLib.addPlayRangeData(Actor.getConditionAnimation(a), 0, 0)", "enemy",
         "the condition animation's motions changed after a change of look"},
    };
    for (const Case& c : cases) {
        // The rows share one content folder, so each needs an actor name of its own.
        addActor(c.name, c.script, c.look);
        EXPECT_EQ(check(c.kind, c.name), 1) << c.name;
        EXPECT_NE(m_err.str().find(c.finding), std::string::npos) << c.name << ":\n" << m_err.str();
    }
    // The player's turns are ended by the player layer, not by its script.
    EXPECT_EQ(check("player", "Stuck"), 0) << m_err.str();
}

TEST_F(LuaCheckActor, AScriptErrorOrAMissingScriptFailsTheCheck) {
    // The error is raised while the actor is being set up, before a turn is tried.
    addActor("Broken", "function Actor.initialize(a) local t = nil; t.x = 1 end\n");
    EXPECT_EQ(check("enemy", "Broken"), 1);
    EXPECT_NE(m_err.str().find("attempt to index local 't'"), std::string::npos) << m_err.str();
    // No such actor directory was written, so the set-up itself fails and there is no script error
    // to report.
    EXPECT_EQ(check("enemy", "Missing"), 1);
    EXPECT_NE(m_err.str().find("cannot be set up"), std::string::npos) << m_err.str();
    // This test has no Actor/Good directory either, yet the message is about the kind.
    EXPECT_EQ(run({"--actor", "dragon", m_folder.string(), "Actor/Good/"}), 1);
    EXPECT_NE(m_err.str().find("no actor kind \"dragon\""), std::string::npos) << m_err.str();
}

// An enemy acts only with the player in sight: lua-check puts her across the room and then
// beside it, so a fault in the chase or in the strike is reported, not only one in a turn
// spent waiting.
TEST_F(LuaCheckActor, AnEnemyIsDrivenThroughItsChaseAndItsStrike) {
    // Strikes when the player is at most one cell away on both axes and chases otherwise: with the
    // enemy at 4,6 and the player at 5,5 both distances are 1, so it strikes; with the player at
    // 7,6 the distance is 3 and it chases. The turn is ended outside the conditions, so waiting
    // ends it too.
    const auto turn = [](const std::string& chase, const std::string& strike) {
        return "local player = Dungeon.getPlayer()\n"
               "if player ~= nil and Dungeon.checkActorInSight(self, player) then\n"
               "  local x, y = Actor.getCellPoint(self)\n"
               "  local px, py = Actor.getCellPoint(player)\n"
               "  if math.abs(px - x) <= 1 and math.abs(py - y) <= 1 then " +
               strike + " else " + chase +
               " end\n"
               "end\n"
               "Actor.endTurn(self)";
    };
    // x and y are the locals of the text built above, so this piece of Lua is valid only there.
    const std::string chase = "Actor.Action.doMove(self, x + 1, y)";
    const std::string strike = "Actor.Action.doActionScript(self, 'Script/Attack.lua')";
    addActor("Chaser", actorScript(turn(chase, strike), "false"));
    EXPECT_EQ(check("enemy", "Chaser"), 0) << m_err.str();

    // Lua looks a function up when the line runs, so the misspelt name fails only if the chase is
    // really reached.
    addActor("ChaseTypo", actorScript(turn("Actor.Action.doMvoe(self, x + 1, y)", strike), "false"));
    EXPECT_EQ(check("enemy", "ChaseTypo"), 1);
    EXPECT_NE(m_err.str().find("doMvoe"), std::string::npos) << m_err.str();

    // The chase is correct here and only the strike is misspelt, so a report proves that the enemy
    // also stood beside the player.
    addActor("StrikeTypo", actorScript(turn(chase, "Actor.Action.doActionScirpt(self, 'A.lua')"), "false"));
    EXPECT_EQ(check("enemy", "StrikeTypo"), 1);
    EXPECT_NE(m_err.str().find("doActionScirpt"), std::string::npos) << m_err.str();
}

// Items as the factories make them, over the demo's item library (content/d400 linked in).
class LuaCheckItems : public LuaCheckTool {
protected:
    void SetUp() override {
        LuaCheckTool::SetUp();
        std::filesystem::create_directory_symlink(
            std::filesystem::path(Tavrin::Test::sourceDir()) / "content" / "d400", m_folder / "d400");
        std::filesystem::create_directories(m_folder / "Script" / "Item");
        std::filesystem::create_directories(m_folder / "Script" / "Sign");
        // Defines no signs, which keeps the findings of these tests to the items.
        write("Script/Sign/SignSetup.lua", "function setup(factory) end\n");
        Tavrin::Tools::BmfontGen::RgbaImage picture;
        // One picture serves the items of these tests; an item may name a picture from another
        // item's directory.
        ASSERT_TRUE(Tavrin::Tools::TextureGen::makeItemPicture("item-cake", picture));
        std::filesystem::create_directories(m_folder / "Item" / "Cake");
        ASSERT_TRUE(Tavrin::Tools::BmfontGen::writePng(m_folder / "Item/Cake/Item.png", picture));
    }

    // An item directory whose script names the picture, sets the name and type and, unless
    // told not to, names its own directory; `more` is added to its initialize.
    void addItem(const std::string& directory, const std::string& picture, int type,
                 bool namesDirectory = true, const std::string& more = "") {
        // The directory is used as a plain prefix, so it must end with a slash: "Item/Cake/" and
        // "setup.lua" make "Item/Cake/setup.lua".
        std::filesystem::create_directories(m_folder / directory);
        // Leaving this line out is how a test gets an item whose script names no directory.
        const std::string setDirectory =
            namesDirectory ? "  Item.setItemDirectory(item, '" + directory + "')\n" : "";
        // The picture name is a global set when the script loads, whereas name, type and directory
        // are set by initialize for the item it is given. `more` comes last in that function and
        // can use "item".
        write(directory + "setup.lua", "Lua.require('Script.Lib.Item.Utility')\n"
                                       "g_animationFileName = '" +
                                           picture +
                                           "'\n"
                                           "function initialize(item)\n" +
                                           setDirectory +
                                           "  Item.setName(item, 'おにぎり') Item.setItemType(item, " +
                                           std::to_string(type) + ")\n" + more + "\nend\n");
    }
};

TEST_F(LuaCheckItems, ItemsWithTheirPicturesAndTypesPass) {
    addItem("Item/Cake/", "Item/Cake/Item.png", 8);
    // Type 2 needs an attach script, which the next lines also provide; the cake of type 8 passes
    // without one.
    addItem("Item/Blade/", "Item/Cake/Item.png", 2, true,
            "Item.setItemAttachScriptFileName(item, 'Item/Blade/attach.lua')");
    write("Item/Blade/attach.lua", "function attach(actor, item) end\n");
    // Each definition repeats the item's directory and type. The type has to agree with the one
    // its own script sets, here 8 and 2.
    write("Script/Item/ItemSetup.lua", "function setup(f)\n"
                                       "  addItemInfo(f, 100, 'Item/Cake/', 8, 1)\n"
                                       "  addItemInfo(f, 110011, 'Item/Blade/', 2, 1)\n"
                                       "end\n");
    EXPECT_EQ(run({"--items", m_folder.string()}), 0) << m_err.str();
}

TEST_F(LuaCheckItems, AnItemWithoutItsPictureOrOfAnotherTypeIsNamed) {
    // The one sound item among the faulty ones; the last check makes sure it is not reported.
    addItem("Item/Cake/", "Item/Cake/Item.png", 8);
    // Carries two faults, a picture that does not exist and a script type of 8 against 10 in the
    // definition, and both must be reported.
    addItem("Item/Odd/", "Item/Odd/Missing.png", 8);
    addItem("Item/Lost/", "Item/Cake/Item.png", 8, false);
    addItem("Item/Sword/", "Item/Cake/Item.png", 2);
    // Names an attach script that this test never writes, unlike the sword above, which names
    // none.
    addItem("Item/Blade/", "Item/Cake/Item.png", 2, true,
            "Item.setItemAttachScriptFileName(item, 'Item/Blade/attach.lua')");
    write("Script/Item/ItemSetup.lua", "function setup(f)\n"
                                       "  addItemInfo(f, 100, 'Item/Cake/', 8, 1)\n"
                                       "  addItemInfo(f, 300, 'Item/Odd/', 10, 1)\n"
                                       "  addItemInfo(f, 301, 'Item/Lost/', 8, 1)\n"
                                       "  addItemInfo(f, 110012, 'Item/Sword/', 2, 1)\n"
                                       "  addItemInfo(f, 110013, 'Item/Blade/', 2, 1)\n"
                                       "end\n");
    // A single run has to report the faults of the different items together, not stop at the first
    // one.
    EXPECT_EQ(run({"--items", m_folder.string()}), 1);
    EXPECT_NE(m_err.str().find("item 300: its script sets item type 8, its definition says 10"),
              std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("item 300: has no picture"), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("item 301: its setup.lua names no directory"), std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("item 110012: a weapon or shield whose setup.lua names no attach script"),
              std::string::npos)
        << m_err.str();
    EXPECT_NE(m_err.str().find("item 110013: its attach script Item/Blade/attach.lua cannot be loaded"),
              std::string::npos)
        << m_err.str();
    // The ids of the faulty items do not contain this text: "item 110012" differs from "item 100"
    // at the second digit.
    EXPECT_EQ(m_err.str().find("item 100"), std::string::npos) << m_err.str();
}

TEST_F(LuaCheckItems, ABrokenFactoryScriptFailsTheCheck) {
    // The error is raised inside setup, so the script loads and then fails when the factory runs
    // it.
    write("Script/Item/ItemSetup.lua", "function setup(f) local t = nil; t.x = 1 end\n");
    EXPECT_EQ(run({"--items", m_folder.string()}), 1);
    EXPECT_NE(m_err.str().find("attempt to index local 't'"), std::string::npos) << m_err.str();
    // Without the script (and without the demo's, unlinked here) the factory cannot be set up.
    std::filesystem::remove(m_folder / "Script/Item/ItemSetup.lua");
    // Removes the link alone; the content folder behind it stays as it is.
    std::filesystem::remove(m_folder / "d400");
    EXPECT_EQ(run({"--items", m_folder.string()}), 1);
    EXPECT_NE(m_err.str().find("the item factory cannot be set up"), std::string::npos) << m_err.str();
}

TEST(LuaCheckProgram, RunsTheDemoContentScriptAndFailsABrokenOne) {
    // Runs the built program over the real content folder, so the demo scripts themselves are
    // under test here.
    const std::string program = std::string(Tavrin::Test::buildDir()) + "/tools/lua-check/lua-check";
    const std::string content = std::string(Tavrin::Test::sourceDir()) + "/content";
    // The call option is repeated to have more than one function of the script called in a single
    // run.
    const std::string good = program + " --call update --call draw " + content + " Script/Sample/Pulse.lua";
    // Both output streams are thrown away, because only the exit status is judged here.
    int status = std::system((good + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The item menu, as the items underfoot: set up with no owner, a frame, its drawing.
    const std::string menu =
        program + " --call setup --call update --call draw " + content + " Script/UI/ItemMenu.lua";
    status = std::system((menu + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << menu;
    status = std::system((program + " " + content + " Script/Sample/Missing.lua >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
} // namespace Fenmoor::Test
