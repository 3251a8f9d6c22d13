/*
 * Lets scripts build and edit the chip layers of the current dungeon's map. The functions look the
 * map up anew at the call and pick a layer by zero-based index, the number addLayer returns. Cells
 * lie row by row in one list, so a single cell is written at y * width + x, while a whole layer is
 * refilled from 16-byte records decoded by readMapCellArrayRecord. The map must have its size
 * before a layer is added, as the cell list is sized from it. MapCommand.cpp hangs the finished
 * table under `Map` as `Chip`.
 */
#include "game/script/MapChipCommand.h"

#include "engine/system/Base64.h"
#include "game/dungeon/ChipLayer.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/script/MapCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <memory>
#include <string>

namespace Fenmoor::ScriptCommand {

using Dungeon::CChipInfo;
using Dungeon::CChipLayer;
using Dungeon::CMap;

namespace {

namespace Args = ScriptArgs;

CMap* currentMap() {
    // The shared pointer is released on return, so the plain pointer relies on another owner
    // keeping the dungeon for the length of the call.
    const std::shared_ptr<Dungeon::CDungeon> dungeon = getScriptHost()->getDungeon();
    return dungeon != nullptr ? dungeon->getMap().get() : nullptr;
}

// The layer of argument `index` of the current map, or null.
CChipLayer* layerArgument(lua_State* L, int index) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return nullptr;
    }
    const int32_t layer = Args::integer(L, index);
    auto& layers = map->getChipLayers();
    // The sign is tested before the cast: -1 as size_t would be a huge number.
    return layer >= 0 && static_cast<size_t>(layer) < layers.size() ? layers[static_cast<size_t>(layer)].get()
                                                                    : nullptr;
}

int addLayer(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    auto layer = std::make_shared<CChipLayer>();
    // Both factors are widened before the multiplication, so the product is not formed in 32-bit
    // int.
    layer->getChipCells().resize(static_cast<size_t>(map->getWidth()) *
                                 static_cast<size_t>(map->getHeight()));
    map->getChipLayers().push_back(std::move(layer));
    Args::pushInteger(L, static_cast<int32_t>(map->getChipLayers().size() - 1));
    return 1;
}

int setLayerName(lua_State* L) {
    if (CChipLayer* layer = layerArgument(L, 1)) {
        std::u16string name;
        if (Args::text(L, 2, name)) {
            layer->setName(std::move(name));
        }
    }
    return 0;
}

int getLayerVisible(lua_State* L) {
    const CChipLayer* layer = layerArgument(L, 1);
    if (layer == nullptr) {
        // No value is returned for an unknown layer, which a script can tell from false.
        return 0;
    }
    Args::pushFlag(L, layer->isVisible());
    return 1;
}

int setLayerVisible(lua_State* L) {
    if (CChipLayer* layer = layerArgument(L, 1)) {
        layer->setVisible(Args::flag(L, 2));
    }
    return 0;
}

int setMapChipTexturePath(lua_State* L) {
    CChipLayer* layer = layerArgument(L, 1);
    if (layer == nullptr) {
        return 0;
    }
    auto& chips = layer->getChipSet().getChipInfos();
    // The first chip image is the one in use here and is made on demand, even when argument 2 then
    // gives no text; in that case its file name and edge flag stay as they are.
    if (chips.empty()) {
        chips.push_back(std::make_shared<CChipInfo>());
    }
    std::u16string path;
    if (Args::text(L, 2, path)) {
        chips[0]->setFileName(std::move(path));
        chips[0]->setEdge(Args::flag(L, 3));
    }
    return 0;
}

int reloadMapChipTexture(lua_State* L) {
    CChipLayer* layer = layerArgument(L, 1);
    if (layer != nullptr && !layer->getChipSet().getChipInfos().empty()) {
        layer->getChipSet().getChipInfos()[0]->reloadTexture();
    }
    return 0;
}

// Only a cell of the map is written: both coordinates are checked, so a column of -1 or one
// past the width cannot reach another row's cell or memory before the cells.
int setChipData(lua_State* L) {
    CMap* map = currentMap();
    CChipLayer* layer = layerArgument(L, 1);
    if (layer == nullptr) {
        return 0;
    }
    const int32_t x = Args::integer(L, 2);
    const int32_t y = Args::integer(L, 3);
    // A layer was found, so the map is not null here: layerArgument went through the same lookup.
    if (x < 0 || y < 0 || x >= map->getWidth() || y >= map->getHeight()) {
        return 0;
    }
    const size_t index =
        static_cast<size_t>(y) * static_cast<size_t>(map->getWidth()) + static_cast<size_t>(x);
    auto& cells = layer->getChipCells();
    // The list has its own length, fixed apart from the map's size, so the index is tested against
    // it too. With width 10, column 3 of row 2 is index 23.
    if (index < cells.size()) {
        cells[index] = {static_cast<uint8_t>(Args::flag(L, 4) ? 1 : 0),
                        {},
                        Args::integer(L, 5),
                        Args::integer(L, 6),
                        Args::integer(L, 7)};
    }
    return 0;
}

int setChipDataArrayFromBase64(lua_State* L) {
    if (CChipLayer* layer = layerArgument(L, 1)) {
        const std::string bytes = Tavrin::Utility::base64Decode(Args::narrowText(L, 2));
        setChipCellsFromArray(*layer, bytes);
    }
    return 0;
}

} // namespace

void setChipCellsFromArray(CChipLayer& layer, std::string_view bytes) {
    auto& cells = layer.getChipCells();
    // The cells set the count, not the bytes: surplus records are ignored, and a short array
    // overwrites the remaining cells with zeros.
    for (size_t i = 0; i < cells.size(); ++i) {
        const CMapCellArrayRecord record = readMapCellArrayRecord(bytes, static_cast<uint32_t>(i));
        cells[i] = {static_cast<uint8_t>(record.f0 == 1 ? 1 : 0), {}, record.f1, record.f2, record.f3};
    }
}

const ScriptTableEntry kMapChipTable[] = {
    scriptFunction<addLayer>("addLayer"),
    scriptFunction<setLayerName>("setLayerName"),
    scriptFunction<getLayerVisible>("getLayerVisible"),
    scriptFunction<setLayerVisible>("setLayerVisible"),
    scriptFunction<setMapChipTexturePath>("setMapChipTexturePath"),
    scriptFunction<reloadMapChipTexture>("reloadMapChipTexture"),
    scriptFunction<setChipData>("setChipData"),
    scriptFunction<setChipDataArrayFromBase64>("setChipDataArrayFromBase64"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
