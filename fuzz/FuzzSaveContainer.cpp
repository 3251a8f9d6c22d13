// Decodes arbitrary bytes as a save container, as the save-data controller and the save-codec
// program read a player's file, and checks that a payload that decodes encodes back to bytes
// that decode to the same payload. The bytes after the first are also read as a file of the
// older format that the first byte names (1 to 5, its value modulo 8), as those formats'
// readers read "c000.bin" or an old slot file.
#include "game/data/save/SaveContainer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace Fenmoor;

void decodeCurrent(const uint8_t* data, size_t size) {
    SaveHeader header;
    std::vector<uint8_t> payload;
    if (SaveContainer::decode(data, size, header, payload) != SaveContainer::DecodeError::None) {
        if (!payload.empty()) {
            std::abort();
        }
        return;
    }
    std::vector<uint8_t> file;
    std::vector<uint8_t> again;
    SaveHeader sameHeader;
    if (!SaveContainer::encode(header, payload, file) ||
        SaveContainer::decode(file.data(), file.size(), sameHeader, again) !=
            SaveContainer::DecodeError::None ||
        again != payload) {
        std::abort();
    }
}

void decodeOlder(uint8_t version, const uint8_t* data, size_t size) {
    SaveHeader header;
    std::vector<uint8_t> payload;
    std::vector<uint8_t> file;
    std::vector<uint8_t> again;
    SaveHeader sameHeader;
    if (version == 1) {
        if (SaveContainer::decodeVersion1(data, size, header, payload) != SaveContainer::DecodeError::None) {
            return;
        }
        SaveContainer::encodeVersion1(header, payload, file);
        if (SaveContainer::decodeVersion1(file.data(), file.size(), sameHeader, again) !=
                SaveContainer::DecodeError::None ||
            again != payload) {
            std::abort();
        }
        return;
    }
    const SaveContainer::DecodeError error = SaveContainer::decode(data, size, header, payload, version);
    if (error != SaveContainer::DecodeError::None) {
        // A refused version byte must really be another version's.
        if (!payload.empty() ||
            (error == SaveContainer::DecodeError::WrongVersion && header.version == version)) {
            std::abort();
        }
        return;
    }
    if (header.version != version || !SaveContainer::encode(header, payload, file) ||
        SaveContainer::decode(file.data(), file.size(), sameHeader, again, version) !=
            SaveContainer::DecodeError::None ||
        again != payload) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeCurrent(data, size);
    if (size >= 1) {
        const auto version = static_cast<uint8_t>(data[0] % 8);
        if (version >= 1 && version <= 5) {
            decodeOlder(version, data + 1, size - 1);
        }
    }
    return 0;
}
