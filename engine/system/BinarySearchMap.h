#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace Tavrin::System {

// Key order of binary_search_map: integer keys (uint32_t) compare as unsigned numbers, pointer
// keys by their address as an unsigned number, everything else (wide strings) with operator<.
template <typename K> struct binary_search_map_key_order {
    static bool less(const K& a, const K& b) {
        if constexpr (std::is_pointer_v<K>) {
            return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
        } else if constexpr (std::is_integral_v<K>) {
            using U = std::make_unsigned_t<K>;
            return static_cast<U>(a) < static_cast<U>(b);
        } else {
            return a < b;
        }
    }
};

// A map held as a sorted array of pointers to individually allocated nodes, searched by
// bisection. Insertion moves only pointers, so the address of a value stays valid until its
// entry is removed or the map is cleared. Slots from size() to capacity()-1 hold spare,
// default-constructed nodes; the capacity grows by doubling (1, 2, 4, ...).
template <typename K, typename V> class binary_search_map {
public:
    struct Node {
        K key{};
        V value{};
    };

    // Ascending iteration over the entries in use.
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;

        iterator() = default;
        explicit iterator(Node** slot) : m_slot(slot) {}
        Node& operator*() const { return **m_slot; }
        Node* operator->() const { return *m_slot; }
        iterator& operator++() {
            ++m_slot;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++m_slot;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        Node** m_slot = nullptr;
    };

    binary_search_map() = default;
    binary_search_map(const binary_search_map&) = delete;
    binary_search_map& operator=(const binary_search_map&) = delete;
    virtual ~binary_search_map() { clear(); }

    // Pointer to the value stored under key, or null when absent.
    V* find(const K& key) {
        bool found = false;
        const int32_t index = search(key, found);
        return found ? &m_nodes[index]->value : nullptr;
    }
    const V* find(const K& key) const { return const_cast<binary_search_map*>(this)->find(key); }

    // Assigns the value to an existing entry, or adds a new entry at its sorted position.
    V& insert(const K& key, const V& value) {
        bool found = false;
        const int32_t index = search(key, found);
        if (found) {
            m_nodes[index]->value = value;
            return m_nodes[index]->value;
        }
        return insertAt(index, key, value);
    }

    // Places an entry at the given position (the caller keeps the key order); a copy of the key
    // or the value that throws leaves the entries as they were.
    V& insertAt(int32_t index, const K& key, const V& value) {
        Node* spare = spareWithKey(key);
        try {
            spare->value = value;
        } catch (...) {
            spare->key = K{};
            throw;
        }
        return placeSpare(index, spare);
    }

    // The value stored under key; an absent key is added with a default value, made in its
    // node, so a large value is never built aside and copied in.
    V& findOrAdd(const K& key) {
        bool found = false;
        const int32_t index = search(key, found);
        return found ? m_nodes[index]->value : addSpareAt(index, key);
    }

    // Grows the node array to at least n slots, each new slot holding a spare node.
    void reserve(int32_t n) {
        if (n <= 0 && m_count == 0) {
            clear();
            return;
        }
        if (n <= m_capacity) {
            return;
        }
        Node** grown = new Node*[static_cast<std::size_t>(n)];
        for (int32_t i = 0; i < m_capacity; ++i) {
            grown[i] = m_nodes[i];
        }
        for (int32_t i = m_capacity; i < n; ++i) {
            try {
                grown[i] = new Node();
            } catch (...) {
                // The map keeps its old array; the spares made so far go with the new one.
                for (int32_t made = m_capacity; made < i; ++made) {
                    delete grown[made];
                }
                delete[] grown;
                throw;
            }
        }
        delete[] m_nodes;
        m_nodes = grown;
        m_capacity = n;
    }

    // Removes the entry under key; false when absent.
    bool remove(const K& key) {
        bool found = false;
        const int32_t index = search(key, found);
        if (found) {
            removeSlot(index);
        }
        return found;
    }

    // Removes every entry whose value equals the given one; returns how many were removed.
    int32_t removeValue(const V& value) {
        int32_t removed = 0;
        for (int32_t i = m_count - 1; i >= 0; --i) {
            if (m_nodes[i]->value == value) {
                removeSlot(i);
                ++removed;
            }
        }
        return removed;
    }

    // Destroys every node, spares included, and frees the array.
    void clear() {
        for (int32_t i = 0; i < m_capacity; ++i) {
            delete m_nodes[i];
        }
        delete[] m_nodes;
        m_nodes = nullptr;
        m_capacity = 0;
        m_count = 0;
    }

    // Exchanges the entries (and spare nodes) of the two maps; no node moves.
    void swap(binary_search_map& other) noexcept {
        std::swap(m_nodes, other.m_nodes);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_count, other.m_count);
    }

    int32_t size() const { return m_count; }
    int32_t capacity() const { return m_capacity; }
    bool empty() const { return m_count == 0; }

    Node& at(int32_t index) { return *m_nodes[index]; }
    const Node& at(int32_t index) const { return *m_nodes[index]; }

    iterator begin() const { return iterator(m_nodes); }
    iterator end() const { return iterator(m_nodes + m_count); }

private:
    int32_t search(const K& key, bool& found) const {
        found = false;
        int32_t low = 0;
        int32_t high = m_count - 1;
        while (low <= high) {
            const int32_t mid = (low + high) / 2;
            const K& probe = m_nodes[mid]->key;
            if (binary_search_map_key_order<K>::less(key, probe)) {
                high = mid - 1;
            } else if (binary_search_map_key_order<K>::less(probe, key)) {
                low = mid + 1;
            } else {
                found = true;
                return mid;
            }
        }
        return low;
    }

    // Puts a spare node, whose value is a default one, at the position with the key.
    V& addSpareAt(int32_t index, const K& key) { return placeSpare(index, spareWithKey(key)); }

    // The first spare node, grown if need be, holding a copy of the key but not yet listed:
    // the copy may throw (a long string's allocation), and until the pointers move the map is
    // as it was.
    Node* spareWithKey(const K& key) {
        if (m_count >= m_capacity) {
            reserve(m_capacity == 0 ? 1 : m_capacity * 2);
        }
        Node* spare = m_nodes[m_count];
        spare->key = key;
        return spare;
    }

    // Lists the first spare node at the position; nothing here can throw.
    V& placeSpare(int32_t index, Node* spare) noexcept {
        for (int32_t i = m_count; i > index; --i) {
            m_nodes[i] = m_nodes[i - 1];
        }
        m_nodes[index] = spare;
        ++m_count;
        return spare->value;
    }

    // Moves the node of slot index to the spare area, releasing what its key and value held.
    void removeSlot(int32_t index) {
        Node* node = m_nodes[index];
        for (int32_t i = index; i < m_count - 1; ++i) {
            m_nodes[i] = m_nodes[i + 1];
        }
        --m_count;
        m_nodes[m_count] = node;
        node->key = K{};
        node->value = V{};
    }

    Node** m_nodes = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};

} // namespace Tavrin::System
