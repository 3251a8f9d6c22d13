/*
 * Checks how key input is recorded, stored and played back. While recording, updateReplay collects
 * the keys as frames and moves them in blocks to chunk files under Temp; reset merges the chunks
 * into one file under Replay, and in playback the same updateReplay puts stored frames into the
 * game's keys. The controller's constructor also merges chunks it finds, so tests about leftover
 * chunks write them before creating it. Paths are relative, which is why the fixture gives each
 * test its own working directory. In each frame the keys are updated first and the controller
 * second, since playback replaces what the devices reported.
 */
#include "game/data/replay/ReplayController.h"
#include "game/data/replay/ReplayDevice.h"
#include "game/data/replay/ReplayFile.h"

#include "ReplayKeys.h"
#include "engine/serialization/Serializer.h"
#include "game/core/manager/GameManager.h"
#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveFolderRecord.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace Fenmoor::Test {
namespace {

using Replay::CReplayController;
using Replay::CReplayFrame;
using Replay::CReplayInfo;
using Tavrin::Test::ScratchDirectory;

// A frame whose key 0 holds the number n (and whose value is n).
CReplayFrame numberedFrame(uint32_t n) {
    // The number identifies the frame after a trip through files, so a merge that loses, repeats
    // or reorders frames shows up in frameNumbers.
    CReplayFrame frame;
    frame.keys[0].holdCount = n;
    frame.frameValue = static_cast<float>(n);
    return frame;
}

std::vector<std::string> filesIn(const ScratchDirectory& directory, const char* folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code form a missing folder gives an empty list and does not throw, so tests
    // can ask about a folder that was never created.
    for (const auto& entry : std::filesystem::directory_iterator(directory.path() / folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The save controller's context for replay files, which use none of it.
struct ReplayFilesOnly final : ISaveDataContext {
    bool serializeGameData(Tavrin::Serialization::TvSerializer&) override { return false; }
    bool deserializeGameData(Tavrin::Serialization::TvSerializer&) override { return false; }
    void updateImitatorName() override {}
    bool serializeDungeon(Dungeon::CDungeon&, Tavrin::Serialization::TvSerializer&) override { return false; }
    bool deserializeDungeon(Dungeon::CDungeon&, Tavrin::Serialization::TvSerializer&) override {
        return false;
    }
    void setGlobalFlag(int32_t, bool) override {}
    void setGlobalInteger(int32_t, int32_t) override {}
    int32_t getGlobalInteger(int32_t) override { return 0; }
    // Returns the lower bound, so nothing here depends on chance.
    int32_t getRandomRange(int32_t min, int32_t) override { return min; }
    bool loadLegacyGameData(uint8_t, const std::u16string&) override { return false; }
    Fenmoor::CSaveFolderRecord& saveFolderRecord() override { return m_record; }

private:
    // saveFolderRecord returns a reference, so a real object has to stand behind it.
    Fenmoor::CSaveFolderRecord m_record;
};

// The replay file at the path, read as the game reads it; fails the test when it cannot be.
CReplayInfo readReplay(const std::string& path) {
    CReplayInfo replay;
    ReplayFilesOnly context;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failure the caller goes on with whatever was read. The path is widened character by
    // character, which is right only for ASCII names.
    EXPECT_TRUE(CSaveDataController(context).loadReplay(replay, std::u16string(path.begin(), path.end())))
        << path;
    return replay;
}

// Writes a chunk of a recording: frames first to first + count - 1, with a dungeon script.
void writeChunk(const ScratchDirectory& directory, uint32_t chunk, uint32_t first, uint32_t count,
                const std::u16string& script) {
    // The chunk number and the first frame number are separate arguments, so a test can leave a
    // gap in the files. The header values are the same in each chunk and are what the merged file
    // is checked against.
    CReplayInfo replay;
    replay.setSeed(77);
    replay.setDungeonScript(script);
    replay.setVersion(u"1.00");
    replay.setPlayerName(u"記録者");
    replay.setTimeStamp(1281776703);
    for (uint32_t i = 0; i < count; ++i) {
        replay.getFrames().push_back(numberedFrame(first + i));
    }
    // Does nothing when the folder is already there, so several chunks can be written in a row.
    std::filesystem::create_directories(directory.path() / "Temp");
    // As the recorder writes its chunks.
    ASSERT_TRUE(writeReplayFile(replay, CReplayController::makeChunkFileName(chunk)));
}

// Reads back the numbers stored by numberedFrame, in file order.
std::vector<uint32_t> frameNumbers(const CReplayInfo& replay) {
    std::vector<uint32_t> numbers;
    for (const CReplayFrame& frame : replay.getFrames()) {
        numbers.push_back(frame.keys[0].holdCount);
    }
    return numbers;
}

// The expected counterpart of frameNumbers: range(0, 5) is 0, 1, 2, 3, 4.
std::vector<uint32_t> range(uint32_t first, uint32_t count) {
    std::vector<uint32_t> numbers;
    for (uint32_t i = 0; i < count; ++i) {
        numbers.push_back(first + i);
    }
    return numbers;
}

class ReplayControllerTest : public ::testing::Test {
protected:
    // Declared first, so the directory is in place before the game manager is made and is removed
    // only after it, and after the controller local to the test body.
    ScratchDirectory m_directory; // the working directory of the test
    CGameManager m_game;
};

TEST(ReplayFileNames, TakeTheLocalTimeAndTheChunkNumber) {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so month 7 is the 08 in the file name.
    time.tm_year = 2010 - 1900;
    time.tm_mon = 7;
    time.tm_mday = 14;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    EXPECT_EQ(CReplayController::makeReplayFileName(time), u"Replay/replay20100814090503.rpl");
    EXPECT_EQ(CReplayController::makeReplayFileName(time, 2), u"Replay/replay20100814090503_2.rpl");
    // Chunk numbers are padded to six digits, so sorted names are also in chunk order.
    EXPECT_EQ(CReplayController::makeChunkFileName(0), u"Temp/replay000000.tmp");
    EXPECT_EQ(CReplayController::makeChunkFileName(65534), u"Temp/replay065534.tmp");
}

TEST(ReplayInfo, PayloadIsTheHeaderTheFramesAndTheResultRecord) {
    CReplayInfo replay;
    replay.setSeed(0x01020304);
    replay.setVersion(u"1.00");
    // Longer than its field on purpose, to see it cut.
    replay.setDungeonScript(std::u16string(200, u'd'));
    replay.setPlayerName(u"名前");
    replay.setTimeStamp(1281776703);
    replay.getFrames() = {numberedFrame(5), numberedFrame(6)};
    replay.getResultInfo().score = 1234;
    Tavrin::Serialization::TvSerializer serializer;
    ASSERT_TRUE(replay.serialize(serializer));
    const std::vector<uint8_t>& bytes = serializer.getBuffer();
    // Seed 4, version 128, script 256, player name 128, time 4 and frame count 4 put the first
    // frame at byte 524. Two frames of 100 bytes bring the result record to byte 724, and its 9800
    // bytes end the payload at 10524. The offsets below follow from this layout.
    ASSERT_EQ(bytes.size(), 4u + 128 + 256 + 128 + 4 + 4 + 2 * 100 + 9800);
    // The low byte of 0x01020304 comes first: numbers are stored little-endian.
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[4], u'1');
    // The script field starts at byte 132 and holds 128 two-byte units. Unit 126, at offset 252,
    // is the last letter, and unit 127, at offset 254, is the closing zero.
    EXPECT_EQ(bytes[4 + 128 + 254], 0) << "the path is cut to 127 units";
    EXPECT_EQ(bytes[4 + 128 + 252], 'd');
    EXPECT_EQ(bytes[4 + 128 + 256], 0x0D) << "名 is U+540D";
    EXPECT_EQ(bytes[516 + 4], 2) << "the frame count";
    EXPECT_EQ(bytes[524], 5) << "frame 0's first hold count";
    EXPECT_EQ(bytes[524 + 100], 6);
    EXPECT_EQ(bytes[724 + 4], 1234 & 0xFF) << "the result record's score";

    // Switches the serializer from writing to reading the bytes it has just produced.
    serializer.setMode(false);
    CReplayInfo read;
    // A leftover frame that deserialize must discard; if it only appended, the list would be 99,
    // 5, 6.
    read.getFrames().push_back(numberedFrame(99));
    ASSERT_TRUE(read.deserialize(serializer));
    EXPECT_EQ(read.getSeed(), 0x01020304u);
    EXPECT_EQ(read.getDungeonScript(), std::u16string(127, u'd'));
    EXPECT_EQ(read.getPlayerName(), u"名前");
    EXPECT_EQ(read.getTimeStamp(), 1281776703u);
    EXPECT_EQ(frameNumbers(read), (std::vector<uint32_t>{5, 6})) << "the frames are emptied first";
    EXPECT_EQ(read.getResultInfo().score, 1234);

    // Short by one byte: the load fails.
    std::vector<uint8_t> shortened(bytes.begin(), bytes.end() - 1);
    Tavrin::Serialization::TvSerializer truncated;
    truncated.getBuffer() = shortened;
    truncated.setMode(false);
    EXPECT_FALSE(CReplayInfo().deserialize(truncated));
}

TEST_F(ReplayControllerTest, ResetMergesTheChunksInOrderIntoOneFileAndThenDeletesThem) {
    // These must exist before the controller does, because its constructor performs the merge.
    writeChunk(m_directory, 0, 0, 3, u"Script/Dungeon/A.lua");
    writeChunk(m_directory, 1, 3, 2, u"Script/Dungeon/A.lua");
    writeChunk(m_directory, 3, 9, 1, u"Script/Dungeon/A.lua"); // after a gap: not part of the recording

    CReplayController controller(m_game);
    // The merge counts up from chunk 0 and stops at the first missing number, so chunk 3 is
    // neither merged nor deleted.
    EXPECT_EQ(filesIn(m_directory, "Temp"), std::vector<std::string>{"replay000003.tmp"});
    const std::vector<std::string> replays = filesIn(m_directory, "Replay");
    ASSERT_EQ(replays.size(), 1u);
    const CReplayInfo merged = readReplay("Replay/" + replays[0]);
    EXPECT_EQ(frameNumbers(merged), range(0, 5));
    EXPECT_EQ(merged.getSeed(), 77u);
    EXPECT_EQ(merged.getDungeonScript(), u"Script/Dungeon/A.lua");
    EXPECT_EQ(merged.getPlayerName(), u"記録者");
    EXPECT_EQ(merged.getTimeStamp(), 1281776703u);
}

TEST_F(ReplayControllerTest, ChunksStayWhenTheMergedFileCannotBeWritten) {
    writeChunk(m_directory, 0, 0, 3, u"A");
    writeChunk(m_directory, 1, 3, 2, u"A");
    // The replay cannot be written while a plain file has the folder's name. The chunks are then
    // the only copy of the recording, so they must not be deleted.
    m_directory.write("Replay", {1}); // a file where the folder should be
    CReplayController controller(m_game);
    EXPECT_EQ(filesIn(m_directory, "Temp"),
              (std::vector<std::string>{"replay000000.tmp", "replay000001.tmp"}));
    EXPECT_TRUE(controller.getReplayInfo()->getFrames().empty()) << "a new recording";

    // With the obstacle gone, the next reset merges the same chunks, so the failed attempt lost
    // nothing.
    std::filesystem::remove(m_directory.path() / "Replay");
    controller.reset();
    EXPECT_TRUE(filesIn(m_directory, "Temp").empty());
    EXPECT_EQ(filesIn(m_directory, "Replay").size(), 1u);
}

TEST_F(ReplayControllerTest, AnUnreadableFirstChunkStaysWritesNoReplayAndIsNamedOnce) {
    m_directory.write("Temp/replay000000.tmp", {1, 2, 3});
    // Must be in place before the controller, whose constructor already tries the chunk and logs
    // the failure.
    Tavrin::Test::LogCapture log;
    CReplayController controller(m_game);
    controller.reset();
    controller.reset();
    EXPECT_EQ(filesIn(m_directory, "Temp"), std::vector<std::string>{"replay000000.tmp"});
    EXPECT_TRUE(filesIn(m_directory, "Replay").empty()) << "nothing merged, nothing written";
    std::vector<std::string> errors;
    for (const auto& line : log.lines()) {
        if (line.category == Tavrin::Platform::LogCategory::Error) {
            errors.push_back(line.text);
        }
    }
    // Three attempts, one in the constructor and two resets, but a single message for the same
    // file.
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the path.
    EXPECT_EQ(errors[0].rfind("Temp/replay000000.tmp: ", 0), 0u) << errors[0];

    // A readable first chunk before an unreadable second one: the first is merged and deleted.
    writeChunk(m_directory, 0, 0, 3, u"A");
    m_directory.write("Temp/replay000001.tmp", {1, 2, 3});
    controller.reset();
    // Only chunks that reached the merged file are deleted; the unreadable one stays.
    EXPECT_EQ(filesIn(m_directory, "Temp"), std::vector<std::string>{"replay000001.tmp"});
    EXPECT_EQ(filesIn(m_directory, "Replay").size(), 1u);
}

TEST_F(ReplayControllerTest, TwoReplaysSavedInOneSecondGetTwoFiles) {
    CReplayController controller(m_game);
    // Names carry the time to the second, so quick saves would collide without a number added. If
    // the clock does tick between two saves the names differ anyway, so the test does not depend
    // on timing.
    ASSERT_TRUE(controller.saveReplay()) << "creates the folder";
    ASSERT_TRUE(controller.saveReplay());
    ASSERT_TRUE(controller.saveReplay());
    const std::vector<std::string> files = filesIn(m_directory, "Replay");
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), 3u);
}

TEST_F(ReplayControllerTest, RecordingWritesAChunkEvery602Frames) {
    // Key 3 is down in each update and the other keys are up.
    ScriptedKeyDevice device([](uint32_t key) { return key == 3; });
    auto keys = makeGameKeys(device);
    CReplayController controller(m_game);
    controller.setMode(CReplayController::eModeRecording);
    // 601 frames stay in memory; the 602nd completes the chunk, which is written and emptied in
    // that same update.
    for (int i = 0; i < 601; ++i) {
        keys->update();
        controller.updateReplay(*keys);
    }
    EXPECT_TRUE(filesIn(m_directory, "Temp").empty());
    EXPECT_EQ(controller.getReplayInfo()->getFrames().size(), 601u);
    keys->update();
    controller.updateReplay(*keys);
    EXPECT_EQ(filesIn(m_directory, "Temp"), std::vector<std::string>{"replay000000.tmp"});
    EXPECT_TRUE(controller.getReplayInfo()->getFrames().empty());
    EXPECT_TRUE(controller.getVirtualKey()->isPress(3)) << "the replay's key is the last snapshot";
    // The hold count starts at 0 on the first update with the key down, so after 602 updates it is
    // 601. It also shows that the snapshot survives the emptying of the frame list.
    EXPECT_EQ(controller.getVirtualKey()->getHoldCount(3), 601u);

    const CReplayInfo chunk = readReplay("Temp/replay000000.tmp");
    const std::vector<CReplayFrame>& frames = chunk.getFrames();
    ASSERT_EQ(frames.size(), 602u);
    EXPECT_EQ(frames[0].keys[3].push, 1);
    EXPECT_EQ(frames[1].keys[3].repeat, 1);
    EXPECT_EQ(frames[601].keys[3].holdCount, 601u);
    EXPECT_EQ(frames[601].keys[2].press, 0);
}

TEST_F(ReplayControllerTest, ResetWhileRecordingKeepsTheFramesSinceTheLastChunk) {
    ScriptedKeyDevice device([](uint32_t) { return false; });
    auto keys = makeGameKeys(device);
    CReplayController controller(m_game);
    controller.setMode(CReplayController::eModeRecording);
    controller.setDungeonScript(u"Script/Dungeon/B.lua");
    // 602 of the 700 frames go into a chunk and 98 are still in memory at the reset, which has to
    // bring both parts into the one file.
    for (int i = 0; i < 700; ++i) {
        keys->update();
        controller.updateReplay(*keys);
    }
    controller.reset();
    EXPECT_EQ(controller.getMode(), CReplayController::eModeOff);
    EXPECT_TRUE(filesIn(m_directory, "Temp").empty());
    const std::vector<std::string> replays = filesIn(m_directory, "Replay");
    ASSERT_EQ(replays.size(), 1u);
    const CReplayInfo merged = readReplay("Replay/" + replays[0]);
    EXPECT_EQ(merged.getFrames().size(), 700u);
    EXPECT_EQ(merged.getDungeonScript(), u"Script/Dungeon/B.lua");
    EXPECT_TRUE(controller.getReplayInfo()->getFrames().empty()) << "a new recording";
    // Reset clears the script as well, so the next recording does not inherit it.
    EXPECT_TRUE(controller.getDungeonScript().empty());

    ASSERT_TRUE(controller.loadReplayFile(u"Replay/" + std::u16string(replays[0].begin(), replays[0].end())));
    EXPECT_EQ(controller.getReplayInfo()->getFrames().size(), 700u);
    EXPECT_FALSE(controller.loadReplayFile(u"Replay/none.rpl"));
}

TEST_F(ReplayControllerTest, CurrentFrameIsTheLastPastTheEndAndNoneWithoutFrames) {
    CReplayController controller(m_game);
    // Callers have to test the optional first: a recording without frames has no current frame.
    EXPECT_FALSE(controller.getCurrentFrame().has_value());
    controller.getReplayInfo()->getFrames() = {numberedFrame(10), numberedFrame(11)};
    ScriptedKeyDevice device([](uint32_t) { return false; });
    auto keys = makeGameKeys(device);
    ASSERT_TRUE(controller.startPlayback());
    EXPECT_EQ(controller.getCurrentFrame()->keys[0].holdCount, 10u);
    // Two updates move the counter from 0 to 2, one past the last index, and the current frame is
    // then held at index 1.
    controller.updateReplay(*keys);
    controller.updateReplay(*keys);
    EXPECT_EQ(controller.getFrameCounter(), 2u);
    EXPECT_EQ(controller.getCurrentFrame()->keys[0].holdCount, 11u);
}

TEST_F(ReplayControllerTest, PlaybackAnswersTheGameKeysWithTheRecordedStates) {
    CReplayController controller(m_game);
    // Key 1 held from before the playback, key 2 pushed then released, key 4 repeating.
    std::vector<CReplayFrame> frames(4);
    // The braces hold, in order, the hold count, press, push, release and repeat: {5, 1, 0, 0, 0}
    // is a key down for some time without a new push.
    frames[0].keys[1] = {5, 1, 0, 0, 0};
    frames[0].keys[2] = {0, 1, 1, 0, 0};
    frames[1].keys[1] = {6, 1, 0, 0, 0};
    frames[1].keys[4] = {1, 1, 0, 0, 1};
    frames[2].keys[2] = {0, 0, 0, 0, 0};
    frames[2].keys[1] = {0, 0, 0, 1, 0};
    controller.getReplayInfo()->getFrames() = frames;
    // Reports each key as down, so a state that came from the devices instead of the recording
    // would fail the comparison.
    ScriptedKeyDevice device([](uint32_t) { return true; }); // the devices say otherwise
    auto keys = makeGameKeys(device);
    ASSERT_TRUE(controller.startPlayback());

    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // update fills the keys from the device and updateReplay then overwrites them with frame
        // i. In the other order the device's state would win.
        keys->update();
        controller.updateReplay(*keys);
        for (uint32_t key = 0; key < 12; ++key) {
            const Replay::CReplayKeyState& expected = frames[i].keys[key];
            EXPECT_EQ(keys->isPress(key), expected.press != 0) << key;
            EXPECT_EQ(keys->isPush(key), expected.push != 0) << key;
            EXPECT_EQ(keys->isRelease(key), expected.release != 0) << key;
            EXPECT_EQ(keys->getHoldCount(key), expected.holdCount) << key;
            EXPECT_EQ(keys->isRepeat(key), expected.repeat != 0) << key;
            EXPECT_EQ(controller.getVirtualKey()->isPush(key), expected.push != 0) << key;
        }
    }
    // After as many updates as there are frames playback is still running; it takes one more
    // update to finish.
    EXPECT_EQ(controller.getPlaybackState(), CReplayController::eStatePlaying);
}

