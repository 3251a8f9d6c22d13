/*
 * Converts between raw bytes and Base64 text. Both directions collect bits in a 32-bit group,
 * three bytes against four characters of 6 bits, and handle an incomplete last group after the
 * main loop. The encoder indexes the shared alphabet while the decoder computes positions in
 * sextetOf, so the two must keep the same order.
 */
#include "engine/system/Base64.h"

#include <cstdint>

namespace Tavrin::Utility {

const std::string g_base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {
int sextetOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}
} // namespace

std::string base64Decode(std::string_view text) {
    std::string out;
    // Room for the whole groups plus the two bytes at most of a partial one: 7 characters reserve
    // 5 bytes.
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int sextet = sextetOf(c);
        if (sextet < 0) {
            break;
        }
        group = (group << 6) | static_cast<uint32_t>(sextet);
        if (++count == 4) {
            out.push_back(static_cast<char>((group >> 16) & 0xFF));
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, of which the low 4 are filler; three hold 18, with 2 of filler.
    // "TQ" is 19 and 16, so the group is 1232, and shifted by 4 it gives 77, 'M'.
    if (count == 2) {
        out.push_back(static_cast<char>((group >> 4) & 0xFF));
    } else if (count == 3) {
        out.push_back(static_cast<char>((group >> 10) & 0xFF));
        out.push_back(static_cast<char>((group >> 2) & 0xFF));
    }
    return out;
}

std::string base64Encode(const void* bytes, size_t length) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        out.push_back(g_base64Alphabet[(group >> 18) & 63]);
        out.push_back(g_base64Alphabet[(group >> 12) & 63]);
        out.push_back(g_base64Alphabet[(group >> 6) & 63]);
        out.push_back(g_base64Alphabet[group & 63]);
    }
    const size_t rest = length - i;
    if (rest > 0) {
        uint32_t group = uint32_t{in[i]} << 16;
        if (rest == 2) {
            group |= uint32_t{in[i + 1]} << 8;
        }
        out.push_back(g_base64Alphabet[(group >> 18) & 63]);
        out.push_back(g_base64Alphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? g_base64Alphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

} // namespace Tavrin::Utility
