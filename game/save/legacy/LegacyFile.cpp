/*
 * Loads a file into the caller's buffer by open, size check, resize and one read; a false return
 * leaves the buffer empty and the reason set.
 */
#include "game/save/legacy/LegacyFile.h"

#include "engine/io/FileStreamIO.h"
#include <cerrno>
#include <cstring>

namespace Fenmoor {

bool readLegacyFile(const std::u16string& path, size_t maxSize, std::vector<uint8_t>& bytes,
                    std::string& reason) {
    bytes.clear();
    Tavrin::IO::StreamIO::TvFileStreamIO file;
    if (!file.openReadOnly(path)) {
        reason = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    const uint64_t size = file.getSize64();
    if (size > maxSize) {
        // Refused before any of it is read: no file of its format can be this large.
        reason = std::to_string(size) + " bytes, more than a save file of its format can hold; not read";
        return false;
    }
    // The cast loses nothing: the size is at most `maxSize`, itself a size_t.
    bytes.resize(static_cast<size_t>(size));
    uint32_t count = 0;
    // An empty file succeeds without a read; a short read, say 90 of 100 bytes, fails.
    const bool read =
        size == 0 || (file.read(bytes.data(), static_cast<uint32_t>(size), &count) && count == size);
    file.close();
    if (!read) {
        bytes.clear();
        reason = std::string("cannot read: ") + std::strerror(errno);
    }
    return read;
}

} // namespace Fenmoor
