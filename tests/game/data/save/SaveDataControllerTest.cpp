// The save-data controller on files: slot names, writing without losing the old save, reading
// with version dispatch, and the suspend cycle, against a recording game-data double.
#include "game/data/save/SaveDataController.h"
#include "game/data/save/SaveFolderRecord.h"

#include "engine/serialization/Serializer.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataContext.h"
#include "game/dungeon/Dungeon.h"
#include "platform/File.h"
#include "tests/support/CaseName.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Fenmoor;
using Tavrin::Serialization::TvSerializer;
using Tavrin::Test::ScratchDirectory;

// The game data reduced to what a save touches: one stored value besides the suspend globals.
class FakeSaveContext : public ISaveDataContext {
public:
    bool serializeGameData(TvSerializer& s) override {
        if (failGameData) {
            return false;
        }
        s.write(value);
        s.write(integers[CSaveDataController::kSuspendTokenInteger]);
        s.write(static_cast<uint8_t>(flags[CSaveDataController::kSuspendedFlag]));
        return true;
    }
    bool deserializeGameData(TvSerializer& s) override {
        ++gameDataLoads;
        uint8_t flag = 0;
        s.read(value);
        s.read(integers[CSaveDataController::kSuspendTokenInteger]);
        s.read(flag);
        flags[CSaveDataController::kSuspendedFlag] = flag != 0;
        return !s.hasFailed();
    }
    void updateImitatorName() override { ++imitatorUpdates; }
    // The token first, as the floor state has it.
    bool serializeDungeon(Dungeon::CDungeon&, TvSerializer& s) override {
        s.write(integers[CSaveDataController::kSuspendTokenInteger]);
        s.write(floor);
        return true;
    }
    bool deserializeDungeon(Dungeon::CDungeon&, TvSerializer& s) override {
        int32_t token = 0;
        s.read(token);
        s.read(floor);
        return !s.hasFailed();
    }
    void setGlobalFlag(int32_t index, bool v) override { flags[index] = v; }
    void setGlobalInteger(int32_t index, int32_t v) override { integers[index] = v; }
    int32_t getGlobalInteger(int32_t index) override { return integers[index]; }
    int32_t getRandomRange(int32_t min, int32_t max) override {
        drawnRange = {min, max};
        return nextToken;
    }
    bool loadLegacyGameData(uint8_t version, const std::u16string& path) override {
        legacyLoads.push_back({version, path});
        return legacyResult;
    }
    // As the older readers do: versions 1 to 4 read their own fixed file.
    std::u16string legacyFileName(uint8_t version, const std::u16string& path) override {
        return version <= 4 ? u"c000.bin" : path;
    }

    uint32_t value = 0;
    uint32_t floor = 0;
    std::map<int32_t, bool> flags;
    std::map<int32_t, int32_t> integers;
    int32_t nextToken = 4242;
    std::pair<int32_t, int32_t> drawnRange{};
    bool failGameData = false;
    bool legacyResult = true;
    int gameDataLoads = 0;
    int imitatorUpdates = 0;
    std::vector<std::pair<uint8_t, std::u16string>> legacyLoads;
    // The run's record of the save folder: one for the fixture, as the game keeps one a run.
    CSaveFolderRecord record;
    CSaveFolderRecord& saveFolderRecord() override { return record; }
};

class SaveFiles : public testing::Test {
public:
    // A container file written directly, with any magic and version.
    void writeContainer(const std::string& name, const std::vector<uint8_t>& payload, uint8_t version = 6,
                        std::array<char, 4> magic = {'P', 'L', 'Y', 'R'}) {
        SaveHeader header = SaveHeader::current(0);
        header.version = version;
        header.magic = magic;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(SaveContainer::encode(header, payload, bytes));
        directory.write(name, bytes);
    }
    std::vector<uint8_t> payloadOf(const std::string& name) {
        const std::vector<uint8_t> bytes = directory.read(name);
        SaveHeader header;
        std::vector<uint8_t> payload;
        EXPECT_EQ(SaveContainer::decode(bytes.data(), bytes.size(), header, payload),
                  SaveContainer::DecodeError::None);
        return payload;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(directory.path() / name); }

    ScratchDirectory directory;
    FakeSaveContext context;
    CSaveDataController controller{context};
};

struct SlotNames {
    int32_t slot;
    const char16_t* gameData;
    const char16_t* dungeon;
};

class SaveSlotNames : public testing::TestWithParam<SlotNames> {};

TEST_P(SaveSlotNames, NameBothFilesOfTheSlot) {
    EXPECT_EQ(CSaveDataController::getGameDataFileName(GetParam().slot), GetParam().gameData);
    EXPECT_EQ(CSaveDataController::getDungeonDataFileName(GetParam().slot), GetParam().dungeon);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveSlotNames,
                         testing::Values(SlotNames{0, u"c.bin000.bin", u"c.bin001.bin"},
                                         SlotNames{1, u"c.bin002.bin", u"c.bin003.bin"},
                                         SlotNames{-1, u"dbg_c.bin002.bin", u"dbg_c.bin003.bin"},
                                         SlotNames{500, u"c.bin1000.bin", u"c.bin1001.bin"}),
                         [](const testing::TestParamInfo<SlotNames>& info) {
                             const int32_t slot = info.param.slot;
                             return (slot < 0 ? "minus_" : "slot_") + std::to_string(slot < 0 ? -slot : slot);
                         });

TEST_F(SaveFiles, WritesAContainerAndReadsItBack) {
    TvSerializer out;
    out.write(uint32_t{0xDEADBEEF});
    out.writeString(u"湿原");
    controller.setHeader(SaveHeader::current(0x33));
    ASSERT_TRUE(controller.writeFile(out, u"a.sav"));
    EXPECT_FALSE(exists("a.sav.tmp"));
    EXPECT_EQ(payloadOf("a.sav"), out.getBuffer());
    EXPECT_EQ(out.getBuffer()[0], 0xEF) << "the caller's bytes stay as they were";

    CSaveDataController reader(context);
    TvSerializer in;
    ASSERT_TRUE(reader.readFile(in, u"a.sav"));
    EXPECT_EQ(reader.getHeader().tick, 0x33);
    EXPECT_FALSE(in.isWriting());
    EXPECT_EQ(in.getPosition(), 0u);
    uint32_t number = 0;
    std::u16string text;
    in.read(number);
    in.readString(text);
    EXPECT_EQ(number, 0xDEADBEEFu);
    EXPECT_EQ(text, u"湿原");
}

