// The replay-tool program as a developer runs it: a key-state text made into a replay and
// dumped back, the key states the replay holds, and the refusals of bad texts and bad files.
#include "game/data/replay/ReplayFile.h"
#include "game/data/replay/ReplayInfo.h"
#include "game/data/save/SaveContainer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Replay::CReplayFrame;
using Replay::CReplayInfo;
using Tavrin::Test::ProgramRun;
using Tavrin::Test::ScratchDirectory;

const std::string kDefaultHeader = "# seed: 0\n"
                                   "# version: 1.00\n"
                                   "# player name:\n"
                                   "# time stamp: 1970-01-01 00:00:00\n"
                                   "# dungeon path:\n";

class ReplayTool : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (directory.path() / name).string(); }
    void writeText(const std::string& name, const std::string& text) const {
        directory.write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string readText(const std::string& name) const {
        const std::vector<uint8_t> bytes = directory.read(name);
        return std::string(bytes.begin(), bytes.end());
    }
    // The program's standard output goes to `stdoutFile` when one is named; what it prints on
    // standard error (and otherwise all of it) comes back in the run.
    ProgramRun run(const std::string& arguments, const std::string& stdoutFile = "") const {
        const std::string command = Tavrin::Test::toolPath("replay-tool") + " " + arguments;
        return Tavrin::Test::runProgram(
            stdoutFile.empty() ? command : "{ " + command + " > " + file(stdoutFile) + "; }");
    }
    ProgramRun make(const std::string& keysText) const {
        writeText("in.keys", keysText);
        return run("make " + file("in.keys") + " " + file("out.rpl"));
    }
    CReplayInfo load(const std::string& name) const {
        CReplayInfo replay;
        EXPECT_TRUE(Replay::readReplayFile(replay, directory.programPath() + u"\\" +
                                                       std::u16string(name.begin(), name.end())));
        return replay;
    }

    ScratchDirectory directory;
};

// A one-line refusal on standard error.
void expectOneLineRefusal(const ProgramRun& result, const std::string& fragment) {
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out.rfind("replay-tool: ", 0), 0u) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
    EXPECT_NE(result.out.find(fragment), std::string::npos) << result.out;
}

TEST_F(ReplayTool, MakeThenDumpGivesTheTextBack) {
    // Every header field set, texts that need escapes, several keys at once, a hold past the
    // repeat delay and a frame value.
    const std::string text = "# seed: 4294967295\n"
                             "# version: 0.99\n"
                             "# player name: 名無しの巫女 \\\\ \\u0009\\uD800x\\u0020\n"
                             "# time stamp: 2026-12-15 14:37:21\n"
                             "# dungeon path: Dungeon/T01/001.lua\n"
                             "30\n"
                             "24 1\n"
                             "3 0 5 11\n"
                             "# frame value: 12.25\n"
                             "40 5\n"
                             "# frame value: 0\n"
                             "20\n";
    const ProgramRun made = make(text);
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_EQ(made.out, "");
    const ProgramRun dumped = run("dump " + file("out.rpl"), "dump.keys");
    ASSERT_EQ(dumped.status, 0) << dumped.out;
    EXPECT_EQ(dumped.out, "") << "nothing on standard error";
    EXPECT_EQ(readText("dump.keys"), text);

    const CReplayInfo replay = load("out.rpl");
    EXPECT_EQ(replay.getSeed(), 4294967295u);
    EXPECT_EQ(replay.getPlayerName(), std::u16string(u"名無しの巫女 \\ \t") + char16_t(0xD800) + u"x ");
    EXPECT_EQ(replay.getTimeStamp(), 1797345441u);
    EXPECT_EQ(replay.getDungeonScript(), u"Dungeon/T01/001.lua");
    ASSERT_EQ(replay.getFrames().size(), 117u);
    EXPECT_EQ(replay.getFrames()[56].frameValue, 0.0f);
    EXPECT_EQ(replay.getFrames()[57].frameValue, 12.25f);
    EXPECT_EQ(replay.getFrames()[97].frameValue, 0.0f);
}

