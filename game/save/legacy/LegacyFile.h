#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor {

// Reads a whole file of at most `maxSize` bytes; false, with the reason, when it does not
// open, cannot be read or is larger (refused from its size before any of it is read).
bool readLegacyFile(const std::u16string& path, size_t maxSize, std::vector<uint8_t>& bytes,
                    std::string& reason);

} // namespace Fenmoor
