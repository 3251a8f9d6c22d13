#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Fenmoor {

// One stored chunk, or one piece of a chunk: several nodes with the same name are joined in list
// order when the chunk runs.
struct CLuaChunkNode {
    static constexpr size_t kMaxNameLength = 127;

    char name[kMaxNameLength + 1] = {};
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // True when the bytes were allocated apart from the owner's buffer; they are freed with the
    // node. The chunks the script host stores always lie in the buffer.
    bool separate = false;
    CLuaChunkNode* next = nullptr;
};

// The named chunk store of one Lua state, laid over a byte buffer that its owner provides and
// frees. Chunks are stored back to back from the buffer's start; storing one allocates only its
// node. The buffer is never written past its capacity: a chunk that does not fit is refused.
class CLuaChunkList {
public:
    CLuaChunkList(uint8_t* buffer, uint32_t capacity);
    ~CLuaChunkList();
    CLuaChunkList(const CLuaChunkList&) = delete;
    CLuaChunkList& operator=(const CLuaChunkList&) = delete;

    // First node with exactly this name, or null.
    CLuaChunkNode* find(const char* name) const;

    // Copies the bytes to the end of the used part of the buffer and appends a node for them.
    // Refused (null, nothing stored) when the name is null or longer than 127 bytes, or when the
    // bytes do not fit the free part of the buffer ("LuaChunk buffer short." on the debug output).
    CLuaChunkNode* add(const char* name, const uint8_t* bytes, uint32_t size);

    // Appends a node that owns its bytes apart from the buffer. Refused like add for a bad name.
    // Where the node or its bytes find no memory, std::bad_alloc leaves the list as it was.
    CLuaChunkNode* addSeparate(const char* name, std::vector<uint8_t> bytes);

    // Removes one node. Bytes that lie in the buffer are closed up: the bytes after them move to
    // the front, the nodes that point at them are lowered, and the freed tail is zeroed.
    void remove(CLuaChunkNode* node);
    void removeByName(const char* name);
    void removeAll();

    CLuaChunkNode* first() const { return m_first; }
    uint8_t* buffer() const { return m_buffer; }
    uint32_t capacity() const { return m_capacity; }
    uint32_t used() const { return m_used; }
    uint32_t freeBytes() const { return m_capacity - m_used; }

    // The joined bytes of every piece of the named chunk, in list order. Empty when none.
    bool join(const char* name, std::vector<uint8_t>& bytes) const;

    // Forgets the buffer after removing every node (the owner is about to free it).
    void detach();

private:
    // A node named `name` that no list points at yet; null for a bad name.
    static std::unique_ptr<CLuaChunkNode> makeNode(const char* name);
    // Appends a finished node at the tail; allocates nothing.
    CLuaChunkNode* link(std::unique_ptr<CLuaChunkNode> node);
    bool isInBuffer(const CLuaChunkNode* node) const;

    CLuaChunkNode* m_first = nullptr;
    uint8_t* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
};

} // namespace Fenmoor
