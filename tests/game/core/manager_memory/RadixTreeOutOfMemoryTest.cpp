// The word tree where memory runs out: its destructor runs while the game manager is torn down
// after a failed allocation, so tearing it down takes no memory, and a clear that finds none
// leaves the tree as it was.
#include "game/core/manager/RadixTree.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Fenmoor::Test
