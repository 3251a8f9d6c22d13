#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor {

// Reads a whole file of at most `maxSize` bytes; false when it does not open, cannot be read
// or is larger.
bool readLegacyFile(const std::u16string& path, size_t maxSize, std::vector<uint8_t>& bytes);

} // namespace Fenmoor