TEST_F(SaveFiles, CreateHeaderGivesMagicVersionSixAndZeros) {
    ASSERT_TRUE(controller.createHeader());
    const SaveHeader& header = controller.getHeader();
    EXPECT_TRUE(header.hasMagic());
    EXPECT_EQ(header.version, 6);
    EXPECT_EQ(header.reserved, (std::array<uint8_t, 10>{}));
}

// A save interrupted after its temporary file was written: the rename never happens.
class InterruptedController : public CSaveDataController {
public:
    using CSaveDataController::CSaveDataController;
    bool replaceFile(const std::u16string&, const std::u16string&) override { return false; }
};

// Whether the run read the old file or not (a file it did not read is kept aside before the
// rename), a rename that fails leaves the old file under its name.
TEST_F(SaveFiles, AnInterruptedWriteLeavesTheOldSaveIntact) {
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "not read");
        std::filesystem::remove(directory.path() / "c.bin000.bin");
        context.record.forgetUsed(u"c.bin000.bin");
        writeContainer("c.bin000.bin", {1, 2, 3});
        if (read) {
            context.record.markUsed(u"c.bin000.bin");
        }
        const std::vector<uint8_t> before = directory.read("c.bin000.bin");

        InterruptedController interrupted(context);
        interrupted.createHeader();
        TvSerializer out;
        out.write(uint32_t{7});
        EXPECT_FALSE(interrupted.writeFile(out, u"c.bin000.bin"));
        EXPECT_EQ(directory.read("c.bin000.bin"), before);
        EXPECT_FALSE(exists("c.bin000.bin.tmp"));
        EXPECT_FALSE(exists("c.bin000.bin.unread"));

        // The next save replaces it whole.
        controller.createHeader();
        ASSERT_TRUE(controller.writeFile(out, u"c.bin000.bin"));
        EXPECT_EQ(payloadOf("c.bin000.bin"), out.getBuffer());
        EXPECT_EQ(exists("c.bin000.bin.unread"), !read);
        std::filesystem::remove(directory.path() / "c.bin000.bin.unread");
    }
}

TEST_F(SaveFiles, AWriteIntoAMissingDirectoryFailsAndCreatesNothing) {
    TvSerializer out;
    controller.createHeader();
    EXPECT_FALSE(controller.writeFile(out, u"missing\\a.sav"));
    EXPECT_FALSE(exists("missing"));
}

TEST_F(SaveFiles, IsValidFileWantsTheMagicAndVersionSix) {
    writeContainer("good.bin", {1});
    writeContainer("magic.bin", {1}, 6, {'P', 'L', 'Y', 'Q'});
    writeContainer("five.bin", {1}, 5);
    const std::vector<uint8_t> good = directory.read("good.bin");
    directory.write("short.bin", std::vector<uint8_t>(good.begin(), good.begin() + 15));
    EXPECT_TRUE(controller.isValidFile(u"good.bin"));
    EXPECT_FALSE(controller.isValidFile(u"magic.bin"));
    EXPECT_FALSE(controller.isValidFile(u"five.bin"));
    EXPECT_FALSE(controller.isValidFile(u"short.bin"));
    EXPECT_FALSE(controller.isValidFile(u"none.bin"));
}

TEST_F(SaveFiles, ReadFileRefusesBadVersionsDamageAndShortFiles) {
    writeContainer("v0.bin", {1}, 0);
    writeContainer("v7.bin", {1}, 7);
    writeContainer("flipped.bin", {1, 2, 3, 4});
    std::vector<uint8_t> damaged = directory.read("flipped.bin");
    damaged[16 + 2] ^= 0x40;
    directory.write("flipped.bin", damaged);
    writeContainer("cut.bin", std::vector<uint8_t>(100, 9));
    std::vector<uint8_t> cut = directory.read("cut.bin");
    cut.resize(cut.size() - 8);
    directory.write("cut.bin", cut);
    directory.write("short.bin", {1, 2, 3});

    for (const char16_t* name :
         {u"v0.bin", u"v7.bin", u"flipped.bin", u"cut.bin", u"short.bin", u"none.bin"}) {
        TvSerializer in;
        in.write(uint32_t{1});
        EXPECT_FALSE(controller.readFile(in, name)) << Tavrin::Test::caseName(std::u16string_view(name));
        EXPECT_EQ(in.size(), 0u);
    }
    EXPECT_TRUE(context.legacyLoads.empty());
}

