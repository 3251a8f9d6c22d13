// The save-codec program on files of the older formats, as a maintainer runs it on an old
// "c000.bin".
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"
#include "tests/support/legacy/LegacyFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Fenmoor::Test;
using Tavrin::Test::ProgramRun;

// Runs the save-codec tool as a separate process and judges it from outside, by its exit status,
// its printed text and the file it leaves. A test writes "c000.bin" into its scratch directory,
// decode runs the tool on it with "p.bin" beside it as output, and the test then reads "p.bin" or
// checks that it is absent.
ProgramRun decode(const Tavrin::Test::ScratchDirectory& directory, const std::string& name) {
    const std::string dir = directory.path().string() + "/";
    return Tavrin::Test::runProgram(Tavrin::Test::toolPath("save-codec") + " decode " + dir + name + " " +
                                    dir + "p.bin");
}

TEST(LegacySaveCodec, DecodesEachOlderVersionToItsPayload) {
    Tavrin::Test::ScratchDirectory directory;
    directory.write("c000.bin", handWrittenVersion3Container());
    const ProgramRun three = decode(directory, "c000.bin");
    ASSERT_EQ(three.status, 0) << three.out;
    EXPECT_EQ(three.out, "version 3\n");
    EXPECT_EQ(directory.read("p.bin"), handWrittenPayload());

    // The zero and the 0xFF among the letters show that the payload travels as raw bytes, not as
    // text.
    const std::vector<uint8_t> payload = {'v', 'e', 'r', 0, 0xFF, 7};
    for (uint8_t version : {1, 2, 4, 5}) {
        SCOPED_TRACE(version);
        directory.write("c000.bin", writeLegacyFile(version, payload));
        const ProgramRun run = decode(directory, "c000.bin");
        ASSERT_EQ(run.status, 0) << run.out;
        // to_string takes the uint8_t as a number, so version 4 expects the digit 4, not the
        // character with code 4.
        EXPECT_EQ(run.out, "version " + std::to_string(version) + "\n");
        // Version 1: the bytes after the header only.
        EXPECT_EQ(directory.read("p.bin"), payload);
    }
}

TEST(LegacySaveCodec, AFlippedUnitGivesOneLineAndStatusOne) {
    Tavrin::Test::ScratchDirectory directory;
    std::vector<uint8_t> file = handWrittenVersion3Container();
    file[20] ^= 0x01;
    directory.write("c000.bin", file);
    const ProgramRun run = decode(directory, "c000.bin");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("save-codec: ", 0), 0u) << run.out;
    // The first newline must be the last character, so there is one line. Empty output would pass
    // here, as npos equals size() - 1, but the prefix check above rules it out.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "p.bin"));
}

} // namespace
