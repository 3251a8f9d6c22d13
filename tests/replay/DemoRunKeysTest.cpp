// The recorded runs' keys (demo-run.keys, the second run's two files and the give-up run's) stay
// in replay-tool's own form: made into a replay and dumped again it is the same text, so what a
// developer reads in it is exactly what the playback plays.
#include "tests/replay/RecordedRun.h"
#include "tests/replay/SavePayload.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace fs = std::filesystem;

// And the replay the build made is the one made here (the container headers differ in their
// clock byte): the playback plays the keys as they stand. So for each recorded run's keys.
TEST(DemoRunKeys, MakeThenDumpGivesTheFileBackAndTheBuiltReplayIsItsOwn) {
    for (const std::string run : {"demo-run", "second-run", "second-run-resumed", "give-up-run"}) {
        SCOPED_TRACE(run);
        const fs::path keys = fs::path(Tavrin::Test::sourceDir()) / "tests" / "replay" / (run + ".keys");
        const fs::path built = fs::path(Tavrin::Test::buildDir()) / "tests" / "replay" / (run + ".rpl");
        Tavrin::Test::ScratchDirectory scratch;
        const fs::path made = scratch.path() / "x.rpl";
        const fs::path dumped = scratch.path() / "x.keys";
        const std::string tool = Tavrin::Test::toolPath("replay-tool");

        const Tavrin::Test::ProgramRun make =
            Tavrin::Test::runProgram(tool + " make '" + keys.string() + "' '" + made.string() + "'");
        ASSERT_EQ(make.status, 0) << make.out;
        const Tavrin::Test::ProgramRun dump = Tavrin::Test::runProgram(
            "{ " + tool + " dump '" + made.string() + "' > '" + dumped.string() + "'; }");
        ASSERT_EQ(dump.status, 0) << dump.out;
        EXPECT_EQ(dump.out, "");
        EXPECT_EQ(readText(dumped), readText(keys));
        std::vector<uint8_t> madeHere, madeByTheBuild;
        ASSERT_TRUE(payloadOf(made, madeHere));
        ASSERT_TRUE(payloadOf(built, madeByTheBuild));
        EXPECT_TRUE(madeHere == madeByTheBuild)
            << run << ".rpl is not made from " << run << ".keys as it stands";
    }
}

} // namespace
} // namespace Fenmoor::Test
