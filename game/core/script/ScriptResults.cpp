/*
 * Moves the list between its inline slots and the heap. Copying fills an empty list value by
 * value, while moving goes through takeFrom. The flag m_spilled tells which side holds the values.
 */
#include "game/core/script/ScriptResults.h"

namespace Fenmoor {

CScriptResults::CScriptResults(std::initializer_list<CScriptValue> values) {
    reserve(values.size());
    for (const CScriptValue& value : values) {
        push_back(value);
    }
}

CScriptResults::CScriptResults(const CScriptResults& other) {
    reserve(other.size());
    for (const CScriptValue& value : other) {
        push_back(value);
    }
}

CScriptResults::CScriptResults(CScriptResults&& other) noexcept {
    takeFrom(other);
}

CScriptResults& CScriptResults::operator=(const CScriptResults& other) {
    if (this != &other) {
        // Copies first, so a copy that throws leaves this list as it was.
        CScriptResults copy(other);
        clear();
        takeFrom(copy);
    }
    return *this;
}

CScriptResults& CScriptResults::operator=(CScriptResults&& other) noexcept {
    if (this != &other) {
        clear();
        takeFrom(other);
    }
    return *this;
}

// Moves the other list's values into this empty one and leaves the other empty.
void CScriptResults::takeFrom(CScriptResults& other) {
    if (other.m_spilled) {
        m_heap = std::move(other.m_heap);
        m_spilled = true;
    } else {
        for (size_t i = 0; i < other.m_size; ++i) {
            new (inlineSlot(i)) CScriptValue(std::move(*other.inlineSlot(i)));
        }
    }
    m_size = other.m_size;
    other.clear();
}

void CScriptResults::reserveOnHeap(size_t count) {
    m_heap.reserve(count);
    if (m_spilled) {
        return;
    }
    for (size_t i = 0; i < m_size; ++i) {
        m_heap.push_back(std::move(*inlineSlot(i)));
    }
    // Must run while m_spilled is still false, or the moved-from inline values would never be
    // destroyed.
    destroyInline();
    m_spilled = true;
}

CScriptValue& CScriptResults::pushToHeap(CScriptValue value) {
    if (!m_spilled) {
        // Reached when a fifth value arrives at a full inline list: room for 8 is made and the
        // four move over first.
        reserveOnHeap(kInline * 2);
    }
    m_heap.push_back(std::move(value));
    ++m_size;
    return m_heap.back();
}

void CScriptResults::clear() {
    // Needs the old m_size and m_spilled, so both are reset after it; a list that had spilled
    // starts inline again.
    destroyInline();
    m_heap.clear();
    m_size = 0;
    m_spilled = false;
}

} // namespace Fenmoor