TEST_F(ReplayTool, FramesHoldTheVirtualKeyStatesOfTheGame) {
    ASSERT_EQ(make("2\n33 5\n1 2\n").status, 0);
    const CReplayInfo replay = load("out.rpl");
    ASSERT_EQ(replay.getFrames().size(), 36u);
    struct Case {
        size_t frame;
        uint32_t key;
        uint32_t hold;
        uint8_t press, push, release, repeat;
    };
    // Held from frame 2: hold 0 and a push first, a repeat in the second frame, then from a
    // hold of 20 (the delay) on every 8th frame (the game's interval, not the engine's 6); a
    // release after.
    const Case cases[] = {
        {1, 5, 0, 0, 0, 0, 0},   {2, 5, 0, 1, 1, 0, 0},   {3, 5, 1, 1, 0, 0, 1},   {4, 5, 2, 1, 0, 0, 0},
        {18, 5, 16, 1, 0, 0, 0}, {22, 5, 20, 1, 0, 0, 0}, {26, 5, 24, 1, 0, 0, 1}, {32, 5, 30, 1, 0, 0, 0},
        {34, 5, 32, 1, 0, 0, 1}, {35, 5, 0, 0, 0, 1, 0},  {35, 2, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const Replay::CReplayKeyState& state = replay.getFrames()[c.frame].keys[c.key];
        EXPECT_EQ(state.holdCount, c.hold) << "frame " << c.frame << " key " << c.key;
        EXPECT_EQ(state.press, c.press) << "frame " << c.frame << " key " << c.key;
        EXPECT_EQ(state.push, c.push) << "frame " << c.frame << " key " << c.key;
        EXPECT_EQ(state.release, c.release) << "frame " << c.frame << " key " << c.key;
        EXPECT_EQ(state.repeat, c.repeat) << "frame " << c.frame << " key " << c.key;
    }
}

TEST_F(ReplayTool, ATextWithoutHeaderGetsTheDefaultsAndItsRunsJoin) {
    ASSERT_EQ(
        make("# A walk.\n# Each line: frames, then keys.\n\n10 1\n5 1   # the same keys\r\n 3 2 0\n").status,
        0);
    ASSERT_EQ(run("dump " + file("out.rpl"), "dump.keys").status, 0);
    EXPECT_EQ(readText("dump.keys"), kDefaultHeader + "15 1\n3 0 2\n");
}

TEST_F(ReplayTool, BadTextsAreRefusedWithOneLine) {
    struct Case {
        std::string text;
        std::string fragment;
    };
    const std::string tooLong(64, 'n');
    const Case cases[] = {
        {"10 1\nx 1\n", "line 2: \"x\" is not a frame count"},
        {"0 1\n", "line 1: \"0\" is not a frame count"},
        {"-5\n", "is not a frame count"},
        {"5 12\n", "\"12\" is not a game key from 0 to 11"},
        {"5 1 up\n", "\"up\" is not a game key"},
        {"5 1 1\n", "key 1 is named twice"},
        {"# seed: -1\n5\n", "the seed is not a number"},
        {"# seed: 4294967296\n5\n", "the seed is not a number"},
        {"# seed: 1\n# seed: 2\n5\n", "line 2: the header line \"seed\" is given twice"},
        {"5\n# seed: 3\n", "line 2: the header line \"seed\" comes after the frames"},
        {"# time stamp: 2026-02-30 00:00:00\n5\n", "the time stamp is not a UTC time"},
        {"# time stamp: 1969-12-31 23:59:59\n5\n", "the time stamp is not a UTC time"},
        {"# player name: " + tooLong + "\n5\n", "the player name is longer than the replay's field holds"},
        {"# dungeon path: a\\qb\n5\n", "dungeon path: a '\\' starts neither"},
        {"# player name: a\\u0000b\n5\n", "U+0000"},
        {"# player name: \xff\n5\n", "player name: the text is not UTF-8"},
        {"# frame value: fast\n5\n", "the frame value is not a number"},
        {"# only comments\n\n", "the text holds no frames"},
        {"4294967295\n4294967295\n", "more than a replay file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectOneLineRefusal(make(c.text), c.fragment);
        EXPECT_FALSE(std::filesystem::exists(file("out.rpl")));
    }
    expectOneLineRefusal(run("make " + file("missing.keys") + " " + file("out.rpl")), "cannot read");
    writeText("fine.keys", "5\n");
    expectOneLineRefusal(run("make " + file("fine.keys") + " " + file("no/such/folder/out.rpl")),
                         "cannot write");
}

TEST_F(ReplayTool, UnreadableShortOrCorruptReplaysAreRefusedWithOneLine) {
    ASSERT_EQ(make("30\n24 1\n").status, 0);
    const std::vector<uint8_t> good = directory.read("out.rpl");
    std::vector<uint8_t> cut(good.begin(), good.end() - 12);
    std::vector<uint8_t> damaged = good;
    damaged[damaged.size() / 2] ^= 0x5A;
    std::vector<uint8_t> shortPayload;
    ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0), std::vector<uint8_t>(40, 1), shortPayload));
    directory.write("cut.rpl", cut);
    directory.write("damaged.rpl", damaged);
    directory.write("header.rpl", std::vector<uint8_t>(good.begin(), good.begin() + 16));
    directory.write("empty.rpl", {});
    directory.write("short.rpl", shortPayload);
    // The game's file layer takes UTF-8 names only; this one it cannot open.
    directory.write("odd\xff.rpl", good);
    std::filesystem::create_directory(directory.path() / "folder.rpl");

    const std::pair<const char*, const char*> cases[] = {
        {"missing.rpl", "cannot read"},
        {"folder.rpl", "cannot read"},
        {"empty.rpl", "not a replay file"},
        {"header.rpl", "not a replay file"},
        {"cut.rpl", "not a replay file"},
        {"damaged.rpl", "not a replay file"},
        {"short.rpl", "not a replay file: the replay data ends early"},
        {"odd\xff.rpl", "the game's file layer cannot open this path"},
    };
    for (const auto& [name, fragment] : cases) {
        SCOPED_TRACE(name);
        expectOneLineRefusal(run("dump " + file(name), "dump.keys"), fragment);
        EXPECT_EQ(readText("dump.keys"), "") << "nothing printed for a refused file";
    }
}

