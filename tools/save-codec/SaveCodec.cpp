// save-codec decode FILE PAYLOAD | save-codec encode PAYLOAD FILE: turns a save container (a
// game data, floor state or replay file) into its plain payload and back, so a maintainer can
// look into a player's save. Decoding also reads the files of the older formats (versions 1 to
// 5, such as "c000.bin") and names the version it found. Status 0 done, 1 a bad or unreadable
// file, 2 wrong arguments.
#include "tools/save-codec/SaveCodec.h"

#include "game/data/save/SaveContainer.h"
#include "tools/tool-files/ReplacingWrite.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace Fenmoor::Tools {

namespace {

using namespace Fenmoor;

int usage() {
    std::cerr << "usage:\n"
                 "  save-codec decode <file> <payload>\n"
                 "      Writes the plain payload of a save file (format version 1 to 6) and prints\n"
                 "      its version; for version 1 the bytes after the 16-byte header.\n"
                 "  save-codec encode <payload> <file>\n"
                 "      Writes a version-6 save container (tick byte 0) holding the payload.\n";
    return 2;
}

// Reads a whole file; a file larger than `maxSize` is refused from its size before any of it is
// read (the reason in `error`), as the game refuses it.
bool readFile(const std::filesystem::path& path, size_t maxSize, std::vector<uint8_t>& bytes,
              std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) {
        error = "cannot read " + path.string();
        return false;
    }
    if (static_cast<uint64_t>(size) > maxSize) {
        error = path.string() + ": " + std::to_string(size) +
                " bytes, more than a file of its kind can hold; not read";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    if (size != 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

// The largest file of the version the header names: version 1 holds its payload plainly, the
// others in units.
size_t largestFileOf(uint8_t version) {
    return SaveContainer::kHeaderSize +
           (version == 1 ? SaveContainer::kMaxPayloadSize : SaveContainer::maxBodySize());
}

// The version byte of the file's header; 0 when the file is shorter than one.
uint8_t versionOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t bytes[SaveContainer::kHeaderSize] = {};
    if (!in || !in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        return 0;
    }
    return SaveContainer::readHeader(bytes).version;
}

int fail(const std::string& message) {
    std::cerr << "save-codec: " << message << "\n";
    return 1;
}

int decode(const std::string& input, const std::string& output) {
    std::vector<uint8_t> file;
    std::string readError;
    if (!readFile(input, largestFileOf(versionOf(input)), file, readError)) {
        return fail(readError);
    }
    SaveHeader header;
    std::vector<uint8_t> payload;
    // The version byte picks the format; a file too short for a header fails in the decoder.
    const uint8_t version =
        file.size() >= SaveContainer::kHeaderSize ? SaveContainer::readHeader(file.data()).version : 0;
    SaveContainer::DecodeError error = SaveContainer::DecodeError::None;
    if (version == 1) {
        error = SaveContainer::decodeVersion1(file.data(), file.size(), header, payload);
    } else if (version >= 2 && version <= 5) {
        // As the game reads them: units after the end of the stream are ignored.
        error = SaveContainer::decode(file.data(), file.size(), header, payload, version,
                                      SaveContainer::Trailing::Ignore);
    } else {
        // As the game reads it: the current format needs its magic, which the older readers
        // never compared.
        error = SaveContainer::decode(file.data(), file.size(), header, payload);
    }
    if (error != SaveContainer::DecodeError::None) {
        return fail(input + ": " + SaveContainer::describe(error));
    }
    if (!Tavrin::Tools::writeFileReplacing(output, payload.data(), payload.size())) {
        return fail("cannot write " + output);
    }
    std::cout << "version " << static_cast<int>(header.version) << "\n";
    return 0;
}

int encode(const std::string& input, const std::string& output) {
    std::vector<uint8_t> payload;
    std::string readError;
    if (!readFile(input, SaveContainer::kMaxPayloadSize, payload, readError)) {
        return fail(readError);
    }
    std::vector<uint8_t> file;
    if (!SaveContainer::encode(SaveHeader::current(0), payload, file)) {
        return fail("cannot compress " + input);
    }
    if (!Tavrin::Tools::writeFileReplacing(output, file.data(), file.size())) {
        return fail("cannot write " + output);
    }
    return 0;
}

} // namespace

int runSaveCodec(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "decode") != 0 && std::strcmp(argv[1], "encode") != 0)) {
        return usage();
    }
    const bool decoding = std::strcmp(argv[1], "decode") == 0;
    // The largest file accepted needs several times its size (the file, the payload, the
    // container's room); where that is more than the process may have, it says so, and the
    // output is left as it was.
    try {
        return decoding ? decode(argv[2], argv[3]) : encode(argv[2], argv[3]);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "save-codec: not enough memory to %s %s\n", argv[1], argv[2]);
        return 1;
    }
}

} // namespace Fenmoor::Tools
