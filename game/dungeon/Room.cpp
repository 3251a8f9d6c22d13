#include "game/dungeon/Room.h"

#include "engine/serialization/Serializer.h"

namespace Fenmoor::Dungeon {

void CRoom::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_type)
        .serializeValue(m_top)
        .serializeValue(m_left)
        .serializeValue(m_right)
        .serializeValue(m_bottom);
    // The gate count is checked against the remaining bytes before the list is sized.
    serializer.serializeVector(m_gates, false);
    uint8_t hasMonsterHouse = 0;
    serializer.serializeValue(hasMonsterHouse);
    m_unreadRecords = !serializer.isWriting() && (hasMonsterHouse != 0 || m_type == RoomType_Shop);
}

} // namespace Fenmoor::Dungeon
