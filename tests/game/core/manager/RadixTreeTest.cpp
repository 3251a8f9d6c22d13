/*
 * Checks the radix tree through its prefix search and, in one test, through its nodes. Keys that
 * share a beginning share a node, so an insert may split a label, and the tests choose keys that
 * force each kind of split. The order of the found values is part of what is checked: values below
 * a node come before the node's own.
 */
#include "game/core/manager/RadixTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tree = Fenmoor::RadixTree<std::u16string, std::u16string>;
using Values = std::vector<std::u16string>;

TEST(RadixTree, SiblingsComeBackInInsertionOrder) {
    Tree tree;
    EXPECT_TRUE(tree.insert(u"ab", u"1"));
    EXPECT_TRUE(tree.insert(u"ac", u"2"));
    EXPECT_TRUE(tree.insert(u"ad", u"3"));
    EXPECT_EQ(tree.findByPrefix(u"a"), (Values{u"1", u"2", u"3"}));
    EXPECT_EQ(tree.findByPrefix(u"ac"), (Values{u"2"})) << "the node's later siblings are not visited";
    // The empty prefix matches every key.
    EXPECT_EQ(tree.findByPrefix(u""), (Values{u"1", u"2", u"3"}));
    EXPECT_TRUE(tree.findByPrefix(u"ae").empty());
    EXPECT_TRUE(tree.findByPrefix(u"b").empty());
}

TEST(RadixTree, APrefixEndingInsideALabelFindsTheKeyBelow) {
    Tree tree;
    tree.insert(u"abc", u"x");
    // The search ends two characters into the label "abc" and still accepts the node, since the
    // rest of the label only extends the prefix.
    EXPECT_EQ(tree.findByPrefix(u"ab"), (Values{u"x"}));
    EXPECT_EQ(tree.findByPrefix(u"abc"), (Values{u"x"}));
    EXPECT_TRUE(tree.findByPrefix(u"abd").empty());
    EXPECT_TRUE(tree.findByPrefix(u"abcd").empty());
}

TEST(RadixTree, AShorterKeySplitsTheLabelAndKeepsBothValues) {
    Tree tree;
    tree.insert(u"abc", u"first");
    EXPECT_TRUE(tree.insert(u"ab", u"second"));
    // The split leaves "ab" as the root's first child with the rest of the old label, "c", below
    // it. The old value must move down with "c", or "abc" would answer with the value of "ab".
    const Tree::Node* ab = tree.getRoot()->child;
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->label, u"ab");
    EXPECT_TRUE(ab->terminal);
    EXPECT_EQ(ab->value, u"second");
    ASSERT_NE(ab->child, nullptr);
    EXPECT_EQ(ab->child->label, u"c");
    EXPECT_EQ(ab->child->value, u"first");
    EXPECT_EQ(tree.findByPrefix(u"ab"), (Values{u"first", u"second"}));
    EXPECT_EQ(tree.getWordCount(), 2u);
}

TEST(RadixTree, AKeyLeavingALabelSplitsItAndBranches) {
    Tree tree;
    tree.insert(u"abcd", u"1");
    tree.insert(u"abxy", u"2");
    // Splits the shared "ab" once more, into "a" and "b"; being the parent of both other keys, "a"
    // gives its value last.
    tree.insert(u"a", u"3");
    // The newer branch stands first among the children, and a node's value follows those of
    // its later siblings.
    EXPECT_EQ(tree.findByPrefix(u"ab"), (Values{u"1", u"2"}));
    EXPECT_EQ(tree.findByPrefix(u"abx"), (Values{u"2"}));
    EXPECT_EQ(tree.findByPrefix(u""), (Values{u"1", u"2", u"3"}));
    // A split of a terminal node hands its value down.
    tree.insert(u"abc", u"4");
    // "abc" ends inside the label "cd", so "c" takes the 4 and "d" below it keeps the 1, which is
    // listed first.
    EXPECT_EQ(tree.findByPrefix(u"abc"), (Values{u"1", u"4"}));
}

TEST(RadixTree, ADuplicateKeyIsRefusedAndTheFirstValueStays) {
    Tree tree;
    EXPECT_TRUE(tree.insert(u"abc", u"first"));
    EXPECT_FALSE(tree.insert(u"abc", u"second"));
    EXPECT_EQ(tree.findByPrefix(u"abc"), (Values{u"first"}));
    EXPECT_EQ(tree.getWordCount(), 1u);
    // A key that ends at an inner node that is not yet terminal is new.
    tree.insert(u"abd", u"other");
    EXPECT_TRUE(tree.insert(u"ab", u"inner"));
    EXPECT_FALSE(tree.insert(u"ab", u"again"));
    // The three are "abc", "abd" and "ab"; the two refused inserts are not counted.
    EXPECT_EQ(tree.getWordCount(), 3u);
}

TEST(RadixTree, ClearLeavesAnEmptyTreeThatTakesNewKeys) {
    Tree tree;
    tree.insert(u"abc", u"1");
    tree.insert(u"abd", u"2");
    tree.clear();
    EXPECT_TRUE(tree.findByPrefix(u"").empty());
    EXPECT_EQ(tree.getWordCount(), 0u);
    EXPECT_TRUE(tree.insert(u"abc", u"3"));
    EXPECT_EQ(tree.findByPrefix(u"a"), (Values{u"3"}));
}

} // namespace
