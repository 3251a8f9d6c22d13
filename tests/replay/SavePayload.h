#pragma once

#include "game/data/save/SaveContainer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Fenmoor::Test {

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The payload of a save container (a game-data or replay file). Two writes of the same game
// differ in the 16-byte header before it, which carries the low byte of the millisecond clock
// at the time of writing (offset 5, scrambled with the rest of the header); the payload is all
// of the game's own. False when the file is missing or not a current container.
inline bool payloadOf(const std::filesystem::path& file, std::vector<uint8_t>& payload) {
    const std::vector<uint8_t> bytes = readBytes(file);
    SaveHeader header;
    return SaveContainer::decode(bytes.data(), bytes.size(), header, payload) ==
           SaveContainer::DecodeError::None;
}

} // namespace Fenmoor::Test
