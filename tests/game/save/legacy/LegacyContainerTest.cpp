// The containers of the older save formats through each reader's readFile, and what a load
// leaves in the game data when the file or its payload fails.
#include "engine/serialization/Serializer.h"
#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveScrambling.h"
#include "game/save/legacy/LegacySaveLoader.h"
#include "game/save/legacy/VersionSaveDataControllers.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/legacy/LegacyFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using Tavrin::Serialization::TvSerializer;

std::unique_ptr<CLegacySaveDataController> makeController(uint8_t version, CGameDataManager* data) {
    switch (version) {
    case 1:
        return std::make_unique<CVersion1SaveDataController>(data);
    case 2:
        return std::make_unique<CVersion2SaveDataController>(data);
    case 3:
        return std::make_unique<CVersion3SaveDataController>(data);
    case 4:
        return std::make_unique<CVersion4SaveDataController>(data);
    default:
        return std::make_unique<CVersion5SaveDataController>(data);
    }
}

// Runs the reader's load of its file (versions 1 to 4 "c000.bin", version 5 the slot-0 file).
bool loadVersion(uint8_t version, CGameDataManager* data) {
    switch (version) {
    case 1:
        return CVersion1SaveDataController(data).load();
    case 2:
        return CVersion2SaveDataController(data).load();
    case 3:
        return CVersion3SaveDataController(data).load();
    case 4:
        return CVersion4SaveDataController(data).load();
    default:
        return CVersion5SaveDataController(data).loadSlot(0);
    }
}

std::string fileOf(uint8_t version) {
    return version == 5 ? "c.bin000.bin" : "c000.bin";
}

std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return bytes;
}

const std::vector<uint8_t> kPayload = pattern(40);

// A file in the version-1 layout whose header carries another version byte.
std::vector<uint8_t> version1FileSaying(uint8_t versionByte, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> file;
    SaveContainer::encodeVersion1(legacyHeader(versionByte), payload, file);
    return file;
}

// The container of the version, followed by the units of a second container's body (a zlib
// stream of its own); with `damaged`, the last of those units has a flipped bit.
std::vector<uint8_t> withUnitsAfterTheStream(uint8_t version, bool damaged) {
    std::vector<uint8_t> file = writeLegacyFile(version, kPayload);
    const std::vector<uint8_t> more = writeLegacyFile(version, pattern(40));
    file.insert(file.end(), more.begin() + 16, more.end());
    if (damaged) {
        file[file.size() - 4] ^= 0x01;
    }
    return file;
}

struct ContainerCase {
    const char* name;
    std::set<uint8_t> versions;   // the readers the case is run through
    std::set<uint8_t> acceptedBy; // the readers whose readFile succeeds
    // The file for the reader's version; none: no file at all.
    std::function<std::optional<std::vector<uint8_t>>(uint8_t)> file;
    // The payload a successful read yields.
    std::vector<uint8_t> payload;
};

const std::set<uint8_t> kAll = {1, 2, 3, 4, 5};
const std::set<uint8_t> kContainers = {2, 3, 4, 5};

