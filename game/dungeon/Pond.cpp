/*
 * Stores and restores a pond through one serializer call on its points.
 */
#include "game/dungeon/Pond.h"

#include "engine/serialization/Serializer.h"

namespace Fenmoor::Dungeon {

void CPond::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeVector(m_points, false);
}

} // namespace Fenmoor::Dungeon
