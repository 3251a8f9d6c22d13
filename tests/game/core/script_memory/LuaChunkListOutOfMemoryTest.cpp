// A chunk stored apart from the buffer used to be listed before its bytes were allocated: where
// they found no memory, the list kept a node with the size of bytes it did not have, and the next
// read of the chunk's pieces read through a null pointer.
#include "game/core/script/LuaChunkList.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;

std::string joined(const CLuaChunkList& list, const char* name) {
    std::vector<uint8_t> bytes;
    list.join(name, bytes);
    return std::string(bytes.begin(), bytes.end());
}

TEST(LuaChunkListOutOfMemory, ASeparateChunkWithoutMemoryLeavesTheListAsItWas) {
    bool failureCame = true;
    int refused = 0;
    for (int succeeding = 0; failureCame; ++succeeding) {
        SCOPED_TRACE("allocation " + std::to_string(succeeding));
        std::vector<uint8_t> memory(16, 0);
        CLuaChunkList list(memory.data(), 16);
        ASSERT_NE(list.add("main", reinterpret_cast<const uint8_t*>("AB"), 2), nullptr);
        ASSERT_NE(list.addSeparate("main", {'C', 'D'}), nullptr);
        std::vector<uint8_t> piece = {'E', 'F', 'G'};
        CLuaChunkNode* added = nullptr;
        MemoryBudget::failOnThisThreadAfter(succeeding);
        try {
            added = list.addSeparate("main", piece);
        } catch (const std::bad_alloc&) {
            ++refused;
        }
        failureCame = !MemoryBudget::failureIsPending();
        MemoryBudget::failOnThisThreadAfter(-1);
        EXPECT_EQ(joined(list, "main"), added != nullptr ? "ABCDEFG" : "ABCD");
        EXPECT_EQ(list.used(), 2u);
        // Every node the list holds is whole: removing them reads and frees each one.
        list.removeByName("main");
        EXPECT_EQ(list.first(), nullptr);
    }
    // The copy of the argument, the node and the bytes.
    EXPECT_GE(refused, 2);
}

} // namespace
} // namespace Fenmoor::Test
