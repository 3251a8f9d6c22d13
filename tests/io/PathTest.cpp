/*
 * Checks how the path helpers complete, split and normalise paths in the backslash form. Full
 * paths depend on a current directory that the engine manager shares between callers, so the
 * fixture sets a known one before each test and puts the old one back afterwards. Tests that need
 * another directory just set it and rely on that clean-up.
 */
#include "engine/io/Path.h"
#include "engine/thread/TavrinManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Tavrin;

class PathTest : public testing::Test {
protected:
    void SetUp() override {
        // Saved before it is overwritten, since TearDown has nothing else to restore from.
        m_previous = TvTavrinManager::getCurrentDirectoryW();
        TvTavrinManager::setCurrentDirectoryW(u"C:\\a\\b");
    }
    void TearDown() override { TvTavrinManager::setCurrentDirectoryW(m_previous); }

private:
    std::u16string m_previous;
};

struct PathCase {
    // Printed when a row fails, because the callable beside it cannot name itself.
    const char* function;
    std::function<std::u16string(const std::u16string&)> apply;
    std::u16string input;
    std::u16string expected;
};

TEST_F(PathTest, FunctionTable) {
    const auto full = [](const std::u16string& p) { return IO::getFullPath(p); };
    const auto parent = [](const std::u16string& p) { return IO::getParentDirectory(p); };
    const auto name = [](const std::u16string& p) { return IO::getFileName(p); };
    const auto title = [](const std::u16string& p) { return IO::getFileTitle(p); };
    const auto extension = [](const std::u16string& p) { return IO::getFileExtension(p); };
    const auto directory = [](const std::u16string& p) { return IO::getDirectoryName(p); };
    // A single leading slash still counts as relative: "/d000.bin" lands in C:\a\b. Leading "../"
    // steps climb from there, so "../sample/x.lua" gives C:\a\sample\x.lua, but a "." further
    // inside, as in "Save/./a.sav", is kept. A drive root is its own parent.
    const PathCase cases[] = {
        {"getFullPath", full, u"a.b", u""},
        {"getFullPath", full, u"d000.bin", u"C:\\a\\b\\d000.bin"},
        {"getFullPath", full, u"/d000.bin", u"C:\\a\\b\\d000.bin"},
        {"getFullPath", full, u"../sample/x.lua", u"C:\\a\\sample\\x.lua"},
        {"getFullPath", full, u"..\\..\\x.lua", u"C:\\x.lua"},
        {"getFullPath", full, u"./x.lua", u"C:\\a\\b\\x.lua"},
        {"getFullPath", full, u"C:/x/y.txt", u"C:\\x\\y.txt"},
        {"getFullPath", full, u"//srv/x", u"\\\\srv\\x"},
        {"getFullPath", full, u"Save/./a.sav", u"C:\\a\\b\\Save\\.\\a.sav"},
        {"getFullPath", full, u"././", u"C:\\a\\b\\"},
        {"getParentDirectory", parent, u"C:\\a\\b\\", u"C:\\a"},
        {"getParentDirectory", parent, u"C:\\a", u"C:\\"},
        {"getParentDirectory", parent, u"C:\\", u"C:\\"},
        {"getParentDirectory", parent, u"\\\\tmp", u""},
        {"getParentDirectory", parent, u"name", u"name"},
        {"getFileName", name, u"dir/sub/", u"sub"},
        {"getFileName", name, u"file.txt", u"file.txt"},
        {"getFileName", name, u"ab", u""},
        {"getFileName", name, u"C:\\", u"C:\\"},
        {"getFileTitle", title, u"Map/chip.png", u"chip"},
        {"getFileTitle", title, u"Map/a.tar.gz", u"a.tar"},
        {"getFileTitle", title, u"Map/README", u"README"},
        {"getFileExtension", extension, u"Map/chip.png", u".png"},
        {"getFileExtension", extension, u"Map/README", u""},
        {"getDirectoryName", directory, u"Map\\Chip\\a.png", u"Map\\Chip"},
        {"getDirectoryName", directory, u"C:\\a.png", u"C:\\"},
        {"getDirectoryName", directory, u"a.png", u""},
        {"getDirectoryName", directory, u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.apply(c.input), c.expected) << c.function;
    }
    EXPECT_EQ(IO::toBackslashPath(u"a/b\\c/"), u"a\\b\\c\\");
}

TEST_F(PathTest, FullPathsFromAStartupDirectoryOfThisSystemStayAbsolute) {
    // A startup directory with a single leading backslash, as a path without a drive letter looks.
    TvTavrinManager::setCurrentDirectoryW(u"\\home\\u\\game");
    const std::u16string full = IO::getFullPath(u"d000.bin");
    // The result gains a second leading backslash. With only one it would count as relative, and
    // completing it again would put the directory in front twice, which the next check rules out.
    EXPECT_EQ(full, u"\\\\home\\u\\game\\d000.bin");
    EXPECT_EQ(IO::getFullPath(full), full);
    EXPECT_EQ(IO::getFullPath(u"../x.lua"), u"\\\\home\\u\\x.lua");
}

TEST_F(PathTest, StartupDirectoryComesFromTheEngineManager) {
    EXPECT_EQ(IO::getStartupDirectory(), u"C:\\a\\b");
    // TearDown restores the saved directory, so leaving it empty here does not reach other tests.
    TvTavrinManager::setCurrentDirectoryW(u"");
    EXPECT_FALSE(IO::getStartupDirectory().empty()) << "falls back to the working directory";
}

} // namespace
