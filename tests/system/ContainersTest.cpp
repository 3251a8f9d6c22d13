/*
 * Checks the two containers by what a caller can observe: key order, capacity, value addresses and
 * shared_ptr use counts. The map tests read the order through keysOf after inserting, overwriting
 * and removing. The list tests cover index bounds, removal by object or position, and calling a
 * member function on the elements. Use counts show whether a container has really let go of a
 * value, which its size alone would not.
 */
#include "engine/system/BinarySearchMap.h"
#include "engine/system/SharedVectorPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Tavrin::System::binary_search_map;
using Tavrin::System::shared_vector_ptr;

namespace {
// Walks the map in its own iteration order without sorting, so a comparison with the expected list
// also tests the order.
template <typename K, typename V> std::vector<K> keysOf(const binary_search_map<K, V>& map) {
    std::vector<K> keys;
    for (const auto& node : map) {
        keys.push_back(node.key);
    }
    return keys;
}
} // namespace

TEST(BinarySearchMap, EmptyMapFindsNothingAndFirstInsertAllocatesOneSlot) {
    binary_search_map<uint32_t, int> map;
    EXPECT_EQ(map.find(7), nullptr);
    EXPECT_EQ(map.capacity(), 0);
    map.insert(7, 70);
    EXPECT_EQ(map.capacity(), 1);
    EXPECT_EQ(map.size(), 1);
    // The assertion ends the test on null, before the next line dereferences the result.
    ASSERT_NE(map.find(7), nullptr);
    EXPECT_EQ(*map.find(7), 70);
}

// Capacity grows only when an insertion finds no free slot: the third key takes it from 2 to 4,
// the fourth fits, and the fifth takes it to 8. Keys arrive out of order, so insertions at the
// front, middle and end are all covered.
TEST(BinarySearchMap, CapacityDoublesAndEntriesStayAscending) {
    binary_search_map<uint32_t, int> map;
    const struct {
        uint32_t key;
        int32_t capacityAfter;
        std::vector<uint32_t> order;
    } steps[] = {
        {5, 1, {5}}, {1, 2, {1, 5}}, {3, 4, {1, 3, 5}}, {9, 4, {1, 3, 5, 9}}, {0, 8, {0, 1, 3, 5, 9}},
    };
    for (const auto& step : steps) {
        map.insert(step.key, static_cast<int>(step.key) * 10);
        EXPECT_EQ(map.capacity(), step.capacityAfter) << "after key " << step.key;
        EXPECT_EQ(keysOf(map), step.order) << "after key " << step.key;
    }
    for (uint32_t key : {0u, 1u, 3u, 5u, 9u}) {
        ASSERT_NE(map.find(key), nullptr);
        EXPECT_EQ(*map.find(key), static_cast<int>(key) * 10);
    }
    EXPECT_EQ(map.find(4), nullptr);
}

// Callers may keep a pointer to a stored value while the map grows. Key 500 stays last, so each of
// the 100 smaller keys shifts its position, and capacity has to double repeatedly on the way to
// 101 entries. Overwriting assigns into the same value, leaving both address and size unchanged.
TEST(BinarySearchMap, ValueAddressesSurviveGrowthAndOverwrite) {
    binary_search_map<uint32_t, std::string> map;
    std::string* first = &map.insert(500, "five hundred");
    for (uint32_t key = 0; key < 100; ++key) {
        map.insert(key, "x");
    }
    EXPECT_EQ(map.find(500), first);
    EXPECT_EQ(*first, "five hundred");
    const int32_t count = map.size();
    std::string* again = &map.insert(500, "changed");
    EXPECT_EQ(again, first);
    EXPECT_EQ(*first, "changed");
    EXPECT_EQ(map.size(), count);
}

TEST(BinarySearchMap, FindOrAddGivesTheStoredValueOrAddsADefaultInOrder) {
    binary_search_map<uint32_t, std::string> map;
    map.insert(5, "five");
    std::string* five = &map.findOrAdd(5);
    EXPECT_EQ(*five, "five");
    EXPECT_EQ(map.size(), 1);

    map.findOrAdd(9) = "nine";
    EXPECT_TRUE(map.findOrAdd(1).empty());
    EXPECT_EQ(keysOf(map), (std::vector<uint32_t>{1, 5, 9}));
    // Keys were added on both sides of 5, yet the reference taken earlier still points at its
    // value.
    EXPECT_EQ(map.find(5), five);
    EXPECT_EQ(*map.find(9), "nine");

    // A node freed by a removal comes back empty, not with the value it had.
    EXPECT_TRUE(map.remove(9));
    EXPECT_TRUE(map.findOrAdd(7).empty());
    EXPECT_EQ(keysOf(map), (std::vector<uint32_t>{1, 5, 7}));
}