const ContainerCase kContainerCases[] = {
    {"HandWrittenVersion3",
     kContainers,
     {3},
     [](uint8_t) { return handWrittenVersion3Container(); },
     handWrittenPayload()},
    {"MissingFile", kAll, {}, [](uint8_t) { return std::nullopt; }, {}},
    {"FifteenBytes",
     kAll,
     {},
     [](uint8_t v) {
         std::vector<uint8_t> file = writeLegacyFile(v, kPayload);
         file.resize(15);
         return file;
     },
     {}},
    // Version 1 reads any header; its load checks the byte.
    {"OtherVersionByte",
     kAll,
     {1},
     [](uint8_t v) {
         return v == 1 ? version1FileSaying(2, kPayload) : writeLegacyFile(v == 5 ? 4 : v + 1, kPayload);
     },
     kPayload},
    {"AnyMagic", kAll, kAll,
     [](uint8_t v) {
         std::vector<uint8_t> file = writeLegacyFile(v, kPayload);
         for (int i = 0; i < 4; ++i) {
             file[i] = static_cast<uint8_t>("ZZ9!"[i] ^ SaveScrambling::kHeaderKey);
         }
         return file;
     },
     kPayload},
    {"FlippedBitInUnitZero",
     kContainers,
     {},
     [](uint8_t v) {
         std::vector<uint8_t> file = writeLegacyFile(v, kPayload);
         file[16] ^= 0x10;
         return file;
     },
     {}},
    {"BodyOfWholeUnitsAndThreeBytes", kContainers, kContainers,
     [](uint8_t v) {
         std::vector<uint8_t> file = writeLegacyFile(v, kPayload);
         file.insert(file.end(), {0xDE, 0xAD, 0xBE});
         return file;
     },
     kPayload},
    // The old readers stopped at the end of the compressed stream: whole, valid units after it
    // are never inflated, but every unit is still checked.
    {"ValidUnitsAfterTheStreamEnd", kContainers, kContainers,
     [](uint8_t v) { return withUnitsAfterTheStream(v, false); }, kPayload},
    {"DamagedUnitAfterTheStreamEnd",
     kContainers,
     {},
     [](uint8_t v) { return withUnitsAfterTheStream(v, true); },
     {}},
    {"BodyShorterThanAUnit",
     kContainers,
     {},
     [](uint8_t v) {
         std::vector<uint8_t> file = writeLegacyFile(v, kPayload);
         file.resize(19);
         return file;
     },
     {}},
    {"PayloadOf1024Bytes", kAll, kAll, [](uint8_t v) { return writeLegacyFile(v, pattern(1024)); },
     pattern(1024)},
    {"Version1HeaderOnly", {1}, {1}, [](uint8_t) { return writeLegacyFile(1, {}); }, {}},
};

void PrintTo(const ContainerCase& c, std::ostream* out) {
    *out << c.name;
}

class LegacyContainer : public LegacyFixture, public ::testing::WithParamInterface<ContainerCase> {};

