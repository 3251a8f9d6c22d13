#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace Fenmoor {

// A radix tree from string keys to values: the word tree of the item-name completion. Each
// node adds its label to its parent's key; siblings never share the first character of their
// labels. Children are a singly linked list (first child, next sibling), newest first, and a
// prefix search gives its values in the post-order of that list (see collect), which the
// completion lists show as they come.
template <class Key, class Value> class RadixTree {
public:
    struct Node {
        Node* child = nullptr;
        Node* sibling = nullptr;
        Value value;
        Key label;
        bool terminal = false;

        void clearValue() {
            value = Value();
            terminal = false;
        }
    };

    RadixTree() : m_root(new Node) {}
    ~RadixTree() { release(m_root); }
    RadixTree(const RadixTree&) = delete;
    RadixTree& operator=(const RadixTree&) = delete;

    // Stores the value under the key; false, changing nothing, when the key is already there.
    bool insert(const Key& key, Value value) {
        auto [matched, node, offset] = walk(key);
        const size_t length = key.size();
        if (offset == 0) {
            if (matched < length) {
                addChild(node, key.substr(matched), std::move(value));
            } else if (node->terminal) {
                return false;
            } else {
                node->value = std::move(value);
                node->terminal = true;
            }
        } else {
            split(node, offset);
            if (matched == length) {
                node->value = std::move(value);
                node->terminal = true;
            } else {
                addChild(node, key.substr(matched), std::move(value));
            }
        }
        ++m_wordCount;
        return true;
    }

    // The values of every key that starts with the prefix (all of them for an empty prefix);
    // empty when no key does.
    std::vector<Value> findByPrefix(const Key& prefix) const {
        std::vector<Value> values;
        auto [matched, node, offset] = walk(prefix);
        (void)offset;
        if (matched == prefix.size()) {
            collect(node, node, values);
        }
        return values;
    }

    // Every key gone: the root alone, no words counted.
    void clear() {
        Node* root = new Node; // first, so that a failure leaves the tree as it was
        release(m_root);
        m_root = root;
        m_wordCount = 0;
    }

    // Successful insertions.
    uint32_t getWordCount() const { return m_wordCount; }
    const Node* getRoot() const { return m_root; }

private:
    // Follows the key from the root: how many characters matched, the node where the walk
    // stopped, and the position inside that node's label (0: at its end).
    std::tuple<size_t, Node*, size_t> walk(const Key& key) const {
        Node* node = m_root;
        size_t matched = 0;
        const size_t length = key.size();
        while (matched < length) {
            Node* child = node->child;
            while (child != nullptr && child->label[0] != key[matched]) {
                child = child->sibling;
            }
            if (child == nullptr) {
                return {matched, node, 0};
            }
            const size_t labelLength = child->label.size();
            for (size_t i = 1; i < labelLength; ++i) {
                if (matched + i == length) {
                    return {length, child, i};
                }
                if (key[matched + i] != child->label[i]) {
                    return {matched + i, child, i};
                }
            }
            matched += labelLength;
            node = child;
        }
        return {matched, node, 0};
    }

    static void addChild(Node* parent, Key label, Value value) {
        Node* added = new Node;
        added->label = std::move(label);
        added->value = std::move(value);
        added->terminal = true;
        added->sibling = parent->child;
        parent->child = added;
    }

    // Cuts the node's label at the offset: the rest, with the node's children and value, goes
    // to a new only child.
    static void split(Node* node, size_t offset) {
        Key restLabel = node->label.substr(offset); // before the node, so a failure leaks none
        Node* rest = new Node;
        rest->label = std::move(restLabel);
        rest->child = node->child;
        if (node->terminal) {
            rest->value = std::move(node->value);
            rest->terminal = true;
            node->clearValue();
        }
        node->label.resize(offset);
        node->child = rest;
    }

    // Appends the values below the node, then those of its later siblings (not for the start
    // node), then its own.
    static void collect(const Node* node, const Node* start, std::vector<Value>& values) {
        if (node->child != nullptr) {
            collect(node->child, start, values);
        }
        if (node != start && node->sibling != nullptr) {
            collect(node->sibling, start, values);
        }
        if (node->terminal) {
            values.push_back(node->value);
        }
    }

    // Takes no memory, since the destructor calls it: a node with a child is turned so that the
    // child stands in its place with the node as its next sibling, and a node without one goes.
    static void release(Node* root) {
        Node* node = root;
        while (node != nullptr) {
            if (Node* child = node->child; child != nullptr) {
                node->child = child->sibling;
                child->sibling = node;
                node = child;
            } else {
                Node* next = node->sibling;
                delete node;
                node = next;
            }
        }
    }

    Node* m_root;
    uint32_t m_wordCount = 0;
};

} // namespace Fenmoor
