// The context matrix: which script contexts get which tables.

#include "game/script/ScriptContexts.h"

#include <gtest/gtest.h>

#include <string>

namespace Fenmoor::Test {
namespace {

std::string tablesOf(ScriptContext context) {
    std::string names;
    for (ScriptTableId table : getContextTables(context)) {
        names += std::string(names.empty() ? "" : " ") + std::string(getScriptTableName(table));
    }
    return names;
}

struct ContextCase {
    const char* name;
    ScriptContext context;
    const char* tables;
};

class ScriptContextTables : public ::testing::TestWithParam<ContextCase> {};

TEST_P(ScriptContextTables, AreTheContextsOwn) {
    EXPECT_EQ(tablesOf(GetParam().context), GetParam().tables);
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, ScriptContextTables,
    ::testing::Values(
        ContextCase{"Title", ScriptContext::TitleScene,
                    "Audio Game GeneralWindow Graphics InputSystem PellowLib"},
        ContextCase{"ScriptTest", ScriptContext::ScriptTestScene, "Graphics InputSystem PellowLib"},
        ContextCase{"ActorScript", ScriptContext::ActorScript,
                    "Actor Audio DamageCalculate Dungeon Game Graphics Item Landform Map PellowLib Sign"},
        // The landform's set-up builds its animation only; its drawing lives in landform.lua.
        ContextCase{"LandformSetup", ScriptContext::LandformSetup, "Dungeon Game Landform Map PellowLib"},
        ContextCase{"LandformScript", ScriptContext::LandformScript,
                    "Actor Audio DamageCalculate Dungeon Game Graphics Item Landform Map PellowLib"},
        // The two menu layers read the game keys.
        ContextCase{"AdventureLayer", ScriptContext::AdventureLayer,
                    "Actor Audio Dungeon Game GeneralWindow Graphics InputSystem Item Map Sign"},
        ContextCase{"ItemMenuLayer", ScriptContext::ItemMenuLayer,
                    "Actor Audio DamageCalculate Dungeon Game GeneralWindow Graphics InputSystem Item Sign"},
        ContextCase{"SignSetup", ScriptContext::SignSetup, "Actor Item Sign"},
        ContextCase{"FactorySetup", ScriptContext::FactorySetup, "Game Item"}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

TEST(ScriptContextMatrix, NoContextGetsEventNonPlayerOrLuaFromTheList) {
    for (int c = 0; c <= static_cast<int>(ScriptContext::LollopTransform); ++c) {
        const auto context = static_cast<ScriptContext>(c);
        EXPECT_FALSE(getContextTables(context).empty()) << c;
        for (ScriptTableId absent : {ScriptTableId::Event, ScriptTableId::NonPlayer, ScriptTableId::Lua}) {
            EXPECT_FALSE(contextHasTable(context, absent)) << c;
        }
    }
    // Graphics is drawn by the contexts that draw, never by set-up scripts.
    EXPECT_FALSE(contextHasTable(ScriptContext::ActorSetup, ScriptTableId::Graphics));
    EXPECT_FALSE(contextHasTable(ScriptContext::ItemSetup, ScriptTableId::Graphics));
}

TEST(ScriptContextMatrix, TableNamesGoBothWays) {
    for (int t = 0; t <= static_cast<int>(ScriptTableId::Sign); ++t) {
        const auto table = static_cast<ScriptTableId>(t);
        EXPECT_EQ(findScriptTable(getScriptTableName(table)), table);
    }
    EXPECT_EQ(findScriptTable("actor"), std::nullopt);
}

} // namespace
} // namespace Fenmoor::Test