// Each key type gets a value that a signed comparison could misplace: 0x80000000 is negative as a
// signed 32-bit integer and would sort before 1.
TEST(BinarySearchMap, KeysOrderUnsigned) {
    binary_search_map<uint32_t, int> ints;
    ints.insert(0x80000000u, 1);
    ints.insert(1u, 2);
    EXPECT_EQ(keysOf(ints), (std::vector<uint32_t>{1u, 0x80000000u}));

    binary_search_map<const void*, int> pointers;
    const auto* high = reinterpret_cast<const void*>(uintptr_t{3000000000u});
    const auto* low = reinterpret_cast<const void*>(uintptr_t{1000});
    pointers.insert(high, 1);
    pointers.insert(low, 2);
    EXPECT_EQ(keysOf(pointers), (std::vector<const void*>{low, high}));

    binary_search_map<std::u16string, int> strings;
    // The code unit 0xFF21 would be negative as a signed 16-bit value, yet must come last. A
    // prefix sorts before the longer string, so "a" precedes "ab".
    for (const char16_t* s : {u"b", u"\uFF21", u"a", u"ab"}) {
        strings.insert(s, 0);
    }
    EXPECT_EQ(keysOf(strings), (std::vector<std::u16string>{u"a", u"ab", u"b", u"\uFF21"}));
}

TEST(BinarySearchMap, RemovalKeepsOrderAndReleasesValues) {
    binary_search_map<std::u16string, std::shared_ptr<int>> map;
    auto shared = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    map.insert(u"a", shared);
    map.insert(u"b", other);
    map.insert(u"c", shared);
    map.insert(u"d", other);
    // One reference is the local variable and two are the entries under "a" and "c".
    EXPECT_EQ(shared.use_count(), 3);

    EXPECT_EQ(map.removeValue(shared), 2);
    // Removed nodes stay as spares, so a count of 1 shows that their values were released at
    // removal and not at reuse.
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(keysOf(map), (std::vector<std::u16string>{u"b", u"d"}));
    EXPECT_EQ(map.capacity(), 4);

    EXPECT_TRUE(map.remove(u"b"));
    EXPECT_FALSE(map.remove(u"b"));
    EXPECT_EQ(keysOf(map), (std::vector<std::u16string>{u"d"}));

    // Spare nodes are reused by later insertions.
    map.insert(u"a", shared);
    map.insert(u"e", shared);
    EXPECT_EQ(keysOf(map), (std::vector<std::u16string>{u"a", u"d", u"e"}));
    // Three entries fit in the four slots left from before, so nothing has to grow.
    EXPECT_EQ(map.capacity(), 4);

    map.clear();
    EXPECT_EQ(map.size(), 0);
    // Unlike remove, clear gives up the capacity as well.
    EXPECT_EQ(map.capacity(), 0);
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(other.use_count(), 1);
}

// An index equal to the size appends, as with 2 here; 4 is past the end of three elements, so it
// is refused and the list stays as it was.
TEST(SharedVectorPtr, InsertAtIndexUpToSize) {
    shared_vector_ptr<int> list;
    EXPECT_TRUE(list.insert(0, std::make_shared<int>(2)));
    EXPECT_TRUE(list.insert(0, std::make_shared<int>(1)));
    EXPECT_TRUE(list.insert(2, std::make_shared<int>(3)));
    EXPECT_FALSE(list.insert(4, std::make_shared<int>(9)));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(*list[0], 1);
    EXPECT_EQ(*list[1], 2);
    EXPECT_EQ(*list[2], 3);
}

TEST(SharedVectorPtr, RemoveByObjectAndIndex) {
    shared_vector_ptr<int> list;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    list.push_back(a);
    list.push_back(b);
    list.push_back(a);
    // Removal by object drops each occurrence and returns how many there were, leaving only the
    // local reference to a.
    EXPECT_EQ(list.remove(a), 2u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(a.use_count(), 1);
    // With one element left, index 1 equals the size: valid for insert, but not for removeAt.
    EXPECT_FALSE(list.removeAt(1));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_TRUE(list.empty());
}

namespace {
// Base has a virtual destructor and a field, so Counter, as the second base, does not start at the
// address of Item.
struct Base {
    virtual ~Base() = default;
    int baseTotal = 0;
};
struct Counter {
    std::vector<int> seen;
    void add(int v) { seen.push_back(v); }
};
struct Item : Base, Counter {
    explicit Item(int id) : id(id) {}
    int id;
};
} // namespace

TEST(SharedVectorPtr, ForEachCallsMemberInOrderOnEveryElement) {
    shared_vector_ptr<Item> list;
    for (int i = 0; i < 3; ++i) {
        list.push_back(std::make_shared<Item>(i));
    }
    // A null element can be stored, and forEach must pass over it, since add would write through a
    // null pointer. The checking loop therefore stops at the first three.
    list.push_back(nullptr);
    // Counter::add is a member of the second base: the element pointer is adjusted.
    list.forEach(&Counter::add, 42);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i]->seen, std::vector<int>{42});
    }
}