// Files larger than a replay (or the text of one) can be are refused from their size, before
// anything is read: sparse gigabytes behind a good start, and a text one byte over its limit.
TEST_F(ReplayTool, OversizedFilesAreRefusedUnreadWithOneLine) {
    // What only the refusal from the size says: a file read up to the limit is refused too, but
    // after all that reading.
    constexpr const char* kRefusedUnread = "such a file can have; not read";
    ASSERT_EQ(make("30\n24 1\n").status, 0);
    std::filesystem::copy_file(file("out.rpl"), file("huge.rpl"));
    std::filesystem::resize_file(file("huge.rpl"), uint64_t{1} << 30);
    expectOneLineRefusal(run("dump " + file("huge.rpl"), "dump.keys"), kRefusedUnread);
    EXPECT_EQ(readText("dump.keys"), "");

    for (const uint64_t size : {uint64_t{SaveContainer::kMaxPayloadSize} + 1, uint64_t{1} << 30}) {
        SCOPED_TRACE(size);
        writeText("huge.keys", "30\n24 1\n");
        std::filesystem::resize_file(file("huge.keys"), size);
        expectOneLineRefusal(run("make " + file("huge.keys") + " " + file("huge-out.rpl")), kRefusedUnread);
        EXPECT_FALSE(std::filesystem::exists(file("huge-out.rpl")));
    }
}

TEST_F(ReplayTool, ARecordingWhoseStatesHoldingCannotGiveIsDumpedWithAWarning) {
    // Key 5 held in both frames, but pushed again in the second, as after the game's key
    // reset: holding alone would give hold count 1 and a repeat there.
    CReplayInfo replay;
    replay.setSeed(7);
    replay.setVersion(CReplayInfo::kVersion);
    for (int i = 0; i < 2; ++i) {
        CReplayFrame frame;
        frame.keys[5] = {0, 1, 1, 0, 0};
        replay.getFrames().push_back(frame);
    }
    ASSERT_TRUE(Replay::writeReplayFile(replay, directory.programPath() + u"\\reset.rpl"));
    const ProgramRun dumped = run("dump " + file("reset.rpl"), "dump.keys");
    EXPECT_EQ(dumped.status, 0);
    EXPECT_EQ(dumped.out.rfind("replay-tool: ", 0), 0u) << dumped.out;
    EXPECT_NE(dumped.out.find("1 frames (the first is frame 1"), std::string::npos) << dumped.out;
    std::string expected = kDefaultHeader;
    expected.replace(expected.find("seed: 0"), 7, "seed: 7");
    EXPECT_EQ(readText("dump.keys"), expected + "2 5\n");
}

TEST_F(ReplayTool, WrongArgumentsPrintTheUsage) {
    for (const char* arguments : {"", "dump", "make a.keys", "pack a b", "dump a b"}) {
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.out.rfind("usage:", 0), 0u) << arguments;
    }
}

} // namespace
} // namespace Fenmoor::Test