// The magic is isValidFile's test, not readFile's: a current file whose magic differs is read.
TEST_F(SaveFiles, ReadFileDoesNotCompareTheMagic) {
    writeContainer("magic.bin", {1, 2}, 6, {'P', 'L', 'Y', 'Q'});
    TvSerializer in;
    ASSERT_TRUE(controller.readFile(in, u"magic.bin")) << controller.getFailure();
    EXPECT_EQ(in.getBuffer(), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(context.legacyLoads.empty());
}

TEST_F(SaveFiles, OlderVersionsGoToTheirReaderEvenWithAWrongMagic) {
    for (uint8_t version = 1; version <= 5; ++version) {
        writeContainer("old.bin", {1, 2}, version, {'X', 'X', 'X', 'X'});
        context.legacyLoads.clear();
        TvSerializer in;
        EXPECT_TRUE(controller.readFile(in, u"old.bin"));
        ASSERT_EQ(context.legacyLoads.size(), 1u);
        EXPECT_EQ(context.legacyLoads[0].first, version);
        EXPECT_EQ(context.legacyLoads[0].second, u"old.bin");
        EXPECT_EQ(in.size(), 0u);
    }
}

TEST_F(SaveFiles, GameDataSavesAndLoadsThroughTheSlotFile) {
    context.value = 77;
    ASSERT_TRUE(controller.saveGameData(0));
    EXPECT_TRUE(controller.isValidFile(u"c.bin000.bin"));
    context.value = 0;
    ASSERT_TRUE(controller.loadGameData(0));
    EXPECT_EQ(context.value, 77u);
    EXPECT_EQ(context.imitatorUpdates, 1);

    context.failGameData = true;
    EXPECT_FALSE(controller.saveGameData(1));
    EXPECT_FALSE(exists("c.bin002.bin"));
}

TEST_F(SaveFiles, AnOlderGameDataIsReadOnceByItsReaderAlone) {
    writeContainer("c.bin000.bin", {}, 3);
    EXPECT_TRUE(controller.loadGameData(0));
    context.legacyResult = false;
    EXPECT_FALSE(controller.loadGameData(0));
    EXPECT_EQ(context.legacyLoads.size(), 2u);
    EXPECT_EQ(context.gameDataLoads, 0);
    EXPECT_EQ(context.imitatorUpdates, 0);
}

TEST_F(SaveFiles, TheSuspendCycleStoresTheTokenAndResumesOnce) {
    Dungeon::CDungeon dungeon;
    context.floor = 12;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    EXPECT_EQ(context.drawnRange, (std::pair<int32_t, int32_t>{1, 999'999'999}));
    EXPECT_TRUE(context.flags[15]);
    EXPECT_EQ(context.integers[16], 4242);
    EXPECT_TRUE(controller.isValidFile(u"c.bin001.bin"));

    // The game data on disk carries the flag and the token.
    FakeSaveContext stored;
    CSaveDataController peek(stored);
    ASSERT_TRUE(peek.loadGameData(0));
    EXPECT_EQ(stored.integers[16], 4242);
    EXPECT_TRUE(stored.flags[15]);

    context.floor = 0;
    context.integers[16] = 0;
    ASSERT_TRUE(controller.loadDungeonData(0, dungeon));
    EXPECT_EQ(context.floor, 12u);
    EXPECT_EQ(context.integers[16], 0) << "the token is used up";
    EXPECT_TRUE(context.flags[15]);
    // ...and saved so: the game data file now holds token 0.
    ASSERT_TRUE(peek.loadGameData(0));
    EXPECT_EQ(stored.integers[16], 0);
}

TEST_F(SaveFiles, ResumeNeedsBothFilesInTheCurrentFormat) {
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(1, dungeon));
    std::filesystem::remove(directory.path() / "c.bin003.bin");
    EXPECT_FALSE(controller.loadDungeonData(1, dungeon));
    EXPECT_EQ(context.gameDataLoads, 0);

    // An older game-data file beside a valid floor state: its reader must not run here.
    ASSERT_TRUE(controller.saveDungeonData(1, dungeon));
    writeContainer("c.bin002.bin", {}, 5);
    EXPECT_FALSE(controller.loadDungeonData(1, dungeon));
    EXPECT_TRUE(context.legacyLoads.empty());
}

TEST_F(SaveFiles, AFailedGameDataSaveWritesNoFloorState) {
    Dungeon::CDungeon dungeon;
    context.failGameData = true;
    EXPECT_FALSE(controller.saveDungeonData(0, dungeon));
    EXPECT_FALSE(exists("c.bin001.bin"));
}

// The process dies at one point of a suspend: the controller stops where it stands and leaves
// the files as they are, with nothing cleaned up.
struct KilledHere {};

class KilledController : public CSaveDataController {
public:
    KilledController(ISaveDataContext& context, int stepToDie)
        : CSaveDataController(context), m_step(stepToDie) {}

private:
    void reachSaveStep(SaveStep step) override {
        if (static_cast<int>(step) == m_step) {
            throw KilledHere{};
        }
    }
    int m_step;
};

// What the next start finds of a suspend point cut off.
enum class Found { OldPair, NewPair, Nothing };

struct Interruption {
    const char* name;
    int step;                // the SaveStep the process dies at
    const char* halfWritten; // a temporary the process was still writing, cut to half
    bool previousPairExists; // a suspend point was there before
    Found found;             // what the next start must find
};

class InterruptedSuspend : public SaveFiles, public testing::WithParamInterface<Interruption> {};

