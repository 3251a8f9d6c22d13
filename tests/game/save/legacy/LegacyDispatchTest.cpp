// How a load of a save slot reaches the older formats' readers: once, through the loader the
// game manager holds, and never from a resume.
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/save/legacy/LegacySaveLoader.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/legacy/LegacyFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;

// The real readers, counted.
class CountingLoader final : public ILegacySaveLoader {
public:
    bool load(uint8_t version, const std::u16string& path) override {
        loads.push_back({version, path});
        return readers.load(version, path);
    }
    std::u16string fileRead(uint8_t version, const std::u16string& path) const override {
        return readers.fileRead(version, path);
    }
    std::string failure() const override { return readers.failure(); }
    CLegacySaveLoader readers;
    std::vector<std::pair<uint8_t, std::u16string>> loads;
};

class LegacyDispatch : public LegacyFixture {
protected:
    void SetUp() override {
        LegacyFixture::SetUp();
        loader = std::make_shared<CountingLoader>();
        CGameManager::getInstance()->setLegacySaveLoader(loader);
    }
    // Just the 16-byte header of the version.
    static std::vector<uint8_t> headerOnly(uint8_t version) {
        std::vector<uint8_t> file = writeLegacyFile(version, {});
        file.resize(16);
        return file;
    }

    std::shared_ptr<CountingLoader> loader;
    CGameSaveDataContext context;
};

TEST_F(LegacyDispatch, TheSlotsVersionByteRunsThatReaderOnceOnItsFile) {
    for (uint8_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        loader->loads.clear();
        mark();
        if (version == 5) {
            scratch.write("c.bin000.bin", writeLegacyFile(5, {1, 2, 3}));
        } else {
            // Versions 1 to 4 read "c000.bin": without it nothing is read, whatever the slot holds.
            scratch.write("c.bin000.bin", writeLegacyFile(version, {1, 2, 3}));
            std::filesystem::remove(scratch.path() / "c000.bin");
            EXPECT_FALSE(CSaveDataController(context).loadGameData(0));
            EXPECT_TRUE(isMarked());
            scratch.write("c.bin000.bin", headerOnly(version));
            scratch.write("c000.bin", writeLegacyFile(version, {1, 2, 3}));
            loader->loads.clear();
        }
        CSaveDataController controller(context);
        // The payload holds no game: the reader resets the game data, then fails.
        EXPECT_FALSE(controller.loadGameData(0));
        EXPECT_TRUE(isReset());
        ASSERT_EQ(loader->loads.size(), 1u);
        EXPECT_EQ(loader->loads[0].first, version);
        EXPECT_EQ(loader->loads[0].second, u"c.bin000.bin");
        EXPECT_EQ(controller.getHeader().version, version);
    }
}

// An old save is refused in one line naming the file its reader read ("c000.bin" for versions
// 1 to 4, whose slot file only carries the version byte, the slot's file for version 5) and
// saying why, as a refusal of a current save does; where the player has no c000.bin, the line
// names the slot's file and says what is missing.
TEST_F(LegacyDispatch, ARefusalNamesTheFileTheReaderReadAndWhy) {
    struct Refusal {
        const char* name;
        std::vector<uint8_t> file; // what the reader reads; none: it is missing
        std::string reason;
    };
    for (uint8_t version = 1; version <= 5; ++version) {
        // A body cut inside its first unit (version 1: a header cut short).
        std::vector<uint8_t> cut = writeLegacyFile(version, {1, 2, 3});
        cut.resize(version == 1 ? 15 : 18);
        std::vector<uint8_t> damaged = writeLegacyFile(version, {1, 2, 3});
        damaged[16 + 2] ^= 0x40;
        const uint8_t other = version == 2 ? 3 : 2;
        std::vector<Refusal> refusals{
            {"cut", cut,
             version == 1 ? "the file is shorter than its 16-byte header"
                          : "the compressed body ends before its end mark (truncated file)"},
            // The payload holds no game.
            {"no game", writeLegacyFile(version, {1, 2, 3}), "the game data in it is damaged"},
        };
        if (version != 1) {
            refusals.push_back({"damaged unit", damaged, "a 4-byte unit of the body is damaged"});
        }
        if (version != 5) {
            refusals.push_back({"missing", {}, "cannot open: No such file or directory"});
            refusals.push_back(
                {"another version", writeLegacyFile(other, {1, 2, 3}),
                 "it holds format version " + std::to_string(other) + ", not " + std::to_string(version)});
        }
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE("version " + std::to_string(version) + ", " + refusal.name);
            std::filesystem::remove(scratch.path() / "c000.bin");
            const char* read = version == 5 ? "c.bin000.bin" : "c000.bin";
            if (version != 5) {
                scratch.write("c.bin000.bin", headerOnly(version));
            }
            if (!refusal.file.empty()) {
                scratch.write(read, refusal.file);
            }
            const Tavrin::Test::LogCapture log;
            EXPECT_FALSE(CSaveDataController(context).loadGameData(0));
            // Without c000.bin the line names the file the player has.
            const std::string expected = refusal.file.empty()
                                             ? "c.bin000.bin: the reader of format version " +
                                                   std::to_string(version) +
                                                   " refused it: c000.bin: " + refusal.reason
                                             : std::string(read) + ": the reader of format version " +
                                                   std::to_string(version) + " refused it: " + refusal.reason;
            std::vector<std::string> errors;
            for (const auto& line : log.lines()) {
                if (line.category == Tavrin::Platform::LogCategory::Error) {
                    errors.push_back(line.text);
                }
            }
            // Then where the refused slot file is kept, told at once.
            ASSERT_EQ(errors.size(), 2u);
            EXPECT_EQ(errors[0], expected);
            EXPECT_EQ(errors[1].rfind("c.bin000.bin: the game could not use it; ", 0), 0u) << errors[1];
            EXPECT_NE(errors[1].find(" kept as c.bin000.bin.unread"), std::string::npos) << errors[1];
        }
    }
}

TEST_F(LegacyDispatch, WithoutALoaderAnOldSaveLoadsAsNoSave) {
    CGameManager::getInstance()->setLegacySaveLoader(nullptr);
    scratch.write("c.bin000.bin", writeLegacyFile(5, {1, 2, 3}));
    EXPECT_FALSE(CSaveDataController(context).loadGameData(0));
    EXPECT_TRUE(isMarked());
}

TEST_F(LegacyDispatch, AResumeOverAnOldGameDataFileLoadsNothing) {
    std::vector<uint8_t> floor;
    ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0), {1, 2, 3, 4}, floor));
    scratch.write("c.bin001.bin", floor);
    scratch.write("c.bin000.bin", headerOnly(3));
    scratch.write("c000.bin", writeLegacyFile(3, {1, 2, 3}));
    EXPECT_FALSE(CSaveDataController(context).loadDungeonData(0, kit.dungeon()));
    EXPECT_TRUE(loader->loads.empty());
    EXPECT_TRUE(isMarked());
}

} // namespace
