#pragma once

#include "engine/serialization/SerializeObject.h"
#include "engine/system/BinarySearchMap.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace Tavrin::Serialization {

static_assert(std::endian::native == std::endian::little, "stored values are little-endian");

// One growable byte buffer that is written and read back by the same sequence of calls.
// Values carry no tags: integers and floats are their little-endian bytes, wide strings are
// UTF-16LE units ended by a zero unit, narrow strings bytes ended by a 0 byte, vectors and maps
// a u32 count followed by their elements.
//
// Reads never leave the buffer: a read that does not fit fails, yields zeros (empty strings,
// empty containers), moves the read position to the end and sets a failure flag that stays
// set until clear() or setMode(). A count is checked against the bytes that remain before
// anything is sized from it. Loaders test hasFailed() once after reading.
class TvSerializer {
public:
    TvSerializer() { clear(); }
    virtual ~TvSerializer() = default;
    TvSerializer(const TvSerializer&) = delete;
    TvSerializer& operator=(const TvSerializer&) = delete;

    // Empty buffer, writing mode, position 0, no failure.
    virtual void clear();
    // Position 0 and no failure in either mode; writing also empties the buffer, reading keeps
    // it so that what was just written or loaded is read from the start.
    virtual void setMode(bool writing);
    // While reading the bytes consumed, while writing the bytes written.
    virtual uint32_t getPosition() const;
    // Copies the other's buffer, mode and failure flag; the read position becomes its getPosition().
    virtual TvSerializer& assign(const TvSerializer& other);

    bool isWriting() const { return m_writing != 0; }
    std::vector<uint8_t>& getBuffer() { return m_buffer; }
    const std::vector<uint8_t>& getBuffer() const { return m_buffer; }
    uint32_t size() const { return static_cast<uint32_t>(m_buffer.size()); }
    // Bytes not yet read (0 while writing, or when the owner shrank the buffer below the position).
    uint32_t remaining() const {
        return isWriting() || m_readPosition >= size() ? 0 : size() - m_readPosition;
    }
    bool hasFailed() const { return m_failed; }
    // While reading: whether `count` elements of at least `elementSize` bytes each can still be
    // read; when they cannot, the read fails as a short read does (sticky flag, position at the
    // end). For loaders that read counted records one by one.
    bool checkCount(uint32_t count, uint64_t elementSize) { return countFits(count, elementSize); }

    template <typename T> void write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values are written whole");
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        m_buffer.insert(m_buffer.end(), bytes, bytes + sizeof(T));
    }

    template <typename T> void read(T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values are read whole");
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t byte = 0;
            readBytes(&byte, 1);
            value = byte != 0;
        } else if (!readBytes(&value, sizeof(T))) {
            std::memset(static_cast<void*>(&value), 0, sizeof(T));
        }
    }

    template <typename T> TvSerializer& serializeValue(T& value) {
        if (isWriting()) {
            write(value);
        } else {
            read(value);
        }
        return *this;
    }

    void writeString(const std::u16string& text);
    void readString(std::u16string& text);
    TvSerializer& serialize(std::u16string& text);
    TvSerializer& serialize(std::string& text);
    TvSerializer& serialize(std::vector<bool>& flags);

    template <typename T> TvSerializer& serializeVector(std::vector<T>& items, bool selfSerializing) {
        uint32_t count = static_cast<uint32_t>(items.size());
        serializeValue(count);
        if (!isWriting()) {
            if (!countFits(count, minimumSize<T>(selfSerializing))) {
                items.clear();
                return *this;
            }
            items.resize(count);
        }
        for (T& item : items) {
            serializeElement(item, selfSerializing);
        }
        return *this;
    }

    // Reading merges into the map: present keys get the stored value, other entries stay.
    template <typename K, typename V>
    TvSerializer& serializeMap(System::binary_search_map<K, V>& map, bool selfSerializing) {
        if (isWriting()) {
            uint32_t count = static_cast<uint32_t>(map.size());
            write(count);
            for (auto& node : map) {
                serializeElement(node.key, false);
                serializeElement(node.value, selfSerializing);
            }
            return *this;
        }
        uint32_t count = 0;
        read(count);
        if (!countFits(count, minimumSize<K>(false) + minimumSize<V>(selfSerializing))) {
            return *this;
        }
        for (uint32_t i = 0; i < count && !m_failed; ++i) {
            K key{};
            V value{};
            serializeElement(key, false);
            serializeElement(value, selfSerializing);
            if (!m_failed) {
                map.insert(key, value);
            }
        }
        return *this;
    }

private:
    template <typename T> static constexpr bool hasOwnSerialize = requires(T& t, TvSerializer& s) {
        t.serialize(s);
    };

    template <typename T> void serializeElement(T& item, bool selfSerializing) {
        if constexpr (std::is_same_v<T, std::u16string> || std::is_same_v<T, std::string> ||
                      std::is_same_v<T, std::vector<bool>>) {
            serialize(item);
        } else if constexpr (hasOwnSerialize<T> && std::is_trivially_copyable_v<T>) {
            if (selfSerializing) {
                item.serialize(*this);
            } else {
                serializeValue(item);
            }
        } else if constexpr (hasOwnSerialize<T>) {
            item.serialize(*this);
        } else {
            serializeValue(item);
        }
    }

    // The fewest bytes one element can occupy, so that a count can be checked before sizing.
    // A self-serializing type may state its own with `static constexpr uint32_t
    // kMinimumStoredSize`.
    template <typename T> static uint64_t minimumSize(bool selfSerializing) {
        if constexpr (requires { T::kMinimumStoredSize; }) {
            return selfSerializing ? T::kMinimumStoredSize : 1;
        } else if constexpr (std::is_same_v<T, std::u16string>) {
            return 2;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return 1;
        } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
            return 4;
        } else if constexpr (std::is_trivially_copyable_v<T>) {
            return selfSerializing && hasOwnSerialize<T> ? 1 : sizeof(T);
        } else {
            return 1;
        }
    }

    bool readBytes(void* out, size_t n);
    bool countFits(uint32_t count, uint64_t elementSize);
    void fail();

    std::vector<uint8_t> m_buffer;
    uint8_t m_writing = 1;
    uint32_t m_readPosition = 0;
    bool m_failed = false;
};

} // namespace Tavrin::Serialization
