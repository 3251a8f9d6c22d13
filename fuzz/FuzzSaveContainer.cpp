// Decodes arbitrary bytes as a save container, as the save-data controller and the save-codec
// program read a player's file, and checks that a payload that decodes encodes back to bytes
// that decode to the same payload.
#include "game/data/save/SaveContainer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Fenmoor;
    SaveHeader header;
    std::vector<uint8_t> payload;
    if (SaveContainer::decode(data, size, header, payload) != SaveContainer::DecodeError::None) {
        if (!payload.empty()) {
            std::abort();
        }
        return 0;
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
    return 0;
}
