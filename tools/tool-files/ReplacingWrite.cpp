/*
 * Writes the bytes to a file named path plus ".tmp" and renames it into place only after the flush
 * has succeeded.
 */
#include "tools/tool-files/ReplacingWrite.h"

#include <fstream>
#include <system_error>

namespace Tavrin::Tools {

bool writeFileReplacing(const std::filesystem::path& path, const void* bytes, size_t size) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size)) ||
            !out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    // The block above has closed the stream by now, as Windows can refuse to rename an open file.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace Tavrin::Tools
