// Feeds arbitrary bytes to the map's Base64 arrays as a floor script hands them over: the first
// two bytes give the map's width and height (1 to 64 each), the rest is up to three texts split
// at line ends, the cell-type, room-data and chip arrays. The map is then linked (rooms, path
// grid, ponds) as a floor's set-up does, so every value an array can hold reaches the map.
#include "engine/system/Base64.h"
#include "game/dungeon/ChipLayer.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapCell.h"
#include "game/script/MapChipCommand.h"
#include "game/script/MapCommand.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using Fenmoor::Dungeon::CMap;

namespace {

std::string_view nextText(std::string_view& rest) {
    const size_t end = rest.find('\n');
    const std::string_view text = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int32_t width = data[0] % 64 + 1;
    const int32_t height = data[1] % 64 + 1;
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string cellTypes = Tavrin::Utility::base64Decode(nextText(rest));
    const std::string rooms = Tavrin::Utility::base64Decode(nextText(rest));
    const std::string chips = Tavrin::Utility::base64Decode(nextText(rest));
    // What the decoder gives, the encoder gives back as the same bytes.
    if (Tavrin::Utility::base64Decode(Tavrin::Utility::base64Encode(cellTypes)) != cellTypes) {
        std::abort();
    }

    CMap map;
    if (!map.create(48, {width, height})) {
        std::abort();
    }
    Fenmoor::ScriptCommand::setCellTypesFromArray(map, cellTypes);
    map.clearRoom();
    Fenmoor::ScriptCommand::addRoomsFromArray(map, rooms);
    for (uint32_t i = 0; i < map.getRoomCount(); ++i) {
        const auto* room = map.getRoom(i);
        if (room->m_left < 0 || room->m_top < 0 || room->m_right >= width || room->m_bottom >= height ||
            room->m_left > room->m_right || room->m_top > room->m_bottom) {
            std::abort();
        }
    }
    map.rebuildRooms();
    map.rebuildPonds();

    auto layer = std::make_shared<Fenmoor::Dungeon::CChipLayer>();
    layer->getChipCells().resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    Fenmoor::ScriptCommand::setChipCellsFromArray(*layer, chips);
    map.getChipLayers().push_back(std::move(layer));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            map.getCellPond(*map.getCell({x, y}));
        }
    }
    return 0;
}