TEST_P(InterruptedSuspend, TheNextStartFindsTheOldPairOrTheNewOneWholeAndNoTemporaryStays) {
    const Interruption& cut = GetParam();
    Dungeon::CDungeon dungeon;
    if (cut.previousPairExists) {
        context.nextToken = 1111;
        context.floor = 5;
        ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    }
    context.nextToken = 2222;
    context.floor = 9;
    KilledController dying(context, cut.step);
    EXPECT_THROW(dying.saveDungeonData(0, dungeon), KilledHere);
    if (cut.halfWritten != nullptr) {
        std::vector<uint8_t> bytes = directory.read(cut.halfWritten);
        bytes.resize(bytes.size() / 2);
        directory.write(cut.halfWritten, bytes);
    }

    // What the cut-off save left at the temporaries' names: a next start that puts none of it
    // in place keeps its bytes aside.
    std::vector<std::vector<uint8_t>> leftOver;
    for (const char* temporary : {"c.bin000.bin.tmp", "c.bin001.bin.tmp"}) {
        if (exists(temporary)) {
            leftOver.push_back(directory.read(temporary));
        }
    }

    // The next start: the title finishes a first save cut off, reads the game data, then the
    // dungeon resumes.
    CSaveDataController::finishFirstSave(0);
    FakeSaveContext next;
    CSaveDataController start(next);
    switch (cut.found) {
    case Found::Nothing:
        EXPECT_FALSE(exists("c.bin000.bin"));
        EXPECT_FALSE(start.loadDungeonData(0, dungeon));
        break;
    case Found::OldPair:
    case Found::NewPair:
        ASSERT_TRUE(start.loadGameData(0));
        ASSERT_TRUE(start.loadDungeonData(0, dungeon)) << start.getFailure();
        EXPECT_EQ(next.floor, cut.found == Found::NewPair ? 9u : 5u);
        break;
    }
    EXPECT_FALSE(exists("c.bin000.bin.tmp"));
    EXPECT_FALSE(exists("c.bin001.bin.tmp"));
    if (cut.found != Found::NewPair) {
        std::vector<std::vector<uint8_t>> inFolder;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            inFolder.push_back(directory.read(entry.path().filename().string()));
        }
        for (const std::vector<uint8_t>& bytes : leftOver) {
            EXPECT_NE(std::find(inFolder.begin(), inFolder.end(), bytes), inFolder.end())
                << "a temporary of " << bytes.size() << " bytes is gone";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, InterruptedSuspend,
    testing::Values(
        Interruption{"FloorStateTemporaryHalfWritten", 0, "c.bin001.bin.tmp", true, Found::OldPair},
        Interruption{"FloorStateTemporaryWritten", 0, nullptr, true, Found::OldPair},
        Interruption{"GameDataTemporaryHalfWritten", 1, "c.bin000.bin.tmp", true, Found::OldPair},
        Interruption{"TemporariesWritten", 1, nullptr, true, Found::OldPair},
        Interruption{"GameDataReplaced", 2, nullptr, true, Found::NewPair},
        // A slot's first suspend point: a game data that asks for a floor never stands alone.
        Interruption{"FirstSaveFloorStateTemporaryHalfWritten", 0, "c.bin001.bin.tmp", false, Found::Nothing},
        Interruption{"FirstSaveFloorStateTemporaryWritten", 0, nullptr, false, Found::Nothing},
        Interruption{"FirstSaveGameDataTemporaryHalfWritten", 1, "c.bin000.bin.tmp", false, Found::Nothing},
        Interruption{"FirstSaveTemporariesWritten", 1, nullptr, false, Found::NewPair},
        Interruption{"FirstSaveGameDataReplaced", 2, nullptr, false, Found::NewPair}),
    [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

TEST_F(SaveFiles, AHalfReplacedPairIsFinishedOnlyByTheTemporaryOfItsOwnToken) {
    Dungeon::CDungeon dungeon;
    context.nextToken = 1111;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    const std::vector<uint8_t> floorState = directory.read("c.bin001.bin");
    // A stray temporary of another suspend point is dropped, not put in place.
    context.nextToken = 3333;
    KilledController dying(context, 2);
    EXPECT_THROW(dying.saveDungeonData(0, dungeon), KilledHere);
    context.integers[16] = 1111;
    ASSERT_TRUE(controller.saveGameData(0));
    FakeSaveContext next;
    CSaveDataController start(next);
    ASSERT_TRUE(start.loadGameData(0));
    EXPECT_FALSE(start.recoverDungeonData(0));
    EXPECT_FALSE(exists("c.bin001.bin.tmp"));
    EXPECT_EQ(directory.read("c.bin001.bin"), floorState);
}

TEST_F(SaveFiles, TheWriterRefusesAPayloadTheReaderWouldRefuseBeforeTouchingTheOldFile) {
    writeContainer("c.bin000.bin", {1, 2, 3});
    const std::vector<uint8_t> before = directory.read("c.bin000.bin");
    TvSerializer out;
    out.getBuffer().assign(SaveContainer::kMaxPayloadSize + 1, 0);
    controller.createHeader();
    EXPECT_FALSE(controller.writeFile(out, u"c.bin000.bin"));
    EXPECT_NE(controller.getFailure().find("c.bin000.bin: cannot write: its 67108865 bytes"),
              std::string::npos)
        << controller.getFailure();
    EXPECT_EQ(directory.read("c.bin000.bin"), before);
    EXPECT_FALSE(exists("c.bin000.bin.tmp"));

    // At the limit it is written and read back.
    out.getBuffer().resize(SaveContainer::kMaxPayloadSize);
    ASSERT_TRUE(controller.writeFile(out, u"c.bin000.bin"));
    TvSerializer in;
    ASSERT_TRUE(controller.readFile(in, u"c.bin000.bin"));
    EXPECT_EQ(in.size(), SaveContainer::kMaxPayloadSize);
}

struct FailureCase {
    const char* name;
    std::function<void(SaveFiles&)> arrange;
    std::function<bool(CSaveDataController&, Dungeon::CDungeon&)> act;
    // The stderr lines: why, in one line naming the file, then where each file it refused is
    // kept (at once, so that what the player is told holds).
    std::vector<std::string> lines;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveFailuresSayWhy : public SaveFiles, public testing::WithParamInterface<FailureCase> {
public:
    void makeSuspendPoint() {
        Dungeon::CDungeon dungeon;
        ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    }
};

TEST_P(SaveFailuresSayWhy, InOneStderrLineNamingTheFileThenWhereItIsKept) {
    GetParam().arrange(*this);
    Tavrin::Test::LogCapture log;
    Dungeon::CDungeon dungeon;
    FakeSaveContext fresh;
    CSaveDataController acting(fresh);
    fresh.integers[16] = 4242;
    EXPECT_FALSE(GetParam().act(acting, dungeon));
    std::vector<std::string> errors;
    for (const auto& line : log.lines()) {
        if (line.category == Tavrin::Platform::LogCategory::Error) {
            errors.push_back(line.text);
        }
    }
    EXPECT_EQ(errors, GetParam().lines);
}

std::string copyKept(const std::string& name) {
    return name + ": the game could not use it; a copy is kept as " + name + ".unread";
}

std::vector<uint8_t> damagedUnit(std::vector<uint8_t> bytes) {
    bytes[16 + 2] ^= 0x40;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailuresSayWhy,
    testing::Values(
        FailureCase{"DamagedGameData",
                    [](SaveFiles& f) {
                        static_cast<SaveFailuresSayWhy&>(f).makeSuspendPoint();
                        f.directory.write("c.bin000.bin", damagedUnit(f.directory.read("c.bin000.bin")));
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon&) { return c.loadGameData(0); },
                    {"c.bin000.bin: a 4-byte unit of the body is damaged", copyKept("c.bin000.bin"),
                     copyKept("c.bin001.bin")}},
        FailureCase{"TruncatedFloorState",
                    [](SaveFiles& f) {
                        static_cast<SaveFailuresSayWhy&>(f).makeSuspendPoint();
                        std::vector<uint8_t> bytes = f.directory.read("c.bin001.bin");
                        bytes.resize(bytes.size() - 8);
                        f.directory.write("c.bin001.bin", bytes);
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.loadDungeonData(0, d); },
                    {"c.bin001.bin: the compressed body ends before its end mark (truncated file)",
                     copyKept("c.bin001.bin")}},
        FailureCase{"UnknownVersion",
                    [](SaveFiles& f) { f.writeContainer("c.bin000.bin", {1}, 7); },
                    [](CSaveDataController& c, Dungeon::CDungeon&) { return c.loadGameData(0); },
                    {"c.bin000.bin: unknown format version 7", copyKept("c.bin000.bin")}},
        FailureCase{"TokenDiffers",
                    [](SaveFiles& f) {
                        static_cast<SaveFailuresSayWhy&>(f).makeSuspendPoint();
                        f.context.integers[16] = 5;
                        ASSERT_TRUE(f.controller.saveGameData(0));
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.loadDungeonData(0, d); },
                    {"c.bin001.bin: token differs", copyKept("c.bin001.bin")}},
        FailureCase{"NoFloorState",
                    [](SaveFiles& f) { ASSERT_TRUE(f.controller.saveGameData(0)); },
                    [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.loadDungeonData(0, d); },
                    {}},
        FailureCase{"FloorStateWithoutTheMagic",
                    [](SaveFiles& f) {
                        static_cast<SaveFailuresSayWhy&>(f).makeSuspendPoint();
                        f.writeContainer("c.bin001.bin", {1}, 6, {'P', 'L', 'Y', 'Q'});
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.loadDungeonData(0, d); },
                    {"c.bin001.bin: the header does not start with \"PLYR\"", copyKept("c.bin001.bin")}},
        FailureCase{
            "CannotWrite",
            [](SaveFiles& f) { std::filesystem::create_directory(f.directory.path() / "c.bin000.bin.tmp"); },
            [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.saveDungeonData(0, d); },
            {"c.bin000.bin: cannot write: Is a directory"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The refusal is told with the name the file is kept under, and that name holds its bytes as
// soon as it is told: the load keeps a copy at once. The file itself stays for a game data that
// asks for it; its bytes being safe, the next save replaces it.
TEST_F(SaveFiles, AGameDataThatCouldNotBeReadIsKeptAtOnceWhenRefused) {
    writeContainer("c.bin000.bin", {1}, 7);
    const std::vector<uint8_t> unread = directory.read("c.bin000.bin");
    {
        Tavrin::Test::LogCapture log;
        EXPECT_FALSE(controller.loadGameData(0));
        EXPECT_EQ(directory.read("c.bin000.bin.unread"), unread);
        EXPECT_EQ(directory.read("c.bin000.bin"), unread);
        EXPECT_TRUE(
            log.contains("c.bin000.bin: the game could not use it; a copy is kept as c.bin000.bin.unread"));
    }
    const std::vector<CSaveFolderRecord::CRefusal> told = context.record.takeRefusals();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, u"c.bin000.bin");
    EXPECT_EQ(told[0].keptAs, u"c.bin000.bin.unread");

    // A new run refused the same file again: the copy it finds is taken, not made twice.
    FakeSaveContext nextRun;
    CSaveDataController next(nextRun);
    EXPECT_FALSE(next.loadGameData(0));
    EXPECT_FALSE(exists("c.bin000.bin.unread2"));
    ASSERT_EQ(nextRun.record.takeRefusals().size(), 1u);

    Tavrin::Test::LogCapture log;
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    EXPECT_EQ(directory.read("c.bin000.bin.unread"), unread);
    EXPECT_FALSE(log.contains("kept as")) << "kept already";
    EXPECT_TRUE(controller.isValidFile(u"c.bin000.bin"));

    // Kept once: the next save replaces the file it wrote itself.
    ASSERT_TRUE(controller.saveGameData(0));
    EXPECT_FALSE(exists("c.bin000.bin.unread2"));

    // A second unread file does not take the first one's place.
    writeContainer("c.bin000.bin", {2}, 0);
    const std::vector<uint8_t> second = directory.read("c.bin000.bin");
    EXPECT_FALSE(controller.loadGameData(0));
    ASSERT_TRUE(controller.saveGameData(0));
    EXPECT_EQ(directory.read("c.bin000.bin.unread"), unread);
    EXPECT_EQ(directory.read("c.bin000.bin.unread2"), second);

    // A file that was read is replaced as usual.
    ASSERT_TRUE(controller.loadGameData(0));
    ASSERT_TRUE(controller.saveGameData(0));
    EXPECT_FALSE(exists("c.bin000.bin.unread3"));
}

// A floor state the resume refused is never lost to the next suspend point: the floor setup
// that follows the failed resume saves over it. It is kept as it is refused, and stays under
// its name until then, where the game data that asks for it finds it.
class RefusedFloorState : public SaveFiles, public testing::WithParamInterface<FailureCase> {};

TEST_P(RefusedFloorState, IsKeptWhenRefusedAndTheNextSuspendPointReplacesIt) {
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    GetParam().arrange(*this);
    const std::vector<uint8_t> refused = directory.read("c.bin001.bin");
    Tavrin::Test::LogCapture log;
    EXPECT_FALSE(GetParam().act(controller, dungeon));
    EXPECT_EQ(directory.read("c.bin001.bin.unread"), refused);
    EXPECT_TRUE(
        log.contains("c.bin001.bin: the game could not use it; a copy is kept as c.bin001.bin.unread"));
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    EXPECT_EQ(directory.read("c.bin001.bin.unread"), refused);
    EXPECT_FALSE(exists("c.bin001.bin.unread2"));
    ASSERT_TRUE(controller.loadDungeonData(0, dungeon)) << controller.getFailure();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFloorState,
    testing::Values(
        FailureCase{"DamagedUnit",
                    [](SaveFiles& f) {
                        f.directory.write("c.bin001.bin", damagedUnit(f.directory.read("c.bin001.bin")));
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.loadDungeonData(0, d); },
                    {}},
        FailureCase{"TokenDiffers",
                    [](SaveFiles& f) {
                        f.context.integers[16] = 5;
                        ASSERT_TRUE(f.controller.saveGameData(0));
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.loadDungeonData(0, d); },
                    {}},
        // The title refused the game data: its floor state can no longer be resumed either, and
        // is kept with it; the end of an expedition may then remove it.
        FailureCase{"GameDataRefused",
                    [](SaveFiles& f) {
                        f.directory.write("c.bin000.bin", damagedUnit(f.directory.read("c.bin000.bin")));
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon&) {
                        const bool loaded = c.loadGameData(0);
                        c.discardDungeonData(0);
                        return loaded;
                    },
                    {}},
        // The floor state alone needs the magic.
        FailureCase{"MagicDiffers",
                    [](SaveFiles& f) {
                        std::vector<uint8_t> bytes = f.directory.read("c.bin001.bin");
                        bytes[0] ^= 0x01;
                        f.directory.write("c.bin001.bin", bytes);
                    },
                    [](CSaveDataController& c, Dungeon::CDungeon& d) { return c.loadDungeonData(0, d); },
                    {}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A save folder as the player left it, a good floor-2 suspend point changed as each row says.
// One run takes it as a player would: the title loads the slot and the player takes what it
// offers (つづきから resumes a suspend point, or goes on with a game without one; はじめから
// where nothing is offered), then the next floor's entry save follows. Nothing the run did not
// read and use is lost: every input file's bytes are still in the folder, those it could not
// use under their kept names.
struct SaveFolder {
    std::map<std::string, std::vector<uint8_t>> files; // what the player has, by name
    std::vector<uint8_t> usedUpGameData;               // the resume's own save of the game data
    std::vector<uint8_t> anotherFloorState;            // a whole floor of another suspend point
};

struct DamagedGameData {
    const char* name;
    void (*arrange)(SaveFolder& folder);
    std::string refusal;           // the title's stderr line; empty where it reads the game data
    bool resumes;                  // つづきから resumes the floor
    std::vector<std::string> kept; // the input files kept aside, by name
    std::vector<std::string> used; // the input files the run read and used (their bytes may go)
};

void PrintTo(const DamagedGameData& c, std::ostream* out) {
    *out << c.name;
}

class DamagedGameDataBesideASuspendPoint : public SaveFiles,
                                           public testing::WithParamInterface<DamagedGameData> {
public:
    void SetUp() override {
        context.floor = 2;
        ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
        folder.files["c.bin000.bin"] = directory.read("c.bin000.bin");
        folder.files["c.bin001.bin"] = directory.read("c.bin001.bin");
        context.integers[16] = 0;
        ASSERT_TRUE(controller.saveGameData(0));
        folder.usedUpGameData = directory.read("c.bin000.bin");
        context.nextToken = 5555;
        context.floor = 3;
        ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
        folder.anotherFloorState = directory.read("c.bin001.bin");
        GetParam().arrange(folder);
    }
    // The folder holds exactly the row's files, as a new run finds them.
    void putTheFolderBack() {
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            std::filesystem::remove_all(entry.path());
        }
        for (const auto& [name, bytes] : folder.files) {
            directory.write(name, bytes);
        }
    }
    std::vector<std::string> errorsIn(const Tavrin::Test::LogCapture& log) const {
        std::vector<std::string> errors;
        for (const auto& line : log.lines()) {
            if (line.category == Tavrin::Platform::LogCategory::Error) {
                errors.push_back(line.text);
            }
        }
        return errors;
    }
    bool folderHolds(const std::vector<uint8_t>& bytes) const {
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            if (directory.read(entry.path().filename().string()) == bytes) {
                return true;
            }
        }
        return false;
    }
    // After the run's next save: each input file that it did not use is still there, the kept
    // ones under their kept names, and nothing else was set aside.
    void expectNothingUnusedLost(const DamagedGameData& c) {
        for (const auto& [name, bytes] : folder.files) {
            if (std::find(c.used.begin(), c.used.end(), name) == c.used.end()) {
                EXPECT_TRUE(folderHolds(bytes)) << name << " is lost";
            }
        }
        for (const std::string& name : c.kept) {
            EXPECT_EQ(directory.read(name + ".unread"), folder.files.at(name)) << name;
        }
        size_t keptFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            keptFiles += entry.path().filename().string().find(".unread") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(keptFiles, c.kept.size());
        EXPECT_TRUE(controller.isValidFile(u"c.bin000.bin"));
    }

    // The run's lines: the refusal, if any, first; then one line for each file kept, naming
    // where it is kept.
    static void expectRefusalThenKeptLines(std::vector<std::string> errors, const DamagedGameData& c) {
        if (!c.refusal.empty()) {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front(), c.refusal);
            errors.erase(errors.begin());
        }
        EXPECT_EQ(errors.size(), c.kept.size());
        for (const std::string& line : errors) {
            EXPECT_NE(line.find(" kept as "), std::string::npos) << line;
        }
    }

    Dungeon::CDungeon dungeon;
    SaveFolder folder;
};

TEST_P(DamagedGameDataBesideASuspendPoint, IsReadByItsVersionAndNothingUnusedIsLost) {
    const DamagedGameData& c = GetParam();
    putTheFolderBack();
    {
        Tavrin::Test::LogCapture log;
        FakeSaveContext run;
        CSaveDataController title(run);
        const bool hasGameData = exists("c.bin000.bin");
        const bool canContinue = hasGameData && title.loadGameData(0);
        EXPECT_EQ(canContinue, hasGameData && c.refusal.empty());
        // The player is told of each file the load did not use, the game data's first, by the
        // name it is kept under (a floor beside no game data is no load's to tell).
        std::vector<std::u16string> told;
        for (const CSaveFolderRecord::CRefusal& refusal : run.record.takeRefusals()) {
            told.push_back(refusal.keptAs);
        }
        std::vector<std::u16string> expectedTold;
        for (const std::string& name : c.kept) {
            if (hasGameData && name.find(".tmp") == std::string::npos) {
                expectedTold.push_back(std::u16string(name.begin(), name.end()) + u".unread");
            }
        }
        EXPECT_EQ(told, expectedTold);
        if (canContinue && run.flags[15]) {
            EXPECT_EQ(title.loadDungeonData(0, dungeon), c.resumes);
            if (c.resumes) {
                EXPECT_EQ(run.floor, 2u);
                EXPECT_EQ(run.integers[16], 0) << "the token is used up";
            }
        } else {
            EXPECT_FALSE(c.resumes);
            if (!canContinue) {
                EXPECT_TRUE(title.discardDungeonData(0)); // はじめから
            }
        }
        run.nextToken = 7777;
        ASSERT_TRUE(title.saveDungeonData(0, dungeon));
        expectRefusalThenKeptLines(errorsIn(log), c);
        expectNothingUnusedLost(c);
    }

    // The resume alone, in a run that did not load the title first (the token in hand): it judges
    // the game data by its version before it runs any reader, never an older one, and the floor
    // set up afresh saves over nothing it did not use.
    if (folder.files.count("c.bin000.bin") == 0 || folder.files.count("c.bin001.bin") == 0) {
        return;
    }
    putTheFolderBack();
    Tavrin::Test::LogCapture log;
    FakeSaveContext resume;
    resume.integers[16] = 4242;
    CSaveDataController loader(resume);
    EXPECT_EQ(loader.loadDungeonData(0, dungeon), c.resumes);
    EXPECT_TRUE(resume.legacyLoads.empty());
    if (!c.refusal.empty()) {
        const std::vector<std::string> errors = errorsIn(log);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), c.refusal);
        for (size_t i = 1; i < errors.size(); ++i) {
            EXPECT_NE(errors[i].find(" kept as "), std::string::npos) << errors[i];
        }
        EXPECT_EQ(resume.gameDataLoads, 0);
    }
    ASSERT_TRUE(loader.saveDungeonData(0, dungeon));
    for (const auto& [name, bytes] : folder.files) {
        if (std::find(c.used.begin(), c.used.end(), name) == c.used.end()) {
            EXPECT_TRUE(folderHolds(bytes)) << name << " is lost to the resume's run";
        }
    }
}

// The header is stored XORed byte by byte: flipping a stored bit flips the same bit of the field.
void flipStoredBit(std::vector<uint8_t>& bytes, size_t offset) {
    bytes[offset] ^= 0x01;
}

void storeVersion(std::vector<uint8_t>& bytes, uint8_t version) {
    bytes[4] ^= static_cast<uint8_t>(SaveHeader::kCurrentVersion ^ version);
}

// A save of the older format that a migrated player keeps (the fake reader takes any).
std::vector<uint8_t> olderSave() {
    SaveHeader header = SaveHeader::current(0);
    header.version = 4;
    std::vector<uint8_t> bytes;
    SaveContainer::encode(header, {4, 4, 4}, bytes);
    return bytes;
}

const std::vector<std::string> kThePair{"c.bin000.bin", "c.bin001.bin"};

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedGameDataBesideASuspendPoint,
    testing::Values(
        // The magic is not the game data's to pass: it is read and the suspend point resumes.
        DamagedGameData{"MagicDiffersInOneBit",
                        [](SaveFolder& f) { flipStoredBit(f.files["c.bin000.bin"], 0); },
                        "",
                        true,
                        {},
                        kThePair},
        DamagedGameData{"MagicDiffersInItsLastByte",
                        [](SaveFolder& f) { flipStoredBit(f.files["c.bin000.bin"], 3); },
                        "",
                        true,
                        {},
                        kThePair},
        DamagedGameData{"VersionSeven",
                        [](SaveFolder& f) { storeVersion(f.files["c.bin000.bin"], 7); },
                        "c.bin000.bin: unknown format version 7",
                        false,
                        kThePair,
                        {}},
        DamagedGameData{"VersionZero",
                        [](SaveFolder& f) { storeVersion(f.files["c.bin000.bin"], 0); },
                        "c.bin000.bin: unknown format version 0",
                        false,
                        kThePair,
                        {}},
        DamagedGameData{
            "DamagedUnit",
            [](SaveFolder& f) { f.files["c.bin000.bin"][SaveContainer::kHeaderSize + 2] ^= 0x40; },
            "c.bin000.bin: a 4-byte unit of the body is damaged",
            false,
            kThePair,
            {}},
        // The older reader reads the migrated player's c000.bin, not the slot's file: that one,
        // and the floor beside it, were never read.
        DamagedGameData{"VersionByteReadsFourBesideAValidOlderSave",
                        [](SaveFolder& f) {
                            storeVersion(f.files["c.bin000.bin"], 4);
                            f.files["c000.bin"] = olderSave();
                        },
                        "",
                        false,
                        kThePair,
                        {}},
        DamagedGameData{"VersionByteReadsTwoBesideAValidOlderSave",
                        [](SaveFolder& f) {
                            storeVersion(f.files["c.bin000.bin"], 2);
                            f.files["c000.bin"] = olderSave();
                        },
                        "",
                        false,
                        kThePair,
                        {}},
        // The upgrade road's copy holds the bytes the older reader read: the first save replaces it.
        DamagedGameData{"AMigratedPlayersOlderSave",
                        [](SaveFolder& f) {
                            f.files = {{"c.bin000.bin", olderSave()}, {"c000.bin", olderSave()}};
                        },
                        "",
                        false,
                        {},
                        {"c.bin000.bin"}},
        DamagedGameData{"AFloorBesideNoGameData",
                        [](SaveFolder& f) { f.files.erase("c.bin000.bin"); },
                        "",
                        false,
                        {"c.bin001.bin"},
                        {}},
        DamagedGameData{"AWholeFloorTemporaryBesideADamagedGameData",
                        [](SaveFolder& f) {
                            f.files["c.bin000.bin"][SaveContainer::kHeaderSize + 2] ^= 0x40;
                            f.files["c.bin001.bin.tmp"] = f.anotherFloorState;
                        },
                        "c.bin000.bin: a 4-byte unit of the body is damaged",
                        false,
                        {"c.bin000.bin", "c.bin001.bin", "c.bin001.bin.tmp"},
                        {}},
        // Cut off between the resume's save of the game data and its removal of the floor: the
        // floor is used up and given up without a word.
        DamagedGameData{"TheResumesSaveLandedAndTheFloorNotYetRemoved",
                        [](SaveFolder& f) { f.files["c.bin000.bin"] = f.usedUpGameData; },
                        "",
                        false,
                        {},
                        kThePair}),
    [](const testing::TestParamInfo<DamagedGameData>& info) { return std::string(info.param.name); });

// A save file the account cannot read is there all the same: refused, kept under a name of its
// own (renamed, as it cannot be copied) and told, and no keep-aside or save ever replaces it,
// nor one kept earlier that cannot be read.
TEST_F(SaveFiles, AFileTheAccountCannotReadIsKeptAndNeverReplaced) {
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    const std::vector<uint8_t> floorState = directory.read("c.bin001.bin");
    directory.write("c.bin001.bin.unread", {1, 2, 3}); // kept by an earlier run
    {
        const Tavrin::Test::UnreadableFiles unreadable(directory.path(),
                                                       {"c.bin001.bin", "c.bin001.bin.unread"});
        FakeSaveContext run;
        run.integers[16] = context.integers[16];
        CSaveDataController resume(run);
        Tavrin::Test::LogCapture log;
        EXPECT_FALSE(resume.loadDungeonData(0, dungeon));
        EXPECT_TRUE(log.contains("c.bin001.bin: cannot open: Permission denied"));
        EXPECT_TRUE(log.contains(
            "c.bin001.bin: the game could not use it; the file is kept as c.bin001.bin.unread2"));
        const std::vector<CSaveFolderRecord::CRefusal> told = run.record.takeRefusals();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].keptAs, u"c.bin001.bin.unread2");
        ASSERT_TRUE(resume.saveDungeonData(0, dungeon));
    }
    EXPECT_EQ(directory.read("c.bin001.bin.unread"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(directory.read("c.bin001.bin.unread2"), floorState);
}

// データ消去 where the game data cannot be removed (an I/O error here): it is said, and the
// floor it asks for stays with it, so that the pair is still whole.
class FailedRemoval final : public Tavrin::Platform::FileRecorder {
public:
    explicit FailedRemoval(const std::filesystem::path& folder) {
        Tavrin::Platform::setFileRecorder(this, std::filesystem::absolute(folder).string());
    }
    ~FailedRemoval() override { Tavrin::Platform::setFileRecorder(nullptr); }
    FailedRemoval(const FailedRemoval&) = delete;
    FailedRemoval& operator=(const FailedRemoval&) = delete;
    void record(const Tavrin::Platform::FileOperation&) override {}
    int failure(const Tavrin::Platform::FileOperation& operation) override {
        return operation.change == Tavrin::Platform::FileChange::Remove &&
                       std::filesystem::path(operation.path).filename() == "c.bin000.bin"
                   ? EIO
                   : 0;
    }
};

TEST_F(SaveFiles, AnEraseThatCannotRemoveTheGameDataSaysSoAndLeavesThePairWhole) {
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    const std::vector<uint8_t> floorState = directory.read("c.bin001.bin");
    Tavrin::Test::LogCapture log;
    {
        const FailedRemoval failing(directory.path());
        CSaveDataController::eraseSlot(0);
    }
    EXPECT_TRUE(log.contains("c.bin000.bin: cannot remove it: Input/output error"));
    EXPECT_TRUE(exists("c.bin000.bin"));
    EXPECT_EQ(directory.read("c.bin001.bin"), floorState);

    CSaveDataController::eraseSlot(0);
    EXPECT_FALSE(exists("c.bin000.bin"));
    EXPECT_FALSE(exists("c.bin001.bin"));
}

// A game without its random generator draws 0 for the token, which would read as a suspend point
// used up: the token is still one from 1 up, so a damaged floor of it is refused and kept, not
// given up without a word.
TEST_F(SaveFiles, ATokenDrawnAsZeroStillMakesASuspendPointOfItsOwn) {
    context.nextToken = 0;
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    EXPECT_EQ(context.integers[16], 1);
    std::vector<uint8_t> damaged = directory.read("c.bin001.bin");
    storeVersion(damaged, 7);
    directory.write("c.bin001.bin", damaged);
    Tavrin::Test::LogCapture log;
    EXPECT_FALSE(controller.loadDungeonData(0, dungeon));
    EXPECT_TRUE(log.contains("c.bin001.bin: unknown format version 7"));
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    EXPECT_EQ(directory.read("c.bin001.bin.unread"), damaged);
}

// The floor was read, but the game data that uses its token up could not be saved: the resume
// fails, and the floor the game data on disk still asks for outlives the fresh floor's save.
TEST_F(SaveFiles, AResumeWhoseTokenCannotBeUsedUpKeepsItsFloorAside) {
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    const std::vector<uint8_t> floorState = directory.read("c.bin001.bin");
    InterruptedController interrupted(context);
    Tavrin::Test::LogCapture log;
    EXPECT_FALSE(interrupted.loadDungeonData(0, dungeon));
    EXPECT_TRUE(log.contains("c.bin000.bin: cannot write: cannot replace it"));
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    EXPECT_EQ(directory.read("c.bin001.bin.unread"), floorState);
}

TEST_F(SaveFiles, AFloorStateThatWasReadIsRemovedWhenTheExpeditionEnds) {
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    EXPECT_TRUE(controller.discardDungeonData(0));
    EXPECT_FALSE(exists("c.bin001.bin"));
    EXPECT_FALSE(exists("c.bin001.bin.unread"));
}

// A resume used the suspend point up (token 0, file deleted); つづきから again starts afresh,
// the normal road, with no error line. A file the token still asks for is missed.
TEST_F(SaveFiles, AResumeOfASuspendPointUsedUpLogsNoError) {
    Dungeon::CDungeon dungeon;
    ASSERT_TRUE(controller.saveDungeonData(0, dungeon));
    ASSERT_TRUE(controller.loadDungeonData(0, dungeon));
    std::filesystem::remove(directory.path() / "c.bin001.bin");
    Tavrin::Test::LogCapture log;
    EXPECT_FALSE(controller.loadDungeonData(0, dungeon));
    for (const auto& line : log.lines()) {
        EXPECT_NE(line.category, Tavrin::Platform::LogCategory::Error) << line.text;
    }
    EXPECT_TRUE(log.contains("c.bin001.bin: no suspend point left"));
}

class FakeReplay : public ISaveRecord {
public:
    bool serialize(TvSerializer& s) override {
        s.writeString(name);
        return true;
    }
    bool deserialize(TvSerializer& s) override {
        s.readString(name);
        return !s.hasFailed();
    }
    std::u16string name;
};

TEST_F(SaveFiles, ReplaysRoundTripAndAnInvalidOneIsNotRead) {
    FakeReplay replay;
    replay.name = u"第一階";
    ASSERT_TRUE(controller.saveReplay(replay, u"r.rep"));
    FakeReplay loaded;
    ASSERT_TRUE(controller.loadReplay(loaded, u"r.rep"));
    EXPECT_EQ(loaded.name, u"第一階");

    writeContainer("old.rep", {}, 5);
    EXPECT_FALSE(controller.loadReplay(loaded, u"old.rep"));
    EXPECT_TRUE(context.legacyLoads.empty());
}

// A file larger than any save can be (here a sparse gigabyte behind a good header) is refused
// before its body is read, and the failure names it.
TEST_F(SaveFiles, AnOversizedFileIsRefusedUnreadAndNamed) {
    FakeReplay replay;
    replay.name = u"x";
    ASSERT_TRUE(controller.saveReplay(replay, u"huge.rep"));
    std::filesystem::resize_file(directory.path() / "huge.rep", uint64_t{1} << 30);
    FakeReplay loaded;
    EXPECT_FALSE(controller.loadReplay(loaded, u"huge.rep"));
    EXPECT_NE(controller.getFailure().find("huge.rep"), std::string::npos) << controller.getFailure();
    EXPECT_EQ(controller.getFailure().find('\n'), std::string::npos) << controller.getFailure();
}

} // namespace

// On the dungeon's loader, a suspend outside the loading state would race the game thread over
// the game data; a debug build stops there. A save on the game thread is not checked.
TEST(SaveFilesDeathTest, ALoaderSuspendOutsideTheLoadingStateStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDirectory directory;
    FakeSaveContext context;
    CSaveDataController controller{context};
    const auto suspendOnTheLoader = [&](bool leaveTheLoadingState) {
        Dungeon::CDungeon dungeon;
        if (!Fenmoor::Test::initializeWithoutFloor(dungeon)) {
            return;
        }
        if (leaveTheLoadingState) {
            dungeon.transitionTo(&Dungeon::CDungeon::stateFloor);
        }
        dungeon.addJob([&] { controller.saveDungeonData(0, dungeon); });
        while (!dungeon.isJobListEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dungeon.finalize();
    };
    EXPECT_DEBUG_DEATH(suspendOnTheLoader(true), "isInLoadingState");

    suspendOnTheLoader(false);
    EXPECT_TRUE(std::filesystem::exists(directory.path() / "c.bin001.bin")) << "in the loading state it runs";
}