TEST_F(ReplayControllerTest, TheReplayDeviceAnswersFromTheFrameCurrentAtItsUpdate) {
    CReplayController controller(m_game);
    Replay::CReplayDevice device(controller);
    EXPECT_EQ(device.getKeyCount(), 12u);
    // With no frame to take, the device must report its keys as up and not fail.
    device.update();
    EXPECT_FALSE(device.isPress(1)) << "no frames: every key up";

    std::vector<CReplayFrame> frames(2);
    frames[0].keys[1] = {5, 1, 1, 0, 1};
    frames[1].keys[1] = {0, 0, 0, 1, 0};
    controller.getReplayInfo()->getFrames() = frames;
    // The device works on the frame it took at its last update, so frames put into the replay
    // afterwards do not show until it is updated again.
    EXPECT_FALSE(device.isPress(1)) << "the frame is taken at the update";
    device.update();
    EXPECT_TRUE(device.isPress(1));
    EXPECT_TRUE(device.isPush(1));
    EXPECT_FALSE(device.isRelease(1));
    EXPECT_TRUE(device.isRepeat(1));
    EXPECT_FALSE(device.isPress(0));
    EXPECT_FALSE(device.isPress(12)) << "past the twelve keys";

    ScriptedKeyDevice hardware([](uint32_t) { return false; });
    auto keys = makeGameKeys(hardware);
    ASSERT_TRUE(controller.startPlayback());
    // Moves the frame counter from 0 to 1, so the device's next update takes the second frame, in
    // which key 1 is released.
    controller.updateReplay(*keys);
    device.update();
    EXPECT_FALSE(device.isPress(1));
    EXPECT_TRUE(device.isRelease(1)) << "the playback's next frame";
    device.resetAll();
    EXPECT_TRUE(device.isRelease(1)) << "a reset does not change what was recorded";
}

