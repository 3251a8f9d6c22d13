/*
 * Expands printf-style wide format strings from typed arguments. formatList copies ordinary text,
 * parses each directive into a Conversion and takes the next argument, which the FormatArg
 * accessors turn into what the conversion letter wants, whatever kind was captured. Numbers are
 * printed by snprintf through a rebuilt narrow directive and then widened, while characters and
 * strings are padded here. Arguments are used from left to right, a `*` taking its own before the
 * value.
 */
#include "engine/system/Format.h"

#include "engine/system/Text.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Tavrin::Utility {

// Text kinds give 0, so a string passed to %d prints as 0 instead of being read as a number; a
// real loses its fraction, 2.9 becoming 2.
int64_t FormatArg::asSigned() const {
    switch (m_kind) {
    case Kind::Signed:
        return m_signed;
    case Kind::Unsigned:
    case Kind::Pointer:
        return static_cast<int64_t>(m_unsigned);
    case Kind::Real:
        return static_cast<int64_t>(m_real);
    default:
        return 0;
    }
}

// A negative signed value wraps modulo 2^64, so -1 under %x prints sixteen f's even when it was
// passed as an int. A real goes through int64_t first, because converting a negative double
// straight to an unsigned type is undefined.
uint64_t FormatArg::asUnsigned() const {
    switch (m_kind) {
    case Kind::Signed:
        return static_cast<uint64_t>(m_signed);
    case Kind::Unsigned:
    case Kind::Pointer:
        return m_unsigned;
    case Kind::Real:
        return static_cast<uint64_t>(static_cast<int64_t>(m_real));
    default:
        return 0;
    }
}

double FormatArg::asReal() const {
    switch (m_kind) {
    case Kind::Real:
        return m_real;
    case Kind::Signed:
        return static_cast<double>(m_signed);
    case Kind::Unsigned:
    case Kind::Pointer:
        return static_cast<double>(m_unsigned);
    default:
        return 0.0;
    }
}

// A number passed to %s gives empty text, which is still padded to the width.
std::u16string FormatArg::asWide() const {
    switch (m_kind) {
    case Kind::Wide:
        return std::u16string(m_wide);
    case Kind::Narrow:
        return widen(m_narrow);
    default:
        return u"";
    }
}

namespace {

// For width and precision -1 means not given, which directive leaves out; a precision of 0 is a
// real value and is written as ".0".
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
};

std::u16string ascii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Builds a narrow printf directive from the parsed flags; numbers go through the C library
// with the "C" locale that this program never changes.
std::string directive(const Conversion& conversion, const char* length, char conv) {
    std::string d = "%";
    if (conversion.left)
        d += '-';
    if (conversion.plus)
        d += '+';
    if (conversion.space)
        d += ' ';
    if (conversion.alt)
        d += '#';
    if (conversion.zero)
        d += '0';
    if (conversion.width >= 0)
        d += std::to_string(conversion.width);
    if (conversion.precision >= 0) {
        d += '.';
        d += std::to_string(conversion.precision);
    }
    d += length;
    d += conv;
    return d;
}

template <typename T> std::string printNumber(const std::string& d, T value) {
    char buffer[512];
    // snprintf returns the length it needed, even when the buffer was too short. Longer output,
    // such as that of "%.600f", is printed again into a string of that size plus one for the
    // terminator, which the resize then drops.
    int n = std::snprintf(buffer, sizeof buffer, d.c_str(), value);
    if (n < 0) {
        return {};
    }
    if (static_cast<size_t>(n) < sizeof buffer) {
        return std::string(buffer, static_cast<size_t>(n));
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), d.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

// The width counts UTF-16 units and is a minimum: longer text is never cut. The fill is spaces
// even when the zero flag is set.
std::u16string pad(std::u16string text, const Conversion& conversion) {
    if (conversion.width > 0 && text.size() < static_cast<size_t>(conversion.width)) {
        std::u16string fill(static_cast<size_t>(conversion.width) - text.size(), u' ');
        text = conversion.left ? text + fill : fill + text;
    }
    return text;
}

} // namespace

