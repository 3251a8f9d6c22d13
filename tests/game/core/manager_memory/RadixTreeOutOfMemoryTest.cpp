// The word tree where memory runs out: its destructor runs while the game manager is torn down
// after a failed allocation, so tearing it down takes no memory, and a clear that finds none
// leaves the tree as it was.
#include "game/core/manager/RadixTree.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using Tree = RadixTree<std::u16string, std::u16string>;

// Branches and chains deep enough that any bookkeeping of the nodes left to free would need
// memory of its own.
std::unique_ptr<Tree> grownTree() {
    auto tree = std::make_unique<Tree>();
    for (char16_t first = u'a'; first <= u'e'; ++first) {
        std::u16string key(1, first);
        for (char16_t next = u'a'; next <= u'h'; ++next) {
            key += next;
            tree->insert(key, key);
            tree->insert(key + u'z', key);
        }
    }
    return tree;
}

TEST(RadixTreeOutOfMemory, TearingDownTakesNoMemoryAndAFailedClearChangesNothing) {
    std::unique_ptr<Tree> tree = grownTree();
    const std::vector<std::u16string> before = tree->findByPrefix(u"");
    bool noMemory = false;
    {
        const MemoryBudget::Limit none(0);
        try {
            tree->clear();
        } catch (const std::bad_alloc&) {
            noMemory = true;
        }
    }
    EXPECT_TRUE(noMemory);
    EXPECT_EQ(tree->findByPrefix(u""), before);
    EXPECT_EQ(tree->getWordCount(), before.size());
    {
        const MemoryBudget::Limit none(0);
        tree.reset(); // an allocation here would end the test by std::terminate
    }
    tree = grownTree();
    tree->clear();
    EXPECT_TRUE(tree->findByPrefix(u"").empty());
    EXPECT_EQ(tree->getWordCount(), 0u);
}

// Each allocation of an insert fails in turn: the tree keeps its words and nothing made for the
// insert is left behind (the leak check at the end of the run finds any such node).
TEST(RadixTreeOutOfMemory, AnInsertThatFailsLeavesTheTreeAsItWas) {
    struct Case {
        const char* name;
        std::u16string key;
    };
    const std::u16string word = u"ab-long-long-word-1";
    const Case cases[] = {
        {"a new branch with a long label", u"zz-long-long-word-2"},
        {"a split leaving a long rest", u"ab-x"},
        {"a split at the word's end", u"ab-long-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool added = false;
        int failures = 0;
        for (int succeeding = 0; !added && succeeding < 16; ++succeeding) {
            Tree tree;
            tree.insert(word, word);
            MemoryBudget::failOnThisThreadAfter(succeeding);
            try {
                added = tree.insert(c.key, c.key);
            } catch (const std::bad_alloc&) {
                ++failures;
            }
            MemoryBudget::failOnThisThreadAfter(-1);
            const std::vector<std::u16string> words = tree.findByPrefix(u"");
            EXPECT_EQ(words.size(), added ? 2u : 1u) << "allocation " << succeeding;
            EXPECT_EQ(tree.getWordCount(), words.size());
            EXPECT_EQ(std::count(words.begin(), words.end(), word), 1);
            EXPECT_EQ(std::count(words.begin(), words.end(), c.key), added ? 1 : 0);
        }
        EXPECT_TRUE(added);
        EXPECT_GE(failures, 2);
    }
}

} // namespace
} // namespace Fenmoor::Test
