// Mounts arbitrary bytes as an archive and reads every entry it holds in several ways.
#include "engine/archive/PackedStreamReader.h"
#include "platform/File.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
void readEverything(const std::string& path, uint8_t lowerCase) {
    using Tavrin::FileArchiver::TvPackedStreamReader;
    TvPackedStreamReader reader;
    if (reader.openArchives({Tavrin::Platform::toProgramPath(path)}, Tavrin::FileArchiver::kGameArchiveKey,
                            lowerCase) != 0) {
        return;
    }
    // The names are copied out first, so no walk over the index is under way while entries are
    // opened and read.
    std::vector<std::u16string> names;
    for (const auto& node : reader.getArchives().front()->getIndex()) {
        names.push_back(node.key);
    }
    std::vector<uint8_t> buffer;
    uint8_t chunk[97];
    for (const std::u16string& name : names) {
        if (!reader.open(name)) {
            continue;
        }
        const uint32_t entrySize = reader.getSize();
        reader.readBuffer(buffer, 0);
        // Reading on from the middle in 97-byte chunks: a 200-byte entry starts at 100, and one
        // full chunk leaves 3 bytes for the next read.
        reader.setPosition(static_cast<int32_t>(entrySize / 2));
        uint32_t count = 0;
        while (reader.read(chunk, sizeof chunk, &count)) {
        }
        reader.seekToEnd();
        // Asks for 97 bytes where at most 3 remain; in an entry shorter than 3 bytes the seek
        // itself aims before the start.
        reader.seek(-3);
        reader.read(chunk, sizeof chunk, &count);
        reader.setPosition(static_cast<int32_t>(entrySize + 1));
        uint32_t position = 0;
        reader.getPosition(position);
        reader.close();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running in parallel from overwriting each other's file.
    static const std::string path = "/tmp/fuzz-archive-" + std::to_string(getpid()) + ".bin";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // The size's lowest bit picks the lowerCase argument, so the same input replays the same way:
    // 101 bytes pass 1, 100 pass 0.
    readEverything(path, size & 1);
    std::remove(path.c_str());
    return 0;
}
