// The context matrix: which script contexts get which tables, in which order.

#include "game/core/script/ScriptContexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Fenmoor::Test {
namespace {

// Checks the fixed list of script tables that each context is given. A context's list is flattened
// into one string of names, so a single comparison covers which tables there are, how many and in
// what order. The matrix tests then walk contexts and table ids by number for rules that span the
// whole list. Those walks start at 0 and stop at kLastScriptContext and ScriptTableId::Sign, so an
// enumerator placed after either bound would go untested.
std::string tablesOf(ScriptContext context) {
    std::string names;
    for (ScriptTableId table : getContextTables(context)) {
        // The space goes before every name but the first, so there is none at either end, and a
        // context without tables gives an empty string.
        names += std::string(names.empty() ? "" : " ") + std::string(getScriptTableName(table));
    }
    return names;
}

struct ContextCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    ScriptContext context;
    // The names in the order they are added, one space apart. The same tables in another order
    // fail the test: "Graphics Game" is not "Game Graphics".
    const char* tables;
};

// Adds nothing to the base; it gives the suite the name under which the cases are instantiated.
class ScriptContextTables : public ::testing::TestWithParam<ContextCase> {};

TEST_P(ScriptContextTables, AreTheContextsOwn) {
    EXPECT_EQ(tablesOf(GetParam().context), GetParam().tables);
}

