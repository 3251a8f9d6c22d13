#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace Tavrin::Utility {

// One argument of a printf-style format, captured by type so the formatter needs no varargs.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Wide, Narrow, Pointer };

    template <typename T>
    requires std::is_integral_v<T> FormatArg(T v) {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_signed = v;
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = v;
        }
    }
    template <typename T>
    requires std::is_enum_v<T> FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(double v) : m_kind(Kind::Real), m_real(v) {}
    FormatArg(float v) : m_kind(Kind::Real), m_real(v) {}
    FormatArg(const char16_t* v) : m_kind(Kind::Wide), m_wide(v ? v : u"(null)") {}
    FormatArg(const std::u16string& v) : m_kind(Kind::Wide), m_wide(v) {}
    FormatArg(std::u16string_view v) : m_kind(Kind::Wide), m_wide(v) {}
    FormatArg(const char* v) : m_kind(Kind::Narrow), m_narrow(v ? v : "(null)") {}
    FormatArg(const std::string& v) : m_kind(Kind::Narrow), m_narrow(v) {}
    FormatArg(std::string_view v) : m_kind(Kind::Narrow), m_narrow(v) {}
    FormatArg(const void* v) : m_kind(Kind::Pointer), m_unsigned(reinterpret_cast<uintptr_t>(v)) {}

    Kind kind() const { return m_kind; }
    int64_t asSigned() const;
    uint64_t asUnsigned() const;
    double asReal() const;
    std::u16string asWide() const;

private:
    Kind m_kind;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_real = 0.0;
    std::u16string_view m_wide;
    std::string_view m_narrow;
};

// printf-style formatting with the engine's Windows meaning: `%s` takes a wide string (a
// narrow UTF-8 string is converted), `%S` and `%hs` a narrow one, `%c` a character code.
// Supports flags (-+ #0), width, precision (`*` too), the length modifiers h, l, ll, I64 (all
// accepted and ignored: the argument's own type decides), and d i u x X o c s S f F e E g G p %.
// A conversion with no argument left is written literally.
std::u16string formatList(std::u16string_view format, std::initializer_list<FormatArg> args);

template <typename... Args> std::u16string format(std::u16string_view fmt, const Args&... args) {
    return formatList(fmt, {FormatArg(args)...});
}

} // namespace Tavrin::Utility
