// Runs every Lua conformance file of tests/game/script/lua as one parametrized case: a fresh
// script state with the tables this build has, over the recording fakes of ConformanceHost.h
// and an archive made from tests/game/script/lua/data. Each file is a group of cases written
// with the assertion library lua/lib/check.lua.

#include "game/core/script/ScriptContexts.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

std::vector<std::string> conformanceFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(conformanceFolder())) {
        if (entry.is_regular_file() && entry.path().extension() == ".lua") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LuaConformance : public ::testing::TestWithParam<std::string> {};

TEST_P(LuaConformance, File) {
    ScopedConformanceHost scoped;
    scoped.host->entries->addFolder(conformanceFolder() / "data");
    // The demo game's scripts, as its archive holds them.
    scoped.host->entries->addFolder(std::filesystem::path(TAVRIN_SOURCE_DIR) / "content" / "d400");
    ScriptRunner runner(scoped.host);
    // The demo game's item and sign definitions (its set-up scripts), for the Item and Sign files.
    ASSERT_TRUE(scoped.host->setupFactories());
    const ScriptRunResult result = runner.runFile(conformanceFolder() / (GetParam() + ".lua"));
    for (const std::string& error : result.errors) {
        ADD_FAILURE() << GetParam() << ".lua: " << error;
    }
    for (const auto& [name, message] : result.failures) {
        ADD_FAILURE() << GetParam() << ".lua, case \"" << name << "\":\n" << message;
    }
    EXPECT_GT(result.caseCount, 0) << "the file declares no case";
    // What Test.useSceneLayers installed.
    CGameManager::getInstance()->setSceneSide(nullptr);
    CGameManager::getInstance()->setVirtualKey(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, LuaConformance, ::testing::ValuesIn(conformanceFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
} // namespace Fenmoor::Test
