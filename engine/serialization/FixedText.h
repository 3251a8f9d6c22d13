#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace Tavrin::Serialization {

// Copies as much of `text` as fits before the field's final 0 unit, never half of a surrogate
// pair, and zero-fills the rest of the field. True when the whole text fit. For records that
// keep their texts as raw arrays; FixedText below follows the same rule. Compiled once, out of
// line: inlined beside a short literal, GCC warns of reads past the literal on the branch that
// cuts a longer text short, which such a literal never takes.
bool copyToFixedText(char16_t* field, size_t units, std::u16string_view text);

// The text of a raw field up to its first 0 unit, or the whole field when a stored record has
// none.
inline std::u16string fixedTextToString(const char16_t* field, size_t units) {
    return std::u16string(field, static_cast<size_t>(std::find(field, field + units, u'\0') - field));
}

// A text field of N UTF-16 code units inside a stored record: exactly N * 2 bytes, no
// pointer, so the record stays a plain byte image. The text ends at the first 0 unit or at
// the end of the field; units after the text are always 0, so equal texts give equal bytes.
// A field read from a file may be full to the last unit without a 0: that is read as N units.
template <size_t N> class FixedText {
    static_assert(N > 0, "a text field holds at least its terminator");

public:
    // The most units a text assigned here keeps: one unit stays for the terminating 0.
    static constexpr size_t kCapacity = N - 1;

    FixedText() = default;
    explicit FixedText(std::u16string_view text) { assign(text); }

    // Keeps as much of `text` as fits, never half of a surrogate pair, and clears the rest.
    // True when the whole text fit.
    bool assign(std::u16string_view text) { return copyToFixedText(m_units.data(), N, text); }

    size_t length() const {
        return static_cast<size_t>(std::find(m_units.begin(), m_units.end(), u'\0') - m_units.begin());
    }
    bool empty() const { return m_units[0] == u'\0'; }
    std::u16string_view view() const { return std::u16string_view(m_units.data(), length()); }
    std::u16string str() const { return std::u16string(view()); }
    void clear() { m_units.fill(u'\0'); }

    const char16_t* data() const { return m_units.data(); }
    static constexpr size_t size() { return N; }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }

private:
    std::array<char16_t, N> m_units{};
};

static_assert(sizeof(FixedText<32>) == 64 && alignof(FixedText<32>) == alignof(char16_t));
static_assert(std::is_trivially_copyable_v<FixedText<32>> && std::is_standard_layout_v<FixedText<32>>);

} // namespace Tavrin::Serialization
