#include "game/dungeon/FloorData.h"

#include "engine/serialization/Serializer.h"

#include <algorithm>
#include <string>

namespace Fenmoor::Dungeon {

void CFloorData::write(Tavrin::Serialization::TvSerializer& serializer, const CFloorData& data) {
    serializer.write(data);
}

void CFloorData::read(Tavrin::Serialization::TvSerializer& serializer, CFloorData& data) {
    CFloorData block;
    serializer.read(block);
    if (serializer.hasFailed()) {
        return;
    }
    for (Path* text : {&block.floorScriptPath, &block.clearEventScriptPath, &block.floorDirectory,
                       &block.resourceDirectory, &block.dungeonScriptPath, &block.reserved0, &block.reserved1,
                       &block.prevDungeonScriptPath, &block.nextDungeonScriptPath, &block.dropTableFilePath,
                       &block.reserved2, &block.floorBGMFilePath, &block.currentBGMFilePath,
                       &block.backMovieFilePath, &block.mapEffectFilePath}) {
        // Assigning a text its own units keeps at most 127 of them and ends it in place.
        const std::u16string units = text->str();
        text->assign(units);
    }
    // The padding means nothing; it is dropped, so a block written again is the same.
    std::fill(std::begin(block.padding0), std::end(block.padding0), uint8_t{0});
    std::fill(std::begin(block.padding1), std::end(block.padding1), uint8_t{0});
    std::fill(std::begin(block.padding2), std::end(block.padding2), uint8_t{0});
    data = block;
}

} // namespace Fenmoor::Dungeon