TEST_F(ReplayControllerTest, TheLastFrameIsNotPlayedTwice) {
    CReplayController controller(m_game);
    std::vector<CReplayFrame> frames(2);
    // Only the last frame pushes key 5, so a second push would mean that this frame had been
    // played again.
    frames[1].keys[5] = {0, 1, 1, 0, 0};
    controller.getReplayInfo()->getFrames() = frames;
    ScriptedKeyDevice device([](uint32_t) { return false; });
    auto keys = makeGameKeys(device);
    // The speed can be set only in playback mode, so the mode comes first. Index 3 gives speed 8,
    // each index doubling the one before.
    controller.setMode(CReplayController::eModePlayback);
    controller.setPlaybackSpeed(3);
    ASSERT_TRUE(controller.startPlayback());
    EXPECT_EQ(controller.getSpeed(), 8u);
    keys->update();
    controller.updateReplay(*keys);
    keys->update();
    controller.updateReplay(*keys);
    EXPECT_TRUE(keys->isPush(5));
    // The third update finds no frame left: playback finishes, the keys keep what the device
    // reported and the speed returns to 1.
    keys->update();
    controller.updateReplay(*keys);
    EXPECT_FALSE(keys->isPush(5)) << "the devices' keys again";
    EXPECT_EQ(controller.getPlaybackState(), CReplayController::eStateFinished);
    EXPECT_EQ(controller.getSpeed(), 1u);
}

