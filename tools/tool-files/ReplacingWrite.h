#pragma once

#include <cstddef>
#include <filesystem>

namespace Tavrin::Tools {

// Writes the bytes beside `path` and renames them over it, so that a failed run never leaves half
// a file where a whole one stood. False, with nothing left behind, when a step fails.
bool writeFileReplacing(const std::filesystem::path& path, const void* bytes, size_t size);

} // namespace Tavrin::Tools
