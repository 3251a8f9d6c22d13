/*
 * Checks a list that packs named chunks one after another into a buffer the caller owns. The cases
 * add chunks, then compare what the list reports (nodes, used bytes, lookups, joined text) with
 * the raw bytes of the buffer beneath it. The vector is declared before the list each time, so it
 * is destroyed after it.
 */
#include "game/core/script/LuaChunkList.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Fenmoor::CLuaChunkList;
using Fenmoor::CLuaChunkNode;

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

TEST(LuaChunkList, ExactFitIsStoredAndOneByteMoreIsRefusedWithoutWritingPastTheBuffer) {
    // A guard byte after the buffer shows whether anything was written past its capacity.
    std::vector<uint8_t> memory(9, 0xEE);
    CLuaChunkList list(memory.data(), 8);
    Tavrin::Test::LogCapture log;

    ASSERT_NE(nullptr, list.add("a", bytes("12345"), 5));
    EXPECT_NE(nullptr, list.add("b", bytes("678"), 3)); // leaves exactly 0 free bytes
    EXPECT_EQ(8u, list.used());
    EXPECT_FALSE(log.contains("LuaChunk buffer short."));

    // With 8 of 8 bytes used, a single byte is refused: the caller gets null, and neither a node
    // nor a higher count is left behind.
    EXPECT_EQ(nullptr, list.add("c", bytes("9"), 1));
    EXPECT_TRUE(log.contains("LuaChunk buffer short."));
    EXPECT_EQ(nullptr, list.find("c"));
    EXPECT_EQ(8u, list.used());
    EXPECT_EQ(0xEE, memory[8]);
}

TEST(LuaChunkList, NamesLongerThan127BytesAreRefused) {
    std::vector<uint8_t> memory(16);
    CLuaChunkList list(memory.data(), 16);
    const std::string longest(127, 'n');
    const std::string tooLong(128, 'n');
    EXPECT_NE(nullptr, list.add(longest.c_str(), bytes("x"), 1));
    EXPECT_EQ(nullptr, list.add(tooLong.c_str(), bytes("y"), 1));
    // The 128-character name was refused with 15 bytes still free, so its length was the cause and
    // not the space.
    EXPECT_EQ(1u, list.used());
    EXPECT_EQ(nullptr, list.add(nullptr, bytes("y"), 1));
}

TEST(LuaChunkList, PiecesOfOneNameJoinInListOrderSkippingOtherNames) {
    std::vector<uint8_t> memory(64);
    CLuaChunkList list(memory.data(), 64);
    list.add("main", bytes("x = 1 "), 6);
    list.add("other", bytes("y = 2"), 5);
    list.add("main", bytes("z = x"), 5);
    std::vector<uint8_t> joined;
    ASSERT_TRUE(list.join("main", joined));
    EXPECT_EQ("x = 1 z = x", std::string(joined.begin(), joined.end()));
    EXPECT_FALSE(list.join("none", joined));
}

TEST(LuaChunkList, RemovingTheFirstChunkClosesUpTheBufferAndZeroesTheTail) {
    std::vector<uint8_t> memory(16, 0);
    CLuaChunkList list(memory.data(), 16);
    CLuaChunkNode* first = list.add("a", bytes("AAA"), 3);
    CLuaChunkNode* second = list.add("b", bytes("BB"), 2);
    CLuaChunkNode* third = list.add("c", bytes("CCCC"), 4);

    list.remove(first);

    EXPECT_EQ(second, list.first());
    // Closing the gap of 3 bytes moves the second chunk from offset 3 to 0 and the third from 5 to
    // 2. The nodes stay where they are and only their data pointers change, so a data pointer
    // saved before a removal is stale.
    EXPECT_EQ(memory.data(), second->data);
    EXPECT_EQ(memory.data() + 2, third->data);
    EXPECT_EQ(6u, list.used());
    EXPECT_EQ("BBCCCC", std::string(memory.begin(), memory.begin() + 6));
    for (size_t i = 6; i < memory.size(); ++i) {
        EXPECT_EQ(0, memory[i]) << i;
    }

    list.removeByName("c");
    EXPECT_EQ(nullptr, list.find("c"));
    EXPECT_EQ(2u, list.used());

    ASSERT_NE(nullptr, list.addSeparate("s", {'S'}));
    list.removeAll();
    EXPECT_EQ(nullptr, list.first());
    EXPECT_EQ(0u, list.used());
    EXPECT_EQ(0, memory[0]);
}

} // namespace
