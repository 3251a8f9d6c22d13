#pragma once

#include "engine/serialization/Serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace Tavrin::Test {

// The byte image of a stored record.
template <typename Record> std::vector<uint8_t> recordBytes(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>, "a stored record is a plain byte image");
    std::vector<uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

// Writes a stored record through the serializer and reads it back: the bytes written are the
// record's image, the record read back has the same image, and an image one byte short fails
// the read (sticky flag) and yields a zeroed record instead of half a record.
template <typename Record> void expectRecordRoundTrip(const Record& record) {
    Serialization::TvSerializer writer;
    writer.setMode(true);
    writer.write(record);
    ASSERT_EQ(writer.getBuffer(), recordBytes(record)) << "the written bytes are not the record's image";

    Serialization::TvSerializer reader;
    reader.getBuffer() = writer.getBuffer();
    reader.setMode(false);
    Record back{};
    reader.read(back);
    EXPECT_FALSE(reader.hasFailed());
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(recordBytes(back), recordBytes(record)) << "the record read back differs";

    Serialization::TvSerializer shortReader;
    shortReader.getBuffer().assign(writer.getBuffer().begin(), writer.getBuffer().end() - 1);
    shortReader.setMode(false);
    Record truncated = record;
    shortReader.read(truncated);
    EXPECT_TRUE(shortReader.hasFailed()) << "a short image was read as a record";
    // Compared with zero bytes, not with a value-initialised record, whose padding the compiler
    // need not zero.
    EXPECT_EQ(recordBytes(truncated), std::vector<uint8_t>(sizeof(Record), 0))
        << "a short image left part of a record";
}

} // namespace Tavrin::Test
