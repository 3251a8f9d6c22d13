#pragma once

#include "game/core/script/ScriptValue.h"

#include <cstddef>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace Fenmoor {

// The results of one script call: a vector of CScriptValue that keeps up to kInline values in
// itself, so that the usual call for one to four results allocates nothing. More results move
// the whole list to the heap. Reads like a std::vector (size, indexing, iteration, comparison)
// and converts to one where a caller needs a real vector.
class CScriptResults {
public:
    using value_type = CScriptValue;
    using size_type = size_t;
    using iterator = CScriptValue*;
    using const_iterator = const CScriptValue*;
    using reference = CScriptValue&;
    using const_reference = const CScriptValue&;

    static constexpr size_t kInline = 4;

    CScriptResults() = default;
    CScriptResults(std::initializer_list<CScriptValue> values);
    CScriptResults(const CScriptResults& other);
    CScriptResults(CScriptResults&& other) noexcept;
    CScriptResults& operator=(const CScriptResults& other);
    CScriptResults& operator=(CScriptResults&& other) noexcept;
    ~CScriptResults() { destroyInline(); }

    // Makes room for `count` values; beyond kInline the list lives on the heap from now on.
    void reserve(size_t count) {
        if (m_spilled || count > kInline) {
            reserveOnHeap(count);
        }
    }
    template <typename... Args> CScriptValue& emplace_back(Args&&... args) {
        if (!m_spilled && m_size < kInline) {
            CScriptValue* value = new (inlineSlot(m_size)) CScriptValue(std::forward<Args>(args)...);
            ++m_size;
            return *value;
        }
        return pushToHeap(CScriptValue(std::forward<Args>(args)...));
    }
    void push_back(const CScriptValue& value) { emplace_back(value); }
    void push_back(CScriptValue&& value) { emplace_back(std::move(value)); }
    void clear();

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    CScriptValue* data() { return m_spilled ? m_heap.data() : inlineSlot(0); }
    const CScriptValue* data() const { return m_spilled ? m_heap.data() : inlineSlot(0); }
    CScriptValue& operator[](size_t index) { return data()[index]; }
    const CScriptValue& operator[](size_t index) const { return data()[index]; }
    CScriptValue& front() { return data()[0]; }
    const CScriptValue& front() const { return data()[0]; }
    CScriptValue& back() { return data()[m_size - 1]; }
    const CScriptValue& back() const { return data()[m_size - 1]; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }

    std::vector<CScriptValue> toVector() const { return std::vector<CScriptValue>(begin(), end()); }
    operator std::vector<CScriptValue>() const { return toVector(); }

    friend bool operator==(const CScriptResults& a, const CScriptResults& b) { return equal(a, b); }
    friend bool operator==(const CScriptResults& a, const std::vector<CScriptValue>& b) {
        return equal(a, b);
    }
    friend bool operator==(const std::vector<CScriptValue>& a, const CScriptResults& b) {
        return equal(b, a);
    }

private:
    CScriptValue* inlineSlot(size_t index) {
        return std::launder(reinterpret_cast<CScriptValue*>(m_inline)) + index;
    }
    const CScriptValue* inlineSlot(size_t index) const {
        return std::launder(reinterpret_cast<const CScriptValue*>(m_inline)) + index;
    }
    // Ends the lives of the values kept inline (none once the list is on the heap).
    void destroyInline() {
        if (!m_spilled) {
            for (size_t i = 0; i < m_size; ++i) {
                inlineSlot(i)->~CScriptValue();
            }
        }
    }
    void reserveOnHeap(size_t count);
    CScriptValue& pushToHeap(CScriptValue value);
    void takeFrom(CScriptResults& other);

    template <typename Other> static bool equal(const CScriptResults& a, const Other& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) {
                return false;
            }
        }
        return true;
    }

    alignas(CScriptValue) unsigned char m_inline[kInline * sizeof(CScriptValue)];
    // Every value, once there were more than kInline (m_inline then holds none).
    std::vector<CScriptValue> m_heap;
    size_t m_size = 0;
    bool m_spilled = false;
};

} // namespace Fenmoor
