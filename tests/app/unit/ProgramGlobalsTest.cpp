#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
            output.append(buffer, count);
        }
        pclose(pipe);
    }
    return output;
}

// Nothing in the program refers to the start-up globals yet, so a linker that keeps only
// what is used would leave them out: every object the globals header declares must be
// defined in the built program itself.
TEST(ProgramGlobals, EveryStartupGlobalIsAnObjectOfTheProgram) {
    std::ifstream header(std::string(Tavrin::Test::sourceDir()) + "/game/core/globals/StartupGlobals.h");
    ASSERT_TRUE(header.good());
    const std::regex declaration(R"(^extern .*\b(g_\w+);)");
    std::set<std::string> declared;
    for (std::string line; std::getline(header, line);) {
        std::smatch match;
        if (std::regex_search(line, match, declaration)) {
            declared.insert(match[1]);
        }
    }
    ASSERT_GE(declared.size(), 20u);

    const std::string symbols =
        commandOutput("nm -C --defined-only '" + Tavrin::Test::fenmoorExecutable() + "' 2>/dev/null");
    ASSERT_FALSE(symbols.empty()) << "nm could not read " << Tavrin::Test::fenmoorExecutable();
    for (const std::string& name : declared) {
        // Texts carry the library's ABI tag after their name.
        const std::regex symbol(" Fenmoor::Globals::" + name + R"((\[abi:\w+\])?\n)");
        EXPECT_TRUE(std::regex_search(symbols, symbol)) << name << " is not in the program";
    }
}

// The start-up globals are constant tables made by the compiler: their library holds no code
// that runs before `main` (where an allocation that fails can only abort), whatever the name
// of the unit it was compiled in.
TEST(ProgramGlobals, TheStartupGlobalsNeedNoCodeBeforeMain) {
    const std::string library =
        std::string(Tavrin::Test::buildDir()) + "/game/core/globals/libgame_globals.a";
    const std::string symbols = commandOutput("nm --defined-only '" + library + "' 2>/dev/null");
    ASSERT_NE(symbols.find("g_logoSceneImage"), std::string::npos) << "nm could not read " << library;
    EXPECT_EQ(symbols.find("_GLOBAL__sub_I_"), std::string::npos) << symbols;
}

} // namespace
