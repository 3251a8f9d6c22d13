// save-codec decode FILE PAYLOAD | save-codec encode PAYLOAD FILE: turns a save container (a
// game data, floor state or replay file) into its plain payload and back, so a maintainer can
// look into a player's save. Status 0 done, 1 a bad or unreadable file, 2 wrong arguments.
#include "game/data/save/SaveContainer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Fenmoor;

int usage() {
    std::cerr << "usage:\n"
                 "  save-codec decode <file> <payload>\n"
                 "      Writes the plain payload of a version-6 save container.\n"
                 "  save-codec encode <payload> <file>\n"
                 "      Writes a version-6 save container (tick byte 0) holding the payload.\n";
    return 2;
}

bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// Written beside the target and renamed over it, so a failed run never leaves half a file.
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out ||
            !out.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size())) ||
            !out.flush()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

int fail(const std::string& message) {
    std::cerr << "save-codec: " << message << "\n";
    return 1;
}

int decode(const std::string& input, const std::string& output) {
    std::vector<uint8_t> file;
    if (!readFile(input, file)) {
        return fail("cannot read " + input);
    }
    SaveHeader header;
    std::vector<uint8_t> payload;
    const SaveContainer::DecodeError error = SaveContainer::decode(file.data(), file.size(), header, payload);
    if (error != SaveContainer::DecodeError::None) {
        return fail(input + ": " + SaveContainer::describe(error));
    }
    if (!header.hasMagic()) {
        return fail(input + ": the header does not start with \"PLYR\"");
    }
    if (!writeFile(output, payload)) {
        return fail("cannot write " + output);
    }
    return 0;
}

int encode(const std::string& input, const std::string& output) {
    std::vector<uint8_t> payload;
    if (!readFile(input, payload)) {
        return fail("cannot read " + input);
    }
    if (payload.size() > SaveContainer::kMaxPayloadSize) {
        return fail(input + ": the payload is larger than 64 MiB, which no reader accepts");
    }
    std::vector<uint8_t> file;
    if (!SaveContainer::encode(SaveHeader::current(0), payload, file)) {
        return fail("cannot compress " + input);
    }
    if (!writeFile(output, file)) {
        return fail("cannot write " + output);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return usage();
    }
    const std::string command = argv[1];
    if (command == "decode") {
        return decode(argv[2], argv[3]);
    }
    if (command == "encode") {
        return encode(argv[2], argv[3]);
    }
    return usage();
}
