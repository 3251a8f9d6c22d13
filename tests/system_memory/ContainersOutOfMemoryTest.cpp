// The engine's sorted map where memory runs out: an insert whose allocations fail, each in
// turn (the growth of the node array, a spare node, the key's copy, the value's copy), leaves
// the entries as they were (a grown array may stay, with spare nodes), and destroying the map
// afterwards frees every node once.
#include "engine/system/BinarySearchMap.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using Map = System::binary_search_map<std::u16string, std::u16string>;
using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// Keys and values too long for a string's own buffer, so each copy allocates.
std::u16string longText(const char16_t* word) {
    return std::u16string(u"texture-tag-") + word;
}

Entries entriesOf(const Map& map) {
    Entries entries;
    for (const auto& node : map) {
        entries.emplace_back(node.key, node.value);
    }
    return entries;
}

enum class Add { Insert, FindOrAdd };

struct Case {
    const char* name;
    int keys; // 3: a spare node is there; 4: the array is full and grows
    Add add;
};

TEST(BinarySearchMapOutOfMemory, AnInsertThatFailsLeavesTheMapAsItWas) {
    const char16_t* const words[] = {u"alder", u"birch", u"cedar", u"damson"};
    const Case cases[] = {
        {"insert beside a spare", 3, Add::Insert},
        {"insert that grows the array", 4, Add::Insert},
        {"find-or-add beside a spare", 3, Add::FindOrAdd},
        {"find-or-add that grows the array", 4, Add::FindOrAdd},
    };
    const std::u16string middleKey = longText(u"bramble"); // between the second and third
    const std::u16string middleValue = longText(u"value of the bramble");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool added = false;
        int failures = 0;
        for (int allowed = 0; !added && allowed < 16; ++allowed) {
            auto map = std::make_unique<Map>();
            for (int i = 0; i < c.keys; ++i) {
                map->insert(longText(words[i]), longText(words[i]) + u" value");
            }
            const Entries before = entriesOf(*map);
            bool noMemory = false;
            MemoryBudget::failOnThisThreadAfter(allowed);
            try {
                if (c.add == Add::Insert) {
                    map->insert(middleKey, middleValue);
                } else {
                    map->findOrAdd(middleKey);
                }
                added = true;
            } catch (const std::bad_alloc&) {
                noMemory = true;
            }
            MemoryBudget::failOnThisThreadAfter(-1);
            if (noMemory) {
                ++failures;
                EXPECT_EQ(entriesOf(*map), before) << "allocation " << allowed;
                EXPECT_EQ(map->find(middleKey), nullptr) << "allocation " << allowed;
            } else {
                ASSERT_TRUE(added);
                ASSERT_NE(map->find(middleKey), nullptr);
                EXPECT_EQ(*map->find(middleKey), c.add == Add::Insert ? middleValue : u"");
                EXPECT_EQ(map->at(2).key, middleKey);
                EXPECT_EQ(map->size(), c.keys + 1);
            }
            map.reset(); // a node listed twice would be freed twice here
        }
        EXPECT_TRUE(added);
        // The key's copy fails in every case, the value's copy for an insert, and a full
        // array's growth for its own allocations.
        EXPECT_GE(failures, (c.keys == 4 ? 2 : 1) + (c.add == Add::Insert ? 1 : 0));
    }
}

} // namespace
} // namespace Tavrin::Test