std::u16string formatList(std::u16string_view fmt, std::initializer_list<FormatArg> args) {
    std::u16string out;
    auto next = args.begin();
    size_t i = 0;
    while (i < fmt.size()) {
        char16_t ch = fmt[i];
        if (ch != u'%') {
            out.push_back(ch);
            ++i;
            continue;
        }
        // Remembers where the '%' stood, so a directive that can't be carried out is copied to the
        // output as written.
        const size_t start = i++;
        if (i < fmt.size() && fmt[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        Conversion conversion;
        for (; i < fmt.size(); ++i) {
            char16_t f = fmt[i];
            if (f == u'-')
                conversion.left = true;
            else if (f == u'+')
                conversion.plus = true;
            else if (f == u' ')
                conversion.space = true;
            else if (f == u'#')
                conversion.alt = true;
            else if (f == u'0')
                conversion.zero = true;
            else
                break;
        }
        bool missing = false;
        auto readNumber = [&](int& target) {
            if (i < fmt.size() && fmt[i] == u'*') {
                ++i;
                if (next == args.end()) {
                    missing = true;
                    return;
                }
                int64_t v = (next++)->asSigned();
                // A negative `*` width means left alignment within its absolute value, so -6 acts
                // like "%-6".
                if (v < 0 && &target == &conversion.width) {
                    conversion.left = true;
                    v = -v;
                }
                target = v < 0 ? -1 : static_cast<int>(std::min<int64_t>(v, 4096));
                return;
            }
            int value = -1;
            while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') {
                value = (value < 0 ? 0 : value) * 10 + (fmt[i] - u'0');
                // Capping after every digit keeps the next multiplication far from overflow, 4096
                // * 10 + 9 at most, and limits how much padding a format can ask for. The `*` form
                // has the same cap.
                value = std::min(value, 4096);
                ++i;
            }
            target = value;
        };
        readNumber(conversion.width);
        if (i < fmt.size() && fmt[i] == u'.') {
            ++i;
            readNumber(conversion.precision);
            // A '.' without digits counts as precision 0, so "%.s" prints no text.
            if (conversion.precision < 0) {
                conversion.precision = 0;
            }
        }
        bool narrowString = false;
        // Length modifiers are only skipped: the argument knows its own type, and integers are
        // passed to snprintf as long long with a matching "ll".
        while (i < fmt.size()) {
            char16_t l = fmt[i];
            if (l == u'h') {
                narrowString = true;
                ++i;
            } else if (l == u'l' || l == u'w' || l == u'L' || l == u'z' || l == u'j' || l == u't') {
                ++i;
            } else if (l == u'I' && fmt.substr(i, 3) == u"I64") {
                i += 3;
            } else if (l == u'I' && fmt.substr(i, 3) == u"I32") {
                i += 3;
            } else {
                break;
            }
        }
        // The format ended inside a directive, so its text is kept as it stands.
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));
            break;
        }
        char16_t conv = fmt[i++];
        // Also reached when a `*` found no argument. With the single argument 7, "%d %d" gives "7
        // %d".
        if (missing || next == args.end()) {
            out.append(fmt.substr(start, i - start));
            continue;
        }
        const FormatArg& arg = *next++;
        switch (conv) {
        case u'd':
        case u'i':
            out +=
                ascii(printNumber(directive(conversion, "ll", 'd'), static_cast<long long>(arg.asSigned())));
            break;
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            out += ascii(printNumber(directive(conversion, "ll", static_cast<char>(conv)),
                                     static_cast<unsigned long long>(arg.asUnsigned())));
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            out += ascii(printNumber(directive(conversion, "", static_cast<char>(conv)), arg.asReal()));
            break;
        case u'p': {
            Conversion p = conversion;
            // At least eight upper-case hex digits, so 0x1234 prints as 00001234; a larger address
            // takes as many digits as it needs.
            p.precision = 8;
            out += ascii(
                printNumber(directive(p, "ll", 'X'), static_cast<unsigned long long>(arg.asUnsigned())));
            break;
        }
        case u'c': {
            std::u16string c(1, static_cast<char16_t>(arg.asUnsigned() & 0xFFFF));
            out += pad(c, conversion);
            break;
        }
        case u's':
        case u'S': {
            (void)narrowString; // the argument's own type tells wide from narrow
            std::u16string text = arg.asWide();
            // The cut comes before the padding: "%5.2s" of "abc" gives three spaces and "ab".
            if (conversion.precision >= 0 && text.size() > static_cast<size_t>(conversion.precision)) {
                text.resize(static_cast<size_t>(conversion.precision));
            }
            out += pad(std::move(text), conversion);
            break;
        }
        default:
            // Unknown conversion: keep it as written and give the argument back.
            --next;
            out.append(fmt.substr(start, i - start));
            break;
        }
    }
    return out;
}

} // namespace Tavrin::Utility
