/*
 * Pins the byte layout of the floor and enemy records, which are stored as raw memory images.
 * Records are turned into bytes by recordBytes and probed with readAt at fixed offsets, while
 * expectStoredImage sends them through the serializer and back. Moving a probed field or changing
 * its default shows up here as a changed byte.
 */
#include "game/dungeon/FloorData.h"
#include "game/dungeon/PopEnemyInfo.h"
#include "tests/support/RecordRoundTrip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Fenmoor::Dungeon {
namespace {

// Written through the serializer and read back byte for byte; an image one byte short fails.
template <typename Record> void expectStoredImage(const Record& record) {
    Tavrin::Serialization::TvSerializer writer;
    // True selects writing; the two readers below pass false.
    writer.setMode(true);
    writer.write(record);
    ASSERT_EQ(writer.getBuffer(), Tavrin::Test::recordBytes(record));

    Tavrin::Serialization::TvSerializer reader;
    reader.getBuffer() = writer.getBuffer();
    reader.setMode(false);
    Record back;
    reader.read(back);
    EXPECT_FALSE(reader.hasFailed());
    EXPECT_EQ(Tavrin::Test::recordBytes(back), Tavrin::Test::recordBytes(record));

    Tavrin::Serialization::TvSerializer shortReader;
    shortReader.getBuffer().assign(writer.getBuffer().begin(), writer.getBuffer().end() - 1);
    shortReader.setMode(false);
    Record truncated;
    shortReader.read(truncated);
    EXPECT_TRUE(shortReader.hasFailed());
}

template <typename T> T readAt(const std::vector<uint8_t>& bytes, size_t offset) {
    // Copies the bytes instead of casting the pointer, so an offset need not be aligned for T; the
    // caller keeps offset + sizeof(T) within the vector.
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(DungeonRecords, NewFloorDataHasItsDefaultsAtTheirOffsetsAndNothingElse) {
    const auto bytes = Tavrin::Test::recordBytes(CFloorData{});
    EXPECT_EQ(readAt<int32_t>(bytes, 1796), -1); // floor number
    EXPECT_EQ(bytes[3860], 1);                   // minimap shown
    EXPECT_EQ(bytes[3872], 1);                   // darkness enabled
    EXPECT_EQ(readAt<int32_t>(bytes, 3888), 2);  // wall type
    size_t nonZero = 0;
    for (const uint8_t byte : bytes) {
        nonZero += byte != 0 ? 1 : 0;
    }
    // The -1 fills four bytes with 0xff, the two flags give one byte each, and wall type 2 has a
    // single non-zero byte: 4 + 1 + 1 + 1 = 7.
    EXPECT_EQ(nonZero, 4u + 1 + 1 + 1) << "texts, padding and the other fields start zero";
}

TEST(DungeonRecords, FloorDataAndEnemyRecordRoundTripAsByteImages) {
    CFloorData data;
    data.backgroundColor = 0xff102030;
    data.floorScriptPath.assign(u"Script/Dungeon/T01/floor01.lua");
    data.currentBGMFilePath.assign(u"BGM/湿原.ogg");
    data.floorNumber = 3;
    data.miniMapOffsetX = 12.5f;
    data.wallType = 5;
    expectStoredImage(data);
    const auto bytes = Tavrin::Test::recordBytes(data);
    EXPECT_EQ(readAt<uint32_t>(bytes, 0), 0xff102030u);
    EXPECT_EQ(readAt<char16_t>(bytes, 4), u'S');
    // The path text starts at 3092 and each char16_t takes 2 bytes, so the character after the
    // four of "BGM/" lies at 3100.
    EXPECT_EQ(readAt<char16_t>(bytes, 3092 + 2 * 4), u'湿');
    EXPECT_EQ(readAt<float>(bytes, 3864), 12.5f);

    CPopEnemyInfo enemy;
    const auto defaults = Tavrin::Test::recordBytes(enemy);
    EXPECT_EQ(readAt<float>(defaults, 256), -1.0f);
    EXPECT_EQ(readAt<int32_t>(defaults, 260), 0);
    enemy.directory.assign(u"Script/Enemy/Newt/");
    enemy.rate = 30.0f;
    enemy.value = 2;
    expectStoredImage(enemy);
}

} // namespace
} // namespace Fenmoor::Dungeon