TEST_F(ReplayControllerTest, SpeedPauseAndStop) {
    CReplayController controller(m_game);
    // Ignored here because the mode is still off; the startPlayback call below enters playback
    // mode by itself, and from then on the setting counts.
    controller.setPlaybackSpeed(2);
    EXPECT_EQ(controller.getSpeedIndex(), 0u) << "only in playback mode";
    // Ten frames keep playback from running out during the updates below, which would reset the
    // speed.
    controller.getReplayInfo()->getFrames().resize(10);
    ASSERT_TRUE(controller.startPlayback());
    struct Case {
        uint32_t n;
        uint32_t index;
        uint32_t speed;
    };
    ScriptedKeyDevice device([](uint32_t) { return false; });
    auto keys = makeGameKeys(device);
    // The index is n modulo 5 and the speed is 2 to that power: 7 gives index 2 and speed 4.
    // 0xFFFFFFFF is a multiple of 5, so it wraps to index 0 and speed 1.
    for (const Case& c : {Case{4, 4, 16}, Case{5, 0, 1}, Case{0xFFFFFFFFu, 0, 1}, Case{7, 2, 4}}) {
        controller.setPlaybackSpeed(c.n);
        EXPECT_EQ(controller.getSpeedIndex(), c.index) << c.n;
        controller.updateReplay(*keys);
        EXPECT_EQ(controller.getSpeed(), c.speed) << c.n;
    }
    controller.pausePlayback();
    EXPECT_EQ(controller.getPlaybackState(), CReplayController::eStatePaused);
    // A pause reports speed 0 but keeps the chosen index, so resuming brings back 4.
    EXPECT_EQ(controller.getSpeed(), 0u);
    const uint32_t counter = controller.getFrameCounter();
    controller.updateReplay(*keys);
    EXPECT_EQ(controller.getFrameCounter(), counter);
    controller.resumePlayback();
    EXPECT_EQ(controller.getSpeed(), 4u);
    EXPECT_TRUE(controller.stopPlayback());
    EXPECT_EQ(controller.getPlaybackState(), CReplayController::eStateIdle);
    EXPECT_EQ(controller.getSpeed(), 1u) << "the game goes on at its own pace";
    controller.updateReplay(*keys);
    // After a stop the counter keeps its place: it is not rewound, and further updates do not move
    // it.
    EXPECT_EQ(controller.getFrameCounter(), counter);
}

TEST_F(ReplayControllerTest, TheReplayKeyIsASnapshotWhileOffAndEmptyAfterReset) {
    ScriptedKeyDevice device([](uint32_t key) { return key == 7; });
    auto keys = makeGameKeys(device);
    keys->update();
    // While the mode is off the controller takes its keys from the game manager, so they are
    // handed over before it is asked.
    m_game.setVirtualKey(keys);
    CReplayController controller(m_game);
    controller.setMode(CReplayController::eModeRecording);
    EXPECT_FALSE(controller.getVirtualKey()->isPress(7)) << "recording before any frame: nothing pressed";
    EXPECT_EQ(controller.getVirtualKey()->getHoldCount(7), 0u);
    controller.setMode(CReplayController::eModeOff);
    const auto snapshot = controller.getVirtualKey();
    EXPECT_TRUE(snapshot->isPush(7));
    EXPECT_FALSE(snapshot->isPress(12)) << "beyond the twelve keys";
    // A second update turns the push into a plain hold in the live keys. The snapshot must still
    // report the push, so it cannot be a view of them.
    keys->update();
    EXPECT_TRUE(snapshot->isPush(7)) << "a snapshot does not follow the keys";
}

} // namespace
} // namespace Fenmoor::Test
