/*
 * Checks a serializer that writes and reads through the same calls, the mode deciding the
 * direction: exact bytes, round trips, and reads from damaged buffers. A test either writes,
 * switches with `setMode(false)` and reads back in the same order, or plants bytes in the buffer
 * through `reading`. The bytes carry no type tags, so the order of the reads has to match that of
 * the writes. After a failed read the serializer stays failed and hands out zeros.
 */
#include "engine/serialization/Serializer.h"

#include <gtest/gtest.h>

namespace {

using Tavrin::Serialization::ITavrinSerializeObject;
using Tavrin::Serialization::TvSerializer;
using Tavrin::System::binary_search_map;
using Bytes = std::vector<uint8_t>;

template <typename T> Bytes written(T value) {
    TvSerializer s;
    s.serializeValue(value);
    return s.getBuffer();
}

Bytes writtenString(std::u16string text) {
    TvSerializer s;
    s.serialize(text);
    return s.getBuffer();
}

TvSerializer& reading(TvSerializer& s, const Bytes& bytes) {
    s.setMode(false);
    s.getBuffer() = bytes;
    return s;
}

TEST(SerializerTest, EncodingsAreByteExact) {
    struct Record {
        uint16_t a;
        uint8_t b;
        uint8_t c;
    };
    // Numbers go with the low byte first, a struct goes as its bytes in memory (this one has no
    // padding), and a string has no count but a zero unit at its end.
    const std::pair<Bytes, Bytes> cases[] = {
        {written(uint32_t{0x12345678}), {0x78, 0x56, 0x34, 0x12}},
        {written(int32_t{-2}), {0xFE, 0xFF, 0xFF, 0xFF}},
        {written(1.0f), {0x00, 0x00, 0x80, 0x3F}},
        {written(true), {0x01}},
        {written(uint16_t{0xBEEF}), {0xEF, 0xBE}},
        {written(Record{0x0201, 3, 4}), {0x01, 0x02, 0x03, 0x04}},
        {writtenString(u"abc"), {0x61, 0, 0x62, 0, 0x63, 0, 0, 0}},
        {writtenString(u""), {0, 0}},
        {writtenString(u"あ"), {0x42, 0x30, 0, 0}},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
    TvSerializer s;
    std::string narrow = "hi";
    std::vector<bool> flags{true, false, true};
    s.serialize(narrow).serialize(flags);
    // 3 bytes of text with its zero, 4 bytes of count and one byte for each flag make 10.
    EXPECT_EQ(s.getBuffer(), (Bytes{'h', 'i', 0, 3, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(s.getPosition(), 10u);
}

TEST(SerializerTest, StringsReadBackUpToTheFirstZeroUnit) {
    TvSerializer s;
    // The explicit length keeps the inner zero in the string. The buffer gets 5 units and a zero,
    // then the zero of the empty string: 14 bytes. The reads end at 6, 12 and 14, so the one
    // embedded string comes back as two.
    std::u16string embedded(u"ab\0cd", 5);
    std::u16string empty;
    s.serialize(embedded).serialize(empty);
    s.setMode(false);
    std::u16string text = u"old";
    s.serialize(text);
    EXPECT_EQ(text, u"ab");
    EXPECT_EQ(s.getPosition(), 6u);
    s.serialize(text);
    EXPECT_EQ(text, u"cd");
    s.serialize(text);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(s.getPosition(), s.size());
    EXPECT_FALSE(s.hasFailed());
}

TEST(SerializerTest, ModesKeepOrDiscardTheBuffer) {
    TvSerializer s;
    uint32_t value = 7;
    s.serializeValue(value);
    s.setMode(false);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(s.remaining(), 4u);
    uint32_t back = 0;
    s.serializeValue(back);
    EXPECT_EQ(back, 7u);
    EXPECT_EQ(s.getPosition(), 4u);

    TvSerializer copy;
    copy.assign(s);
    EXPECT_FALSE(copy.isWriting());
    EXPECT_EQ(copy.getPosition(), 4u);
    EXPECT_EQ(copy.getBuffer(), s.getBuffer());

    s.getBuffer().clear(); // the owner may refill the buffer in place
    s.serializeValue(back);
    EXPECT_TRUE(s.hasFailed()) << "a position beyond a shrunk buffer reads nothing";
    EXPECT_EQ(back, 0u);

    // Switching to writing empties the buffer, whereas switching to reading kept it and went back
    // to the start.
    s.setMode(true);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.getPosition(), 0u);
}

TEST(SerializerTest, VectorsAndMapsRoundTrip) {
    TvSerializer s;
    std::vector<std::u16string> floors{u"B1", u"B2"};
    std::vector<uint32_t> numbers{1, 2, 3};
    binary_search_map<std::u16string, uint8_t> flags;
    flags.insert(u"b", 2);
    flags.insert(u"a", 1);
    s.serializeVector(floors, false).serializeVector(numbers, false).serializeMap(flags, false);
    // The map goes in key order: count, "a", 1, "b", 2.
    const Bytes mapBytes{2, 0, 0, 0, 'a', 0, 0, 0, 1, 'b', 0, 0, 0, 2};
    // The map was written last, so its 14 bytes are the tail of the buffer.
    EXPECT_TRUE(std::equal(mapBytes.begin(), mapBytes.end(), s.getBuffer().end() - mapBytes.size()));

    s.setMode(false);
    // A vector is replaced as a whole, a map is merged: the three stale floors become two, while
    // "a" changes from 9 to 1, "b" is added and "z" keeps 26.
    std::vector<std::u16string> floorsBack{u"stale", u"x", u"y"};
    std::vector<uint32_t> numbersBack;
    binary_search_map<std::u16string, uint8_t> merged;
    merged.insert(u"a", 9);
    merged.insert(u"z", 26);
    s.serializeVector(floorsBack, false).serializeVector(numbersBack, false).serializeMap(merged, false);
    EXPECT_FALSE(s.hasFailed());
    EXPECT_EQ(floorsBack, floors);
    EXPECT_EQ(numbersBack, numbers);
    ASSERT_EQ(merged.size(), 3) << "existing keys are replaced, absent ones stay";
    EXPECT_EQ(*merged.find(u"a"), 1);
    EXPECT_EQ(*merged.find(u"b"), 2);
    EXPECT_EQ(*merged.find(u"z"), 26);
}

TEST(SerializerTest, ZeroCountsEmptyVectorsAndLeaveMaps) {
    TvSerializer s;
    reading(s, {0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<int16_t> items{1, 2};
    binary_search_map<uint32_t, uint32_t> map;
    map.insert(5, 6);
    s.serializeVector(items, false).serializeMap(map, false);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(map.size(), 1);
    EXPECT_FALSE(s.hasFailed());
}

// One `serialize` covers both directions. The order of its calls is the stored layout: x in 4
// bytes, then the name with its zero unit.
struct Position : ITavrinSerializeObject {
    int32_t x = 0;
    std::u16string name;
    void serialize(TvSerializer& s) override { s.serializeValue(x).serialize(name); }
};

TEST(SerializerTest, SelfSerializingElementsUseTheirOwnLayout) {
    TvSerializer s;
    std::vector<Position> items(2);
    items[0].x = 3;
    items[1].name = u"n";
    s.serializeVector(items, true);
    // Count, then x and an empty name, then x and "n" with its zero: 4 + 6 + 8 = 18 bytes. The
    // `true` passed to `serializeVector` selects the elements' own `serialize`.
    EXPECT_EQ(s.size(), 4u + (4 + 2) + (4 + 4));
    s.setMode(false);
    std::vector<Position> back;
    s.serializeVector(back, true);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].x, 3);
    EXPECT_EQ(back[1].name, u"n");
}

struct SizedPosition : Position {
    // The smallest element: 4 bytes of x and the zero unit of an empty name. It has to be a lower
    // bound, since a larger figure would refuse vectors that do fit.
    static constexpr uint32_t kMinimumStoredSize = 4 + 2;
};

TEST(SerializerTest, ACountCheckedAgainstTheStatedElementSizeIsRefusedBeforeSizing) {
    TvSerializer s;
    reading(s, {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}); // 3 elements, room for 2
    // 3 elements need at least 18 bytes and 12 follow the count. The element already there is
    // dropped as well.
    std::vector<SizedPosition> items(1);
    s.serializeVector(items, true);
    EXPECT_TRUE(s.hasFailed());
    EXPECT_TRUE(items.empty());
}

// A damaged or truncated save must fail cleanly: nothing read from outside the buffer, nothing
// sized from a count the buffer cannot hold, zeros instead of garbage, and a flag to test.
TEST(SerializerTest, TruncatedOrHugeCountBuffersFailCleanly) {
    const Bytes hugeCount{0xFF, 0xFF, 0xFF, 0xFF, 1, 2};
    // `read` checks what the target holds after the failure; the loop below checks the state of
    // the serializer, which is the same for all cases.
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(TvSerializer&)> read;
    };
    const Case cases[] = {
        {"u32 from 3 bytes",
         {1, 2, 3},
         [](TvSerializer& s) {
             // Starts at 9 so that a target left untouched would show.
             uint32_t v = 9;
             s.serializeValue(v);
             EXPECT_EQ(v, 0u);
         }},
        {"bool from nothing",
         {},
         [](TvSerializer& s) {
             bool v = true;
             s.serializeValue(v);
             EXPECT_FALSE(v);
         }},
        {"unterminated wide string",
         {'a', 0, 'b'},
         [](TvSerializer& s) {
             std::u16string v = u"x";
             s.serialize(v);
             EXPECT_EQ(v, u"");
         }},
        {"unterminated narrow string",
         {'a', 'b'},
         [](TvSerializer& s) {
             std::string v = "x";
             s.serialize(v);
             EXPECT_EQ(v, "");
         }},
        {"huge vector count", hugeCount,
         [](TvSerializer& s) {
             std::vector<uint64_t> v{1};
             s.serializeVector(v, false);
             EXPECT_TRUE(v.empty());
         }},
        {"huge string-vector count", hugeCount,
         [](TvSerializer& s) {
             std::vector<std::u16string> v;
             s.serializeVector(v, false);
             EXPECT_TRUE(v.empty());
         }},
        {"huge bool-vector count", hugeCount,
         [](TvSerializer& s) {
             std::vector<bool> v{true};
             s.serialize(v);
             EXPECT_TRUE(v.empty());
         }},
        {"huge map count", hugeCount,
         [](TvSerializer& s) {
             binary_search_map<uint32_t, uint32_t> m;
             m.insert(1, 1);
             s.serializeMap(m, false);
             // A refused map count keeps the entry that was there, while a refused vector count
             // empties the vector.
             EXPECT_EQ(m.size(), 1);
         }},
        {"map entry cut short",
         {2, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0, 1, 0, 0, 0, 'd', 0},
         [](TvSerializer& s) {
             // After the count come 14 bytes: "abc" with its zero takes 8 and its value 4. The 2
             // left are a key without an end, so the second entry is not inserted.
             binary_search_map<std::u16string, uint32_t> m;
             s.serializeMap(m, false);
             EXPECT_EQ(m.size(), 1) << "the whole first entry was there";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TvSerializer s;
        c.read(reading(s, c.bytes));
        EXPECT_TRUE(s.hasFailed());
        // Nothing counts as left after a failure, even where bytes were not consumed, such as the
        // two behind the huge count.
        EXPECT_EQ(s.remaining(), 0u);
        uint8_t after = 5;
        s.serializeValue(after);
        EXPECT_EQ(after, 0) << "the failure is sticky";
        EXPECT_TRUE(s.hasFailed());
    }
}

} // namespace
