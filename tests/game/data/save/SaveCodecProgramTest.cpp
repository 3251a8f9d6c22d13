// The save-codec program as a maintainer runs it on a player's save.
#include "engine/serialization/Serializer.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveFolderRecord.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace Fenmoor;
using Tavrin::Serialization::TvSerializer;

using Tavrin::Test::ProgramRun;

ProgramRun run(const std::string& arguments) {
    // The command word, input path and output path arrive as one string, parted by spaces, in that
    // order.
    return Tavrin::Test::runProgram(Tavrin::Test::toolPath("save-codec") + " " + arguments);
}

// Only the game data matters here: it is what the program unpacks.
class PayloadOnly : public ISaveDataContext {
public:
    explicit PayloadOnly(std::vector<uint8_t> payload) : m_payload(std::move(payload)) {}
    // Replaces the serializer's whole buffer, so the container holds exactly these bytes and a
    // decoded file can be compared with the payload directly. The payload is copied, so one
    // context can save more than once.
    bool serializeGameData(TvSerializer& s) override {
        s.getBuffer() = m_payload;
        return true;
    }
    // The tests never load through this context, so the reading side simply reports failure.
    bool deserializeGameData(TvSerializer&) override { return false; }
    void updateImitatorName() override {}
    bool serializeDungeon(Dungeon::CDungeon&, TvSerializer&) override { return false; }
    bool deserializeDungeon(Dungeon::CDungeon&, TvSerializer&) override { return false; }
    void setGlobalFlag(int32_t, bool) override {}
    void setGlobalInteger(int32_t, int32_t) override {}
    int32_t getGlobalInteger(int32_t) override { return 0; }
    // Gives the lower bound each time, so nothing drawn through the context varies between runs.
    int32_t getRandomRange(int32_t min, int32_t) override { return min; }
    bool loadLegacyGameData(uint8_t, const std::u16string&) override { return false; }
    CSaveFolderRecord& saveFolderRecord() override { return m_record; }

private:
    CSaveFolderRecord m_record;
    std::vector<uint8_t> m_payload;
};

TEST(SaveCodecProgram, DecodesASaveTheGameWroteAndEncodesOneBack) {
    Tavrin::Test::ScratchDirectory directory;
    // A zero in the middle and a 0xFF at the end show that the bytes are treated as binary, not as
    // text.
    const std::vector<uint8_t> payload = {'s', 'a', 'v', 'e', 0, 1, 2, 0xFF};
    PayloadOnly context(payload);
    ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
    const std::string dir = directory.path().string() + "/";

    // Without a command word the first argument is a path. That is a usage error with status 2,
    // distinct from the status 1 a bad file gives.
    const ProgramRun decoded = run(dir + "c.bin000.bin " + dir + "out.bin");
    EXPECT_EQ(decoded.status, 2) << "a command word is required";
    const ProgramRun ok = run("decode " + dir + "c.bin000.bin " + dir + "out.bin");
    ASSERT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(directory.read("out.bin"), payload);

    ASSERT_EQ(run("encode " + dir + "out.bin " + dir + "again.bin").status, 0);
    // The game's own check must accept what the program encoded; decoding it again below shows
    // that the contents survived too.
    EXPECT_TRUE(CSaveDataController(context).isValidFile(directory.programPath() + u"\\again.bin"));
    ASSERT_EQ(run("decode " + dir + "again.bin " + dir + "back.bin").status, 0);
    EXPECT_EQ(directory.read("back.bin"), payload);
}

TEST(SaveCodecProgram, ADamagedFileGivesOneLineAndStatusOne) {
    Tavrin::Test::ScratchDirectory directory;
    PayloadOnly context(std::vector<uint8_t>(64, 'x'));
    ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
    std::vector<uint8_t> bytes = directory.read("c.bin000.bin");
    // Eight bytes are two whole units of four, each carrying one byte of the compressed stream.
    // The remaining units stay intact, so the file counts as truncated rather than as holding a
    // damaged unit.
    bytes.resize(bytes.size() - 8);
    directory.write("cut.bin", bytes);
    // Three bytes are fewer than the 16 of the header.
    directory.write("tiny.bin", {1, 2, 3});
    const std::string dir = directory.path().string() + "/";

    // missing.bin is never written, so it stands for a file that cannot be opened.
    for (const char* name : {"cut.bin", "tiny.bin", "missing.bin"}) {
        const ProgramRun failed = run("decode " + dir + name + " " + dir + "out.bin");
        EXPECT_EQ(failed.status, 1) << name;
        // rfind from position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(failed.out.rfind("save-codec: ", 0), 0u) << failed.out;
        // The first newline must be the last character, which means exactly one line. Empty output
        // would pass here, as both sides become npos, but the prefix check above catches it.
        EXPECT_EQ(failed.out.find('\n'), failed.out.size() - 1) << failed.out;
    }
    EXPECT_NE(run("decode " + dir + "cut.bin " + dir + "out.bin").out.find("truncated"), std::string::npos);
    // Each failed run was given out.bin as its output, and none may leave it behind.
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "out.bin"));
}

// A file larger than any of its kind (sparse, behind a real header) is refused from its size,
// before it is read: a gigabyte would otherwise be read whole, or end the program under a
// memory limit. The limits are the game's: the largest container, the largest payload.
TEST(SaveCodecProgram, AFileLargerThanItsKindIsRefusedFromItsSize) {
    Tavrin::Test::ScratchDirectory directory;
    PayloadOnly context(std::vector<uint8_t>(64, 'x'));
    ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
    std::vector<uint8_t> header = directory.read("c.bin000.bin");
    header.resize(SaveContainer::kHeaderSize);
    const std::string dir = directory.path().string() + "/";
    struct Oversized {
        const char* command;
        const char* name;
        uint64_t size;
    };
    // Header plus largest body is the biggest container allowed, so one byte more is the smallest
    // size that must be refused.
    const uint64_t largestSave = SaveContainer::kHeaderSize + SaveContainer::maxBodySize();
    // The encode case is measured against the payload limit instead: 64 MiB plus one is 67108865
    // bytes. The 3 is made 64 bits wide before the shift because 3 GiB does not fit a 32-bit int.
    for (const Oversized& file :
         {Oversized{"decode", "big.bin", largestSave + 1}, Oversized{"decode", "huge.bin", uint64_t{3} << 30},
          Oversized{"encode", "payload.bin", SaveContainer::kMaxPayloadSize + 1}}) {
        SCOPED_TRACE(file.name);
        directory.write(file.name, header);
        // Growing the file this way fills it with zeros without writing them out.
        std::filesystem::resize_file(directory.path() / file.name, file.size);
        const ProgramRun refused =
            run(std::string(file.command) + " " + dir + file.name + " " + dir + "out.bin");
        EXPECT_EQ(refused.status, 1);
        // The whole output is compared, so the path, the exact size and the single closing newline
        // are all fixed by this test.
        EXPECT_EQ(refused.out, "save-codec: " + dir + file.name + ": " + std::to_string(file.size) +
                                   " bytes, more than a file of its kind can hold; not read\n");
        EXPECT_FALSE(std::filesystem::exists(directory.path() / "out.bin"));
    }
}

} // namespace