// Every context the game builds, with its tables in the order its code adds them.
INSTANTIATE_TEST_SUITE_P(
    Contexts, ScriptContextTables,
    ::testing::Values(
        ContextCase{"Title", ScriptContext::TitleScene,
                    "Game Graphics PellowLib Audio GeneralWindow InputSystem"},
        ContextCase{"WorldMap", ScriptContext::WorldMapScene,
                    "GeneralWindow Game Actor Graphics PellowLib Audio SceneLayer Item Dungeon InputSystem"},
        // The extra-menu scenes add InputSystem last, once the game keys were reset.
        ContextCase{"Chronicle", ScriptContext::ChronicleScene, "Game Graphics Audio InputSystem"},
        ContextCase{"Report", ScriptContext::ReportScene, "Game Graphics Audio Item InputSystem"},
        ContextCase{"ScriptTest", ScriptContext::ScriptTestScene, "PellowLib Graphics InputSystem"},
        ContextCase{"ActorSetup", ScriptContext::ActorSetup, "PellowLib Actor Dungeon Game"},
        ContextCase{"ActorScript", ScriptContext::ActorScript,
                    "Graphics PellowLib Actor Map Dungeon Game Item Sign Audio DamageCalculate Landform"},
        // The landform's set-up builds its animation only; its drawing lives in landform.lua.
        ContextCase{"LandformSetup", ScriptContext::LandformSetup, "PellowLib Map Dungeon Game Landform"},
        ContextCase{"LandformScript", ScriptContext::LandformScript,
                    "Graphics PellowLib Map Dungeon Game Item Actor Landform DamageCalculate Audio"},
        ContextCase{"ScriptingAction", ScriptContext::ScriptingAction,
                    "Graphics PellowLib Actor Dungeon Audio Game Item Sign Map DamageCalculate Landform"},
        ContextCase{"ScriptingEffect", ScriptContext::ScriptingEffect,
                    "Game Graphics PellowLib Actor Dungeon Audio Item Sign Map DamageCalculate Landform"},
        // The two menu layers read the game keys.
        ContextCase{"AdventureLayer", ScriptContext::AdventureLayer,
                    "GeneralWindow Audio InputSystem Graphics Game Dungeon Actor Map Item Sign"},
        ContextCase{"ItemMenuLayer", ScriptContext::ItemMenuLayer,
                    "GeneralWindow Dungeon Audio InputSystem Actor Sign Item Graphics Game DamageCalculate"},
        ContextCase{"GeneralWindowLayer", ScriptContext::GeneralWindowLayer, "GeneralWindow"},
        ContextCase{"DungeonSetup", ScriptContext::DungeonSetup, ""},
        ContextCase{"FloorScript", ScriptContext::FloorScript,
                    "Game Map Dungeon Sign Item Actor DamageCalculate Landform"},
        ContextCase{"LoadingScreen", ScriptContext::LoadingScreen, "Graphics Game"},
        ContextCase{"DungeonHUD", ScriptContext::DungeonHUD, "Graphics Dungeon Game Actor"},
        ContextCase{"EventScript", ScriptContext::EventScript,
                    "Graphics PellowLib Actor Dungeon Audio Game Item Sign DamageCalculate Map"},
        ContextCase{"EquipmentAttach", ScriptContext::EquipmentAttach, "Actor Game Item PellowLib"},
        ContextCase{"ShopCreation", ScriptContext::ShopCreation, "Game Map Dungeon Item Actor"},
        ContextCase{"CellObjectAnimation", ScriptContext::CellObjectAnimation,
                    "PellowLib Actor Item Sign Game DamageCalculate Map"},
        ContextCase{"ItemAttach", ScriptContext::ItemAttach, "Actor Item Game PellowLib Audio Dungeon"},
        ContextCase{"ItemSetup", ScriptContext::ItemSetup, "Sign Item PellowLib DamageCalculate Actor"},
        ContextCase{"SignSetup", ScriptContext::SignSetup, "Sign Item Actor"},
        ContextCase{"FactorySetup", ScriptContext::FactorySetup, "Game Item"},
        ContextCase{"LollopTransform", ScriptContext::LollopTransform, "Actor Game Item PellowLib"}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

TEST(ScriptContextMatrix, NoContextGetsEventNonPlayerOrLuaFromTheList) {
    // Going by number takes in a new context as soon as kLastScriptContext covers it, even when it
    // has no row in the cases above.
    for (int c = 0; c <= static_cast<int>(kLastScriptContext); ++c) {
        const auto context = static_cast<ScriptContext>(c);
        // DungeonSetup is the one context allowed an empty list, matching its empty row above. For
        // another context, an empty list means its entry was left out.
        EXPECT_TRUE(!getContextTables(context).empty() || context == ScriptContext::DungeonSetup) << c;
        for (ScriptTableId absent : {ScriptTableId::Event, ScriptTableId::NonPlayer, ScriptTableId::Lua}) {
            // The context's number is printed on failure, since the loop gives no other hint of
            // which one failed.
            EXPECT_FALSE(contextHasTable(context, absent)) << c;
        }
        // A table added twice would replace the first.
        std::set<ScriptTableId> distinct(getContextTables(context).begin(), getContextTables(context).end());
        // A set drops repeats: a list of Game, Item, Game would give 2 against 3. The set is built
        // from the begin and end of two separate calls, which works only while both calls refer to
        // the same stored list.
        EXPECT_EQ(distinct.size(), getContextTables(context).size()) << c;
    }
    // Graphics is drawn by the contexts that draw, never by set-up scripts.
    EXPECT_FALSE(contextHasTable(ScriptContext::ActorSetup, ScriptTableId::Graphics));
    // Item set-up does get PellowLib, so it may build animations, but Graphics has to stay out of
    // its list.
    EXPECT_FALSE(contextHasTable(ScriptContext::ItemSetup, ScriptTableId::Graphics));
}

TEST(ScriptContextMatrix, TableNamesGoBothWays) {
    for (int t = 0; t <= static_cast<int>(ScriptTableId::Sign); ++t) {
        const auto table = static_cast<ScriptTableId>(t);
        // The round trip also requires the names to be unique: if two ids shared a name, the
        // search could give back only one of them and the other would fail here.
        EXPECT_EQ(findScriptTable(getScriptTableName(table)), table);
    }
    // The search minds upper and lower case, and an unknown name gives no value instead of some
    // default table.
    EXPECT_EQ(findScriptTable("actor"), std::nullopt);
}

} // namespace
} // namespace Fenmoor::Test