TEST_P(LegacyContainer, ReadFileOfEachVersion) {
    const ContainerCase& c = GetParam();
    for (uint8_t version : c.versions) {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::string name = "old" + std::to_string(version) + ".bin";
        if (auto bytes = c.file(version)) {
            scratch.write(name, *bytes);
        }
        auto controller = makeController(version, gameData);
        TvSerializer serializer;
        serializer.write(uint32_t{77}); // left over from an earlier use: emptied by the read
        const bool accepted = c.acceptedBy.count(version) != 0;
        ASSERT_EQ(controller->readFile(serializer, std::u16string(name.begin(), name.end())), accepted);
        EXPECT_FALSE(serializer.isWriting());
        if (!accepted) {
            EXPECT_TRUE(serializer.getBuffer().empty());
            continue;
        }
        std::vector<uint8_t> payload = serializer.getBuffer();
        if (version == 1) {
            // The whole file stands in the buffer, read from just past the header.
            ASSERT_GE(payload.size(), 16u);
            EXPECT_EQ(serializer.getPosition(), 16u);
            EXPECT_EQ(controller->getHeader().version, c.file(1)->at(4) ^ SaveScrambling::kHeaderKey);
            payload.erase(payload.begin(), payload.begin() + 16);
        } else {
            EXPECT_EQ(serializer.getPosition(), 0u);
            EXPECT_EQ(controller->getHeader().version, version);
        }
        EXPECT_EQ(payload, c.payload);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LegacyContainer, ::testing::ValuesIn(kContainerCases),
                         [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

TEST(LegacyController, StartsWithAZeroedHeader) {
    CVersion3SaveDataController controller(nullptr);
    const SaveHeader& header = controller.getHeader();
    EXPECT_EQ(header.version, 0);
    EXPECT_EQ(header.tick, 0);
    EXPECT_EQ(header.magic, (std::array<char, 4>{}));
}

using LegacyLoad = LegacyFixture;

TEST_F(LegacyLoad, AFileThatFailsLeavesTheGameDataUntouched) {
    for (uint8_t version : kAll) {
        SCOPED_TRACE("version " + std::to_string(version));
        // No file at all.
        std::filesystem::remove(scratch.path() / fileOf(version));
        EXPECT_FALSE(loadVersion(version, gameData));
        EXPECT_TRUE(isMarked());
        // A damaged file: 15 bytes for version 1, a damaged unit for the others.
        std::vector<uint8_t> file = writeLegacyFile(version, kPayload);
        if (version == 1) {
            file.resize(15);
        } else {
            file[16] ^= 0x01;
        }
        scratch.write(fileOf(version), file);
        EXPECT_FALSE(loadVersion(version, gameData));
        EXPECT_TRUE(isMarked());
        // Another reader's file, in this reader's layout.
        scratch.write(fileOf(version), version == 1 ? version1FileSaying(2, kPayload)
                                                    : writeLegacyFile(version == 5 ? 4 : 5, kPayload));
        EXPECT_FALSE(loadVersion(version, gameData));
        EXPECT_TRUE(isMarked());
    }
}

// An older file larger than its format can hold (a sparse gigabyte behind a good header) is
// refused before it is read, with its size as the reason (the load's one line gives it).
TEST_F(LegacyLoad, AnOversizedFileIsRefusedUnreadWithItsSizeAsTheReason) {
    for (uint8_t version : kAll) {
        SCOPED_TRACE("version " + std::to_string(version));
        scratch.write(fileOf(version), writeLegacyFile(version, kPayload));
        std::filesystem::resize_file(scratch.path() / fileOf(version), uint64_t{1} << 30);
        CLegacySaveLoader loader(gameData);
        EXPECT_FALSE(loader.load(version, u"c.bin000.bin"));
        EXPECT_EQ(loader.failure(),
                  "1073741824 bytes, more than a save file of its format can hold; not read");
        EXPECT_TRUE(isMarked());
    }
}

TEST_F(LegacyLoad, APayloadThatFailsLeavesTheResetGameData) {
    for (uint8_t version : kAll) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Version 1 with nothing after the header fails at its first read; the others on a
        // payload cut inside the global tables.
        scratch.write(fileOf(version),
                      writeLegacyFile(version, version == 1 ? std::vector<uint8_t>{} : kPayload));
        mark();
        // No ranking before: the one under the empty key is the reset's.
        gameData->getRankings().clear();
        EXPECT_FALSE(loadVersion(version, gameData));
        EXPECT_TRUE(isReset());
    }
}

// The three global tables, with the suspend marker (flag 15), its token (integer 16) and the
// scene of the save (integer 17) set, and a value elsewhere in each table.
std::vector<uint8_t> globalTables() {
    std::vector<uint8_t> payload(1024 * 9, 0);
    payload[15] = 1;
    payload[200] = 1;
    auto putInt = [&payload](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            payload[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    putInt(1024 + 4 * 16, 99);
    putInt(1024 + 4 * 17, 3);
    putInt(1024 + 4 * 300, 123456);
    putInt(1024 * 5 + 4 * 9, 0x40490FDB); // 3.1415927f
    return payload;
}

TEST_F(LegacyLoad, GlobalTablesAreReadAndTheSuspendedGameIsForgottenFromVersion2On) {
    for (uint8_t version : kAll) {
        SCOPED_TRACE("version " + std::to_string(version));
        std::vector<uint8_t> payload = globalTables();
        if (version == 5) {
            // Version 5 stores the unique-object counter first.
            payload.insert(payload.begin(), 4, 0);
        }
        scratch.write(fileOf(version), writeLegacyFile(version, payload));
        // Nothing follows the tables: the load fails after them.
        EXPECT_FALSE(loadVersion(version, gameData));
        EXPECT_EQ(gameData->getGlobalFlag(200), 1);
        EXPECT_EQ(gameData->getGlobalInt(300), 123456);
        EXPECT_FLOAT_EQ(gameData->getGlobalFloat(9), 3.1415927f);
        if (version == 1) {
            EXPECT_EQ(gameData->getGlobalFlag(15), 1);
            EXPECT_EQ(gameData->getGlobalInt(16), 99);
            EXPECT_EQ(gameData->getGlobalInt(17), 3);
        } else {
            EXPECT_EQ(gameData->getGlobalFlag(15), 0);
            EXPECT_EQ(gameData->getGlobalInt(16), 0);
            EXPECT_EQ(gameData->getGlobalInt(17), 7);
        }
    }
}

} // namespace
