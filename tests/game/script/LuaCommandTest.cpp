// What only the game side can see of the table Lua: sleeping, listing the working directory
// and the shared random generator under threads.

#include "engine/system/XorshiftRandomGenerator.h"
#include "game/script/DirectoryPattern.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace Fenmoor::Test {
namespace {

// Notes each requested sleep instead of waiting, so the test takes no real time and can compare
// the exact milliseconds asked for.
class RecordingClock final : public Tavrin::Platform::IClock {
public:
    uint32_t milliseconds() override { return 0; }
    void sleep(uint32_t ms) override { sleeps.push_back(ms); }
    std::vector<uint32_t> sleeps;
};

TEST(LuaTable, SleepThreadWithZeroOrLessDoesNotSleep) {
    ScopedConformanceHost scoped;
    ScriptRunner runner(scoped.host);
    auto clock = std::make_shared<RecordingClock>();
    // The clock is shared by the whole process, so the earlier one is kept and put back as soon as
    // the script has run.
    auto previous = Tavrin::Platform::setClock(clock);
    // 0 / 0 is NaN in Lua, and NaN compares false with everything, so a plain test for zero or
    // less would let it through. 0.9 is positive but cuts to 0.
    const ScriptRunResult result = runner.runSource(R"(
        case("sleeps", function()
            Lua.sleepThread(0)
            Lua.sleepThread(-5)
            Lua.sleepThread(0 / 0)
            Lua.sleepThread(0.9)
            Lua.sleepThread(12.7)
        end))",
                                                    "sleep.lua");
    Tavrin::Platform::setClock(previous);
    EXPECT_TRUE(result.failures.empty() && result.errors.empty());
    // Only the value that is still positive after cutting toward zero sleeps.
    EXPECT_EQ(clock->sleeps, std::vector<uint32_t>{12});
}

// Runs with the process's working directory moved to a fresh folder.
class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        // Process id and fixture address together keep test processes running side by side out of
        // each other's folders.
        m_folder =
            std::filesystem::temp_directory_path() / ("tavrin-dir-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_folder / "inner" / "Save");
        // Must come before the files are written, as their names are relative. The working
        // directory is one level below the fresh folder, which leaves outside.dat just out of its
        // reach.
        std::filesystem::current_path(m_folder / "inner");
        for (const char* name : {"Save/a.dat", "Save/B.DAT", "Save/c.txt"}) {
            std::ofstream(name) << "x";
        }
        std::ofstream(m_folder / "outside.dat") << "x";
    }
    void TearDown() override {
        // Leaves the folder before deleting it, so the process is not left standing in a directory
        // that is gone.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

TEST_F(WorkingFolder, DirListsOnlyBelowTheWorkingDirectory) {
    // Case is ignored in matching but not in the order: B.DAT comes first because capitals have
    // lower codes. The names come back without their folder.
    EXPECT_EQ(listMatchingEntries(u"Save\\*.dat"), (std::vector<std::u16string>{u"B.DAT", u"a.dat"}));
    EXPECT_EQ(listMatchingEntries(u"Save/?.txt"), std::vector<std::u16string>{u"c.txt"});
    EXPECT_EQ(listMatchingEntries(u"*"), std::vector<std::u16string>{u"Save"});
    // outside.dat would match here and in the next two patterns, so an empty list means the way
    // out was refused, not that nothing was there.
    EXPECT_TRUE(listMatchingEntries(u"..\\*.dat").empty());
    EXPECT_TRUE(listMatchingEntries(u"Save\\..\\..\\*").empty());
    const std::string absolute = (m_folder / "*.dat").string();
    EXPECT_TRUE(listMatchingEntries(std::u16string(absolute.begin(), absolute.end())).empty());
    EXPECT_TRUE(listMatchingEntries(u"Missing\\*").empty());
}

TEST(Wildcard, MatchesLikeTheWindowsListing) {
    EXPECT_TRUE(matchesWildcard(u"*.dat", u"save.DAT"));
    EXPECT_TRUE(matchesWildcard(u"a*b*c", u"aXXbYYc"));
    // The last literal has to be found after the b, and YY holds no c.
    EXPECT_FALSE(matchesWildcard(u"a*b*c", u"aXXbYY"));
    EXPECT_TRUE(matchesWildcard(u"?", u"x"));
    EXPECT_FALSE(matchesWildcard(u"?", u""));
    EXPECT_TRUE(matchesWildcard(u"*", u""));
}

// Loader threads draw from the game's generator while the game thread does: the draws are
// the same numbers as one thread would get, and no draw is lost or doubled.
TEST(LuaRandom, GeneratorSharedWithLoaderThreadsHasNoDataRace) {
    constexpr int kDraws = 20000;
    Tavrin::Random::TvXorshiftRandomGenerator single;
    single.setSeed(99);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 2 * kDraws; ++i) {
        expected.push_back(single.get());
    }
    Tavrin::Random::TvXorshiftRandomGenerator shared;
    shared.setSeed(99);
    std::vector<uint32_t> a, b;
    // Each thread fills a vector of its own, so the generator is the only thing they share; a is
    // read only after the join.
    std::thread loader([&] {
        for (int i = 0; i < kDraws; ++i) {
            a.push_back(shared.get());
        }
    });
    for (int i = 0; i < kDraws; ++i) {
        b.push_back(shared.get());
    }
    loader.join();
    a.insert(a.end(), b.begin(), b.end());
    // How the threads interleave is not fixed, so both sides are sorted. Equal lists then mean
    // that the 40000 draws are the same numbers, each as often as with one thread.
    std::sort(a.begin(), a.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(a, expected);
}

} // namespace
} // namespace Fenmoor::Test
