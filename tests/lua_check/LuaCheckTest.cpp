// lua-check as a content author runs it: a folder standing in for the archives, a script,
// the real tables over the headless back ends, status 0 or 1.

#include "tools/lua-check/LuaCheck.h"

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

class LuaCheckTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder =
            std::filesystem::temp_directory_path() / ("tavrin-lua-check-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_folder / "Script" / "Lib");
        write("Script/Lib/Util.lua", "return { boom = function() local t = nil return t.x end }\n");
        write("Script/Good.lua",
              "local util = Lua.require('Script.Lib.Util')\n"
              "function draw() Graphics.addRenderQueueEx('HUD', function() end, nil) end\n");
        write("Script/Bad.lua", "local util = Lua.require('Script.Lib.Util')\n"
                                "function draw()\n"
                                "  Graphics.addRenderQueueEx('HUD', function() util.boom() end, nil)\n"
                                "end\n");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void write(const std::string& name, const std::string& text) { std::ofstream(m_folder / name) << text; }

    int run(std::vector<std::string> arguments) {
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
    EXPECT_EQ(run({"--call", "draw", m_folder.string(), "Script/Bad.lua"}), 1);
    EXPECT_NE(m_err.str().find("attempt to index local 't'"), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("stack traceback:"), std::string::npos) << m_err.str();
    EXPECT_NE(m_err.str().find("in function 'boom'"), std::string::npos) << m_err.str();
}

TEST_F(LuaCheckTool, BadArgumentsAndMissingScriptsExitOne) {
    EXPECT_EQ(run({}), 1);
    EXPECT_NE(m_err.str().find("usage: lua-check"), std::string::npos);
    EXPECT_EQ(run({m_folder.string(), "Script/Missing.lua"}), 1);
    EXPECT_NE(m_err.str().find("is not below"), std::string::npos);
    EXPECT_EQ(run({"--tables", "Nope", m_folder.string(), "Script/Good.lua"}), 1);
    EXPECT_EQ(run({(m_folder / "nothing").string(), "Script/Good.lua"}), 1);
    // Without the Graphics table the draw function fails.
    EXPECT_EQ(run({"--tables", "Audio", "--call", "draw", m_folder.string(), "Script/Good.lua"}), 1);
}

TEST(LuaCheckProgram, RunsTheDemoContentScriptAndFailsABrokenOne) {
    const std::string program = std::string(Tavrin::Test::buildDir()) + "/tools/lua-check/lua-check";
    const std::string content = std::string(Tavrin::Test::sourceDir()) + "/content";
    const std::string good = program + " --call update --call draw " + content + " Script/Sample/Pulse.lua";
    int status = std::system((good + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    status = std::system((program + " " + content + " Script/Sample/Missing.lua >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
} // namespace Fenmoor::Test
