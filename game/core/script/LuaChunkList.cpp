/*
 * Keeps named byte chunks in a singly linked list whose nodes point into one shared buffer or at
 * bytes of their own. add() puts bytes at offset m_used and advances it, and remove() closes the
 * gap and lowers the later pointers, so the used part stays contiguous. List order is the order of
 * adding, and join() relies on it to put the pieces of a chunk together. Nodes are built
 * completely before link() makes them part of the list, which then owns them.
 */
#include "game/core/script/LuaChunkList.h"

#include "engine/system/DebugOutput.h"

#include <cstring>

namespace Fenmoor {

// Without a buffer the capacity is 0, so add() refuses every chunk that has bytes and never writes
// through the null pointer.
CLuaChunkList::CLuaChunkList(uint8_t* buffer, uint32_t capacity)
    : m_buffer(buffer), m_capacity(buffer != nullptr ? capacity : 0) {}

CLuaChunkList::~CLuaChunkList() {
    detach();
}

// removeAll() must come first because it zeroes the buffer through m_buffer. The memory must
// therefore still be valid at the first call; a repeated call finds no buffer and writes nothing.
void CLuaChunkList::detach() {
    removeAll();
    m_buffer = nullptr;
    m_capacity = 0;
    m_used = 0;
}

CLuaChunkNode* CLuaChunkList::find(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (CLuaChunkNode* node = m_first; node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) == 0) {
            return node;
        }
    }
    return nullptr;
}

std::unique_ptr<CLuaChunkNode> CLuaChunkList::makeNode(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(name);
    // The name array has 128 bytes, so 127 characters and the terminator just fit.
    if (length > CLuaChunkNode::kMaxNameLength) {
        Tavrin::Utility::debugPrint(u"LuaChunk name too long: %hs\n", name);
        return nullptr;
    }
    auto node = std::make_unique<CLuaChunkNode>();
    std::memcpy(node->name, name, length + 1);
    return node;
}

CLuaChunkNode* CLuaChunkList::link(std::unique_ptr<CLuaChunkNode> owned) {
    CLuaChunkNode* node = owned.release();
    if (m_first == nullptr) {
        m_first = node;
    } else {
        CLuaChunkNode* tail = m_first;
        while (tail->next != nullptr) {
            tail = tail->next;
        }
        tail->next = node;
    }
    return node;
}

CLuaChunkNode* CLuaChunkList::add(const char* name, const uint8_t* bytes, uint32_t size) {
    // With capacity 100 and 60 bytes used, 40 more fit and 41 are refused.
    if (size > freeBytes()) {
        Tavrin::Utility::debugPrint(u"LuaChunk buffer short.\n");
        return nullptr;
    }
    if (size > 0 && bytes == nullptr) {
        return nullptr;
    }
    // Made before the buffer is touched, so a bad name or a failed allocation leaves m_used and
    // the list unchanged.
    std::unique_ptr<CLuaChunkNode> node = makeNode(name);
    if (node == nullptr) {
        return nullptr;
    }
    uint8_t* target = m_buffer != nullptr ? m_buffer + m_used : nullptr;
    if (size > 0) {
        // The bytes may already lie at the end of the used part (read there by the caller).
        if (target != bytes) {
            std::memmove(target, bytes, size);
        }
    }
    node->data = target;
    node->size = size;
    node->separate = false;
    m_used += size;
    return link(std::move(node));
}

CLuaChunkNode* CLuaChunkList::addSeparate(const char* name, std::vector<uint8_t> bytes) {
    if (bytes.size() > UINT32_MAX) {
        return nullptr;
    }
    // The node and its bytes are made whole before the list points at the node: where either
    // finds no memory the list stays as it was, with no node whose bytes are missing.
    std::unique_ptr<CLuaChunkNode> node = makeNode(name);
    if (node == nullptr) {
        return nullptr;
    }
    // At least one byte is allocated, so even an empty chunk has its own address that delete[] can
    // free.
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    if (!bytes.empty()) {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    node->data = data.release();
    node->size = static_cast<uint32_t>(bytes.size());
    node->separate = true;
    return link(std::move(node));
}

// The upper bound is inclusive because an empty chunk added last points exactly at the end of the
// used part.
bool CLuaChunkList::isInBuffer(const CLuaChunkNode* node) const {
    return !node->separate && m_buffer != nullptr && node->data >= m_buffer &&
           node->data <= m_buffer + m_used;
}

void CLuaChunkList::remove(CLuaChunkNode* node) {
    if (node == nullptr) {
        return;
    }
    CLuaChunkNode* previous = nullptr;
    CLuaChunkNode* current = m_first;
    // Only pointers are compared, so a node from another list is turned away without being read.
    while (current != nullptr && current != node) {
        previous = current;
        current = current->next;
    }
    if (current == nullptr) {
        return; // not ours
    }
    if (node->separate) {
        delete[] node->data;
    } else if (isInBuffer(node) && node->size > 0) {
        uint8_t* start = node->data;
        uint8_t* end = start + node->size;
        uint8_t* usedEnd = m_buffer + m_used;
        // Take chunks of 3, 2 and 4 bytes at offsets 0, 3 and 5, with 9 used. Removing the second
        // moves 4 bytes from 5 to 3, lowers the third node's data to 3 and sets m_used to 7. A
        // data pointer copied from a node earlier may be stale after this.
        std::memmove(start, end, static_cast<size_t>(usedEnd - end));
        for (CLuaChunkNode* other = m_first; other != nullptr; other = other->next) {
            if (other != node && !other->separate && other->data != nullptr && other->data >= end &&
                other->data <= usedEnd) {
                other->data -= node->size;
            }
        }
        m_used -= node->size;
        std::memset(m_buffer + m_used, 0, m_capacity - m_used);
    }
    if (previous == nullptr) {
        m_first = node->next;
    } else {
        previous->next = node->next;
    }
    delete node;
}

void CLuaChunkList::removeByName(const char* name) {
    // Searches again from the head each time, as the node just found is freed. The name must not
    // point into a node of this list, since it is read again after the first removal.
    while (CLuaChunkNode* node = find(name)) {
        remove(node);
    }
}

void CLuaChunkList::removeAll() {
    // Same end state as removing each node in turn, without closing up the buffer every time.
    while (m_first != nullptr) {
        CLuaChunkNode* node = m_first;
        m_first = node->next;
        if (node->separate) {
            delete[] node->data;
        }
        delete node;
    }
    if (m_buffer != nullptr) {
        // Clears the whole capacity, including bytes a caller may have read in beyond the used
        // part.
        std::memset(m_buffer, 0, m_capacity);
    }
    m_used = 0;
}

bool CLuaChunkList::join(const char* name, std::vector<uint8_t>& bytes) const {
    bytes.clear();
    bool found = false;
    for (CLuaChunkNode* node = find(name); node != nullptr; node = node->next) {
        if (std::strcmp(node->name, name) != 0) {
            continue;
        }
        // An empty piece counts as found, so the result can be true while bytes stays empty.
        found = true;
        if (node->size > 0) {
            bytes.insert(bytes.end(), node->data, node->data + node->size);
        }
    }
    return found;
}

} // namespace Fenmoor
