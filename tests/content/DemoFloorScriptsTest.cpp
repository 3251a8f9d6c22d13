// The demo dungeon's scripts from the built archives: each floor script loads with the binding
// tables of the floor set-up and answers its getters, and the cases of lua/DemoFloors.lua run
// the floors, the shop and house, the player's attack and its kills, the enemies' turn, floor
// 3's exit, the loading screen and the item menu's use and throw over a current dungeon of the
// Lua conformance host.

#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/content/BuiltArchives.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

class DemoFloorScripts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(archive("d200"))) {
            GTEST_SKIP() << "the content was not built";
        }
        m_host.host->entries->addFolder(s_archives.folder());
    }

    static void TearDownTestSuite() { s_archives.remove(); }

    ScopedConformanceHost m_host;
    // The archives' entries in one folder, as the game's data: unpacked once.
    static inline SuiteArchives s_archives{"demo-floors"};
};

struct FloorAnswers {
    const char16_t* path;
    double floorNumber;
    double nextScene;
    const char* prevDungeon;
    const char* nextDungeon;
    const char* mapEffect;
};

// Loaded as the floor set-up loads it: its chunk buffer and the eight tables, nothing more; the
// getters answer numbers and texts, the functions it calls later exist.
TEST_F(DemoFloorScripts, EachFloorLoadsWithTheSetupTablesAndAnswersItsGetters) {
    const FloorAnswers floors[] = {
        {u"Dungeon/T01/001.lua", 1, 0, "", "Dungeon/T01/002.lua", ""},
        {u"Dungeon/T01/002.lua", 2, 0, "Dungeon/T01/001.lua", "Dungeon/T01/003.lua",
         "Script/Lib/Game/MapEffect/Mist.lua"},
        {u"Dungeon/T01/003.lua", 3, 10, "Dungeon/T01/002.lua", "", ""},
    };
    ScriptRunner runner(m_host.host); // installs the bindings
    std::vector<std::string> errors;
    CScopedScriptErrorHandler handler([&](const ScriptError& error) { errors.push_back(error.message); });
    for (const FloorAnswers& floor : floors) {
        const std::string name(floor.path, floor.path + std::char_traits<char16_t>::length(floor.path));
        CScriptController controller(m_host.host->provider);
        ASSERT_TRUE(controller.load(floor.path, 1048576)) << name;
        ASSERT_TRUE(controller.addCommands(
            {"Game", "Map", "Dungeon", "Sign", "Item", "Actor", "DamageCalculate", "Landform"}))
            << name;
        ASSERT_TRUE(controller.run()) << name;

        EXPECT_EQ(controller.callGetter("getFloorNumber").getNumber(), floor.floorNumber) << name;
        EXPECT_EQ(controller.callGetter("getPrevScene").getNumber(), 0) << name;
        EXPECT_EQ(controller.callGetter("getNextScene").getNumber(), floor.nextScene) << name;
        EXPECT_EQ(controller.callGetter("getPrevDungeon").getString(), floor.prevDungeon) << name;
        EXPECT_EQ(controller.callGetter("getNextDungeon").getString(), floor.nextDungeon) << name;
        EXPECT_EQ(controller.callGetter("getBackMovieFilePath").getType(), ScriptValueType::String) << name;
        EXPECT_EQ(controller.callGetter("getMapEffectFilePath").getString(), floor.mapEffect) << name;
        EXPECT_GT(controller.callGetter("getMaxAutoGenerateEnemyCount").getNumber(), 0) << name;
        EXPECT_GT(controller.callGetter("getEnemyAutoGenerateTurnCount").getNumber(), 0) << name;
        EXPECT_GT(controller.callGetter("getInitialEnemyCount").getNumber(), 0) << name;
        lua_State* L = controller.getLuaState();
        for (const char* function : {"generate", "setup", "setupEvent"}) {
            lua_getglobal(L, function);
            EXPECT_TRUE(lua_isfunction(L, -1)) << name << ": " << function;
            lua_pop(L, 1);
        }
    }
    // The dungeon's music, named by the dungeon's "Setup.lua" that runs without tables.
    CScriptController setup(m_host.host->provider);
    ASSERT_TRUE(setup.load(u"Dungeon/T01/Setup.lua", 131072));
    ASSERT_TRUE(setup.run());
    const std::string music = setup.callGetter("getBGM").getString();
    EXPECT_TRUE(m_host.host->provider->hasEntry(std::u16string(music.begin(), music.end()))) << music;
    EXPECT_EQ(setup.callGetter("getResourceDirectory").getString(), "Dungeon/T01/");
    // The shop and the house play music of their own.
    for (const char16_t* room : {u"Dungeon/T01/Shop.lua", u"Dungeon/T01/MonsterHouse.lua"}) {
        CScriptController script(m_host.host->provider);
        ASSERT_TRUE(script.load(room, 131072));
        ASSERT_TRUE(script.run());
        const std::string own = script.callGetter("getBGMFilePath").getString();
        EXPECT_NE(own, music);
        EXPECT_TRUE(m_host.host->provider->hasEntry(std::u16string(own.begin(), own.end()))) << own;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The dungeon's own script, and the scripts the floors name.
    for (const char16_t* entry :
         {u"Dungeon/T01/Setup.lua.lcd", u"Dungeon/T01/Shop.lua.lcd", u"Dungeon/T01/MonsterHouse.lua.lcd",
          u"Script/Lib/Game/MapEffect/Mist.lua.lcd", u"Script/HUD/PLYR/PlayerGauge.lua.lcd",
          u"Script/Lib/Game/Action/ActionEvent/caution700.lua.lcd",
          u"Script/Lib/Game/Action/ActionEvent/caution800.lua.lcd",
          u"Script/Lib/Game/Action/ActionEvent/meltdown.lua.lcd",
          u"Script/Lib/Game/Action/ActionEvent/T01Story.lua.lcd",
          u"Script/ADV/Script/Plus/Dungeon/T01_003.lua.lcd", u"Menu/Loading/Letters_0.png",
          u"Menu/Loading/Message_0.png", u"Script/Dungeon/LoadingMessageGlyphs.lua.lcd"}) {
        EXPECT_TRUE(m_host.host->provider->hasEntry(entry))
            << std::string(entry, entry + std::char_traits<char16_t>::length(entry));
    }
}

TEST_F(DemoFloorScripts, TheFloorsShopHouseAttackAndLoadingScreenRunOverAFloor) {
    // The recording texture manager takes only its own stand-in pictures: the loading screen's
    // glyph page becomes one.
    m_host.host->entries->put(u"Menu/Loading/Letters_0.png", std::string("PNG page"));
    m_host.host->entries->put(u"Menu/Loading/Message_0.png", std::string("PNG page"));
    ScriptRunner runner(m_host.host);
    ASSERT_TRUE(m_host.host->setupFactories());
    const ScriptRunResult result = runner.runFile(std::filesystem::path(TAVRIN_SOURCE_DIR) / "tests" /
                                                  "content" / "lua" / "DemoFloors.lua");
    for (const std::string& error : result.errors) {
        ADD_FAILURE() << error;
    }
    for (const auto& [name, message] : result.failures) {
        ADD_FAILURE() << "case \"" << name << "\":\n" << message;
    }
    EXPECT_EQ(result.caseCount, 24);
}

} // namespace
} // namespace Fenmoor::Test
