// The developer floors from the built archives: the scene selector's dungeon floor and the
// floor of a resumed developer save are the demo dungeon's first floor under their own folders,
// each folder's "Setup.lua" the demo dungeon's.

#include "engine/archive/PackedStreamReader.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/content/BuiltArchives.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

// What the floor set-up asks a floor script and its folder's "Setup.lua", as text.
std::vector<std::string> answersOf(ConformanceHost& host, const std::u16string& floor,
                                   const std::u16string& setupScript) {
    // Answers are appended in a fixed order, each as its getter's name and value, so two floors
    // can be compared with one vector equality and a mismatch names the getter.
    std::vector<std::string> answers;
    CScriptController controller(host.provider);
    EXPECT_TRUE(controller.load(floor, 1048576));
    EXPECT_TRUE(controller.addCommands(
        {"Game", "Map", "Dungeon", "Sign", "Item", "Actor", "DamageCalculate", "Landform"}));
    // The getters and global functions asked below exist only once the script's chunk has run, so
    // the run must come before the first callGetter.
    EXPECT_TRUE(controller.run());
    for (const char* getter :
         {"getFloorNumber", "getPrevScene", "getNextScene", "getMaxAutoGenerateEnemyCount",
          "getEnemyAutoGenerateTurnCount", "getInitialEnemyCount"}) {
        // std::to_string writes a floating-point value with six decimals, so floor number 1
        // becomes "getFloorNumber 1.000000".
        answers.push_back(getter + std::string(" ") +
                          std::to_string(controller.callGetter(getter).getNumber()));
    }
    for (const char* getter :
         {"getPrevDungeon", "getNextDungeon", "getBackMovieFilePath", "getMapEffectFilePath"}) {
        answers.push_back(getter + std::string(" ") + controller.callGetter(getter).getString());
    }
    lua_State* L = controller.getLuaState();
    // These three are only looked up, not called. The pop takes each looked-up value off again, so
    // the controller's Lua stack is left as it was.
    for (const char* function : {"generate", "setup", "setupEvent"}) {
        lua_getglobal(L, function);
        answers.push_back(function + std::string(lua_isfunction(L, -1) ? " defined" : " missing"));
        lua_pop(L, 1);
    }
    // The set-up script runs in a controller of its own, so its globals cannot overwrite those of
    // the floor script.
    CScriptController setup(host.provider);
    EXPECT_TRUE(setup.load(setupScript, 131072));
    EXPECT_TRUE(setup.run());
    answers.push_back("getBGM " + setup.callGetter("getBGM").getString());
    answers.push_back("getResourceDirectory " + setup.callGetter("getResourceDirectory").getString());
    return answers;
}

TEST(DeveloperFloors, AreTheDemoDungeonsFirstFloorUnderTheirOwnFolders) {
    if (!std::filesystem::exists(archive("d200"))) {
        GTEST_SKIP() << "the content was not built";
    }
    ScopedConformanceHost scoped;
    ConformanceHost& host = *scoped.host;
    // The floor scripts and plans, and the scripts they load, as the game's data.
    for (const char* name : {"d200", "d400"}) {
        // A new reader for each archive makes front() the archive just mounted.
        Tavrin::FileArchiver::TvPackedStreamReader reader;
        ASSERT_EQ(Tavrin::Test::mountArchives(reader, {archive(name)}), 0u) << name;
        for (const auto& node : reader.getArchives().front()->getIndex()) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(reader.open(node.key));
            // An empty entry skips the read and is stored as an empty buffer. A failed read ends
            // the whole test.
            ASSERT_TRUE(reader.getSize() == 0 || reader.readBuffer(bytes, 0));
            reader.close();
            host.entries->put(node.key, std::move(bytes));
        }
    }
    ScriptRunner runner(scoped.host); // installs the bindings
    std::vector<std::string> errors;
    // The handler writes into errors through a reference, so errors is declared first and outlives
    // it.
    CScopedScriptErrorHandler handler([&](const ScriptError& error) { errors.push_back(error.message); });

    const std::vector<std::string> demo = answersOf(host, u"Dungeon/T01/001.lua", u"Dungeon/T01/Setup.lua");
    // The floor number is the first answer pushed. Checking it here shows that the baseline came
    // from a script that really answered.
    EXPECT_EQ(demo.front(), "getFloorNumber 1.000000");
    for (const char16_t* folder : {u"Dungeon/P99/00/00/", u"Dungeon/R99/00/00/"}) {
        const std::u16string path(folder);
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(answersOf(host, path + u"001.lua", path + u"Setup.lua"), demo);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace Fenmoor::Test
