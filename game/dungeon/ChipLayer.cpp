/*
 * Stores, loads and empties one map layer.
 */
#include "game/dungeon/ChipLayer.h"

#include "engine/serialization/Serializer.h"

namespace Fenmoor::Dungeon {

void CChipLayer::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    // One call sequence serves reading and writing, so its order is the stored layout.
    serializer.serialize(m_name).serializeValue(m_visible);
    m_chipSet.serialize(serializer);
    serializer.serializeVector(m_chipCells, false);
}

void CChipLayer::reset() {
    m_name.clear();
    m_visible = 0;
    m_chipSet.getChipInfos().clear();
    m_chipCells.clear();
}

} // namespace Fenmoor::Dungeon
