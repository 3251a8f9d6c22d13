#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tavrin::Utility {

// The standard Base64 alphabet; "=" pads.
extern const std::string g_base64Alphabet;

// Decodes from the start up to the first "=" or the first character outside the alphabet;
// a trailing group of 2 or 3 characters gives 1 or 2 bytes, a single one nothing.
std::string base64Decode(std::string_view text);

// Encodes the bytes, padding the last group with "=" to four characters.
std::string base64Encode(const void* bytes, size_t length);
inline std::string base64Encode(std::string_view bytes) {
    return base64Encode(bytes.data(), bytes.size());
}

} // namespace Tavrin::Utility
